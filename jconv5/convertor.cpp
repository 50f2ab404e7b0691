#include "convertor.h"

#include <ostream>
#include <system_error>

#include "csv_to_pdb.h"
#include "error_log.h"
#include "field_description.h"
#include "file_io.h"
#include "pdb_format.h"
#include "pdb_to_csv.h"

namespace tallyo::jconv5 {
namespace {

constexpr const char* kUsage =
    "usage: jconv5.exe 1 INPUT.csv OUTPUT.pdb PALMNAME IFO\n"
    "       jconv5.exe 2 INPUT.pdb OUTPUT.csv IFO\n"
    "       jconv5.exe --help\n"
    "Mode 1 converts a CSV file (UTF-8) to a JFile database named PALMNAME; IFO is\n"
    "its field description and may name a file that does not exist, in which case\n"
    "every field is a string. Mode 2 converts a JFile 3, 4 or 5 database to CSV;\n"
    "IFO is accepted and not used. Exit code 0 on success, 1 on failure (the\n"
    "problems are in jconv5.err in the current directory), 2 on a usage error.\n";

bool IsBlankText(const std::string& text) {
  return text.find_first_not_of(" \t") == std::string::npos;
}

std::string Named(const std::string& path) {
  return "\"" + path + "\"";
}

// Seconds since 1904-01-01, as a database stores them (wrapping in 2040).
std::uint32_t PalmTime(std::time_t now) {
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(now) + pdb::kPalmEpochOffset);
}

bool ReadInput(const std::string& path, std::string& bytes, ErrorLog& log) {
  std::string problem;
  if (ReadWholeFile(PathFromUtf8(path), bytes, problem))
    return true;
  log.Add("cannot read the input file " + Named(path) + ": " + problem);
  return false;
}

void WriteOutput(const std::string& path, std::initializer_list<std::string_view> parts,
                 ErrorLog& log) {
  std::string problem;
  if (!WriteWholeFile(PathFromUtf8(path), parts, problem)) {
    log.Add("cannot write the output file " + Named(path) + ": " + problem);
  }
}

void CsvToPdb(const std::vector<std::string>& args, std::time_t now, ErrorLog& log) {
  const std::string& palm_name = args[3];
  const std::string& ifo_path = args[4];
  std::string csv;
  if (!ReadInput(args[1], csv, log))
    return;

  std::vector<FieldSpec> description;
  bool described = false;
  std::error_code error;
  if (!ifo_path.empty() && std::filesystem::exists(PathFromUtf8(ifo_path), error)) {
    std::string ifo, problem;
    if (!ReadWholeFile(PathFromUtf8(ifo_path), ifo, problem)) {
      log.Add("cannot read the field description " + Named(ifo_path) + ": " + problem);
      return;
    }
    if (!ReadFieldDescription(ifo, description, log))
      return;
    described = true;
  }

  JFileDatabase db;
  if (!ConvertCsvToPdb(csv, described ? &description : nullptr, palm_name, db, log))
    return;
  db.created = PalmTime(now);
  const std::string prefix = PdbPrefix(db);
  WriteOutput(args[2], {prefix, db.records}, log);
}

void PdbToCsv(const std::vector<std::string>& args, ErrorLog& log) {
  std::string pdb;
  if (!ReadInput(args[1], pdb, log))
    return;
  std::string csv;
  if (!ConvertPdbToCsv(pdb, csv, log))
    return;
  WriteOutput(args[2], {csv}, log);
}

void WriteLog(const ErrorLog& log, const std::filesystem::path& log_directory, std::ostream& err) {
  const std::string text = log.Text();
  err << text;
  std::string problem;
  const std::filesystem::path path =
      log_directory.empty() ? std::filesystem::path(kLogName) : log_directory / kLogName;
  if (!WriteWholeFile(path, {text}, problem)) {
    err << "jconv5: cannot write " << kLogName << ": " << problem << "\n";
  }
}

}  // namespace

int RunConvertor(const std::vector<std::string>& args, const std::filesystem::path& log_directory,
                 std::time_t now, std::ostream& out, std::ostream& err) {
  if (args.size() == 1 && args[0] == "--help") {
    out << kUsage;
    return kExitSuccess;
  }
  const bool csv_to_pdb = args.size() == 5 && args[0] == "1";
  // In mode 2 a blank Palm name may stand before the field description.
  const bool pdb_to_csv = !args.empty() && args[0] == "2" &&
                          (args.size() == 4 || (args.size() == 5 && IsBlankText(args[3])));
  if (!csv_to_pdb && !pdb_to_csv) {
    err << kUsage;
    ErrorLog log;
    log.Add("usage error: expected \"1 INPUT OUTPUT PALMNAME IFO\" or \"2 INPUT OUTPUT IFO\"");
    WriteLog(log, log_directory, err);
    return kExitUsage;
  }
  ErrorLog log;
  if (csv_to_pdb) {
    CsvToPdb(args, now, log);
  } else {
    PdbToCsv(args, log);
  }
  if (log.empty())
    return kExitSuccess;
  WriteLog(log, log_directory, err);
  return kExitFailure;
}

}  // namespace tallyo::jconv5
