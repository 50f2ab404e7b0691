#include "csv_to_pdb.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#include "byte_scan.h"
#include "cp1252_codec.h"
#include "csv_reader.h"
#include "field_text.h"
#include "field_value.h"
#include "local_values.h"
#include "pdb_format.h"
#include "text_encoding.h"

namespace tallyo::jconv5 {
namespace {

constexpr std::size_t kGrowthStep = 64 * 1024;

std::string LineText(std::size_t line) {
  return "line " + std::to_string(line);
}

// Text that is valid UTF-8 is read as UTF-8, any other as Windows-1252.
enum class TextEncoding { kUtf8, kCp1252 };

TextEncoding EncodingOf(std::string_view text) {
  return IsValidUtf8(text) ? TextEncoding::kUtf8 : TextEncoding::kCp1252;
}

// Text read as Windows-1252, in UTF-8 for the log and the field names. A byte
// that is no character goes to log after where.
bool DecodedCp1252(std::string_view text, std::string& utf8, const std::string& where,
                   ErrorLog& log) {
  utf8.clear();
  return AppendCp1252AsUtf8(text, utf8, where, log);
}

void CheckPalmName(std::string_view palmName, JFileDatabase& db, ErrorLog& log) {
  db.name.clear();
  if (palmName.empty()) {
    log.Add("Palm name is empty");
    return;
  }
  std::string shown(palmName);
  if (EncodingOf(palmName) == TextEncoding::kUtf8) {
    if (!AppendAsCp1252(palmName, db.name, "Palm name " + Shown(palmName) + ": ", log)) {
      return;
    }
  } else {
    const ErrorLog::Note note(log, " (read as Windows-1252)");
    if (!DecodedCp1252(palmName, shown, "Palm name: ", log)) {
      return;
    }
    db.name = palmName;
  }
  if (db.name.size() > pdb::kMaxNameBytes) {
    log.Add("Palm name " + Shown(shown) + " is " + std::to_string(db.name.size()) +
            " bytes in Windows-1252, more than " + std::to_string(pdb::kMaxNameBytes));
  }
}

// A value of a reader that keeps doubled quotes, each "" as one " and each
// line break (CR LF or a lone CR) as one line feed.
std::string Undoubled(std::string_view value) {
  std::string text;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '\r') {
      text += '\n';
      i += i + 1 < value.size() && value[i + 1] == '\n' ? 1 : 0;
      continue;
    }
    text += c;
    if (c == '"' && i + 1 < value.size() && value[i + 1] == '"') {
      ++i;
    }
  }
  return text;
}

constexpr std::size_t kLeftOut = static_cast<std::size_t>(-1);

// The columns of the CSV and the fields they become: a column whose header
// and values are all empty holds nothing and is left out; one with values
// under an empty header is named "Field N" after its place.
struct Columns {
  std::size_t count = 0;
  std::vector<std::size_t> fieldOf;  // per column: its field, or kLeftOut
  bool leftOut = false;              // some column is left out
};

// The columns among empty ones whose values are not all empty.
std::vector<bool> ColumnsWithValues(std::string_view csv, char separator,
                                    const std::vector<bool>& emptyName) {
  std::vector<bool> hasValues(emptyName.size(), false);
  std::size_t unknown =
      static_cast<std::size_t>(std::count(emptyName.begin(), emptyName.end(), true));
  CsvReader reader(csv, separator, CsvReader::DoubledQuotes::kKeep);
  CsvRecord record;
  ErrorLog ignored;  // the conversion itself reports what cannot be read
  if (!reader.Next(record, ignored)) {
    return hasValues;
  }
  while (unknown > 0 && reader.Next(record, ignored)) {
    const std::size_t count = std::min(record.values.size(), emptyName.size());
    for (std::size_t i = 0; i < count; ++i) {
      if (emptyName[i] && !hasValues[i] && !record.values[i].empty()) {
        hasValues[i] = true;
        --unknown;
      }
    }
  }
  return hasValues;
}

