#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ports/file_system.h"
#include "core/ports/user_interface.h"

namespace tallyo::bench {

// The project list file that Tallyo writes for `projects` projects of all
// three kinds as users make them: names with blanks, descriptions with
// commas and quotes now and then, paths with blanks. About 100 bytes a
// project.
std::string ListFileBytes(int projects);

// One file in memory; a save writes the bytes over the old ones.
class MemoryFileSystem : public FileSystem {
 public:
  std::string contents;
  bool IsFile(const std::string&) override { return true; }
  bool IsDirectory(const std::string&) override { return false; }
  bool Exists(const std::string&) override { return true; }
  bool Copy(const std::string&, const std::string&) override { return false; }
  bool ReplaceWithCopy(const std::string&, const std::string&) override { return false; }
  std::string LastFailure() const override { return std::string(); }
  bool Remove(const std::string&) override { return false; }
  bool CreateDirectories(const std::string&) override { return false; }
  std::string ShortForm(const std::string& path) override { return path; }
  bool SameFile(const std::string& a, const std::string& b) override { return a == b; }
  std::optional<FileStamp> StampOf(const std::string&) override { return std::nullopt; }
  std::optional<std::string> ReadAll(const std::string&) override { return contents; }
  // One copy of the bytes, as a read of the file into its buffer makes.
  std::optional<ByteBuffer> ReadBytes(const std::string&) override { return ByteBuffer(contents); }
  WriteResult ReplaceAtomically(const std::string&, std::string_view bytes) override {
    contents.assign(bytes);
    return WriteResult::Ok;
  }
  // The one file leaves nothing behind.
  void RemoveSaveLeftovers(const std::string&) override {}
};

// A user port that shows nothing.
class SilentUserInterface : public UserInterface {
 public:
  void ShowMessage(const std::string&) override {}
  void ShowResult(ResultType, const std::string&) override {}
  void ShowWarning(const std::string&) override {}
  bool Ask(const std::string&, const std::string&) override { return false; }
  void ShowProgress(ProgressPanel) override {}
  void HideProgress() override {}
  void ShowErrorReport(const std::string&) override {}
  void WaitForEvents(std::chrono::milliseconds) override {}
  void RepaintWithoutInput() override {}
  void DropPendingInput() override {}
  bool CancelRequested() override { return false; }
};

// The least, the middle and the greatest of some measurements.
struct Spread {
  double min = 0;
  double median = 0;
  double max = 0;
};
Spread SpreadOf(std::vector<double> values);

// Each a[i] / b[i].
std::vector<double> Ratios(const std::vector<double>& a, const std::vector<double>& b);

}  // namespace tallyo::bench
