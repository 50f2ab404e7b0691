/*
 * Reads a JFile 3, 4 or 5 database from bytes held in memory. Open checks the header, the record
 * list and the appInfo block in turn, and fills the field list and a list of record spans;
 * ReadRecord then cuts one span into its values. Values are views into the bytes given to Open,
 * not copies, so those bytes must outlive them. A failed check logs a message and returns false,
 * and since the lists may then be half filled, records may be read only after Open has returned
 * true.
 */
#include "pdb_reader.h"

#include <cstring>
#include <utility>

#include "byte_scan.h"
#include "cp1252_codec.h"
#include "pdb_format.h"

namespace tallyo::jconv5 {

namespace {

// For messages only: a byte outside printable ASCII is shown as an escape, so 0x09 becomes \x09.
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

// A Palm database header has its name ended by a NUL within its 32 bytes,
// and a type and a creator of four printable bytes each; text has no NUL,
// and other formats seldom have both.
bool LooksLikePalmHeader(std::string_view file) {
  using namespace pdb;
  if (file.substr(0, kNameSize).find('\0') == std::string_view::npos) {
    return false;
  }
  // Type and creator lie side by side, bytes 60 to 67, so one loop covers both. The indexing
  // relies on Open having checked the header size first.
  for (std::size_t i = kTypeAt; i < kCreatorAt + 4; ++i) {
    const auto b = static_cast<unsigned char>(file[i]);
    if (b < 0x20 || b > 0x7E) {
      return false;
    }
  }
  return true;
}

// Returns false so that a caller can log and give up in one statement.
bool Fail(std::string message, ErrorLog& log) {
  log.Add(std::move(message));
  return false;
}

}  // namespace

bool PdbReader::Open(std::string_view file, ErrorLog& log) {
  using namespace pdb;
  file_ = file;
  fields_.clear();
  records_.clear();
  const std::size_t size = file.size();
  if (size < kHeaderSize) {
    return Fail("the file is not a Palm database: it is " + Number(size) +
                    " bytes, too short for a database header (" + Number(kHeaderSize) + " bytes)",
                log);
  }
  if (!LooksLikePalmHeader(file)) {
    return Fail(
        "the file is not a Palm database (a file of another kind, such as text or a .pdb "
        "of another program): its first " +
            Number(kHeaderSize) + " bytes are no database header",
        log);
  }
  const std::string_view rawName = file.substr(0, kNameSize);
  name_ = rawName.substr(0, rawName.find('\0'));
  if (LoadU16(file, kAttributesAt) & kAttributeResource) {
    return Fail("the file is a resource database, not a JFile database", log);
  }
  const std::string_view type = file.substr(kTypeAt, 4);
  const std::string_view creator = file.substr(kCreatorAt, 4);
  // Type and creator must match as a pair. The version chosen here later selects the layout: 4 and
  // 5 share one, 3 has its own.
  if (type == kJFile5Type && creator == kJFile5Creator) {
    version_ = JFileVersion::k5;
  } else if (type == kJFile4Type && creator == kJFile4Creator) {
    version_ = JFileVersion::k4;
  } else if (type == kJFile3Type && creator == kJFile3Creator) {
    version_ = JFileVersion::k3;
  } else {
    return Fail("the file is a Palm database, but not JFile's: type " + Quoted(type) +
                    " and creator " + Quoted(creator) +
                    " are not those of a JFile 3, 4 or 5 database",
                log);
  }
  if (LoadU32(file, kNextRecordListAt) != 0) {
    return Fail("the database continues in a second record list, which is not supported", log);
  }

  const std::size_t count = LoadU16(file, kRecordCountAt);
  // The count has 16 bits, so this cannot overflow. Three records give 78 + 8 * 3 = 102.
  const std::size_t listEnd = kHeaderSize + kRecordEntrySize * count;
  if (listEnd > size) {
    return Fail("the record list of " + Number(count) + " records needs " + Number(listEnd) +
                    " bytes, the file has " + Number(size),
                log);
  }
  const std::uint32_t appInfoAt = LoadU32(file, kAppInfoAt);
  if (appInfoAt == 0) {
    return Fail("the database has no appInfo block with its fields", log);
  }
  if (appInfoAt < listEnd || appInfoAt >= size) {
    return Fail("the appInfo offset " + Number(appInfoAt) + " lies outside " + Number(listEnd) +
                    " to " + Number(size - 1),
                log);
  }

  // The appInfo block ends where the next block (sort info or first record)
  // starts, or at the end of the file.
  std::size_t appInfoEnd = size;
  const std::uint32_t sortInfoAt = LoadU32(file, kSortInfoAt);
  // A sort info offset of 0, or one before the appInfo block or past the file's end, does not
  // bound the block.
  if (sortInfoAt > appInfoAt && sortInfoAt < appInfoEnd) {
    appInfoEnd = sortInfoAt;
  }

  records_.reserve(count);
  std::uint32_t previous = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t entry = kHeaderSize + kRecordEntrySize * i;
    const std::uint32_t offset = LoadU32(file, entry);
    // Deleted entries are checked too, because their offsets end the records before them. Equal
    // offsets are allowed and give an empty record, as does an offset at the file's end. Rising
    // order keeps the unsigned size subtraction below from wrapping.
    if (offset < appInfoAt || offset > size || offset < previous) {
      return Fail("record " + Number(i + 1) + ": offset " + Number(offset) +
                      " lies outside the data or before the previous record",
                  log);
    }
    // With offsets in rising order, the first entry is the lowest, so it alone can bound the
    // appInfo block, even when it is deleted.
    if (i == 0 && offset < appInfoEnd) {
      appInfoEnd = offset;
    }
    previous = offset;
    const auto attributes = static_cast<std::uint8_t>(file[entry + 4]);
    if (attributes & kRecordDeleted) {
      continue;
    }
    // The number counts from 1 over the whole list, deleted entries included, so messages name the
    // place in the file. The size is filled in below.
    records_.push_back(RecordSpan{i + 1, offset, 0});
  }
  for (std::size_t i = 0; i < records_.size(); ++i) {
    // A record reaches to the start of the next one in the list, deleted or not.
    const std::size_t nextNumber = records_[i].number;  // the list index of the next entry
    // With offsets 2000, 2040 (deleted) and 2050, record 1 ends at 2040 and is 40 bytes long, not
    // 50.
    const std::uint32_t end = nextNumber < count
                                  ? LoadU32(file, kHeaderSize + kRecordEntrySize * nextNumber)
                                  : static_cast<std::uint32_t>(size);
    records_[i].size = end - records_[i].offset;
  }
  return ReadAppInfo(file.substr(appInfoAt, appInfoEnd - appInfoAt), log);
}

