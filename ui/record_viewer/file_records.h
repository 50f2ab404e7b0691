#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyo {

// The viewer shows at most this many records of a file.
inline constexpr std::size_t kViewedRecordLimit = 10000;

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
};

// A CSV file: the header line names the fields; with a field description
// (the .ifo file's text) whose fields are the header's, the types are the
// description's, otherwise every field is a string, as the convertor takes it.
FileRecords ReadCsvRecords(std::string_view csv, const std::optional<std::string>& description,
                           std::size_t limit = kViewedRecordLimit);

// A JFile database (PDB): its fields and types from its appInfo block, its
// records in the file's order, values decoded from Windows-1252.
FileRecords ReadPdbRecords(std::string_view pdb, std::size_t limit = kViewedRecordLimit);

}  // namespace tallyo
