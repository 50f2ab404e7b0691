/*
 * Supplies the helpers shared by the converter tests: scratch directories, whole-file reading and
 * writing, a child-process runner with separate Windows and POSIX bodies, and in-process
 * conversions. HandPdb assembles a database byte by byte, without the converter's own writer, so
 * that a reader can be tested independently of it; HandAppInfo and HandRecord make the pieces it
 * joins. CsvToPdb and PdbToCsv call the conversion code directly and gather output and log in one
 * result.
 */
#include "jconv5_test_support.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/win32/command_line.h"
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "jconv5/csv_to_pdb.h"
#include "jconv5/error_log.h"
#include "jconv5/field_description.h"
#include "jconv5/pdb_to_csv.h"
#include "jconv5/pdb_writer.h"

#ifndef _WIN32
// POSIX leaves this declaration to the program. It is passed to posix_spawn so that the child gets
// the parent's environment.
extern char** environ;
#endif

namespace tallyo::testing {

namespace {
unsigned long ProcessId() {
#ifdef _WIN32
  return GetCurrentProcessId();
#else
  return static_cast<unsigned long>(getpid());
#endif
}
}  // namespace

std::string Readable(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : bytes) {
    // Plain char may be signed, which would make bytes from 0x80 up negative and spoil the
    // comparisons and the table index. As unsigned, C3 splits into 12 and 3 and prints as \xC3.
    const auto b = static_cast<unsigned char>(c);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (b >= 0x20 && b < 0x7F) {
      out += c;
    } else {
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 0xF];
    }
  }
  return out;
}

TempDir::TempDir() {
  // Separates directories made within one process; the process id in the name separates test
  // programs running at the same time.
  static std::atomic<int> counter{0};
  // This is null when no test is running, hence the fallback name.
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info != nullptr ? std::string(info->test_suite_name()) + "." + info->name()
                                     : std::string("jconv5");
  // Names of parameterised tests contain slashes, which would otherwise turn into nested
  // directories.
  std::replace_if(
      name.begin(), name.end(), [](char c) { return c == '/'; }, '_');
  path_ = std::filesystem::temp_directory_path() /
          ("jconv5-" + name + "-" + std::to_string(ProcessId()) + "-" + std::to_string(counter++));
  // Process ids are reused, so a directory left by an earlier run could bear the same name and
  // must be emptied.
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // The overload taking an error code doesn't report failures by throwing, which a destructor must
  // not do.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string ReadFile(const std::filesystem::path& path) {
  // Binary mode keeps CR LF and zero bytes as they are on Windows, which byte-for-byte comparisons
  // depend on.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw std::runtime_error("cannot read " + path.string());
  }
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    throw std::runtime_error("cannot write " + path.string());
  }
}

std::vector<std::string> ListDirectory(const std::filesystem::path& path) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no defined order, so sorting makes the list comparable with a fixed
  // one.
  std::sort(names.begin(), names.end());
  return names;
}

#ifdef _WIN32
namespace {
std::wstring Wide(const std::string& utf8) {
  // The first call measures and the second converts. Passing the explicit length means no
  // terminating zero is counted.
  const int count =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(count), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), count);
  return wide;
}

std::string WithoutCarriageReturns(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}
}  // namespace

