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
#include "pdb_format.h"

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
    const ErrorLog::Note note(log, std::string(kReadAsCp1252));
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

// A value of a reader that keeps doubled quotes, each "" as one ".
std::string Undoubled(std::string_view value) {
  std::string text;
  for (std::size_t i = 0; i < value.size(); ++i) {
    text += value[i];
    if (value[i] == '"' && i + 1 < value.size() && value[i + 1] == '"') {
      ++i;
    }
  }
  return text;
}

// The header's names in UTF-8.
bool HeaderNames(const CsvRecord& header, TextEncoding encoding, std::vector<std::string>& names,
                 ErrorLog& log) {
  bool fine = true;
  names.assign(header.values.begin(), header.values.end());
  for (const std::size_t i : header.doubledQuotes) {
    names[i] = Undoubled(names[i]);
  }
  if (encoding == TextEncoding::kCp1252) {
    for (std::size_t i = 0; i < names.size(); ++i) {
      const std::string where =
          LineText(header.line) + ", field " + std::to_string(i + 1) + ": field name: ";
      const std::string bytes = names[i];
      fine = DecodedCp1252(bytes, names[i], where, log) && fine;
    }
  }
  return fine;
}

// Takes the fields from the header line, checked against the description when
// there is one. Returns false when the records cannot be read against them.
bool ReadHeader(const CsvRecord& header, const std::vector<std::string>& names,
                const std::vector<FieldSpec>* description, std::vector<FieldSpec>& fields,
                ErrorLog& log) {
  const std::string where = LineText(header.line);
  const std::size_t count = names.size();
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
  for (std::size_t i = 0; i < count; ++i) {
    FieldSpec field;
    field.name = names[i];
    const std::string fieldWhere = where + ", field " + std::to_string(i + 1) + ": ";
    const bool used = std::any_of(fields.begin(), fields.end(),
                                  [&](const FieldSpec& f) { return f.name == field.name; });
    if (!CheckFieldName(field.name, field.pdbName, fieldWhere, log)) {
      fine = false;
    } else if (used) {
      log.Add(fieldWhere + "field name " + Shown(field.name) + " is used twice");
      fine = false;
    }
    fields.push_back(std::move(field));
  }
  return fine;
}

// Says why a value the fast path refused cannot be stored. doubled: the
// value still holds its doubled quotes.
void ReportValue(const FieldSpec& field, std::string_view text, bool doubled, TextEncoding encoding,
                 const std::string& where, ErrorLog& log) {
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
  log.Add(where + Shown(shown) + " is not " + std::string(ExpectedValueText(field.type)));
}

// A text value that is not short ASCII, written by its encoding.
[[gnu::noinline]] char* WriteText(std::string_view value, bool doubled, TextEncoding encoding,
                                  char* out) {
  if (encoding == TextEncoding::kUtf8) {
    return WriteUtf8AsCp1252(value, out, doubled);
  }
  return WriteCp1252Text(value, out, doubled);
}

