#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyo {

// The viewer shows at most this many records of a file.
inline constexpr std::size_t kViewedRecordLimit = 10000;
// What the viewer reads and keeps of a file, so that any file opens quickly
// with memory in proportion to what is shown: the first 64 MB of a CSV file
// (a longer database is not shown at all), the first 100 values of a
// record, the first 4 kB of a value, cut at a character and marked with
// kCutValueMark.
inline constexpr std::size_t kViewedFileBytes = std::size_t{64} << 20;
inline constexpr std::size_t kViewedColumnLimit = 100;
inline constexpr std::size_t kViewedValueBytes = 4096;
inline constexpr std::string_view kCutValueMark = "\u2026";

// A field as a file declares it; name and type are UTF-8.
struct RecordField {
  std::string name;
  std::string type;
};

// What the convertor's own readers make of a CSV file or a JFile database:
// its fields, its first records as UTF-8 text, how many records it holds,
// and the readers' messages about what they could not read.
struct FileRecords {
  std::vector<RecordField> fields;
  std::vector<std::vector<std::string>> records;
  std::size_t recordCount = 0;
  // One message a line; empty when the readers had nothing to say.
  std::string problems;
  // How a CSV file was read, as the convertor reads it: "UTF-8, values
  // separated by commas"; empty for a database.
  std::string reading;
  // What the viewer left out: the file past kViewedFileBytes (recordCount
  // then counts only the records of the part read), values past
  // kViewedColumnLimit, the ends of values longer than kViewedValueBytes.
  bool fileCut = false;
  bool columnsCut = false;
  bool valuesCut = false;
};

// A CSV file, read as the convertor reads it, with the text of the field
// description beside it (the .ifo file's), when there is one: the same
// encoding, separator, matching of the description, padding of short rows
// and naming of columns. A file the convertor accepts is shown as the
// database will hold it; one it refuses is shown as its text splits (typed
// as a description that names the header's fields says), with the
// convertor's messages.
// `goesOn`: `csv` is only the start of the file, which may end inside a
// record. The convertor is given the start's whole records; when it refuses
// them, or not even the header line is whole, the start is shown as read,
// the record that runs into the cut marked as cut, and a fault that the cut
// may have made is no fault of the file.
FileRecords ReadCsvRecords(std::string_view csv, const std::optional<std::string>& description,
                           std::size_t limit = kViewedRecordLimit, bool goesOn = false);

// A JFile database (PDB): its fields and types from its appInfo block, its
// records in the file's order, values decoded from Windows-1252.
FileRecords ReadPdbRecords(std::string_view pdb, std::size_t limit = kViewedRecordLimit);

}  // namespace tallyo