// Waits for the program to end and returns its exit code and both output streams; throws if it
// can't be started.
ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::filesystem::path& cwd) {
  // Output goes to files beside (not in) the working directory, so that the
  // directory holds only what the program wrote itself.
  const std::string outPath = cwd.string() + ".stdout";
  const std::string errPath = cwd.string() + ".stderr";
  // The TRUE member makes the file handles inheritable; without it the child couldn't write to
  // them.
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE out = CreateFileA(outPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inheritable,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  HANDLE err = CreateFileA(errPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inheritable,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  // The pieces are UTF-8, as on POSIX: the program gets them as wide text.
  std::optional<std::string> line = tallyo::platform::CrtCommandLine(program, args);
  std::wstring wideLine = line ? Wide(*line) : std::wstring();
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION information{};
  // The checks run left to right, so CreateProcessW is reached only with two open files and a
  // usable command line. It may modify the command line in place, hence the writable
  // wideLine.data().
  const bool started =
      out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE && line &&
      CreateProcessW(Wide(program).c_str(), wideLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                     cwd.wstring().c_str(), &startup, &information);
  // The child holds its own inherited handles, so the parent closes its copies at once, before the
  // throw below can skip that.
  if (out != INVALID_HANDLE_VALUE) {
    CloseHandle(out);
  }
  if (err != INVALID_HANDLE_VALUE) {
    CloseHandle(err);
  }
  if (!started) {
    throw std::runtime_error("cannot start " + program);
  }
  WaitForSingleObject(information.hProcess, INFINITE);
  DWORD exitCode = 0;
  GetExitCodeProcess(information.hProcess, &exitCode);
  CloseHandle(information.hThread);
  CloseHandle(information.hProcess);
  ProcessResult result;
  result.exitCode = static_cast<int>(exitCode);
  // Standard output and error are text streams: each line ends in CR LF.
  result.out = WithoutCarriageReturns(ReadFile(outPath));
  result.err = WithoutCarriageReturns(ReadFile(errPath));
  // These files lie outside cwd, so removing that directory later would not take them along.
  std::filesystem::remove(outPath);
  std::filesystem::remove(errPath);
  return result;
}

#else
ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::filesystem::path& cwd) {
  // Output goes to files beside (not in) the working directory, so that the
  // directory holds only what the program wrote itself.
  const std::filesystem::path outPath = cwd.string() + ".stdout";
  const std::filesystem::path errPath = cwd.string() + ".stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // File actions run in the child in the order added. Both files are opened before the directory
  // change, so their paths resolve against the parent's directory.
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  // argv needs writable pointers, so the arguments are copied. The vector is complete before the
  // pointers are taken, since growing it later could leave them dangling.
  std::vector<std::string> pieces{program};
  pieces.insert(pieces.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& piece : pieces) {
    argv.push_back(piece.data());
  }
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  // Comes before the check so that the actions are released on failure too.
  posix_spawn_file_actions_destroy(&actions);
  ProcessResult result;
  if (spawned != 0) {
    throw std::runtime_error("cannot start " + program);
  }
  int status = 0;
  // A signal can interrupt waitpid, so the call is repeated until it succeeds.
  while (waitpid(pid, &status, 0) < 0) {
  }
  // Death by a signal is reported as shells do: signal 11 gives 139.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = ReadFile(outPath);
  result.err = ReadFile(errPath);
  std::filesystem::remove(outPath);
  std::filesystem::remove(errPath);
  return result;
}

#endif

// Writes the high byte first, as Palm databases do: 0x0102 becomes 01 02. Bits above the lower 16
// are dropped.
void PutU16(std::string& out, std::uint32_t v) {
  out += static_cast<char>((v >> 8) & 0xFF);
  out += static_cast<char>(v & 0xFF);
}

void PutU32(std::string& out, std::uint32_t v) {
  PutU16(out, v >> 16);
  PutU16(out, v & 0xFFFF);
}

// Lays out 21-byte names, then two-byte type codes, then the field count, making 23 * slots + 2
// bytes: 462 for 20 slots. With 50 slots the extra block brings 1152 up to 1706. Unused slots get
// an empty name and type code 1.
std::string HandAppInfo(const std::vector<HandField>& fields, std::size_t slots) {
  std::string out;
  for (std::size_t i = 0; i < slots; ++i) {
    std::string name = i < fields.size() ? fields[i].name : "";
    // Pads with zeros or cuts to the slot width, so a name of 21 bytes or more is left without a
    // terminating zero.
    name.resize(21, '\0');
    out += name;
  }
  for (std::size_t i = 0; i < slots; ++i) {
    PutU16(out, i < fields.size() ? fields[i].typeCode : 1);
  }
  PutU16(out, static_cast<std::uint32_t>(fields.size()));
  if (slots == 50) {
    PutU16(out, 576);
    for (int i = 0; i < 51; ++i) {
      PutU16(out, 80);
    }
    out.append(450, '\0');
  }
  return out;
}

// Lengths in the optional table include the terminating zero: "ab" and "" give 00 03 00 01, then
// the bytes of ab and two zeros.
std::string HandRecord(const std::vector<std::string>& values, bool lengthTable) {
  std::string out;
  if (lengthTable) {
    for (const std::string& value : values) {
      PutU16(out, static_cast<std::uint32_t>(value.size() + 1));
    }
  }
  for (const std::string& value : values) {
    out += value;
    out += '\0';
  }
  return out;
}

std::string HandPdb(std::string_view name, std::string_view type, std::string_view creator,
                    const std::string& appInfo, const std::vector<HandRecordEntry>& records) {
  std::string out(name);
  out.resize(32, '\0');
  PutU16(out, 0x0008);
  PutU16(out, 0);
  for (int i = 0; i < 4; ++i) {
    PutU32(out, 0);  // dates and modification number
  }
  // The header takes 78 bytes, each record entry 8, and 2 bytes of padding follow, so two records
  // put the application info at 96. This holds only if type and creator have four bytes each.
  const std::uint32_t appInfoAt = static_cast<std::uint32_t>(78 + 8 * records.size() + 2);
  PutU32(out, appInfoAt);
  PutU32(out, 0);
  out += type;
  out += creator;
  PutU32(out, static_cast<std::uint32_t>(records.size() + 1));
  PutU32(out, 0);
  PutU16(out, static_cast<std::uint32_t>(records.size()));
  // Record data begins right after the application info. Each entry stores the running offset
  // before its own size is added, so the data must later be appended in the same order.
  std::uint32_t offset = appInfoAt + static_cast<std::uint32_t>(appInfo.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    PutU32(out, offset);
    out += static_cast<char>(records[i].attributes);
    out += '\0';
    PutU16(out, static_cast<std::uint32_t>(i + 1));
    offset += static_cast<std::uint32_t>(records[i].bytes.size());
  }
  // These are the two padding bytes already counted in appInfoAt.
  out.append(2, '\0');
  out += appInfo;
  for (const auto& record : records) {
    out += record.bytes;
  }
  return out;
}

// Shorthand for records whose attribute byte is zero.
std::string HandPdb(std::string_view name, std::string_view type, std::string_view creator,
                    const std::string& appInfo, const std::vector<std::string>& records) {
  std::vector<HandRecordEntry> entries;
  for (const std::string& bytes : records) {
    entries.push_back({bytes, 0});
  }
  return HandPdb(name, type, creator, appInfo, entries);
}

Mode1Result CsvToPdb(std::string_view csv, std::string_view ifo, std::string_view palmName) {
  using namespace ::tallyo::jconv5;
  Mode1Result result;
  ErrorLog log;
  std::vector<FieldSpec> description;
  const bool described = !ifo.empty();
  // An empty ifo means no description, and the converter then gets a null pointer. If reading a
  // description fails, the conversion is skipped and the log holds the description's faults.
  if (!described || ReadFieldDescription(ifo, description, log)) {
    JFileDatabase db;
    result.ok = ConvertCsvToPdb(csv, described ? &description : nullptr, palmName, db, log);
    if (result.ok) {
      // The prefix and the record data are kept apart in the database object; joined in this order
      // they form the file.
      result.pdb = PdbPrefix(db).append(db.records.View());
    }
  }
  result.log = log.Kept();
  result.problemCount = log.Count();
  return result;
}

Mode2Result PdbToCsv(std::string_view pdb) {
  using namespace ::tallyo::jconv5;
  Mode2Result result;
  ErrorLog log;
  std::vector<FieldSpec> fields;
  result.ok = ConvertPdbToCsv(pdb, result.csv, fields, log);
  // The description is built from the fields the conversion filled in, so it is left empty on
  // failure.
  if (result.ok) {
    result.ifo = FieldDescriptionText(fields);
  }
  result.log = log.Kept();
  return result;
}

}  // namespace tallyo::testing
