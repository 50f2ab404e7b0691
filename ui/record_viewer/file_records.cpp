#include "ui/record_viewer/file_records.h"

#include <algorithm>

#include "jconv5/cp1252_codec.h"
#include "jconv5/csv_reader.h"
#include "jconv5/csv_to_pdb.h"
#include "jconv5/error_log.h"
#include "jconv5/field_description.h"
#include "jconv5/field_type.h"
#include "jconv5/pdb_reader.h"
#include "jconv5/pdb_writer.h"
#include "jconv5/text_encoding.h"

namespace tallyo {

namespace {

using jconv5::ErrorLog;

std::string TypeName(jconv5::FieldType type) {
  return std::string(jconv5::FieldTypeName(type));
}

// The description's types, when its fields are the header's in order.
// headerCount: how many fields the header names, also those not kept.
void TakeTypes(const std::vector<jconv5::FieldSpec>& description, std::vector<RecordField>& fields,
               std::size_t headerCount) {
  const bool same = description.size() == fields.size() && headerCount == fields.size() &&
                    std::equal(fields.begin(), fields.end(), description.begin(),
                               [](const RecordField& field, const jconv5::FieldSpec& described) {
                                 return field.name == described.name;
                               });
  if (!same) {
    return;
  }
  for (std::size_t i = 0; i < fields.size(); ++i) {
    fields[i].type = TypeName(description[i].type);
  }
}

bool IsContinuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// How much of a UTF-8 value the viewer keeps: all of a short one; of a long
// one its first kViewedValueBytes, less the start of a character they would
// cut in half.
std::size_t KeptBytes(std::string_view value) {
  if (value.size() <= kViewedValueBytes) {
    return value.size();
  }
  std::size_t end = kViewedValueBytes;
  for (int back = 0; back < 3 && end > 0 && IsContinuationByte(value[end]); ++back) {
    --end;
  }
  return end;
}

// Takes a record's values as the reader finds them, keeping the first
// kViewedColumnLimit of them, each cut to what KeptBytes keeps; no list of
// all of a record's values is ever made.
class ShownRecordSink {
 public:
  explicit ShownRecordSink(FileRecords& result) : result_(result) {}

  void Begin(std::size_t /*line*/, std::size_t rest) {
    values.clear();
    count = 0;
    rest_ = rest;
  }
  void Value(const char* text, std::size_t size, bool /*doubled*/) {
    Take(std::string_view(text, size));
  }
  void ScratchValue(std::string_view value) { Take(value); }
  void End(std::size_t textSize) { reachedDataEnd = textSize == rest_; }

  // Marks the last value as one that goes on, when it is shown and not
  // marked yet.
  void MarkLastValueCut() {
    if (!values.empty() && values.size() == count && !lastCut_) {
      values.back() += kCutValueMark;
      result_.valuesCut = true;
    }
  }

  std::vector<std::string> values;
  std::size_t count = 0;        // the record's values, kept or not
  bool reachedDataEnd = false;  // the record ran to the end of the data

 private:
  void Take(std::string_view value) {
    ++count;
    lastCut_ = false;
    if (values.size() >= kViewedColumnLimit) {
      result_.columnsCut = true;
      return;
    }
    const std::size_t kept = KeptBytes(value);
    values.emplace_back(value.substr(0, kept));
    if (kept < value.size()) {
      values.back() += kCutValueMark;
      result_.valuesCut = true;
      lastCut_ = true;
    }
  }

