// The six field types of a JFile database, their names in a field
// description and their codes in a database's appInfo block.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tallyo::jconv5 {

enum class FieldType { kString, kBoolean, kDate, kInteger, kFloat, kTime };

std::optional<FieldType> FieldTypeFromName(std::string_view name);
std::string_view FieldTypeName(FieldType type);

std::uint16_t FieldTypeCode(FieldType type);
// Codes this program does not know are read as text: their values pass
// through unchanged.
FieldType FieldTypeFromCode(std::uint16_t code);

}  // namespace tallyo::jconv5