// The header's names in UTF-8, a column left out or named where its name is
// empty.
bool HeaderNames(const CsvRecord& header, std::string_view csv, char separator,
                 TextEncoding encoding, const std::string& where, std::vector<std::string>& names,
                 Columns& columns, ErrorLog& log) {
  bool fine = true;
  std::vector<std::string> raw(header.values.begin(), header.values.end());
  for (const std::size_t i : header.doubledQuotes) {
    raw[i] = Undoubled(raw[i]);
  }
  if (encoding == TextEncoding::kCp1252) {
    for (std::size_t i = 0; i < raw.size(); ++i) {
      const std::string bytes = raw[i];
      fine = DecodedCp1252(bytes, raw[i],
                           where + ", field " + std::to_string(i + 1) + ": field name: ", log) &&
             fine;
    }
  }
  columns.count = raw.size();
  std::vector<bool> emptyName(raw.size());
  bool anyEmpty = false;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    emptyName[i] = raw[i].empty();
    anyEmpty = anyEmpty || emptyName[i];
  }
  const std::vector<bool> hasValues = anyEmpty && raw.size() > 1
                                          ? ColumnsWithValues(csv, separator, emptyName)
                                          : std::vector<bool>(raw.size(), true);
  names.clear();
  columns.fieldOf.assign(raw.size(), kLeftOut);
  columns.leftOut = false;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (emptyName[i] && !hasValues[i]) {
      columns.leftOut = true;
      continue;
    }
    columns.fieldOf[i] = names.size();
    names.push_back(emptyName[i] ? "Field " + std::to_string(i + 1) : raw[i]);
  }
  return fine;
}

// Takes the fields from the header line, checked against the description when
// there is one. Returns false when the records cannot be read against them.
bool ReadHeader(const std::string& where, const std::vector<std::string>& names,
                const std::vector<FieldSpec>* description, std::vector<FieldSpec>& fields,
                ErrorLog& log) {
  const std::size_t count = names.size();
  if (count == 0) {
    log.Add(where + ": the first line names no field, and no column holds a value");
    return false;
  }
  if (description != nullptr) {
    if (count != description->size()) {
      log.Add(where + ": the header has " + std::to_string(count) +
              " fields, the field description has " + std::to_string(description->size()));
      return false;
    }
    bool matches = true;
    for (std::size_t i = 0; i < count; ++i) {
      if (names[i] != (*description)[i].name) {
        log.Add(where + ", field " + std::to_string(i + 1) + ": header name " + Shown(names[i]) +
                " does not match " + Shown((*description)[i].name) + " of the field description");
        matches = false;
      }
    }
    fields = *description;
    return matches;
  }
  if (count > kMaxFields) {
    log.Add(where + ": the header has " + std::to_string(count) + " fields, at most " +
            std::to_string(kMaxFields) + " are allowed");
    return false;
  }
  bool fine = true;
  fields.clear();
  std::string tooLong;
  for (std::size_t i = 0; i < count; ++i) {
    FieldSpec field;
    field.name = names[i];
    const std::string fieldWhere = where + ", field " + std::to_string(i + 1) + ": ";
    const bool used = std::any_of(fields.begin(), fields.end(),
                                  [&](const FieldSpec& f) { return f.name == field.name; });
    if (!AppendAsCp1252(field.name, field.pdbName,
                        fieldWhere + "field name " + Shown(field.name) + ": ", log)) {
      fine = false;
    } else if (field.pdbName.size() > kMaxFieldNameBytes) {
      tooLong += (tooLong.empty() ? "" : ", ") + Shown(field.name) + " (" +
                 std::to_string(field.pdbName.size()) + ")";
      fine = false;
    } else if (used) {
      log.Add(fieldWhere + "field name " + Shown(field.name) +
              " is used twice; each field needs a name of its own (when the first line is data, "
              "add a line of names before it)");
      fine = false;
    }
    fields.push_back(std::move(field));
  }
  if (!tooLong.empty()) {
    log.Add(where + ": a database holds field names of at most " +
            std::to_string(kMaxFieldNameBytes) + " characters; these are longer: " + tooLong +
            "; shorten them in the first line");
  }
  return fine;
}

// How a value that fails its type is written: the way out of a message.
std::string_view TypeForms(FieldType type) {
  switch (type) {
    case FieldType::kInteger:
      return "write an integer as digits with an optional sign, such as -42 or 1 234";
    case FieldType::kFloat:
      return "write a number as 3.50, 1,234.50 or 1.5E+3, or with a decimal comma as 3,50 or "
             "1.234,50 where the values are not separated by commas";
    case FieldType::kBoolean:
      return "write 1 or 0, true or false, yes or no";
    case FieldType::kDate:
      return "write a date as YYYY-MM-DD, DD.MM.YYYY, DD/MM/YYYY or MM/DD/YYYY";
    case FieldType::kTime:
      return "write a time as HH:MM or HH:MM:SS";
    case FieldType::kString:
      break;
  }
  return "";
}

