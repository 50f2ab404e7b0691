// A child program for the launcher tests. It writes what it was given and
// what it sees into files beside its own executable, named after it:
//   <exe>.args        every argument after the program, each ended by a NUL
//   and by its first argument:
//   where             <exe>.where: its path, its AppDir, its list file name
//                     and its current directory, one per line
//   priority          <exe>.priority: its priority class, in decimal
//   handle N          <exe>.handle: what it reads from inherited handle N,
//                     or "none"
//   spawn             starts itself with "sleep", writes its own process id
//                     and the grandchild's to <exe>.family, then sleeps
//   sleep             sleeps for a minute
//   start             starts itself with "noted sleep" through the platform's
//                     launcher and ends once that runs
//   noted sleep       writes its process id to <exe>.grandchild, then
//                     sleeps for a minute
//   exit N            ends with exit code N (decimal or 0x hexadecimal), as
//                     a crash ends with its exception code
#include <memory>
#include <string>

#include "core/app_dir.h"
#include "platform/platform.h"
#include "platform/win32/windows_api.h"

namespace {

using tallyo::platform::ExecutablePath;

// Written beside, then renamed, so that a reader never sees half a file.
void WriteBesideSelf(const std::string& suffix, const std::string& contents) {
  const std::string name = ExecutablePath() + suffix;
  const std::string partial = name + ".part";
  const HANDLE file = CreateFileA(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return;
  }
  DWORD written = 0;
  WriteFile(file, contents.data(), static_cast<DWORD>(contents.size()), &written, nullptr);
  CloseHandle(file);
  MoveFileExA(partial.c_str(), name.c_str(), MOVEFILE_REPLACE_EXISTING);
}

std::string CurrentDirectory() {
  char buffer[MAX_PATH];
  const DWORD length = GetCurrentDirectoryA(MAX_PATH, buffer);
  return std::string(buffer, length < MAX_PATH ? length : 0);
}

std::string ReadInherited(const std::string& value) {
  const HANDLE handle = reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(std::stoull(value)));
  char buffer[256];
  DWORD read = 0;
  if (SetFilePointer(handle, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER ||
      !ReadFile(handle, buffer, sizeof(buffer), &read, nullptr)) {
    return "none";
  }
  return std::string(buffer, read);
}

void SpawnGrandchild() {
  const std::string self = ExecutablePath();
  std::string line = "\"" + self + "\" sleep";
  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION information{};
  if (!CreateProcessA(self.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &information)) {
    return;
  }
  WriteBesideSelf(".family", std::to_string(GetCurrentProcessId()) + " " +
                                 std::to_string(information.dwProcessId));
  CloseHandle(information.hThread);
  CloseHandle(information.hProcess);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "sleep") {
    Sleep(60000);
    return 0;
  }
  std::string arguments;
  for (int i = 1; i < argc; ++i) {
    arguments += argv[i];
    arguments += '\0';
  }
  WriteBesideSelf(".args", arguments);

  if (mode == "where") {
    const tallyo::PathStyle style = tallyo::platform::OwnPathStyle();
    const std::string appDir = tallyo::AppDirOf(ExecutablePath(), style);
    WriteBesideSelf(".where", ExecutablePath() + "\n" + appDir + "\n" +
                                  tallyo::NameInDir(appDir, style, "gridz.tlp") + "\n" +
                                  CurrentDirectory() + "\n");
  } else if (mode == "priority") {
    WriteBesideSelf(".priority", std::to_string(GetPriorityClass(GetCurrentProcess())));
  } else if (mode == "handle" && argc > 2) {
    WriteBesideSelf(".handle", ReadInherited(argv[2]));
  } else if (mode == "exit" && argc > 2) {
    ExitProcess(static_cast<UINT>(std::stoul(argv[2], nullptr, 0)));
  } else if (mode == "start") {
    tallyo::Command command;
    command.program = ExecutablePath();
    command.arguments = {"noted sleep"};
    std::unique_ptr<tallyo::RunningProgram> grandchild =
        tallyo::platform::MakeProgramLauncher()->Start(command);
    // Ends only once the grandchild runs and has said so.
    const std::string noted = ExecutablePath() + ".grandchild";
    for (int i = 0;
         grandchild && i < 3000 && GetFileAttributesA(noted.c_str()) == INVALID_FILE_ATTRIBUTES;
         ++i) {
      Sleep(10);
    }
  } else if (mode == "noted sleep") {
    WriteBesideSelf(".grandchild", std::to_string(GetCurrentProcessId()));
    Sleep(60000);
  } else if (mode == "spawn") {
    SpawnGrandchild();
    Sleep(60000);
  }
  return 0;
}
