#include "convertor.h"

#include <new>
#include <ostream>
#include <system_error>

#include "byte_buffer.h"
#include "csv_to_pdb.h"
#include "error_log.h"
#include "field_description.h"
#include "file_io.h"
#include "help_text.h"
#include "pdb_format.h"
#include "pdb_to_csv.h"
#include "same_file.h"

namespace tallyo::jconv5 {
namespace {

bool IsBlankText(const std::string& text) {
  return text.find_first_not_of(" \t") == std::string::npos;
}

// Seconds since 1904-01-01, as a database stores them (wrapping in 2040).
std::uint32_t PalmTime(std::time_t now) {
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(now) + pdb::kPalmEpochOffset);
}

// The files are named by what they are, not by their paths: Tallyo stages
// them under names that would tell the user nothing.
template <class Bytes>
bool ReadInput(const std::string& path, Bytes& bytes, ErrorLog& log) {
  return ReadWholeFile(PathFromUtf8(path), "the input file", bytes, log);
}

bool WriteOutput(const std::string& path, std::initializer_list<std::string_view> parts,
                 ErrorLog& log) {
  return WriteWholeFile(PathFromUtf8(path), "the output file", parts, log);
}

void CsvToPdb(const std::vector<std::string>& args, std::time_t now, ErrorLog& log) {
  const std::string& palmName = args[3];
  const std::string& ifoPath = args[4];
  ByteBuffer csv;
  if (!ReadInput(args[1], csv, log)) {
    return;
  }

  std::string ifo;
  bool described = false;
  std::error_code error;
  if (!ifoPath.empty() && std::filesystem::exists(PathFromUtf8(ifoPath), error)) {
    if (!ReadWholeFile(PathFromUtf8(ifoPath), "the field description", ifo, log)) {
      return;
    }
    described = true;
  }

  JFileDatabase db;
  if (!ConvertCsvFile(csv, described ? &ifo : nullptr, palmName, db, log)) {
    return;
  }
  db.created = PalmTime(now);
  const std::string prefix = PdbPrefix(db);
  WriteOutput(args[2], {prefix, db.records}, log);
}

void PdbToCsv(const std::vector<std::string>& args, ErrorLog& log) {
  const std::string& ifoPath = args.back();
  ByteBuffer pdb;
  if (!ReadInput(args[1], pdb, log)) {
    return;
  }
  std::string csv;
  std::vector<FieldSpec> fields;
  if (!ConvertPdbToCsv(pdb, csv, fields, log)) {
    return;
  }
  // Both files are written in full before either replaces what was there,
  // so that a failure leaves the earlier ones as they were.
  PreparedFile csvFile, ifoFile;
  if (!csvFile.Prepare(PathFromUtf8(args[2]), "the output file", {csv}, log)) {
    return;
  }
  if (!ifoPath.empty() && !ifoFile.Prepare(PathFromUtf8(ifoPath), "the field description",
                                           {FieldDescriptionText(fields)}, log)) {
    return;
  }
  if (csvFile.Commit(log) && !ifoPath.empty()) {
    ifoFile.Commit(log);
  }
}

// What the convertor writes must be none of the files it reads, and no two
// results may share a file: a write would destroy what is still needed.
bool CheckDistinctFiles(const std::vector<std::string>& args, bool csvToPdb, ErrorLog& log) {
  const std::string& input = args[1];
  const std::string& output = args[2];
  const std::string& ifo = args.back();
  const auto same = [](const std::string& a, const std::string& b) {
    return SameFile(PathFromUtf8(a), PathFromUtf8(b));
  };
  if (same(output, input)) {
    log.Add("the output file is the same file as the input file; nothing was written");
    return false;
  }
  if (!ifo.empty() && same(output, ifo)) {
    log.Add("the output file is the same file as the field description; nothing was written");
    return false;
  }
  if (!csvToPdb && !ifo.empty() && same(ifo, input)) {
    log.Add("the field description is the same file as the input file; nothing was written");
    return false;
  }
  return true;
}

std::filesystem::path LogPath(const std::filesystem::path& logDirectory) {
  return logDirectory.empty() ? std::filesystem::path(kLogName) : logDirectory / kLogName;
}

void WriteLog(const ErrorLog& log, const std::filesystem::path& logDirectory, std::ostream& err) {
  const std::string text = log.Text();
  err << text;
  const std::filesystem::path path = LogPath(logDirectory);
  ErrorLog unwritten;
  if (!WriteWholeFile(path, kLogName, {text}, unwritten)) {
    err << "jconv5: " << unwritten.Text();
  }
}

// A log left by an earlier run goes before this run starts, so that a log
// after the run is always this run's. One that cannot be removed would be
// taken for this run's: the run fails and says so.
void RemoveOldLog(const std::filesystem::path& logDirectory, ErrorLog& log) {
  std::error_code error;
  const std::filesystem::path path = LogPath(logDirectory);
  if (std::filesystem::symlink_status(path, error).type() ==
      std::filesystem::file_type::not_found) {
    return;
  }
  if (!std::filesystem::remove(path, error) || error) {
    log.Add(std::string("cannot remove the ") + kLogName +
            " of an earlier run: " + error.message());
  }
}

// Reads the arguments and runs the conversion they ask for.
int Run(const std::vector<std::string>& args, const std::filesystem::path& logDirectory,
        std::time_t now, std::ostream& out, std::ostream& err) {
  if (args.size() == 1 && args[0] == "--help") {
    out << HelpText();
    return kExitSuccess;
  }
  if (args.size() == 1 && args[0] == "--version") {
    out << VersionText();
    return kExitSuccess;
  }
  const bool csvToPdb = args.size() == 5 && args[0] == "1";
  // In mode 2 a blank Palm name may stand before the field description.
  const bool pdbToCsv = !args.empty() && args[0] == "2" &&
                        (args.size() == 4 || (args.size() == 5 && IsBlankText(args[3])));
  if (!csvToPdb && !pdbToCsv) {
    err << UsageText();
    ErrorLog log;
    RemoveOldLog(logDirectory, log);
    log.Add("usage error: expected \"1 INPUT OUTPUT PALMNAME IFO\" or \"2 INPUT OUTPUT IFO\"");
    WriteLog(log, logDirectory, err);
    return kExitUsage;
  }
  ErrorLog log;
  RemoveOldLog(logDirectory, log);
  if (CheckDistinctFiles(args, csvToPdb, log)) {
    if (csvToPdb) {
      CsvToPdb(args, now, log);
    } else {
      PdbToCsv(args, log);
    }
  }
  if (log.Empty()) {
    return kExitSuccess;
  }
  WriteLog(log, logDirectory, err);
  return kExitFailure;
}

// Ends a run that an exception stopped: the log says so, whatever else fails.
int Stopped(const std::string& problem, const std::filesystem::path& logDirectory,
            std::ostream& err) {
  try {
    ErrorLog log;
    log.Add(problem);
    WriteLog(log, logDirectory, err);
  } catch (...) {
    err << "jconv5: " << problem << "\n";
  }
  return kExitStopped;
}

}  // namespace

int RunConvertor(const std::vector<std::string>& args, const std::filesystem::path& logDirectory,
                 std::time_t now, std::ostream& out, std::ostream& err) {
  // The buffers of the conversion are gone once the exception has left it,
  // so the log can still be written.
  try {
    return Run(args, logDirectory, now, out, err);
  } catch (const std::bad_alloc&) {
    return Stopped("not enough memory to convert the file", logDirectory, err);
  } catch (const std::exception& e) {
    return Stopped(std::string("the conversion stopped on an unexpected error: ") + e.what(),
                   logDirectory, err);
  } catch (...) {
    return Stopped("the conversion stopped on an unexpected error", logDirectory, err);
  }
}

}  // namespace tallyo::jconv5