// What a value of the type must be, for the message about a field.
std::string_view FailedTypeText(FieldType type) {
  switch (type) {
    case FieldType::kInteger:
      return "an integer";
    case FieldType::kFloat:
      return "a number";
    case FieldType::kBoolean:
      return "a boolean";
    case FieldType::kDate:
      return "a real date";
    case FieldType::kTime:
      return "a time";
    case FieldType::kString:
      break;
  }
  return "a text";
}

// The values of one field that fail its type: their count and the first few.
struct TypeFailures {
  static constexpr std::size_t kShown = 3;
  std::size_t count = 0;
  std::vector<std::string> shown;  // line 2 "x"

  void Add(std::size_t line, const std::string& value) {
    if (count++ < kShown) {
      shown.push_back("line " + std::to_string(line) + " " + value);
    }
  }
};

void ReportTypeFailures(const FieldSpec& field, const TypeFailures& failures, ErrorLog& log) {
  if (failures.count == 0) {
    return;
  }
  std::string list;
  for (std::size_t i = 0; i < failures.shown.size(); ++i) {
    list += (i == 0 ? "" : ", ") + failures.shown[i];
  }
  if (failures.count > failures.shown.size()) {
    list += " and " + std::to_string(failures.count - failures.shown.size()) + " more";
  }
  log.Add("field " + Shown(field.name) + ": " +
          (failures.count == 1 ? std::string("1 value is not ")
                               : std::to_string(failures.count) + " values are not ") +
          std::string(FailedTypeText(field.type)) + ": " + list + "; " +
          std::string(TypeForms(field.type)) + ", or make the field a string in the .ifo file");
}

// Says why a value the fast path refused cannot be stored: a text's
// character at once, a typed value with the others of its field. doubled:
// the value still holds its doubled quotes.
void ReportValue(const FieldSpec& field, std::string_view text, bool doubled, TextEncoding encoding,
                 std::size_t line, TypeFailures& failures, ErrorLog& log) {
  const std::string where = LineText(line) + ", field " + Shown(field.name) + ": ";
  const std::string value = doubled ? Undoubled(text) : std::string(text);
  std::string shown(value);
  if (encoding == TextEncoding::kUtf8) {
    std::string ignored;
    if (field.type == FieldType::kString && !AppendAsCp1252(value, ignored, where, log)) {
      return;
    }
  } else {
    if (!DecodedCp1252(value, shown, where, log)) {
      return;
    }
    if (field.type == FieldType::kString) {
      log.Add(where + "the value holds a NUL character");
      return;
    }
  }
  failures.Add(line, Shown(shown));
}

// A text value that is not short ASCII, written by its encoding.
[[gnu::noinline]] char* WriteText(std::string_view value, bool doubled, TextEncoding encoding,
                                  char* out) {
  if (encoding == TextEncoding::kUtf8) {
    return WriteUtf8AsCp1252(value, out, doubled);
  }
  return WriteCp1252Text(value, out, doubled);
}

// What the writer does with a field's values: its type, or kStated for a
// number whose .ifo line states the decimal comma, which no plain form
// decides.
enum class ValueKind : std::uint8_t { kString, kInteger, kFloat, kBoolean, kDate, kTime, kStated };

ValueKind KindOf(const FieldSpec& field) {
  switch (field.type) {
    case FieldType::kString:
      return ValueKind::kString;
    case FieldType::kInteger:
      return field.form.decimalMark == ',' ? ValueKind::kStated : ValueKind::kInteger;
    case FieldType::kFloat:
      return field.form.decimalMark == ',' ? ValueKind::kStated : ValueKind::kFloat;
    case FieldType::kBoolean:
      return ValueKind::kBoolean;
    case FieldType::kDate:
      return ValueKind::kDate;
    case FieldType::kTime:
      return ValueKind::kTime;
  }
  return ValueKind::kString;
}

// The high bits of the first n bytes of sixteen, as two words, for n from
// 0 to 16: the bytes of a short value among the sixteen loaded from it.
struct ValueBytes {
  std::uint64_t head, tail;
};
constexpr auto kValueBytes = [] {
  std::array<ValueBytes, 17> masks{};
  for (std::size_t n = 0; n <= 16; ++n) {
    for (std::size_t i = 0; i < n; ++i) {
      (i < 8 ? masks[n].head : masks[n].tail) |= std::uint64_t{0x80} << (8 * (i % 8));
    }
  }
  return masks;
}();

