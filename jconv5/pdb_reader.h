// Reads a JFile database from the bytes of a Palm database file: JFile 5
// (JfD5/JFi5), JFile 4 (JfDb/JFil, the same layout) and JFile 3 (JbDb/JBas:
// 20 field slots, records of NUL-terminated values without a length table).
// Every offset, length and count is checked against the file before use.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "error_log.h"
#include "field_type.h"

namespace tallyo::jconv5 {

enum class JFileVersion { k3, k4, k5 };

struct PdbFieldInfo {
  std::string_view name;  // Windows-1252, without its NUL
  FieldType type = FieldType::kString;
  std::uint16_t width = 80;  // column width in pixels; JFile 3 keeps none
};

class PdbReader {
 public:
  // Checks the header, the record list and the appInfo block of file, which
  // must outlive the reader. A fault goes to log.
  bool Open(std::string_view file, ErrorLog& log);

  JFileVersion Version() const { return version_; }
  std::string_view Name() const { return name_; }
  const std::vector<PdbFieldInfo>& Fields() const { return fields_; }

  // Records in the file's order, deleted ones left out.
  std::size_t RecordCount() const { return records_.size(); }
  // The record's number in the file's record list, from 1, for messages.
  std::size_t RecordNumber(std::size_t index) const { return records_[index].number; }

  // Splits a record into its values (Windows-1252, without NULs). A fault
  // goes to log, naming the record and field.
  bool ReadRecord(std::size_t index, std::vector<std::string_view>& values, ErrorLog& log);

 private:
  struct RecordSpan {
    std::size_t number;
    std::uint32_t offset;
    std::uint32_t size;
  };

  bool ReadAppInfo(std::string_view appInfo, ErrorLog& log);
  std::string Where(std::size_t index, std::size_t field) const;

  std::string_view file_;
  JFileVersion version_ = JFileVersion::k5;
  std::string_view name_;
  std::vector<PdbFieldInfo> fields_;
  std::vector<RecordSpan> records_;
};

}  // namespace tallyo::jconv5
