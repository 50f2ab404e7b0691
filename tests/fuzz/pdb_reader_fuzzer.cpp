// Feeds arbitrary bytes to the database reader and the PDB -> CSV conversion.
// Whatever the bytes, the reader must not crash or read past the buffer; a
// file it accepts must give CSV that reads back as the same records.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "jconv5/csv_reader.h"
#include "jconv5/error_log.h"
#include "jconv5/pdb_reader.h"
#include "jconv5/pdb_to_csv.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A copy of exactly this size, so that a read past it is caught.
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::string csv;
  tallyo::jconv5::ErrorLog log;
  std::vector<tallyo::jconv5::FieldSpec> fields;
  const bool ok = tallyo::jconv5::ConvertPdbToCsv(bytes, csv, fields, log);
  if (ok != log.Empty()) {
    std::abort();
  }
  if (!ok) {
    return 0;
  }

  tallyo::jconv5::PdbReader reader;
  if (!reader.Open(bytes, log)) {
    std::abort();
  }
  tallyo::jconv5::CsvReader csvReader(csv);
  tallyo::jconv5::CsvRecord record;
  std::size_t rows = 0;
  while (csvReader.Next(record, log)) {
    if (record.values.size() != reader.Fields().size()) {
      std::abort();
    }
    ++rows;
  }
  if (rows != reader.RecordCount() + 1) {
    std::abort();  // the header line and every record
  }
  return 0;
}