// The common forms of a value of at most 16 bytes whose text has sixteen
// bytes in the data: all sixteen are copied to out, which has room for them,
// and the form is checked in registers. Returns true when the value is in
// one of these forms, stored as it stands (out + size is its end); false
// when the writer is to decide, and write the value again.
[[gnu::always_inline]] inline bool WroteShortValue(ValueKind kind, const char* text,
                                                   std::size_t size, char* out) {
  std::memcpy(out, text, 16);
  const std::uint64_t head = scan::LoadLittle8(text), tail = scan::LoadLittle8(text + 8);
  const ValueBytes& bytes = kValueBytes[size];
  switch (kind) {
    case ValueKind::kString:
      // ASCII without NULs, the same bytes in both encodings: the test of
      // scan::AllAsciiWithoutNul, whose borrows only run to later bytes.
      return ((((head - scan::kOnes) | head) & bytes.head) |
              (((tail - scan::kOnes) | tail) & bytes.tail)) == 0;
    case ValueKind::kInteger: {
      // An optional minus and one to nine digits, always in range.
      const bool minus = (head & 0xFF) == '-';
      if (size - minus - 1 >= 9) {
        return size == 0;
      }
      return ((scan::NonDigitBytes(head) & bytes.head & ~std::uint64_t{minus ? 0x80u : 0u}) |
              (scan::NonDigitBytes(tail) & bytes.tail)) == 0;
    }
    case ValueKind::kBoolean: {
      const char c = static_cast<char>(head & 0xFF);
      return size == 0 || (size == 1 && (c == '1' || c == '0'));
    }
    case ValueKind::kFloat:
      return size == 0 || value_forms::IsShortPlainFloat({text, size});
    case ValueKind::kDate:
      return size == 0 || value_forms::IsDate({text, size});
    case ValueKind::kTime:
      return size == 0 || value_forms::IsTime({text, size});
    case ValueKind::kStated:
      return size == 0;
  }
  return false;
}

// A value that cannot be stored, set aside for its report. The reader keeps
// doubled quotes, so every value is a view of the CSV text.
struct RefusedValue {
  std::size_t index;
  std::string_view text;
  bool doubled;
};

// A date written D/M/YYYY or M/D/YYYY, stored for now with its first part as
// the month, until the field's values say which comes first.
struct SlashDate {
  std::size_t offset;  // of its ten bytes in the records
  std::size_t field;
  std::size_t line;
  std::string_view text;
};

// What a field's slash dates say about their order: the first one seen
// whose first or second part is above 12, and the first of all.
struct SlashOrder {
  std::size_t firstAbove12Line = 0, secondAbove12Line = 0;
  std::string_view firstAbove12, secondAbove12;
  std::size_t anyLine = 0;
  std::string_view any;
};

// Makes room in out for at least size bytes, keeping its bytes; returns the
// new start of its bytes. Out of line: it runs a few times per file.
[[gnu::noinline]] char* Grown(ByteBuffer& out, std::size_t size) {
  out.Resize(std::max(size, out.Size() + out.Size() / 2));
  return out.Data();
}

// Writes each value of a record in its stored form into the database's
// record bytes as the reader finds it, behind the record's length table, so
// that no list of values is kept in between. A value that cannot be stored
// goes to refused; a record shorter than the first line gets empty values;
// the record is kept only when the caller says so, after its checks. With
// kLeftOut, some columns are no field and their values are passed over.
template <bool kLeavesOut>
class RecordWriter {
 public:
  // fields: the database's; columns: how the CSV's columns map to them;
  // csv: the text the reader reads; separator: its separator.
  RecordWriter(const std::vector<FieldSpec>& fields, const Columns& columns, std::string_view csv,
               char separator, TextEncoding encoding, ByteBuffer& out,
               std::vector<RefusedValue>& refused, std::vector<TypeFailures>& failures)
      : fields_(fields),
        fieldCount_(fields.size()),
        columnCount_(columns.count),
        fieldOf_(columns.fieldOf),
        dataEnd_(csv.data() + csv.size()),
        commaMayBeDecimal_(separator != ','),
        encoding_(encoding),
        out_(out),
        refused_(refused),
        failures_(failures),
        orders_(fields.size()),
        base_(out.Data()),
        limit_(out.Data() + out.Size()) {
    for (const FieldSpec& field : fields) {
      kinds_.push_back(KindOf(field));
    }
    // The fields before each column, for a record that ends early.
    fieldsBefore_.assign(columns.count + 1, 0);
    for (std::size_t c = 0; c < columns.count; ++c) {
      fieldsBefore_[c + 1] = fieldsBefore_[c] + (columns.fieldOf[c] != kLeftOut ? 1 : 0);
    }
  }

