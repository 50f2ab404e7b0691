// Stands in for jconv5.exe and for external programs in the end-to-end
// tests. The tests copy it where the program is looked for, under the name
// it must have there, and put beside it "stand-in.txt", which holds one word
// saying what to do. It records beside itself what it was given:
//   args.txt      every argument, one a line
//   cwd.txt       its current directory
//   ifo-seen.txt  (deliver, log) the contents of the file its last argument
//                 names, or "no ifo"
// and then, by the word:
//   record        nothing more; but when "log-at.txt" is beside it, it
//                 writes a log to the path that file names
//   deliver       copies argument 2 to argument 3, as the convertor copies
//                 input.tmp to out.tmp
//   log           writes jconv5.err into its current directory, then delivers
//   spawn         starts a copy of itself that sleeps, writes both process
//                 ids to family.txt, then sleeps for a minute
#include <string>

#include "core/app_dir.h"
#include "platform/platform.h"
#include "platform/win32/windows_api.h"

namespace {

constexpr const char* kGrandchildArgument = "--grandchild";

std::string OwnDirectory() {
  return tallyo::AppDirOf(tallyo::platform::ExecutablePath(), tallyo::kWindowsPaths);
}

std::string BesideSelf(const std::string& name) {
  return tallyo::NameInDir(OwnDirectory(), tallyo::kWindowsPaths, name);
}

// Written beside, then renamed, so that a test never reads half a file.
void WriteWhole(const std::string& path, const std::string& contents) {
  const std::string partial = path + ".part";
  const HANDLE file = CreateFileA(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return;
  }
  DWORD written = 0;
  WriteFile(file, contents.data(), static_cast<DWORD>(contents.size()), &written, nullptr);
  CloseHandle(file);
  MoveFileExA(partial.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

// The file's contents, or nothing at all when there is no such file.
bool ReadWhole(const std::string& path, std::string& contents) {
  const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return false;
  }
  contents.clear();
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0) {
    contents.append(buffer, read);
  }
  CloseHandle(file);
  return true;
}

// The instruction's first word.
std::string Instruction() {
  std::string text;
  if (!ReadWhole(BesideSelf("stand-in.txt"), text)) {
    return std::string();
  }
  const std::size_t end = text.find_first_of(" \t\r\n");
  return text.substr(0, end);
}

std::string CurrentDirectory() {
  char buffer[MAX_PATH];
  const DWORD length = GetCurrentDirectoryA(MAX_PATH, buffer);
  return std::string(buffer, length < MAX_PATH ? length : 0);
}

void RecordCall(int argc, char** argv) {
  std::string arguments;
  for (int i = 1; i < argc; ++i) {
    arguments += argv[i];
    arguments += '\n';
  }
  WriteWhole(BesideSelf("args.txt"), arguments);
  WriteWhole(BesideSelf("cwd.txt"), CurrentDirectory() + "\n");
}

void RecordFieldDescription(int argc, char** argv) {
  std::string ifo;
  if (argc < 2 || !ReadWhole(argv[argc - 1], ifo)) {
    ifo = "no ifo\n";
  }
  WriteWhole(BesideSelf("ifo-seen.txt"), ifo);
}

void Deliver(int argc, char** argv) {
  if (argc > 3) {
    CopyFileA(argv[2], argv[3], FALSE);
  }
}

void SpawnGrandchild() {
  const std::string self = tallyo::platform::ExecutablePath();
  std::string line = "\"" + self + "\" " + kGrandchildArgument;
  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION information{};
  if (!CreateProcessA(self.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &information)) {
    return;
  }
  WriteWhole(BesideSelf("family.txt"),
             std::to_string(GetCurrentProcessId()) + " " + std::to_string(information.dwProcessId));
  CloseHandle(information.hThread);
  CloseHandle(information.hProcess);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string instruction = Instruction();
  if (instruction == "spawn" && argc == 2 && std::string(argv[1]) == kGrandchildArgument) {
    Sleep(60000);
    return 0;
  }
  RecordCall(argc, argv);
  std::string logAt;
  if (instruction == "record" && ReadWhole(BesideSelf("log-at.txt"), logAt)) {
    WriteWhole(logAt, "log beside argument 2\n");
  }
  if (instruction == "deliver" || instruction == "log") {
    RecordFieldDescription(argc, argv);
  }
  if (instruction == "log") {
    WriteWhole("jconv5.err", "line 2: bad field\n");
  }
  if (instruction == "deliver" || instruction == "log") {
    Deliver(argc, argv);
  } else if (instruction == "spawn") {
    SpawnGrandchild();
    Sleep(60000);
  }
  return 0;
}