bool PdbReader::ReadAppInfo(std::string_view appInfo, ErrorLog& log) {
  using namespace pdb;
  const bool old = version_ == JFileVersion::k3;
  const std::size_t slots = old ? kJFile3FieldSlots : kFieldSlots;
  const std::size_t typesAt = old ? kJFile3TypesAt : kTypesAt;
  const std::size_t countAt = old ? kJFile3FieldCountAt : kFieldCountAt;
  // The field count comes after the names and type codes, so this one check covers all of them:
  // 1152 bytes for JFile 4 and 5, 462 for JFile 3.
  if (appInfo.size() < countAt + 2) {
    return Fail("the appInfo block is " + Number(appInfo.size()) + " bytes, too short for " +
                    Number(slots) + " field slots (" + Number(countAt + 2) + " bytes)",
                log);
  }
  const std::size_t count = LoadU16(appInfo, countAt);
  // The upper limit keeps the loop below inside the slots just checked.
  if (count == 0 || count > slots) {
    return Fail(
        "the appInfo block gives " + Number(count) + " fields, expected 1 to " + Number(slots),
        log);
  }
  for (std::size_t i = 0; i < count; ++i) {
    const std::string_view slot = appInfo.substr(i * kFieldNameSlot, kFieldNameSlot);
    PdbFieldInfo field;
    // A name with no NUL takes all 21 bytes of its slot.
    field.name = slot.substr(0, slot.find('\0'));
    field.type = FieldTypeFromCode(LoadU16(appInfo, typesAt + 2 * i));
    // Widths lie past the size checked above, so each is checked by itself; the third needs 1160
    // bytes. When it is missing, or in JFile 3, the field keeps its default width.
    if (!old && kWidthsAt + 2 * i + 2 <= appInfo.size()) {
      field.width = LoadU16(appInfo, kWidthsAt + 2 * i);
    }
    fields_.push_back(field);
  }
  return true;
}

