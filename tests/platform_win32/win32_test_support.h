#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/app_dir.h"
#include "platform/platform.h"
#include "platform/win32/windows_api.h"

namespace tallyo::testing {

// A fresh folder under the system's temporary directory, removed with all it
// holds at the end. Tests running in parallel each get their own.
class TempDir {
 public:
  TempDir() {
    static std::atomic<unsigned> counter{0};
    char base[MAX_PATH + 1];
    const DWORD length = GetTempPathA(sizeof(base), base);
    path_ = std::string(base, length) + "tallyo-" + std::to_string(GetCurrentProcessId()) + "-" +
            std::to_string(GetTickCount64()) + "-" + std::to_string(++counter);
    CreateDirectoryA(path_.c_str(), nullptr);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "\\" + name; }

 private:
  std::string path_;
};

inline void WriteFileText(const std::string& path, const std::string& contents) {
  const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return;
  }
  DWORD written = 0;
  WriteFile(file, contents.data(), static_cast<DWORD>(contents.size()), &written, nullptr);
  CloseHandle(file);
}

inline std::optional<std::string> ReadFileText(const std::string& path) {
  const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return std::nullopt;
  }
  std::string contents;
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0) {
    contents.append(buffer, read);
  }
  CloseHandle(file);
  return contents;
}

inline bool PathExists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The names in a folder, "." and ".." left out.
inline std::vector<std::string> NamesIn(const std::string& directory) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA((directory + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    return names;
  }
  do {
    const std::string name = found.cFileName;
    if (name != "." && name != "..") {
      names.push_back(name);
    }
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

inline Command CommandFor(std::string program, std::vector<std::string> arguments,
                          std::string currentDirectory = std::string()) {
  Command command;
  command.program = std::move(program);
  command.arguments = std::move(arguments);
  command.currentDirectory = std::move(currentDirectory);
  return command;
}

// The child program echo_args.exe, built beside the test program.
inline std::string ChildProgram() {
  return NameInDir(AppDirOf(platform::ExecutablePath(), kWindowsPaths), kWindowsPaths,
                   "echo_args.exe");
}

// Waits for a file that a child writes; a child that never writes it fails
// the test after a generous bound instead of hanging it.
inline std::optional<std::string> AwaitFile(const std::string& path) {
  for (int i = 0; i < 600; ++i) {
    if (std::optional<std::string> contents = ReadFileText(path)) {
      return contents;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return std::nullopt;
}

// Splits on a separator that ends every piece.
inline std::vector<std::string> Pieces(const std::string& text, char end) {
  std::vector<std::string> pieces;
  std::string piece;
  for (const char c : text) {
    if (c == end) {
      pieces.push_back(piece);
      piece.clear();
    } else {
      piece += c;
    }
  }
  return pieces;
}

}  // namespace tallyo::testing
