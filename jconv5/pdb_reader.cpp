#include "pdb_reader.h"

#include <cstring>
#include <utility>

#include "byte_scan.h"
#include "cp1252_codec.h"
#include "pdb_format.h"

namespace tallyo::jconv5 {

namespace {

std::string Quoted(std::string_view cp1252) {
  std::string text = "\"";
  for (char c : cp1252) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7F) {
      text += c;
    } else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      text += "\\x";
      text += kHex[b >> 4];
      text += kHex[b & 0xF];
    }
  }
  return text + "\"";
}

std::string Number(std::size_t n) {
  return std::to_string(n);
}

}  // namespace

bool PdbReader::Fail(std::string message) {
  error_ = std::move(message);
  return false;
}

bool PdbReader::Open(std::string_view file) {
  using namespace pdb;
  file_ = file;
  fields_.clear();
  records_.clear();
  error_.clear();
  const std::size_t size = file.size();
  if (size < kHeaderSize) {
    return Fail("the file is " + Number(size) + " bytes, too short for a database header (" +
                Number(kHeaderSize) + " bytes)");
  }
  const std::string_view raw_name = file.substr(0, kNameSize);
  name_ = raw_name.substr(0, raw_name.find('\0'));
  if (LoadU16(file, kAttributesAt) & kAttributeResource) {
    return Fail("the file is a resource database, not a JFile database");
  }
  const std::string_view type = file.substr(kTypeAt, 4);
  const std::string_view creator = file.substr(kCreatorAt, 4);
  if (type == kJFile5Type && creator == kJFile5Creator) {
    version_ = JFileVersion::k5;
  } else if (type == kJFile4Type && creator == kJFile4Creator) {
    version_ = JFileVersion::k4;
  } else if (type == kJFile3Type && creator == kJFile3Creator) {
    version_ = JFileVersion::k3;
  } else {
    return Fail("type " + Quoted(type) + " and creator " + Quoted(creator) +
                " are not those of a JFile 3, 4 or 5 database");
  }
  if (LoadU32(file, kNextRecordListAt) != 0) {
    return Fail("the database continues in a second record list, which is not supported");
  }

  const std::size_t count = LoadU16(file, kRecordCountAt);
  const std::size_t list_end = kHeaderSize + kRecordEntrySize * count;
  if (list_end > size) {
    return Fail("the record list of " + Number(count) + " records needs " + Number(list_end) +
                " bytes, the file has " + Number(size));
  }
  const std::uint32_t app_info_at = LoadU32(file, kAppInfoAt);
  if (app_info_at == 0)
    return Fail("the database has no appInfo block with its fields");
  if (app_info_at < list_end || app_info_at >= size) {
    return Fail("the appInfo offset " + Number(app_info_at) + " lies outside " + Number(list_end) +
                " to " + Number(size - 1));
  }

  // The appInfo block ends where the next block (sort info or first record)
  // starts, or at the end of the file.
  std::size_t app_info_end = size;
  const std::uint32_t sort_info_at = LoadU32(file, kSortInfoAt);
  if (sort_info_at > app_info_at && sort_info_at < app_info_end)
    app_info_end = sort_info_at;

  records_.reserve(count);
  std::uint32_t previous = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t entry = kHeaderSize + kRecordEntrySize * i;
    const std::uint32_t offset = LoadU32(file, entry);
    if (offset < app_info_at || offset > size || offset < previous) {
      return Fail("record " + Number(i + 1) + ": offset " + Number(offset) +
                  " lies outside the data or before the previous record");
    }
    if (i == 0 && offset < app_info_end)
      app_info_end = offset;
    previous = offset;
    const auto attributes = static_cast<std::uint8_t>(file[entry + 4]);
    if (attributes & kRecordDeleted)
      continue;
    records_.push_back(RecordSpan{i + 1, offset, 0});
  }
  for (std::size_t i = 0; i < records_.size(); ++i) {
    // A record reaches to the start of the next one in the list, deleted or not.
    const std::size_t next_number = records_[i].number;  // the list index of the next entry
    const std::uint32_t end = next_number < count
                                  ? LoadU32(file, kHeaderSize + kRecordEntrySize * next_number)
                                  : static_cast<std::uint32_t>(size);
    records_[i].size = end - records_[i].offset;
  }
  return ReadAppInfo(file.substr(app_info_at, app_info_end - app_info_at));
}

