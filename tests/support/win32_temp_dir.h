#pragma once

// Temporary folders and whole-file reads and writes for tests on Windows.
#include <atomic>
#include <filesystem>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>

#include "platform/win32/windows_api.h"

namespace tallyo::testing {

// Writes a whole file, replacing one that is there, and gives its path.
inline std::string WriteFileAt(const std::string& path, const std::string& contents) {
  const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  const bool ok =
      file != INVALID_HANDLE_VALUE &&
      WriteFile(file, contents.data(), static_cast<DWORD>(contents.size()), &written, nullptr) &&
      written == contents.size();
  if (file != INVALID_HANDLE_VALUE) {
    CloseHandle(file);
  }
  if (!ok) {
    throw std::runtime_error("cannot write " + path);
  }
  return path;
}

// The whole contents of a file, or nothing when it cannot be opened.
inline std::optional<std::string> ReadFileIfThere(const std::string& path) {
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

// The whole contents of a file, or the empty text when there is none.
inline std::string ReadFileText(const std::string& path) {
  return ReadFileIfThere(path).value_or(std::string());
}

inline bool PathExists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A fresh folder under the system's temporary directory, removed with all it
// holds at the end. Tests run in parallel, each in its own process, so the
// process id keeps the names apart. The name starts with `namePrefix`, which
// may hold blanks.
class TempDir {
 public:
  explicit TempDir(const std::string& namePrefix = "tallyo-") {
    static std::atomic<unsigned> counter{0};
    char base[MAX_PATH + 1];
    const DWORD length = GetTempPathA(sizeof(base), base);
    if (length == 0 || length > MAX_PATH) {
      throw std::runtime_error("no temporary directory");
    }
    path_ = std::string(base, length) + namePrefix + std::to_string(GetCurrentProcessId()) + "-" +
            std::to_string(GetTickCount64()) + "-" + std::to_string(++counter);
    if (!CreateDirectoryA(path_.c_str(), nullptr)) {
      throw std::runtime_error("cannot create " + path_);
    }
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "\\" + name; }

  // Writes a file under the folder and gives its full path. The mode of the
  // POSIX twin is taken and ignored: a Windows file has no such bits.
  std::string Write(const std::string& name, const std::string& contents,
                    [[maybe_unused]] int mode = 0644) const {
    return WriteFileAt(*this / name, contents);
  }

  std::string MakeDir(const std::string& name) const {
    const std::string path = *this / name;
    std::filesystem::create_directories(path);
    return path;
  }

  // The names directly in the folder.
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

 private:
  std::string path_;
};

}  // namespace tallyo::testing