// Writes one value in its stored form to out, which has room for
// value.size() bytes, copying it once whatever its characters. doubled: the
// value still holds its doubled quotes, which are written as one. Returns
// the end of the value, or nullptr when it cannot be stored.
[[gnu::always_inline]] inline char* WriteValue(FieldType type, std::string_view value, bool doubled,
                                               TextEncoding encoding, char* out) {
  if (type == FieldType::kString) {
    // Most values are short ASCII text without NULs, the same bytes in both
    // encodings: checked in registers, then copied without a call.
    if (!doubled && value.size() <= 16 && scan::IsShortAsciiText(value.data(), value.size())) {
      return scan::CopyBytes(out, value.data(), value.size());
    }
    return WriteText(value, doubled, encoding, out);
  }
  if (doubled) {
    return nullptr;  // a quote fits no type
  }
  return WriteStoredValue(type, value, out);  // a typed value is ASCII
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
// when WriteValue is to decide, and write the value again.
[[gnu::always_inline]] inline bool WroteShortValue(FieldType type, const char* text,
                                                   std::size_t size, char* out) {
  std::memcpy(out, text, 16);
  const std::uint64_t head = scan::LoadLittle8(text), tail = scan::LoadLittle8(text + 8);
  const ValueBytes& bytes = kValueBytes[size];
  switch (type) {
    case FieldType::kString:
      // ASCII without NULs, the same bytes in both encodings: the test of
      // scan::AllAsciiWithoutNul, whose borrows only run to later bytes.
      return ((((head - scan::kOnes) | head) & bytes.head) |
              (((tail - scan::kOnes) | tail) & bytes.tail)) == 0;
    case FieldType::kInteger: {
      // An optional minus and one to nine digits, always in range.
      const bool minus = (head & 0xFF) == '-';
      if (size - minus - 1 >= 9) {
        return size == 0;
      }
      return ((scan::NonDigitBytes(head) & bytes.head & ~std::uint64_t{minus ? 0x80u : 0u}) |
              (scan::NonDigitBytes(tail) & bytes.tail)) == 0;
    }
    case FieldType::kBoolean: {
      const char c = static_cast<char>(head & 0xFF);
      return size == 0 || (size == 1 && (c == '1' || c == '0'));
    }
    case FieldType::kFloat:
      return size == 0 || value_forms::IsShortPlainFloat({text, size});
    case FieldType::kDate:
      return size == 0 || value_forms::IsDate({text, size});
    case FieldType::kTime:
      return size == 0 || value_forms::IsTime({text, size});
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

// Makes room in out for at least size bytes, keeping its bytes; returns the
// new start of its bytes. Out of line: it runs a few times per file.
[[gnu::noinline]] char* Grown(ByteBuffer& out, std::size_t size) {
  out.Resize(std::max(size, out.Size() + out.Size() / 2));
  return out.Data();
}

// Writes each value of a record in its stored form into the database's
// record bytes as the reader finds it, behind the record's length table, so
// that no list of values is kept in between. A value that cannot be stored
// goes to refused; the record is kept only when the caller says so, after
// its checks.
class RecordWriter {
 public:
  // types: the fields' types; csv: the text the reader reads.
  RecordWriter(const std::vector<FieldType>& types, std::string_view csv, TextEncoding encoding,
               ByteBuffer& out, std::vector<RefusedValue>& refused)
      : types_(types.data()),
        fieldCount_(types.size()),
        dataEnd_(csv.data() + csv.size()),
        encoding_(encoding),
        out_(out),
        refused_(refused),
        base_(out.Data()),
        limit_(out.Data() + out.Size()) {}

  void Begin(std::size_t line, std::size_t rest) {
    line_ = line;
    count_ = 0;
    refused_.clear();
    // The record's values take no more bytes than its text, which is no
    // more than the rest of the data, then a NUL and a length each; and the
    // last one may copy sixteen bytes.
    const std::size_t room = rest + 3 * fieldCount_ + 16;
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
  void End(std::size_t /*textSize*/) {}

  std::size_t Line() const { return line_; }
  std::size_t ValueCount() const { return count_; }
  std::size_t RecordSize() const { return static_cast<std::size_t>(next_ - table_); }
  // Keeps the record just read; the next one follows it.
  void Keep() { used_ = static_cast<std::size_t>(next_ - base_); }
  // The bytes of the records kept.
  std::size_t Used() const { return used_; }

 private:
  // inData: text is in the CSV text, whose end may be sixteen bytes or more
  // after it.
  [[gnu::always_inline]] void Put(const char* text, std::size_t size, bool doubled, bool inData) {
    const std::size_t i = count_++;
    if (i >= fieldCount_) {
      return;  // the record is refused for its count
    }
    const FieldType type = types_[i];
    if (inData && !doubled && size <= 16 && dataEnd_ - text >= 16 &&
        WroteShortValue(type, text, size, next_)) {
      next_[size] = '\0';
      StoreLength(i, size + 1);
      next_ += size + 1;
      return;
    }
    char* const end = WriteValue(type, {text, size}, doubled, encoding_, next_);
    if (end == nullptr) {
      refused_.push_back({i, {text, size}, doubled});
      return;
    }
    *end = '\0';
    // A value too long for its length is refused with its record; the cut
    // only keeps the table from wrapping silently.
    const auto length = static_cast<std::size_t>(end - next_) + 1;
    StoreLength(i, std::min<std::size_t>(length, 0xFFFF));
    next_ = end + 1;
  }

  // The length of value i, at most 0xFFFF, big-endian, stored at once.
  void StoreLength(std::size_t i, std::size_t length) {
    const auto bytes = static_cast<std::uint16_t>(length);
    const auto stored = std::endian::native == std::endian::little
                            ? static_cast<std::uint16_t>(bytes << 8 | bytes >> 8)
                            : bytes;
    std::memcpy(table_ + 2 * i, &stored, 2);
  }

  const FieldType* const types_;
  const std::size_t fieldCount_;
  const char* const dataEnd_;
  const TextEncoding encoding_;
  ByteBuffer& out_;
  std::vector<RefusedValue>& refused_;
  char* base_;             // the start of out_
  char* limit_;            // the end of its room
  char* table_ = nullptr;  // the record's length table, where it starts
  char* next_ = nullptr;   // where its next value goes
  std::size_t used_ = 0;   // the bytes of the records kept
  std::size_t line_ = 0;
  std::size_t count_ = 0;
};

// The header and the records of csv read in the encoding given, into db.
bool ConvertRecords(std::string_view csv, TextEncoding encoding,
                    const std::vector<FieldSpec>* description, JFileDatabase& db, ErrorLog& log) {
  const std::size_t problemsBefore = log.Count();
  const auto failed = [&] { return log.Count() != problemsBefore; };
  db.fields.clear();
  db.records.Clear();
  db.recordSizes.clear();
  // The values keep their doubled quotes: the one copy of each value into
  // the record drops them.
  CsvReader reader(csv, FindSeparator(csv), CsvReader::DoubledQuotes::kKeep);
  CsvRecord header;
  if (!reader.Next(header, log)) {
    if (!reader.Failed()) {
      log.Add("line 1: the file has no header line");
    }
    return false;
  }
  std::vector<std::string> names;
  if (!HeaderNames(header, encoding, names, log) ||
      !ReadHeader(header, names, description, db.fields, log)) {
    return false;
  }

  const std::size_t fieldCount = db.fields.size();
  // The records are written straight into db.records, whose size stays
  // ahead of what they fill; the room reserved is about two bytes per value
  // more than the CSV, so that it rarely has to move.
  db.records.Resize(csv.size() + csv.size() / 2 + kGrowthStep);
  std::vector<FieldType> types;
  for (const FieldSpec& field : db.fields) {
    types.push_back(field.type);
  }
  std::vector<RefusedValue> refused;
  RecordWriter writer(types, csv, encoding, db.records, refused);
  bool tooManyReported = false;
  while (reader.Read(writer, log)) {
    const auto where = [&] { return LineText(writer.Line()); };
    if (writer.ValueCount() != fieldCount) {
      log.Add(where() + ": " + std::to_string(writer.ValueCount()) + " values, expected " +
              std::to_string(fieldCount));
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
      const FieldSpec& field = db.fields[value.index];
      ReportValue(field, value.text, value.doubled, encoding,
                  where() + ", field " + Shown(field.name) + ": ", log);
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
  return !failed();
}

}  // namespace

bool ConvertCsvToPdb(std::string_view csv, const std::vector<FieldSpec>* description,
                     std::string_view palmName, JFileDatabase& db, ErrorLog& log) {
  const std::size_t problemsBefore = log.Count();
  CheckPalmName(palmName, db, log);
  // The file is read as UTF-8 first. When that meets no problem, the file was
  // valid UTF-8 throughout: its bytes above ASCII all stand in values, and
  // every value was. Only after a problem is the whole file checked, and
  // read again as Windows-1252 when it is no UTF-8; then every line about
  // its text says so.
  ErrorLog asUtf8;
  if (ConvertRecords(csv, TextEncoding::kUtf8, description, db, asUtf8)) {
    return log.Count() == problemsBefore;
  }
  if (EncodingOf(csv) == TextEncoding::kUtf8) {
    log.AddAll(asUtf8);
    return false;
  }
  const ErrorLog::Note note(log, std::string(kReadAsCp1252));
  return ConvertRecords(csv, TextEncoding::kCp1252, description, db, log) &&
         log.Count() == problemsBefore;
}

}  // namespace tallyo::jconv5
