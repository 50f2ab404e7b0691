// Writes a JFile 5 database: header, record list, appInfo block and records,
// with no gaps.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "field_description.h"

namespace tallyo::jconv5 {

struct JFileDatabase {
  std::string name;           // Windows-1252, 1 to 31 bytes
  std::uint32_t created = 0;  // seconds since 1904-01-01, also the modification date
  std::vector<FieldSpec> fields;
  std::string records;  // every record's bytes, back to back
  std::vector<std::uint32_t> record_sizes;
};

// Starts a record of field_count values at the end of out: a length table,
// then each value NUL-terminated.
class RecordBuilder {
 public:
  RecordBuilder(std::string& out, std::size_t field_count);
  // Call before appending value number index to out.
  void BeginValue() { value_start_ = out_.size(); }
  // Call after the value's bytes were appended: terminates and measures it.
  void EndValue(std::size_t index);
  std::size_t size() const { return out_.size() - start_; }

 private:
  std::string& out_;
  std::size_t start_;
  std::size_t value_start_ = 0;
};

// Everything before the records: header, record list and appInfo block. The
// record list assumes the records follow directly in their order.
std::string PdbPrefix(const JFileDatabase& db);

}  // namespace tallyo::jconv5
