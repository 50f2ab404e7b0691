// Conversion speed of 65,535 records of 10 fields, each way, file to file,
// beside a floor that reads and writes the same bytes with the same calls.
// JCONV5_BENCH_DIR names a directory to keep the data files in (compare.sh
// uses them for the process and Python timings); otherwise a temporary one.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "csv_to_pdb.h"
#include "field_description.h"
#include "file_io.h"
#include "pdb_to_csv.h"
#include "pdb_writer.h"

namespace {

using namespace tallyo::jconv5;
namespace fs = std::filesystem;

constexpr int kRecords = 65535;
constexpr const char* kIfo =
    "Item,string\nQty,integer\nPrice,float\nIn stock,boolean\nSince,date\n"
    "At,time\nNote,string\nCity,string,100\nCode,string\nCount,integer\n";

std::string Digits2(int v) {
  return (v < 10 ? "0" : "") + std::to_string(v);
}

std::string MakeCsv() {
  std::string csv = "Item,Qty,Price,In stock,Since,At,Note,City,Code,Count\r\n";
  static const char* kCities[] = {"Z\xC3\xBCrich", "Paris", "S\xC3\xA3o Paulo", "Oslo"};
  for (int i = 0; i < kRecords; ++i) {
    csv += "Item " + std::to_string(i) + "," + std::to_string(i * 7 - 200000) + "," +
           std::to_string(i % 1000) + "." + Digits2(i % 97 + 1) + "," + (i % 3 ? "1" : "0") + "," +
           std::to_string(1990 + i % 30) + "-" + Digits2(i % 12 + 1) + "-" + Digits2(i % 28 + 1) +
           "," + Digits2(i % 24) + ":" + Digits2(i % 60) + "," +
           (i % 5 == 0 ? "\"note, with comma\"" : "plain note") + "," + kCities[i % 4] + ",C" +
           std::to_string(i * 13 % 100000) + "," + std::to_string(i % 500) + "\r\n";
  }
  return csv;
}

struct Data {
  fs::path dir;
  fs::path csv, ifo, pdb, out;
  std::size_t csvBytes = 0, pdbBytes = 0;
};

void Check(bool ok, const ErrorLog& log) {
  if (!ok) {
    throw std::runtime_error(log.Text());
  }
}

void CsvToPdbFile(const Data& d) {
  std::string csv, ifo;
  ErrorLog log;
  Check(ReadWholeFile(d.csv, "the CSV file", csv, log), log);
  Check(ReadWholeFile(d.ifo, "the field description", ifo, log), log);
  std::vector<FieldSpec> description;
  JFileDatabase db;
  Check(ReadFieldDescription(ifo, description, log) &&
            ConvertCsvToPdb(csv, &description, "Bench", db, log),
        log);
  const std::string prefix = PdbPrefix(db);
  Check(WriteWholeFile(d.out, "the database", {prefix, db.records}, log), log);
}

void PdbToCsvFile(const Data& d) {
  std::string pdb, csv;
  ErrorLog log;
  Check(ReadWholeFile(d.pdb, "the database", pdb, log), log);
  std::vector<FieldSpec> fields;
  Check(ConvertPdbToCsv(pdb, csv, fields, log), log);
  Check(WriteWholeFile(d.out, "the CSV file", {csv}, log), log);
}

void CopyFile(const fs::path& from, const fs::path& to) {
  std::string bytes;
  ErrorLog log;
  Check(ReadWholeFile(from, "the copied file", bytes, log), log);
  Check(WriteWholeFile(to, "the copy", {bytes}, log), log);
}

const Data& TheData() {
  static const Data data = [] {
    Data d;
    const char* kept = std::getenv("JCONV5_BENCH_DIR");
    d.dir = kept != nullptr ? fs::path(kept) : fs::temp_directory_path() / "jconv5-bench";
    fs::create_directories(d.dir);
    d.csv = d.dir / "bench.csv";
    d.ifo = d.dir / "bench.ifo";
    d.pdb = d.dir / "bench.pdb";
    d.out = d.dir / "bench.out";
    ErrorLog log;
    Check(WriteWholeFile(d.csv, "the CSV file", {MakeCsv()}, log), log);
    Check(WriteWholeFile(d.ifo, "the field description", {kIfo}, log), log);
    Data toPdb = d;
    toPdb.out = d.pdb;
    CsvToPdbFile(toPdb);
    d.csvBytes = fs::file_size(d.csv);
    d.pdbBytes = fs::file_size(d.pdb);
    return d;
  }();
  return data;
}

void BM_CsvToPdb(benchmark::State& state) {
  const Data& d = TheData();
  for (auto _ : state) {
    CsvToPdbFile(d);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * d.csvBytes));
}

void BM_CsvToPdbFloor(benchmark::State& state) {
  const Data& d = TheData();
  for (auto _ : state) {
    CopyFile(d.csv, d.out);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * d.csvBytes));
}

void BM_PdbToCsv(benchmark::State& state) {
  const Data& d = TheData();
  for (auto _ : state) {
    PdbToCsvFile(d);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * d.pdbBytes));
}

void BM_PdbToCsvFloor(benchmark::State& state) {
  const Data& d = TheData();
  for (auto _ : state) {
    CopyFile(d.pdb, d.out);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * d.pdbBytes));
}

BENCHMARK(BM_CsvToPdb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvToPdbFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdbToCsv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdbToCsvFloor)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
