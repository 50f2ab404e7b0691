#include "pdb_to_csv.h"

#include <algorithm>
#include <utility>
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

bool IsAscii(std::string_view text) {
  return scan::AllAsciiShort(text.data(), text.size());
}

// Appends one value as CSV text; a fault goes to log after where, and out
// may then hold a partial value, which the caller drops.
// where() gives the start of a problem line; it is only made for one.
template <class Where>
bool AppendField(const PdbFieldInfo& field, std::string_view value, std::string& text,
                 std::string& out, const Where& where, ErrorLog& log) {
  // ASCII is the same in Windows-1252 and UTF-8: no decoding needed. A
  // typed value that fits its type never needs quotes.
  const bool ascii = IsAscii(value);
  if (ascii && field.type == FieldType::kString) {
    AppendCsvValue(value, out);
    return true;
  }
  if (ascii && FitsType(field.type, value)) {
    out += value;
    return true;
  }
  text.clear();
  if (!IsCp1252Text(value)) {
    AppendCp1252AsUtf8(value, text, where(), log);
    return false;
  }
  AppendCp1252AsUtf8(value, text, {}, log);  // every byte is a character
  if (field.type == FieldType::kString) {
    AppendCsvValue(text, out);
    return true;
  }
  log.Add(where() + Shown(text) + " is not " + std::string(ExpectedValueText(field.type)));
  return false;
}

}  // namespace

bool ConvertPdbToCsv(std::string_view pdb, std::string& csv, std::vector<FieldSpec>& described,
                     ErrorLog& log) {
  const std::size_t problemsBefore = log.Count();
  csv.clear();
  described.clear();
  PdbReader reader;
  if (!reader.Open(pdb, log)) {
    return false;
  }
  const auto& fields = reader.Fields();
  std::vector<std::string> names(fields.size());
  for (std::size_t i = 0; i < fields.size(); ++i) {
    AppendCp1252AsUtf8(fields[i].name, names[i], "field " + std::to_string(i + 1) + ": name ", log);
    FieldSpec field;
    field.name = names[i];
    field.pdbName = std::string(fields[i].name);
    field.type = fields[i].type;
    field.width = fields[i].width;
    described.push_back(std::move(field));
  }
  if (log.Count() != problemsBefore) {
    return false;
  }
  AppendCsvHeader(names, csv);

  // The rows are written straight into csv, whose size stays ahead of what
  // they fill (used). It grows by small steps, so that the bytes it clears
  // are still in the cache when the rows land on them.
  csv.reserve(pdb.size() + pdb.size() / 4);
  std::size_t used = csv.size();
  const auto room = [&](std::size_t bytes) {
    if (csv.size() - used < bytes) {
      csv.resize(used + std::max(bytes, kGrowthStep));
    }
    return csv.data() + used;
  };
  std::vector<std::string_view> values;
  std::string text, cell;
  for (std::size_t r = 0; r < reader.RecordCount(); ++r) {
    if (!reader.ReadRecord(r, values, log)) {
      continue;
    }
    const std::size_t rowStart = used;
    bool fine = true;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const std::string_view value = values[i];
      // A comma, the value, and a float's leading "0".
      char* p = room(value.size() + 2);
      if (i > 0) {
        *p++ = ',';
      }
      // ASCII is the same in Windows-1252 and UTF-8; a typed value that fits
      // never needs quotes.
      char* end = nullptr;
      if (IsAscii(value)) {
        if (fields[i].type != FieldType::kString) {
          end = FitsType(fields[i].type, value) ? scan::CopyBytes(p, value.data(), value.size())
                                                : nullptr;
        } else if (!CsvValueNeedsQuotes(value)) {
          end = scan::CopyBytes(p, value.data(), value.size());
        }
      }
      if (end == nullptr) {
        cell.clear();
        const auto where = [&] {
          return "record " + std::to_string(reader.RecordNumber(r)) + ", field " + Shown(names[i]) +
                 ": ";
        };
        if (!AppendField(fields[i], value, text, cell, where, log)) {
          fine = false;
        }
        used = static_cast<std::size_t>(p - csv.data());
        end = scan::CopyBytes(room(cell.size()), cell.data(), cell.size());
      }
      used = static_cast<std::size_t>(end - csv.data());
    }
    // A row of one empty value is written as "" so that it is no empty line.
    const bool loneEmpty = fields.size() == 1 && values[0].empty();
    char* p = room(4);
    if (loneEmpty) {
      *p++ = '"';
      *p++ = '"';
    }
    *p++ = '\r';
    *p++ = '\n';
    used = static_cast<std::size_t>(p - csv.data());
    if (!fine || log.Count() != problemsBefore) {
      used = rowStart;
    }
  }
  csv.resize(used);
  return log.Count() == problemsBefore;
}

}  // namespace tallyo::jconv5