  void Begin(std::size_t line, std::size_t rest) {
    line_ = line;
    count_ = 0;
    overflows_ = false;
    refused_.clear();
    pending_.clear();
    // The record's values take no more bytes than its text, which is no
    // more than the rest of the data, then a NUL and a length each, and
    // two bytes more for a date that gains its zeros; and the last one may
    // copy sixteen bytes.
    const std::size_t room = rest + 5 * fieldCount_ + 16;
    if (static_cast<std::size_t>(limit_ - base_) - used_ < room) {
      base_ = Grown(out_, used_ + room);
      limit_ = base_ + out_.Size();
    }
    table_ = base_ + used_;
    next_ = table_ + 2 * fieldCount_;
  }

  [[gnu::always_inline]] void Value(const char* text, std::size_t size, bool doubled) {
    Put(text, size, doubled, true);
  }

  // Not called for this reader, which keeps doubled quotes; a value in the
  // reader's own buffer has no bytes of the data after it.
  [[gnu::noinline, gnu::cold]] void ScratchValue(std::string_view value) {
    Put(value.data(), value.size(), false, false);
  }

  // The fields the record left out are empty.
  void End(std::size_t /*textSize*/) {
    const std::size_t filled =
        kLeavesOut ? fieldsBefore_[std::min(count_, columnCount_)] : std::min(count_, fieldCount_);
    for (std::size_t i = filled; i < fieldCount_; ++i) {
      *next_++ = '\0';
      StoreLength(i, 1);
    }
  }

  std::size_t Line() const { return line_; }
  std::size_t ValueCount() const { return count_; }
  // A value past the first line's columns is not empty.
  bool Overflows() const { return overflows_; }
  std::size_t RecordSize() const { return static_cast<std::size_t>(next_ - table_); }
  // Keeps the record just read; the next one follows it.
  void Keep() {
    used_ = static_cast<std::size_t>(next_ - base_);
    slashDates_.insert(slashDates_.end(), pending_.begin(), pending_.end());
  }
  // The bytes of the records kept.
  std::size_t Used() const { return used_; }

  // Settles the slash dates of the records kept, once every record is read:
  // a field whose values have a first part above 12 has the day first, one
  // with a second part above 12 the month. Returns false with a message
  // when a field cannot tell, or says both; a date that is then no real
  // date goes to its field's failures.
  bool SettleSlashDates(ErrorLog& log) {
    bool fine = true;
    std::vector<int> dayFirst(fieldCount_, -1);
    for (std::size_t i = 0; i < fieldCount_; ++i) {
      const SlashOrder& order = orders_[i];
      if (order.anyLine == 0) {
        continue;
      }
      const std::string name = Shown(fields_[i].name);
      const std::string stateIt =
          "; state the form as the fourth item of the field's line in the "
          ".ifo file, such as " +
          fields_[i].name + ",date,80,DD/MM/YYYY or " + fields_[i].name + ",date,80,MM/DD/YYYY";
      if (order.firstAbove12Line != 0 && order.secondAbove12Line != 0) {
        log.Add("field " + name + ": its dates are written both day first (line " +
                std::to_string(order.firstAbove12Line) + " " + Shown(order.firstAbove12) +
                ") and month first (line " + std::to_string(order.secondAbove12Line) + " " +
                Shown(order.secondAbove12) + "); write them all in one form" + stateIt);
        fine = false;
      } else if (order.firstAbove12Line == 0 && order.secondAbove12Line == 0) {
        log.Add("field " + name + ": dates such as " + Shown(order.any) + " (line " +
                std::to_string(order.anyLine) +
                ") may be DD/MM/YYYY or MM/DD/YYYY, and no value of the field tells which" +
                stateIt);
        fine = false;
      } else {
        dayFirst[i] = order.firstAbove12Line != 0 ? 1 : 0;
      }
    }
    char* const records = out_.Data();
    for (const SlashDate& date : slashDates_) {
      if (dayFirst[date.field] >= 0 &&
          !SettleSlashDate(records + date.offset, dayFirst[date.field] == 1)) {
        failures_[date.field].Add(date.line, Shown(date.text));
        fine = false;
      }
    }
    return fine;
  }

