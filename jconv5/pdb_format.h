// The layout of a JFile database in a Palm database file (PDB). Every
// integer is big-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tallyo::jconv5::pdb {

// Header, 78 bytes.
inline constexpr std::size_t kHeaderSize = 78;
inline constexpr std::size_t kNameSize = 32;  // NUL-padded
inline constexpr std::size_t kMaxNameBytes = 31;
inline constexpr std::size_t kAttributesAt = 32;
inline constexpr std::size_t kCreatedAt = 36;
inline constexpr std::size_t kModifiedAt = 40;
inline constexpr std::size_t kAppInfoAt = 52;
inline constexpr std::size_t kSortInfoAt = 56;
inline constexpr std::size_t kTypeAt = 60;
inline constexpr std::size_t kCreatorAt = 64;
inline constexpr std::size_t kUniqueIdSeedAt = 68;
inline constexpr std::size_t kNextRecordListAt = 72;
inline constexpr std::size_t kRecordCountAt = 76;

inline constexpr std::uint16_t kAttributeBackup = 0x0008;
inline constexpr std::uint16_t kAttributeResource = 0x0001;
inline constexpr std::uint8_t kRecordDeleted = 0x80;

// Seconds from 1904-01-01, the Palm's epoch, to 1970-01-01.
inline constexpr std::uint32_t kPalmEpochOffset = 2082844800u;

// Record list: per record offset, attribute byte and a 3-byte unique ID,
// then two zero bytes.
inline constexpr std::size_t kRecordEntrySize = 8;
inline constexpr std::size_t kRecordListGap = 2;
inline constexpr std::size_t kMaxRecords = 65535;
inline constexpr std::size_t kMaxRecordBytes = 65505;

// JFile 5 and 4 appInfo: 50 names of 21 bytes, 50 type codes, the number of
// fields, the constant 576, 51 column widths, 450 zero bytes.
inline constexpr std::size_t kFieldSlots = 50;
inline constexpr std::size_t kFieldNameSlot = 21;
inline constexpr std::size_t kTypesAt = kFieldSlots * kFieldNameSlot;     // 1050
inline constexpr std::size_t kFieldCountAt = kTypesAt + 2 * kFieldSlots;  // 1150
inline constexpr std::size_t kMagicAt = kFieldCountAt + 2;                // 1152
inline constexpr std::uint16_t kMagic = 576;
inline constexpr std::size_t kWidthsAt = kMagicAt + 2;  // 1154
inline constexpr std::size_t kWidthSlots = kFieldSlots + 1;
inline constexpr std::size_t kAppInfoSize = kWidthsAt + 2 * kWidthSlots + 450;  // 1706
inline constexpr std::uint16_t kUnusedTypeCode = 1;
static_assert(kAppInfoSize == 1706);

// JFile 3 appInfo: 20 name slots and 20 type codes, then the number of fields.
inline constexpr std::size_t kJFile3FieldSlots = 20;
inline constexpr std::size_t kJFile3TypesAt = kJFile3FieldSlots * kFieldNameSlot;  // 420
inline constexpr std::size_t kJFile3FieldCountAt = kJFile3TypesAt + 2 * kJFile3FieldSlots;

inline constexpr std::string_view kJFile5Type = "JfD5", kJFile5Creator = "JFi5";
inline constexpr std::string_view kJFile4Type = "JfDb", kJFile4Creator = "JFil";
inline constexpr std::string_view kJFile3Type = "JbDb", kJFile3Creator = "JBas";

inline void AppendU16(std::string& out, std::uint32_t v) {
  out += static_cast<char>((v >> 8) & 0xFF);
  out += static_cast<char>(v & 0xFF);
}

inline void AppendU32(std::string& out, std::uint32_t v) {
  AppendU16(out, v >> 16);
  AppendU16(out, v & 0xFFFF);
}

inline void StoreU16(std::string& out, std::size_t at, std::uint32_t v) {
  out[at] = static_cast<char>((v >> 8) & 0xFF);
  out[at + 1] = static_cast<char>(v & 0xFF);
}

// The callers check that the bytes are there.
inline std::uint16_t LoadU16(std::string_view in, std::size_t at) {
  return static_cast<std::uint16_t>((static_cast<std::uint8_t>(in[at]) << 8) |
                                    static_cast<std::uint8_t>(in[at + 1]));
}

inline std::uint32_t LoadU32(std::string_view in, std::size_t at) {
  return (static_cast<std::uint32_t>(LoadU16(in, at)) << 16) | LoadU16(in, at + 2);
}

}  // namespace tallyo::jconv5::pdb
