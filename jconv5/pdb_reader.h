// Reads a JFile database from the bytes of a Palm database file: JFile 5
// (JfD5/JFi5), JFile 4 (JfDb/JFil, the same layout) and JFile 3 (JbDb/JBas:
// 20 field slots, records of NUL-terminated values without a length table).
// Every offset, length and count is checked against the file before use.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "field_type.h"

namespace tallyo::jconv5 {

enum class JFileVersion { k3, k4, k5 };

struct PdbFieldInfo {
  std::string_view name;  // Windows-1252, without its NUL
  FieldType type = FieldType::kString;
};

class PdbReader {
 public:
  // Checks the header, the record list and the appInfo block of file, which
  // must outlive the reader. On a fault returns false and error() says what.
  bool Open(std::string_view file);
  const std::string& error() const { return error_; }

  JFileVersion version() const { return version_; }
  std::string_view name() const { return name_; }
  const std::vector<PdbFieldInfo>& fields() const { return fields_; }

  // Records in the file's order, deleted ones left out.
  std::size_t record_count() const { return records_.size(); }
  // The record's number in the file's record list, from 1, for messages.
  std::size_t record_number(std::size_t index) const { return records_[index].number; }

  // Splits a record into its values (Windows-1252, without NULs). On a fault
  // returns false and error() says what, naming the record and field.
  bool ReadRecord(std::size_t index, std::vector<std::string_view>& values);

 private:
  struct RecordSpan {
    std::size_t number;
    std::uint32_t offset;
    std::uint32_t size;
  };

  bool Fail(std::string message);
  bool ReadAppInfo(std::string_view app_info);
  std::string Where(std::size_t index, std::size_t field) const;

  std::string_view file_;
  std::string error_;
  JFileVersion version_ = JFileVersion::k5;
  std::string_view name_;
  std::vector<PdbFieldInfo> fields_;
  std::vector<RecordSpan> records_;
};

}  // namespace tallyo::jconv5
