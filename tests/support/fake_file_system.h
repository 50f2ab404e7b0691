#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/fixed_names.h"
#include "core/ports/file_system.h"

namespace tallyo::testing {

// An in-memory file system. Paths are plain keys: no separator is ever
// interpreted, except that CreateDirectories also records every parent.
class FakeFileSystem : public FileSystem {
 public:
  std::map<std::string, std::string> files;
  std::set<std::string> directories;
  // Files that exist but cannot be opened for reading.
  std::set<std::string> unreadable;
  // Paths whose atomic replace fails in the given way.
  std::map<std::string, WriteResult> failingWrites;
  // Files that stay when removed.
  std::set<std::string> undeletable;
  // Targets that no copy can be made to.
  std::set<std::string> failingCopies;
  // Pairs of names that lead to one file, as links or other spellings would.
  std::set<std::pair<std::string, std::string>> sameFiles;
  // Every call that changed something, in order ("copy a -> b", "remove x", ...).
  std::vector<std::string> log;
  // Why a copy failed, as the system would say it; what LastFailure says
  // after the last failed call.
  std::string copyFailure = "Permission denied";
  std::string lastFailure;
  std::string LastFailure() const override { return lastFailure; }

  bool IsFile(const std::string& path) override {
    if (files.count(path) > 0) {
      return true;
    }
    lastFailure = directories.count(path) > 0 ? "Is a directory" : "No such file or directory";
    return false;
  }
  bool IsDirectory(const std::string& path) override { return directories.count(path) > 0; }
  bool Exists(const std::string& path) override { return IsFile(path) || IsDirectory(path); }

  bool Copy(const std::string& from, const std::string& to) override {
    log.push_back("copy " + from + " -> " + to);
    auto it = files.find(from);
    if (it == files.end() || unreadable.count(from) > 0 || failingCopies.count(to) > 0) {
      lastFailure = it == files.end() ? "No such file or directory" : copyFailure;
      return false;
    }
    files[to] = it->second;
    ++writes[to];
    return true;
  }

  bool ReplaceWithCopy(const std::string& from, const std::string& to) override {
    log.push_back("place " + from + " -> " + to);
    auto it = files.find(from);
    if (it == files.end() || unreadable.count(from) > 0 || failingCopies.count(to) > 0) {
      lastFailure = it == files.end() ? "No such file or directory" : copyFailure;
      return false;
    }
    files[to] = it->second;
    ++writes[to];
    return true;
  }

  bool Remove(const std::string& path) override {
    log.push_back("remove " + path);
    if (undeletable.count(path) > 0) {
      return false;
    }
    return files.erase(path) > 0;
  }

  bool CreateDirectories(const std::string& path) override {
    log.push_back("mkdir " + path);
    if (path.empty()) {
      return false;
    }
    for (std::size_t i = 1; i < path.size(); ++i) {
      if (path[i] == '/' || path[i] == '\\') {
        directories.insert(path.substr(0, i));
      }
    }
    directories.insert(path);
    return true;
  }

  std::string ShortForm(const std::string& path) override {
    auto it = shortForms.find(path);
    return it == shortForms.end() ? path : it->second;
  }
  std::map<std::string, std::string> shortForms;

  bool SameFile(const std::string& a, const std::string& b) override {
    return a == b || sameFiles.count({a, b}) > 0 || sameFiles.count({b, a}) > 0;
  }

  // A file's stamp follows its contents and the writes made through the port;
  // each name is a file of its own.
  std::optional<FileStamp> StampOf(const std::string& path) override {
    auto it = files.find(path);
    if (it == files.end()) {
      return std::nullopt;
    }
    FileStamp stamp;
    stamp.volume = std::hash<std::string>()(path);
    stamp.file = std::hash<std::string>()(it->second);
    stamp.size = it->second.size();
    stamp.written = writes[path];
    return stamp;
  }
  std::map<std::string, std::int64_t> writes;

  std::optional<std::string> ReadAll(const std::string& path) override {
    auto it = files.find(path);
    if (it == files.end() || unreadable.count(path) > 0) {
      return std::nullopt;
    }
    return it->second;
  }

  WriteResult ReplaceAtomically(const std::string& path, std::string_view contents) override {
    log.push_back("replace " + path);
    auto failure = failingWrites.find(path);
    if (failure != failingWrites.end()) {
      return failure->second;
    }
    files[path] = std::string(contents);
    ++writes[path];
    return WriteResult::Ok;
  }

  // Removes the files directly in `folder` named as a write's new file.
  void RemoveSaveLeftovers(const std::string& folder) override {
    log.push_back("clear leftovers " + folder);
    for (auto it = files.begin(); it != files.end();) {
      const std::string& path = it->first;
      const bool inFolder = path.size() > folder.size() + 1 && path.starts_with(folder) &&
                            (path[folder.size()] == '/' || path[folder.size()] == '\\') &&
                            path.find_first_of("/\\", folder.size() + 1) == std::string::npos;
      if (inFolder && IsSaveTemporaryName(std::string_view(path).substr(folder.size() + 1))) {
        it = files.erase(it);
      } else {
        ++it;
      }
    }
  }
};

}  // namespace tallyo::testing
