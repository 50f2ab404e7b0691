#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/byte_buffer.h"
#include "core/comma_text.h"
#include "core/ports/file_system.h"
#include "core/ports/user_interface.h"
#include "core/project_table.h"
#include "core/scratch_lists.h"

namespace tallyo {

// The project list file gridz.tlp: the table is read from it at start-up
// and written to it whole after every change, through the two scratch lists.
class ProjectList {
 public:
  ProjectList(FileSystem& files, UserInterface& ui, ProjectTable& table, std::string fileName);

  // Reads the file into the table and makes the first project current. A file
  // that cannot be opened shows "EFOpenErrorCannot open file <name>" and
  // leaves the table empty; one that exists but could not be read is then
  // never overwritten by this run.
  void LoadProjectList();
  // Writes the whole table, one line per project, each ending in CR LF,
  // replacing the file atomically. Throws TallyoError when it cannot. When
  // the load dropped text, the first save keeps the file as it was beside
  // it (its name and ".bak", or the first free ".bak.N" when that is taken:
  // an existing copy is never replaced) and names the copy once.
  void SaveProjectList();

  // Runs before each save writes anything; what it throws ends the save
  // with that error, the file unchanged (a lock that this process could
  // not take at start-up is taken here, or the save refused).
  void SetSaveGuard(std::function<void()> guard) { saveGuard_ = std::move(guard); }

  const std::string& FileName() const { return fileName_; }
  // The lines as last read or written, and all their cells, row after row
  // (see ScratchLists: ask for them again after a load or a save).
  TextList& LineList() { return scratch_.LineList(); }
  TextList& ItemList() { return scratch_.ItemList(); }
  const TextList& LineList() const { return scratch_.LineList(); }
  const TextList& ItemList() const { return scratch_.ItemList(); }

 private:
  FileSystem& files_;
  UserInterface& ui_;
  ProjectTable& table_;
  std::string fileName_;
  ScratchLists scratch_;
  std::function<void()> saveGuard_;
  // The name the copy of a lossy list goes to: the first of its name and
  // ".bak", then ".bak.1" and on, that nothing stands under yet; empty when
  // all are taken.
  std::string FreeBackupName() const;
  static constexpr int kMaxListBackups = 999;

  // Set when the file exists but could not be read at start-up, or while a
  // load has not yet built the whole table.
  bool unreadableAtLoad_ = false;
  // Set when the load dropped text that the next save would lose.
  bool keepBeforeSave_ = false;
  // The copy this load's saves made, while no save has replaced the file yet.
  std::string madeBackup_;

  // The text of the last save, which is the text of the rows at the mark
  // that save set (savedMark_), and where each of its lines ends: the next
  // save copies the lines of the rows that did not change since. The buffers
  // of the save before are kept to be written into again, so that a save
  // makes no new room for the text.
  ByteBuffer savedText_;
  std::vector<std::size_t> savedLineEnds_;
  std::uint64_t savedMark_ = 0;
  ByteBuffer spareText_;
  std::vector<std::size_t> spareLineEnds_;
};

}  // namespace tallyo