 private:
  // inData: text is in the CSV text, whose end may be sixteen bytes or more
  // after it.
  [[gnu::always_inline]] void Put(const char* text, std::size_t size, bool doubled, bool inData) {
    const std::size_t column = count_++;
    std::size_t i = column;
    if constexpr (kLeavesOut) {
      if (column >= columnCount_) {
        overflows_ = overflows_ || size != 0;
        return;
      }
      i = fieldOf_[column];
      if (i == kLeftOut) {
        return;  // its values are all empty
      }
    } else if (i >= fieldCount_) {
      overflows_ = overflows_ || size != 0;
      return;
    }
    const ValueKind kind = kinds_[i];
    if (inData && !doubled && size <= 16 && dataEnd_ - text >= 16 &&
        WroteShortValue(kind, text, size, next_)) {
      next_[size] = '\0';
      StoreLength(i, size + 1);
      next_ += size + 1;
      return;
    }
    char* end;
    const std::string_view value(text, size);
    if (kind == ValueKind::kString) {
      // Most values are short ASCII text without NULs, the same bytes in
      // both encodings: checked in registers, then copied without a call.
      end = !doubled && size <= 16 && scan::IsShortAsciiText(text, size)
                ? scan::CopyBytes(next_, text, size)
                : WriteText(value, doubled, encoding_, next_);
    } else if (doubled) {
      end = nullptr;  // a quote or a line break fits no type
    } else {
      end = kind == ValueKind::kStated ? nullptr : WriteStoredValue(fields_[i].type, value, next_);
      if (end == nullptr) {
        end = WriteLocalValue(i, value);
      }
    }
    if (end == nullptr) {
      refused_.push_back({i, value, doubled});
      return;
    }
    *end = '\0';
    // A value too long for its length is refused with its record; the cut
    // only keeps the table from wrapping silently.
    const auto length = static_cast<std::size_t>(end - next_) + 1;
    StoreLength(i, std::min<std::size_t>(length, 0xFFFF));
    next_ = end + 1;
  }

  // A typed value in a local form: a number with a decimal comma or digit
  // grouping, a date with dots or slashes. Returns its end, or nullptr.
  [[gnu::noinline]] char* WriteLocalValue(std::size_t i, std::string_view value) {
    const FieldSpec& field = fields_[i];
    if (field.type == FieldType::kInteger || field.type == FieldType::kFloat) {
      const bool integer = field.type == FieldType::kInteger;
      char* end = WriteLocalNumber(value, integer, field.form.decimalMark, commaMayBeDecimal_,
                                   encoding_ == TextEncoding::kUtf8, next_);
      if (end == nullptr && field.form.decimalMark == ',' &&
          value.find_first_of(".,") == std::string_view::npos) {
        return WriteStoredValue(field.type, value, next_);  // no mark to read
      }
      const std::string_view written(next_, end == nullptr ? 0 : end - next_);
      return end != nullptr && FitsType(field.type, written) ? end : nullptr;
    }
    if (field.type != FieldType::kDate) {
      return nullptr;
    }
    int first = 0, second = 0;
    switch (WriteLocalDate(value, field.form.date, next_, first, second)) {
      case LocalDate::kNone:
        return nullptr;
      case LocalDate::kWritten:
        return next_ + 10;
      case LocalDate::kUndecided:
        break;
    }
    SlashOrder& order = orders_[i];
    if (order.anyLine == 0) {
      order.anyLine = line_;
      order.any = value;
    }
    if (first > 12 && order.firstAbove12Line == 0) {
      order.firstAbove12Line = line_;
      order.firstAbove12 = value;
    }
    if (second > 12 && order.secondAbove12Line == 0) {
      order.secondAbove12Line = line_;
      order.secondAbove12 = value;
    }
    pending_.push_back({static_cast<std::size_t>(next_ - base_), i, line_, value});
    return next_ + 10;
  }