// Both arguments count from 0, index over the records kept. If the first list entry is deleted,
// index 0 is shown as record 2.
std::string PdbReader::Where(std::size_t index, std::size_t field) const {
  std::string where = "record " + Number(records_[index].number) + ", field ";
  // A field whose name cannot be shown is named by its number instead.
  std::string name;
  // Takes the conversion's own messages, so that they don't join the error being reported.
  ErrorLog unshown;
  if (AppendCp1252AsUtf8(fields_[field].name, name, "", unshown)) {
    return where + "\"" + name + "\"";
  }
  return where + Number(field + 1);
}

// Gives one view per field, in field order and without the closing NUL. After a failure the
// contents of values are not to be used.
bool PdbReader::ReadRecord(std::size_t index, std::vector<std::string_view>& values,
                           ErrorLog& log) {
  const RecordSpan& span = records_[index];
  const std::string_view record = file_.substr(span.offset, span.size);
  const std::size_t count = fields_.size();
  if (version_ == JFileVersion::k3) {
    values.clear();
    std::size_t pos = 0;
    // JFile 3 stores no lengths: values follow one another, each ended by a NUL.
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t end = record.find('\0', pos);
      if (end == std::string_view::npos) {
        return Fail(Where(index, i) + ": the record ends before the value's NUL byte", log);
      }
      values.push_back(record.substr(pos, end - pos));
      pos = end + 1;
    }
    return true;
  }
  // JFile 4 and 5 put a two-byte length per field before the values. The values "ab" and "" have
  // lengths 3 and 1 and start at bytes 4 and 7 of an 8-byte record.
  const std::size_t table = 2 * count;
  if (record.size() < table) {
    return Fail("record " + Number(span.number) + ": " + Number(record.size()) +
                    " bytes, too short for the lengths of " + Number(count) + " fields",
                log);
  }
  const char* const bytes = record.data();
  const std::size_t size = record.size();
  std::size_t pos = table;
  values.resize(count);  // no work when the last record had as many
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t length = static_cast<std::size_t>(static_cast<unsigned char>(bytes[2 * i]))
                                   << 8 |
                               static_cast<unsigned char>(bytes[2 * i + 1]);
    // The length counts the closing NUL, so an empty value has 1. A 0 would make length - 1 wrap
    // around below.
    if (length == 0) {
      return Fail(Where(index, i) + ": length 0, expected at least 1", log);
    }
    // Since pos never passes size, the subtraction cannot wrap.
    if (length > size - pos) {
      return Fail(
          Where(index, i) + ": length " + Number(length) + " runs past the end of the record", log);
    }
    const char* const value = bytes + pos;
    if (value[length - 1] != '\0') {
      return Fail(Where(index, i) + ": the value does not end in a NUL byte", log);
    }
    if (scan::HasNul(value, length - 1)) {
      return Fail(Where(index, i) + ": the value holds a NUL byte before its end", log);
    }
    values[i] = std::string_view(value, length - 1);
    pos += length;
  }
  return true;
}

}  // namespace tallyo::jconv5