  FileRecords& result_;
  std::size_t rest_ = 0;
  bool lastCut_ = false;
};

// Counts the records past those shown without keeping anything of them.
struct SkippingSink {
  void Begin(std::size_t, std::size_t) {}
  void Value(const char*, std::size_t, bool) {}
  void ScratchValue(std::string_view) {}
  void End(std::size_t) {}
};

bool EndsWithLineEnd(std::string_view data) {
  return !data.empty() && (data.back() == '\n' || data.back() == '\r');
}

// A CSV text in UTF-8 as it splits at separator, every field a string
// unless the field description names the header's fields: what the viewer
// shows of a file the convertor refuses, and of the start of a long file
// whose whole records it cannot judge. The reader's faults go to problems.
FileRecords ReadCsvAsWritten(std::string_view csv, char separator,
                             const std::optional<std::string>& description, std::size_t limit,
                             bool goesOn) {
  FileRecords result;
  result.fileCut = goesOn;
  ErrorLog log;
  jconv5::CsvReader reader(csv, separator);
  ShownRecordSink shown(result);
  // The record that runs into the end of a cut file goes on in the file.
  const bool cutInsideARecord = goesOn && !EndsWithLineEnd(csv);
  // A fault of the reader goes to the log unless the cut may have made it:
  // in a cut file, a quote may close past the part read.
  ErrorLog readLog;
  const auto keepFault = [&] {
    if (!goesOn) {
      log.AddAll(readLog);
    }
  };
  if (!reader.Read(shown, readLog)) {
    if (!reader.Failed()) {
      log.Add("line 1: the file has no header line");
    }
    keepFault();
    result.problems = log.Text();
    return result;
  }
  if (cutInsideARecord && shown.reachedDataEnd) {
    shown.MarkLastValueCut();
  }
  for (std::string& name : shown.values) {
    result.fields.push_back({std::move(name), TypeName(jconv5::FieldType::kString)});
  }
  if (description) {
    std::vector<jconv5::FieldSpec> describedFields;
    ErrorLog ignored;  // the convertor's messages say what is wrong with it
    if (jconv5::ReadFieldDescription(*description, describedFields, ignored)) {
      TakeTypes(describedFields, result.fields, shown.count);
    }
  }
  SkippingSink skipped;
  for (;;) {
    if (result.records.size() < limit) {
      if (!reader.Read(shown, readLog)) {
        break;
      }
      if (cutInsideARecord && shown.reachedDataEnd) {
        shown.MarkLastValueCut();
      }
      result.records.push_back(std::move(shown.values));
    } else if (!reader.Read(skipped, readLog)) {
      break;
    }
    ++result.recordCount;
  }
  keepFault();
  result.problems = log.Text();
  return result;
}

// The Palm name the viewer's conversions are given: the file is shown, not
// the project's database, whose name the file does not hold.
constexpr std::string_view kViewedPalmName = "View";

std::string ReadingText(const jconv5::CsvReading& reading) {
  return reading.encoding + ", values separated by " +
         std::string(jconv5::SeparatorName(reading.separator)) + "s";
}

// The UTF-16 text of csv, after its byte-order mark, in UTF-8: all of it,
// or of a cut start as much as it holds of whole characters.
std::string Utf16AsUtf8(std::string_view csv, bool goesOn) {
  std::string utf8;
  ErrorLog ignored;  // the convertor's messages say what could not be read
  std::string_view units = csv.substr(2);
  if (goesOn) {
    units = units.substr(0, units.size() - units.size() % 2);
  }
  jconv5::AppendUtf16AsUtf8(units, jconv5::Utf16MarkOf(csv) == jconv5::Utf16Mark::kBigEndian, utf8,
                            ignored);
  return utf8;
}

// The text of a CSV file in UTF-8, decoded as the convertor decoded it.
std::string DecodedCsv(std::string_view csv, const std::string& encoding, bool goesOn) {
  if (encoding == "UTF-16") {
    return Utf16AsUtf8(csv, goesOn);
  }
  if (encoding == "Windows-1252" && jconv5::IsCp1252Text(csv)) {
    std::string utf8;
    ErrorLog ignored;
    jconv5::AppendCp1252AsUtf8(csv, utf8, "", ignored);
    return utf8;
  }
  return std::string(csv);
}

// Finds where the last whole record of a cut start ends: a record that ends
// before the end of the data, or with a line end at it.
class RecordEndSink {
 public:
  explicit RecordEndSink(std::string_view data) : data_(data) {}
  void Begin(std::size_t /*line*/, std::size_t rest) { start_ = data_.size() - rest; }
  void Value(const char*, std::size_t, bool) {}
  void ScratchValue(std::string_view) {}
  void End(std::size_t textSize) {
    const std::size_t end = start_ + textSize;
    if (end < data_.size() || EndsWithLineEnd(data_)) {
      wholeEnd = end;
    }
  }

  std::size_t wholeEnd = 0;

