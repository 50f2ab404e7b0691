#pragma once

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>

namespace tallyo::testing {

// A fresh directory of its own for each test (tests run in parallel),
// removed with everything in it afterwards. Its path is free of symbolic
// links, so it compares equal to what a child process reports. The name
// starts with `namePrefix`, which may hold blanks.
class TempDir {
 public:
  explicit TempDir(const std::string& namePrefix = "tallyo-test-") {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + namePrefix + "XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
      throw std::runtime_error("mkdtemp failed for " + pattern);
    }
    path_ = std::filesystem::canonical(pattern).string();
  }
  ~TempDir() {
    std::error_code ignored;
    // Give back any permission a test took away, so that all of it can go.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
      if (!it->is_symlink(ignored)) {
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
      }
    }
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  // Writes a file under the directory and gives its full path.
  std::string Write(const std::string& name, const std::string& contents,
                    mode_t mode = 0644) const {
    const std::string path = *this / name;
    {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out << contents;
      if (!out) {
        throw std::runtime_error("cannot write " + path);
      }
    }
    ::chmod(path.c_str(), mode);
    return path;
  }

  std::string MakeDir(const std::string& name) const {
    const std::string path = *this / name;
    std::filesystem::create_directories(path);
    return path;
  }

  // The names directly in the directory.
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

// The whole contents of a file, or the empty text when there is none.
inline std::string ReadFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace tallyo::testing
