/*
 * Builds the front of the database in one string, strictly in file order, since each append lands
 * at the current end. Offsets are worked out from the record count and sizes before the bytes they
 * point at exist, so each section must come out at exactly its fixed size. The caller puts the
 * records straight after the result.
 */
#include "pdb_writer.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "byte_scan.h"
#include "pdb_format.h"

namespace tallyo::jconv5 {

std::string PdbPrefix(const JFileDatabase& db) {
  using namespace pdb;
  const std::size_t count = db.recordSizes.size();
  // The header stores this position, so the header, entries and gap written below must add up to
  // it.
  const std::uint32_t appInfoAt =
      static_cast<std::uint32_t>(kHeaderSize + kRecordEntrySize * count + kRecordListGap);
  std::string out;
  out.reserve(appInfoAt + kAppInfoSize);

  out += db.name.substr(0, kMaxNameBytes);
  out.resize(kNameSize, '\0');
  AppendU16(out, kAttributeBackup);
  AppendU16(out, 0);  // version
  AppendU32(out, db.created);
  AppendU32(out, db.created);
  AppendU32(out, 0);  // last backup
  AppendU32(out, 0);  // modification number
  AppendU32(out, appInfoAt);
  AppendU32(out, 0);  // no sort info
  out += kJFile5Type;
  out += kJFile5Creator;
  AppendU32(out, static_cast<std::uint32_t>(count + 1));  // above the largest unique ID
  AppendU32(out, 0);                                      // no further record list
  AppendU16(out, static_cast<std::uint32_t>(count));

  // The first record follows the appInfo block; sizes 10 and 20 put the second record 10 bytes
  // further on.
  std::uint32_t offset = appInfoAt + static_cast<std::uint32_t>(kAppInfoSize);
  const std::size_t entries = out.size();
  out.resize(entries + kRecordEntrySize * count);
  char* entry = out.data() + entries;
  for (std::size_t i = 0; i < count; ++i, entry += kRecordEntrySize) {
    // Offset, attributes 0, unique ID i + 1 in three bytes: one big-endian
    // word, stored at once.
    const auto uniqueId = static_cast<std::uint32_t>(i + 1);
    // The mask keeps the ID out of the attribute byte: offset 0x200 with ID 1 is stored as 00 00
    // 02 00 00 00 00 01.
    std::uint64_t word = std::uint64_t{offset} << 32 | (uniqueId & 0xFFFFFF);
    if constexpr (std::endian::native == std::endian::little) {
      word = scan::ByteSwap(word);
    }
    std::memcpy(entry, &word, kRecordEntrySize);
    offset += db.recordSizes[i];
  }
  out.append(kRecordListGap, '\0');

  const std::size_t appInfo = out.size();
  for (std::size_t i = 0; i < kFieldSlots; ++i) {
    std::string slot = i < db.fields.size() ? db.fields[i].pdbName : std::string();
    slot.resize(kFieldNameSlot, '\0');  // at most 20 bytes, so always NUL-terminated
    slot.back() = '\0';
    out += slot;
  }
  for (std::size_t i = 0; i < kFieldSlots; ++i) {
    AppendU16(out, i < db.fields.size() ? FieldTypeCode(db.fields[i].type) : kUnusedTypeCode);
  }
  AppendU16(out, static_cast<std::uint32_t>(db.fields.size()));
  AppendU16(out, kMagic);
  for (std::size_t i = 0; i < kWidthSlots; ++i) {
    AppendU16(out, i < db.fields.size() ? db.fields[i].width : kDefaultColumnWidth);
  }
  // Pads the block to its full size, which the first record's offset counts on.
  out.resize(appInfo + kAppInfoSize, '\0');
  return out;
}

}  // namespace tallyo::jconv5
