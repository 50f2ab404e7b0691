/*
 * Translates field types to and from names and codes by searching one table, kTypes, so each
 * type's name and code are kept together.
 */
#include "field_type.h"

#include <array>

namespace tallyo::jconv5 {
namespace {

struct TypeEntry {
  FieldType type;
  std::string_view name;
  std::uint16_t code;
};

constexpr std::array<TypeEntry, 6> kTypes = {{
    {FieldType::kString, "string", 0x0001},
    {FieldType::kBoolean, "boolean", 0x0002},
    {FieldType::kDate, "date", 0x0004},
    {FieldType::kInteger, "integer", 0x0008},
    {FieldType::kFloat, "float", 0x0010},
    {FieldType::kTime, "time", 0x0020},
}};

const TypeEntry& EntryOf(FieldType type) {
  for (const TypeEntry& entry : kTypes) {
    if (entry.type == type) {
      return entry;
    }
  }
  // Not reached for a declared type, as each has a row; string comes first to serve as the
  // fallback.
  return kTypes[0];
}

}  // namespace

// The match is exact: "Date" or "date " finds nothing, so AddField trims the name beforehand.
std::optional<FieldType> FieldTypeFromName(std::string_view name) {
  for (const TypeEntry& entry : kTypes) {
    if (entry.name == name) {
      return entry.type;
    }
  }
  return std::nullopt;
}

std::string_view FieldTypeName(FieldType type) {
  return EntryOf(type).name;
}

std::uint16_t FieldTypeCode(FieldType type) {
  return EntryOf(type).code;
}

FieldType FieldTypeFromCode(std::uint16_t code) {
  for (const TypeEntry& entry : kTypes) {
    if (entry.code == code) {
      return entry.type;
    }
  }
  return FieldType::kString;
}

}  // namespace tallyo::jconv5
