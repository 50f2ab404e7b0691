// The field description (.ifo file): one field a line, "name,type",
// "name,type,width" or "name,type,width,form", names in CSV quoting when
// they hold a comma; lines starting with "#" and blank lines are ignored.
// Text is UTF-8. The form states how the CSV writes the field's values:
// for a date "YYYY-MM-DD", "DD.MM.YYYY", "DD/MM/YYYY" or "MM/DD/YYYY", for
// a number "," or "." as the decimal mark; a width left empty before it is 80.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "error_log.h"
#include "field_type.h"
#include "local_values.h"

namespace tallyo::jconv5 {

inline constexpr std::size_t kMaxFields = 50;
inline constexpr std::size_t kMaxFieldNameBytes = 20;  // once in Windows-1252
inline constexpr std::uint16_t kDefaultColumnWidth = 80;
inline constexpr std::uint16_t kMaxColumnWidth = 160;

struct FieldSpec {
  std::string name;     // UTF-8, as in the CSV header
  std::string pdbName;  // the same in Windows-1252, 1 to 20 bytes
  FieldType type = FieldType::kString;
  std::uint16_t width = kDefaultColumnWidth;
  ValueForm form;  // the local form the .ifo states, read only from a CSV
};

// Reads a field description. Every problem goes to log as "ifo line N: ...";
// returns true when there was none.
bool ReadFieldDescription(std::string_view text, std::vector<FieldSpec>& fields, ErrorLog& log);

// The field description of fields, as ReadFieldDescription reads it back:
// a comment line, then "name,type,width" a line with CR LF line ends, a name
// in CSV quoting when it needs quotes or starts with "#".
std::string FieldDescriptionText(const std::vector<FieldSpec>& fields);

// Checks a field name and fills pdbName. A fault goes to log after where.
// Used for names from a description and from a CSV header.
bool CheckFieldName(std::string_view name, std::string& pdbName, std::string_view where,
                    ErrorLog& log);

}  // namespace tallyo::jconv5
