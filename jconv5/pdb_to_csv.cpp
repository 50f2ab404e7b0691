#include "pdb_to_csv.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "byte_scan.h"
#include "cp1252_codec.h"
#include "csv_writer.h"
#include "field_text.h"
#include "field_value.h"
#include "pdb_reader.h"

namespace tallyo::jconv5 {
namespace {

constexpr std::size_t kGrowthStep = 64 * 1024;

std::string ByteText(unsigned char b) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  return std::string("0x") + kHex[b >> 4] + kHex[b & 0xF];
}

std::string NotCp1252(std::string_view text, std::size_t at) {
  return "byte " + ByteText(static_cast<unsigned char>(text[at])) +
         " is no character in Windows-1252";
}

bool IsAscii(std::string_view text) {
  return scan::AllAsciiShort(text.data(), text.size());
}

// Appends one value as CSV text; on a fault returns the problem and leaves
// out with a partial value, which the caller drops.
std::optional<std::string> AppendField(const PdbFieldInfo& field, std::string_view value,
                                       std::string& text, std::string& out) {
  // ASCII is the same in Windows-1252 and UTF-8: no decoding needed. A
  // canonical typed value never needs quotes.
  const bool ascii = IsAscii(value);
  if (ascii && field.type == FieldType::kString) {
    AppendCsvValue(value, out);
    return std::nullopt;
  }
  if (ascii && AppendCanonicalValue(field.type, value, out))
    return std::nullopt;
  text.clear();
  const std::size_t bad = AppendCp1252AsUtf8(value, text);
  if (bad != std::string_view::npos)
    return NotCp1252(value, bad);
  if (field.type == FieldType::kString) {
    AppendCsvValue(text, out);
    return std::nullopt;
  }
  return Shown(text) + " is not " + std::string(ExpectedValueText(field.type));
}

}  // namespace

bool ConvertPdbToCsv(std::string_view pdb, std::string& csv, ErrorLog& log) {
  const std::size_t problems_before = log.count();
  csv.clear();
  PdbReader reader;
  if (!reader.Open(pdb)) {
    log.Add(reader.error());
    return false;
  }
  const auto& fields = reader.fields();
  std::vector<std::string> names(fields.size());
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::size_t bad = AppendCp1252AsUtf8(fields[i].name, names[i]);
    if (bad != std::string_view::npos) {
      log.Add("field " + std::to_string(i + 1) + ": name " + NotCp1252(fields[i].name, bad));
    }
  }
  if (log.count() != problems_before)
    return false;
  AppendCsvRow(names, csv);

  // The rows are written straight into csv, whose size stays ahead of what
  // they fill (used). It grows by small steps, so that the bytes it clears
  // are still in the cache when the rows land on them.
  csv.reserve(pdb.size() + pdb.size() / 4);
  std::size_t used = csv.size();
  const auto room = [&](std::size_t bytes) {
    if (csv.size() - used < bytes)
      csv.resize(used + std::max(bytes, kGrowthStep));
    return csv.data() + used;
  };
  std::vector<std::string_view> values;
  std::string text, cell;
  for (std::size_t r = 0; r < reader.record_count(); ++r) {
    if (!reader.ReadRecord(r, values)) {
      log.Add(reader.error());
      continue;
    }
    const std::size_t row_start = used;
    bool fine = true;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const std::string_view value = values[i];
      // A comma, the value, and a float's leading "0".
      char* p = room(value.size() + 2);
      if (i > 0)
        *p++ = ',';
      // ASCII is the same in Windows-1252 and UTF-8; a canonical typed value
      // never needs quotes.
      char* end = nullptr;
      if (IsAscii(value)) {
        if (fields[i].type != FieldType::kString) {
          end = WriteCanonicalValue(fields[i].type, value, p);
        } else if (!CsvValueNeedsQuotes(value)) {
          end = scan::CopyBytes(p, value.data(), value.size());
        }
      }
      if (end == nullptr) {
        cell.clear();
        if (const auto problem = AppendField(fields[i], value, text, cell)) {
          log.Add("record " + std::to_string(reader.record_number(r)) + ", field " +
                  Shown(names[i]) + ": " + *problem);
          fine = false;
        }
        used = static_cast<std::size_t>(p - csv.data());
        end = scan::CopyBytes(room(cell.size()), cell.data(), cell.size());
      }
      used = static_cast<std::size_t>(end - csv.data());
    }
    // A row of one empty value is written as "" so that it is no empty line.
    const bool lone_empty = fields.size() == 1 && values[0].empty();
    char* p = room(4);
    if (lone_empty) {
      *p++ = '"';
      *p++ = '"';
    }
    *p++ = '\r';
    *p++ = '\n';
    used = static_cast<std::size_t>(p - csv.data());
    if (!fine || log.count() != problems_before)
      used = row_start;
  }
  csv.resize(used);
  return log.count() == problems_before;
}

}  // namespace tallyo::jconv5
