#include "pdb_to_csv.h"

#include <vector>

#include "cp1252_codec.h"
#include "csv_writer.h"
#include "field_text.h"
#include "field_value.h"
#include "pdb_reader.h"

namespace tallyo::jconv5 {
namespace {

std::string ByteText(unsigned char b) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  return std::string("0x") + kHex[b >> 4] + kHex[b & 0xF];
}

std::string NotCp1252(std::string_view text, std::size_t at) {
  return "byte " + ByteText(static_cast<unsigned char>(text[at])) +
         " is no character in Windows-1252";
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

  csv.reserve(pdb.size() + pdb.size() / 4);
  std::vector<std::string_view> values;
  std::vector<std::string> texts(fields.size());
  std::string canonical;
  for (std::size_t r = 0; r < reader.record_count(); ++r) {
    if (!reader.ReadRecord(r, values)) {
      log.Add(reader.error());
      continue;
    }
    bool fine = true;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      std::string& text = texts[i];
      text.clear();
      const auto where = [&] {
        return "record " + std::to_string(reader.record_number(r)) + ", field " + Shown(names[i]) +
               ": ";
      };
      const std::size_t bad = AppendCp1252AsUtf8(values[i], text);
      if (bad != std::string_view::npos) {
        log.Add(where() + NotCp1252(values[i], bad));
        fine = false;
        continue;
      }
      if (fields[i].type == FieldType::kString)
        continue;
      canonical.clear();
      if (!AppendCanonicalValue(fields[i].type, text, canonical)) {
        log.Add(where() + Shown(text) + " is not " +
                std::string(ExpectedValueText(fields[i].type)));
        fine = false;
        continue;
      }
      text.swap(canonical);
    }
    if (fine && log.count() == problems_before)
      AppendCsvRow(texts, csv);
  }
  return log.count() == problems_before;
}

}  // namespace tallyo::jconv5
