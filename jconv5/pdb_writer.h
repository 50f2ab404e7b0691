// Writes a JFile 5 database: header, record list, appInfo block and records,
// with no gaps.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "byte_buffer.h"
#include "field_description.h"

namespace tallyo::jconv5 {

struct JFileDatabase {
  std::string name;           // Windows-1252, 1 to 31 bytes
  std::uint32_t created = 0;  // seconds since 1904-01-01, also the modification date
  std::vector<FieldSpec> fields;
  ByteBuffer records;  // every record's bytes, back to back
  std::vector<std::uint32_t> recordSizes;
};

// Everything before the records: header, record list and appInfo block. The
// record list assumes the records follow directly in their order.
std::string PdbPrefix(const JFileDatabase& db);

}  // namespace tallyo::jconv5