bool PdbReader::ReadAppInfo(std::string_view app_info) {
  using namespace pdb;
  const bool old = version_ == JFileVersion::k3;
  const std::size_t slots = old ? kJFile3FieldSlots : kFieldSlots;
  const std::size_t types_at = old ? kJFile3TypesAt : kTypesAt;
  const std::size_t count_at = old ? kJFile3FieldCountAt : kFieldCountAt;
  if (app_info.size() < count_at + 2) {
    return Fail("the appInfo block is " + Number(app_info.size()) + " bytes, too short for " +
                Number(slots) + " field slots (" + Number(count_at + 2) + " bytes)");
  }
  const std::size_t count = LoadU16(app_info, count_at);
  if (count == 0 || count > slots) {
    return Fail("the appInfo block gives " + Number(count) + " fields, expected 1 to " +
                Number(slots));
  }
  for (std::size_t i = 0; i < count; ++i) {
    const std::string_view slot = app_info.substr(i * kFieldNameSlot, kFieldNameSlot);
    PdbFieldInfo field;
    field.name = slot.substr(0, slot.find('\0'));
    field.type = FieldTypeFromCode(LoadU16(app_info, types_at + 2 * i));
    fields_.push_back(field);
  }
  return true;
}

std::string PdbReader::Where(std::size_t index, std::size_t field) const {
  std::string where = "record " + Number(records_[index].number) + ", field ";
  std::string name;
  if (AppendCp1252AsUtf8(fields_[field].name, name) == std::string_view::npos) {
    return where + "\"" + name + "\"";
  }
  return where + Number(field + 1);
}

bool PdbReader::ReadRecord(std::size_t index, std::vector<std::string_view>& values) {
  const RecordSpan& span = records_[index];
  const std::string_view record = file_.substr(span.offset, span.size);
  const std::size_t count = fields_.size();
  if (version_ == JFileVersion::k3) {
    values.clear();
    std::size_t pos = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t end = record.find('\0', pos);
      if (end == std::string_view::npos) {
        return Fail(Where(index, i) + ": the record ends before the value's NUL byte");
      }
      values.push_back(record.substr(pos, end - pos));
      pos = end + 1;
    }
    return true;
  }
  const std::size_t table = 2 * count;
  if (record.size() < table) {
    return Fail("record " + Number(span.number) + ": " + Number(record.size()) +
                " bytes, too short for the lengths of " + Number(count) + " fields");
  }
  const char* const bytes = record.data();
  const std::size_t size = record.size();
  std::size_t pos = table;
  values.resize(count);  // no work when the last record had as many
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t length = static_cast<std::size_t>(static_cast<unsigned char>(bytes[2 * i]))
                                   << 8 |
                               static_cast<unsigned char>(bytes[2 * i + 1]);
    if (length == 0)
      return Fail(Where(index, i) + ": length 0, expected at least 1");
    if (length > size - pos) {
      return Fail(Where(index, i) + ": length " + Number(length) +
                  " runs past the end of the record");
    }
    const char* const value = bytes + pos;
    if (value[length - 1] != '\0') {
      return Fail(Where(index, i) + ": the value does not end in a NUL byte");
    }
    if (scan::HasNul(value, length - 1)) {
      return Fail(Where(index, i) + ": the value holds a NUL byte before its end");
    }
    values[i] = std::string_view(value, length - 1);
    pos += length;
  }
  return true;
}

}  // namespace tallyo::jconv5
