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
#include "support/win32_temp_dir.h"

namespace tallyo::testing {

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
    if (std::optional<std::string> contents = ReadFileIfThere(path)) {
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
