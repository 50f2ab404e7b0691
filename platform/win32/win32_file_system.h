#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/ports/file_system.h"

namespace tallyo::platform {

// The file services on the Win32 calls (the ANSI forms, since paths are
// 8-bit text in the system's code page).
class Win32FileSystem : public FileSystem {
 public:
  bool IsFile(const std::string& path) override;
  bool IsDirectory(const std::string& path) override;
  bool Exists(const std::string& path) override;
  bool Copy(const std::string& from, const std::string& to) override;
  bool ReplaceWithCopy(const std::string& from, const std::string& to) override;
  bool Remove(const std::string& path) override;
  bool CreateDirectories(const std::string& path) override;
  std::string ShortForm(const std::string& path) override;
  bool SameFile(const std::string& a, const std::string& b) override;
  std::optional<FileStamp> StampOf(const std::string& path) override;
  std::optional<std::string> ReadAll(const std::string& path) override;
  std::optional<ByteBuffer> ReadBytes(const std::string& path) override;
  WriteResult ReplaceAtomically(const std::string& path, std::string_view contents) override;
  void RemoveSaveLeftovers(const std::string& folder) override;
  std::string LastFailure() const override { return lastFailure_; }

 private:
  std::string lastFailure_;
};

// Where the directories of a path begin: the length of its root ("C:\",
// "C:", "\", "\\server\share\", "\\?\C:\"), which is never created.
std::size_t RootLength(std::string_view path);

}  // namespace tallyo::platform