  // The length of value i, at most 0xFFFF, big-endian, stored at once.
  void StoreLength(std::size_t i, std::size_t length) {
    const auto bytes = static_cast<std::uint16_t>(length);
    const auto stored = std::endian::native == std::endian::little
                            ? static_cast<std::uint16_t>(bytes << 8 | bytes >> 8)
                            : bytes;
    std::memcpy(table_ + 2 * i, &stored, 2);
  }

  const std::vector<FieldSpec>& fields_;
  std::vector<ValueKind> kinds_;
  const std::size_t fieldCount_;
  const std::size_t columnCount_;
  const std::vector<std::size_t>& fieldOf_;
  std::vector<std::size_t> fieldsBefore_;
  const char* const dataEnd_;
  const bool commaMayBeDecimal_;
  const TextEncoding encoding_;
  ByteBuffer& out_;
  std::vector<RefusedValue>& refused_;
  std::vector<TypeFailures>& failures_;
  std::vector<SlashOrder> orders_;
  std::vector<SlashDate> pending_;     // of the record being read
  std::vector<SlashDate> slashDates_;  // of the records kept
  char* base_;                         // the start of out_
  char* limit_;                        // the end of its room
  char* table_ = nullptr;              // the record's length table, where it starts
  char* next_ = nullptr;               // where its next value goes
  std::size_t used_ = 0;               // the bytes of the records kept
  std::size_t line_ = 0;
  std::size_t count_ = 0;
  bool overflows_ = false;
};

// Reads the records of reader into db with writer, after the header.
template <bool kLeavesOut>
bool WriteRecords(CsvReader& reader, std::string_view csv, char separator, TextEncoding encoding,
                  const Columns& columns, JFileDatabase& db, ErrorLog& log) {
  const std::size_t problemsBefore = log.Count();
  const auto failed = [&] { return log.Count() != problemsBefore; };
  const std::size_t fieldCount = db.fields.size();
  // The records are written straight into db.records, whose size stays
  // ahead of what they fill; the room reserved is about two bytes per value
  // more than the CSV, so that it rarely has to move.
  db.records.Resize(csv.size() + csv.size() / 2 + kGrowthStep);
  std::vector<RefusedValue> refused;
  std::vector<TypeFailures> failures(fieldCount);
  RecordWriter<kLeavesOut> writer(db.fields, columns, csv, separator, encoding, db.records, refused,
                                  failures);
  bool tooManyReported = false;
  while (reader.Read(writer, log)) {
    const auto where = [&] { return LineText(writer.Line()); };
    if (writer.Overflows()) {
      log.Add(where() + ": " + std::to_string(writer.ValueCount()) +
              " values, but the first line has " + std::to_string(columns.count) +
              " (separated by " + std::string(SeparatorName(separator)) +
              "s); a value past the last column would be lost");
      continue;
    }
    if (db.recordSizes.size() == pdb::kMaxRecords) {
      if (!tooManyReported) {
        log.Add(where() + ": more than " + std::to_string(pdb::kMaxRecords) + " records");
      }
      tooManyReported = true;
    }
    bool recordFine = refused.empty();
    for (const RefusedValue& value : refused) {
      ReportValue(db.fields[value.index], value.text, value.doubled, encoding, writer.Line(),
                  failures[value.index], log);
    }
    const std::size_t recordSize = writer.RecordSize();
    if (recordFine && recordSize > pdb::kMaxRecordBytes) {
      log.Add(where() + ": the record is " + std::to_string(recordSize) + " bytes, more than " +
              std::to_string(pdb::kMaxRecordBytes));
      recordFine = false;
    }
    if (!recordFine || failed()) {
      continue;  // nothing will be written; go on checking the rest
    }
    writer.Keep();
    db.recordSizes.push_back(static_cast<std::uint32_t>(recordSize));
  }
  db.records.Resize(writer.Used());
  bool fine = writer.SettleSlashDates(log);
  for (std::size_t i = 0; i < fieldCount; ++i) {
    ReportTypeFailures(db.fields[i], failures[i], log);
    fine = fine && failures[i].count == 0;
  }
  return fine && !failed();
}