 private:
  std::string_view data_;
  std::size_t start_ = 0;
};

std::size_t WholeRecordsEnd(std::string_view data) {
  jconv5::CsvReader reader(data, jconv5::FindSeparator(data));
  RecordEndSink sink(data);
  ErrorLog ignored;  // a quote the cut leaves open ends the whole records
  while (reader.Read(sink, ignored)) {
  }
  return sink.wholeEnd;
}

}  // namespace

FileRecords ReadCsvRecords(std::string_view csv, const std::optional<std::string>& description,
                           std::size_t limit, bool goesOn) {
  // The convertor reads UTF-16 into UTF-8 first and then reads that; the
  // start of a long UTF-16 file is read into UTF-8 here, so that its whole
  // records can be cut from it.
  const bool utf16 = jconv5::Utf16MarkOf(csv) != jconv5::Utf16Mark::kNone;
  std::string utf8;
  std::string_view given = csv;
  if (goesOn && utf16) {
    utf8 = Utf16AsUtf8(csv, true);
    given = utf8;
  }
  std::string_view whole = given;
  if (goesOn) {
    whole = given.substr(0, WholeRecordsEnd(given));
  }
  ErrorLog log;
  jconv5::JFileDatabase db;
  jconv5::CsvReading reading;
  const std::string* ifo = description ? &*description : nullptr;
  // A start that holds no whole record is no file the convertor could judge.
  const bool judged = !goesOn || !whole.empty();
  const bool accepted =
      judged && jconv5::ConvertCsvFile(whole, ifo, kViewedPalmName, db, log, &reading);
  if (reading.encoding.empty()) {
    // The field description refused the file before its text was read, or
    // the start holds no whole record: the text still reads as the
    // convertor would read it.
    ErrorLog ignored;
    jconv5::JFileDatabase unused;
    jconv5::ConvertCsvToPdb(judged ? whole : given, nullptr, kViewedPalmName, unused, ignored,
                            &reading);
  }
  if (utf16) {
    reading.encoding = "UTF-16";
  }
  FileRecords result;
  if (accepted) {
    // The database the convertor would write, read back as View Output
    // reads it.
    std::string pdb = jconv5::PdbPrefix(db);
    pdb += db.records.View();
    result = ReadPdbRecords(pdb, limit);
  } else {
    const std::string text = goesOn && utf16 ? utf8 : DecodedCsv(csv, reading.encoding, goesOn);
    result = ReadCsvAsWritten(text, reading.separator, description, limit, goesOn);
    if (judged) {
      result.problems = log.Text();
    }
  }
  result.fileCut = goesOn;
  result.reading = ReadingText(reading);
  return result;
}

FileRecords ReadPdbRecords(std::string_view pdb, std::size_t limit) {
  FileRecords result;
  ErrorLog log;
  jconv5::PdbReader reader;
  if (!reader.Open(pdb, log)) {
    result.problems = log.Text();
    return result;
  }
  const std::vector<jconv5::PdbFieldInfo>& fields = reader.Fields();
  if (fields.size() > kViewedColumnLimit) {
    result.columnsCut = true;
  }
  for (std::size_t i = 0; i < fields.size() && i < kViewedColumnLimit; ++i) {
    RecordField field;
    jconv5::AppendCp1252AsUtf8(fields[i].name, field.name,
                               "field " + std::to_string(i + 1) + ": name ", log);
    field.type = TypeName(fields[i].type);
    result.fields.push_back(std::move(field));
  }
  result.recordCount = reader.RecordCount();
  std::vector<std::string_view> values;
  for (std::size_t r = 0; r < reader.RecordCount() && result.records.size() < limit; ++r) {
    if (!reader.ReadRecord(r, values, log)) {
      continue;
    }
    if (values.size() > kViewedColumnLimit) {
      values.resize(kViewedColumnLimit);
      result.columnsCut = true;
    }
    std::vector<std::string> row(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
      const std::string where = "record " + std::to_string(reader.RecordNumber(r)) + ", field " +
                                std::to_string(i + 1) + ": ";
      // Windows-1252 holds one character a byte: any cut falls between two.
      const bool cut = values[i].size() > kViewedValueBytes;
      jconv5::AppendCp1252AsUtf8(values[i].substr(0, kViewedValueBytes), row[i], where, log);
      if (cut) {
        row[i] += kCutValueMark;
        result.valuesCut = true;
      }
    }
    result.records.push_back(std::move(row));
  }
  result.problems = log.Text();
  return result;
}

}  // namespace tallyo
