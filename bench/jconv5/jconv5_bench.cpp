// Conversion speed, each way, file to file, beside a floor that reads and
// writes the same bytes with the same calls, for two files: 65,535 records
// of 10 short fields ("bench"), and 1,000 records of 50 fields of long text
// with non-ASCII letters, about 60 kB a record ("long").
// JCONV5_BENCH_DIR names a directory to keep the data files in (compare.sh
// uses them for the process and Python timings); otherwise a temporary one.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <stdexcept>
#include <string>

#include "jconv5/byte_buffer.h"
#include "jconv5/csv_to_pdb.h"
#include "jconv5/field_description.h"
#include "jconv5/file_io.h"
#include "jconv5/pdb_to_csv.h"
#include "jconv5/pdb_writer.h"

namespace {

using namespace tallyo::jconv5;
namespace fs = std::filesystem;

constexpr int kRecords = 65535;
// One line per column, in the order of the header row in MakeCsv; a column added to one belongs in
// the other too.
constexpr const char* kIfo =
    "Item,string\nQty,integer\nPrice,float\nIn stock,boolean\nSince,date\n"
    "At,time\nNote,string\nCity,string,100\nCode,string\nCount,integer\n";

// 50 text fields of 1,200 bytes in Windows-1252 each (a little more in
// UTF-8): words with accented letters, euro signs and curly quotes, commas,
// straight quotes (doubled in the CSV) and now and then a line break.
constexpr int kLongRecords = 1000;
// Shared by LongIfo and MakeLongCsv, so that the description and the header row name the same
// columns, "Text 1" to "Text 50".
constexpr int kLongFields = 50;
// A ceiling, not an exact length: the longest word takes 11 bytes with its blank, so a field ends
// up with 1,190 to 1,200 bytes.
constexpr std::size_t kLongFieldBytes = 1200;

std::string LongIfo() {
  std::string ifo;
  for (int f = 1; f <= kLongFields; ++f) {
    ifo += "Text " + std::to_string(f) + ",string\n";
  }
  return ifo;
}

std::string MakeLongCsv() {
  // Each word with the bytes it takes in Windows-1252.
  struct Word {
    const char* text;
    // Counted by hand, because the literal itself is longer in UTF-8: the first word takes 4 bytes
    // here and 5 there. Straight quotes count once, although the CSV doubles them.
    std::size_t bytes;
  };
  static const Word kWords[] = {{"caf\u00E9", 4},
                                {"cr\u00E8me", 5},
                                {"br\u00FBl\u00E9e", 6},
                                {"Z\u00FCrich", 6},
                                {"na\u00EFve", 5},
                                {"\u20AC12", 3},
                                {"\u201Cquoted\u201D", 8},
                                {"\u00E0 la carte", 10},
                                {"se\u00F1or", 5},
                                {"stock,", 6},
                                {"list", 4},
                                {"the", 3},
                                {"of", 2},
                                {"delivery", 8},
                                {"\"inch\"", 6},
                                {"S\u00E3o Paulo", 9},
                                {"\u00C5lesund", 7},
                                {"d\u00E9j\u00E0 vu", 7},
                                {"and", 3},
                                {"\r\n", 2}};
  std::string csv;
  for (int f = 1; f <= kLongFields; ++f) {
    csv += (f > 1 ? "," : "") + std::string("Text ") + std::to_string(f);
  }
  csv += "\r\n";
  // A fixed seed gives the same file on every run, so timings of different runs can be compared.
  std::uint32_t seed = 12345;
  std::string field;
  for (int r = 0; r < kLongRecords; ++r) {
    for (int f = 0; f < kLongFields; ++f) {
      field.clear();
      std::size_t bytes = 0;
      for (;;) {
        seed = seed * 1103515245u + 12345u;
        const Word& word = kWords[(seed >> 16) % std::size(kWords)];
        // The 1 is the blank after the word. At 1,189 bytes a word of 10 still fits exactly; at
        // 1,190 it would make 1,201 and ends the field, even if a shorter word had fitted.
        if (bytes + word.bytes + 1 > kLongFieldBytes) {
          break;
        }
        field += word.text;
        field += ' ';
        bytes += word.bytes + 1;
      }
      // Each field is quoted, since its text may hold commas, quotes and line breaks.
      csv += f > 0 ? ",\"" : "\"";
      for (char c : field) {
        // Going byte by byte is sound in UTF-8: the bytes of a non-ASCII letter are all 0x80 or
        // above, so none can be taken for a quote.
        csv += c == '"' ? std::string("\"\"") : std::string(1, c);
      }
      csv += '"';
    }
    csv += "\r\n";
  }
  return csv;
}

std::string Digits2(int v) {
  // Pads to two digits for values from 0 to 99: 7 gives "07", 12 gives "12".
  return (v < 10 ? "0" : "") + std::to_string(v);
}

std::string MakeCsv() {
  std::string csv = "Item,Qty,Price,In stock,Since,At,Note,City,Code,Count\r\n";
  // A hex escape swallows every hex digit after it; here an "r" or "o" follows and ends it. A
  // letter from a to f in that place would need the literal split.
  static const char* kCities[] = {"Z\xC3\xBCrich", "Paris", "S\xC3\xA3o Paulo", "Oslo"};
  for (int i = 0; i < kRecords; ++i) {
    // Each column cycles at its own length. Record 1 reads: Item
    // 1,-199993,1.02,1,1991-02-02,01:01,plain note,Paris,C13,1. Days stop at 28, so that each date
    // exists in its month, and every fifth note is quoted because it holds a comma.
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
  // `out` is overwritten by each conversion and each floor of the case; the other three are inputs
  // once MakeData is done.
  fs::path csv, ifo, pdb, out;
  std::size_t csvBytes = 0, pdbBytes = 0;
};

void Check(bool ok, const ErrorLog& log) {
  // Throwing keeps a failed read, conversion or write from being timed as a fast one.
  if (!ok) {
    throw std::runtime_error(log.Text());
  }
}

void CsvToPdbFile(const Data& d) {
  // Read as the program reads it, into room that is not cleared first.
  ByteBuffer csv;
  std::string ifo;
  ErrorLog log;
  Check(ReadWholeFile(d.csv, "the CSV file", csv, log), log);
  Check(ReadWholeFile(d.ifo, "the field description", ifo, log), log);
  std::vector<FieldSpec> description;
  JFileDatabase db;
  // The conversion runs only if the description was parsed; either failure ends up in the same
  // log.
  Check(ReadFieldDescription(ifo, description, log) &&
            ConvertCsvToPdb(csv, &description, "Bench", db, log),
        log);
  // Made from the finished database, so it has to follow the conversion. It goes into the file
  // ahead of the records.
  const std::string prefix = PdbPrefix(db);
  Check(WriteWholeFile(d.out, "the database", {prefix, db.records}, log), log);
}

void PdbToCsvFile(const Data& d) {
  ByteBuffer pdb;
  std::string csv;
  ErrorLog log;
  Check(ReadWholeFile(d.pdb, "the database", pdb, log), log);
  // The call requires it; the fields are not used afterwards.
  std::vector<FieldSpec> fields;
  Check(ConvertPdbToCsv(pdb, csv, fields, log), log);
  Check(WriteWholeFile(d.out, "the CSV file", {csv}, log), log);
}

void CopyFile(const fs::path& from, const fs::path& to) {
  // The same read and write calls as in the conversions, so what a conversion takes beyond this is
  // mostly its own work.
  ByteBuffer bytes;
  ErrorLog log;
  Check(ReadWholeFile(from, "the copied file", bytes, log), log);
  Check(WriteWholeFile(to, "the copy", {bytes.View()}, log), log);
}

// The files of one case, written once: "bench" or "long".
Data MakeData(const std::string& name, const std::string& csv, const std::string& ifo) {
  Data d;
  const char* kept = std::getenv("JCONV5_BENCH_DIR");
  // The temporary folder has a fixed name and is not removed here, so a later run writes over the
  // same files.
  d.dir = kept != nullptr ? fs::path(kept) : fs::temp_directory_path() / "jconv5-bench";
  fs::create_directories(d.dir);
  d.csv = d.dir / (name + ".csv");
  d.ifo = d.dir / (name + ".ifo");
  d.pdb = d.dir / (name + ".pdb");
  d.out = d.dir / (name + ".out");
  ErrorLog log;
  Check(WriteWholeFile(d.csv, "the CSV file", {csv}, log), log);
  Check(WriteWholeFile(d.ifo, "the field description", {ifo}, log), log);
  // The PDB file for the way back is made by the conversion being measured, with its output turned
  // to `pdb`. The sizes can be read only after this.
  Data toPdb = d;
  toPdb.out = d.pdb;
  CsvToPdbFile(toPdb);
  d.csvBytes = fs::file_size(d.csv);
  d.pdbBytes = fs::file_size(d.pdb);
  return d;
}

const Data& TheData() {
  // Built at the first call and kept, so a case that no selected benchmark uses is never made.
  static const Data data = MakeData("bench", MakeCsv(), kIfo);
  return data;
}

const Data& LongData() {
  static const Data data = MakeData("long", MakeLongCsv(), LongIfo());
  return data;
}

template <const Data& (*Case)()>
void BM_CsvToPdb(benchmark::State& state) {
  // Fetched before the loop, which keeps the making of the files out of the timing.
  const Data& d = Case();
  for (auto _ : state) {
    CsvToPdbFile(d);
  }
  // The rate counts input bytes, as its floor does, so the two can be compared directly.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * d.csvBytes));
}

template <const Data& (*Case)()>
void BM_CsvToPdbFloor(benchmark::State& state) {
  const Data& d = Case();
  for (auto _ : state) {
    CopyFile(d.csv, d.out);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * d.csvBytes));
}

template <const Data& (*Case)()>
void BM_PdbToCsv(benchmark::State& state) {
  const Data& d = Case();
  for (auto _ : state) {
    PdbToCsvFile(d);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * d.pdbBytes));
}

template <const Data& (*Case)()>
void BM_PdbToCsvFloor(benchmark::State& state) {
  const Data& d = Case();
  for (auto _ : state) {
    CopyFile(d.pdb, d.out);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * d.pdbBytes));
}

// The given name replaces the default one, which would contain the template argument.
BENCHMARK(BM_CsvToPdb<TheData>)->Name("BM_CsvToPdb")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvToPdbFloor<TheData>)->Name("BM_CsvToPdbFloor")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdbToCsv<TheData>)->Name("BM_PdbToCsv")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdbToCsvFloor<TheData>)->Name("BM_PdbToCsvFloor")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvToPdb<LongData>)->Name("BM_LongCsvToPdb")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvToPdbFloor<LongData>)->Name("BM_LongCsvToPdbFloor")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdbToCsv<LongData>)->Name("BM_LongPdbToCsv")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdbToCsvFloor<LongData>)->Name("BM_LongPdbToCsvFloor")->Unit(benchmark::kMillisecond);

}  // namespace

// Defines main, so it must stand outside the namespace.
BENCHMARK_MAIN();
