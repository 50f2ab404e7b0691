// Helpers of the convertor's tests: a private directory per test, whole-file
// reads and writes, running a program, and database files built by hand.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tallyo::testing {

// Bytes as a short readable text for test names: printable ASCII as it
// stands, line breaks as \n and \r, every other byte as \xNN.
std::string Readable(std::string_view bytes);

// A fresh directory, removed with everything in it at the end of the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, std::string_view bytes);
// The names in a directory, sorted.
std::vector<std::string> ListDirectory(const std::filesystem::path& path);

struct ProcessResult {
  int exitCode = -1;
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs program with args (no shell) in directory cwd and waits for it.
ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::filesystem::path& cwd);

// Big-endian appends, for building files by hand.
void PutU16(std::string& out, std::uint32_t v);
void PutU32(std::string& out, std::uint32_t v);

struct HandField {
  std::string name;  // Windows-1252
  std::uint16_t typeCode;
};

// An appInfo block with field name and type slots: 50 (JFile 5 and 4 layout,
// with the 576, widths of 80 and the zero tail) or 20 (JFile 3 layout).
std::string HandAppInfo(const std::vector<HandField>& fields, std::size_t slots);

// A record with the length table (JFile 5 and 4) or without it (JFile 3).
std::string HandRecord(const std::vector<std::string>& values, bool lengthTable);

struct HandRecordEntry {
  std::string bytes;
  std::uint8_t attributes = 0;
};

// A whole database file: header, record list, two zero bytes, appInfo, records.
std::string HandPdb(std::string_view name, std::string_view type, std::string_view creator,
                    const std::string& appInfo, const std::vector<HandRecordEntry>& records);

// The same with records that all have attributes 0.
std::string HandPdb(std::string_view name, std::string_view type, std::string_view creator,
                    const std::string& appInfo, const std::vector<std::string>& records);

// Mode 1 in memory: the database file's bytes (created at time 0), or the
// log's lines.
struct Mode1Result {
  bool ok = false;
  std::string pdb;
  std::vector<std::string> log;
  std::size_t problemCount = 0;
};
// An empty ifo means none.
Mode1Result CsvToPdb(std::string_view csv, std::string_view ifo = {},
                     std::string_view palmName = "Test DB");

// Mode 2 in memory: the CSV and the field description written beside it.
struct Mode2Result {
  bool ok = false;
  std::string csv;
  std::string ifo;
  std::vector<std::string> log;
};
Mode2Result PdbToCsv(std::string_view pdb);

}  // namespace tallyo::testing