// The header and the records of csv read in the encoding given, into db.
bool ConvertRecords(std::string_view csv, TextEncoding encoding,
                    const std::vector<FieldSpec>* description, JFileDatabase& db,
                    CsvReading* reading, ErrorLog& log) {
  db.fields.clear();
  db.records.Clear();
  db.recordSizes.clear();
  const char separator = FindSeparator(csv);
  if (reading != nullptr) {
    reading->separator = separator;
  }
  // The values keep their doubled quotes: the one copy of each value into
  // the record drops them.
  CsvReader reader(csv, separator, CsvReader::DoubledQuotes::kKeep);
  CsvRecord header;
  if (!reader.Next(header, log)) {
    if (!reader.Failed()) {
      log.Add("line 1: the file has no header line");
    }
    return false;
  }
  // A message about the first line says how it was split.
  const std::string headerWhere =
      LineText(header.line) + " (separator: " + std::string(SeparatorName(separator)) + ")";
  std::vector<std::string> names;
  Columns columns;
  if (!HeaderNames(header, csv, separator, encoding, headerWhere, names, columns, log) ||
      !ReadHeader(headerWhere, names, description, db.fields, log)) {
    return false;
  }
  // In a file of one field an empty line is an empty cell.
  reader.SetEmptyLinesAreRecords(columns.count == 1);
  return columns.leftOut ? WriteRecords<true>(reader, csv, separator, encoding, columns, db, log)
                         : WriteRecords<false>(reader, csv, separator, encoding, columns, db, log);
}

}  // namespace

bool ConvertCsvToPdb(std::string_view csv, const std::vector<FieldSpec>* description,
                     std::string_view palmName, JFileDatabase& db, ErrorLog& log,
                     CsvReading* reading) {
  const std::size_t problemsBefore = log.Count();
  CheckPalmName(palmName, db, log);
  CsvReading ignored;
  CsvReading& read = reading != nullptr ? *reading : ignored;
  // UTF-16 is read into UTF-8 first, and then read as any UTF-8 file.
  const Utf16Mark mark = Utf16MarkOf(csv);
  if (mark != Utf16Mark::kNone) {
    read.encoding = "UTF-16";
    std::string utf8;
    if (!AppendUtf16AsUtf8(csv.substr(2), mark == Utf16Mark::kBigEndian, utf8, log)) {
      return false;
    }
    return ConvertRecords(utf8, TextEncoding::kUtf8, description, db, reading, log) &&
           log.Count() == problemsBefore;
  }
  if (LooksLikeUtf16WithoutMark(csv)) {
    log.Add(
        "the file looks like UTF-16 text without a byte-order mark (a NUL in every second byte), "
        "which cannot be told apart from other text; save it as UTF-8, or as UTF-16 with a "
        "byte-order mark (Excel's \"Unicode Text\")");
    return false;
  }
  // The file is read as UTF-8 first. When that meets no problem, the file was
  // valid UTF-8 throughout: its bytes above ASCII all stand in values, and
  // every value was. Only after a problem is the whole file checked, and
  // read again as Windows-1252 when it is no UTF-8; then the log says so
  // once, at its top.
  read.encoding = "UTF-8";
  ErrorLog asUtf8;
  if (ConvertRecords(csv, TextEncoding::kUtf8, description, db, reading, asUtf8)) {
    return log.Count() == problemsBefore;
  }
  if (EncodingOf(csv) == TextEncoding::kUtf8) {
    log.AddAll(asUtf8);
    return false;
  }
  read.encoding = "Windows-1252";
  const std::string_view other = LikelyEastAsianEncoding(csv);
  if (!other.empty()) {
    log.Add(
        "the file is not UTF-8 and was read as Windows-1252, but its bytes look like text in "
        "an East Asian encoding such as Shift-JIS, EUC-JP or GB18030, which would be garbled; "
        "save it as UTF-8 or as UTF-16 and convert it again");
    return false;
  }
  ErrorLog asCp1252;
  if (ConvertRecords(csv, TextEncoding::kCp1252, description, db, reading, asCp1252)) {
    return log.Count() == problemsBefore;
  }
  log.Add("the file is not UTF-8 and was read as Windows-1252");
  log.AddAll(asCp1252);
  return false;
}

bool ConvertCsvFile(std::string_view csv, const std::string* description, std::string_view palmName,
                    JFileDatabase& db, ErrorLog& log, CsvReading* reading) {
  std::vector<FieldSpec> fields;
  if (description != nullptr && !ReadFieldDescription(*description, fields, log)) {
    return false;
  }
  return ConvertCsvToPdb(csv, description != nullptr ? &fields : nullptr, palmName, db, log,
                         reading);
}

}  // namespace tallyo::jconv5
