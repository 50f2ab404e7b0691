#include "core/project_list.h"

#include <optional>
#include <string>
#include <utility>

#include "core/errors.h"
#include "core/fixed_names.h"
#include "core/list_file_format.h"

namespace tallyo {

namespace {

std::string UnreadableAtLoadMessage(const std::string& fileName) {
  return "The project list " + fileName +
         " could not be read at start-up and was left unchanged; changes are not saved";
}

std::string KeptAsMessage(const std::string& fileName, const std::string& backup) {
  return "The project list " + fileName +
         " held text that Tallyo cannot keep (after a NUL byte, or past " +
         std::to_string(kMaxCellCharacters) +
         " characters in a cell); the file as it was is kept as " + backup;
}

// Every cell of the table's project rows, row after row.
TextList CellsOf(const ProjectTable& table) {
  TextList cells;
  cells.reserve(static_cast<std::size_t>(table.ProjectCount()) * kColumnCount);
  for (int row = 1; row < table.RowCount(); ++row) {
    const TProjectRow& project = table.Project(row);
    cells.insert(cells.end(), project.begin(), project.end());
  }
  return cells;
}

}  // namespace

std::string ProjectList::BackupName() const {
  return fileName_ + std::string(kListBackupSuffix);
}

ProjectList::ProjectList(FileSystem& files, UserInterface& ui, ProjectTable& table,
                         std::string fileName)
    : files_(files), ui_(ui), table_(table), fileName_(std::move(fileName)) {}

void ProjectList::LoadProjectList() {
  // Until the table holds all of the file, a save would write less than
  // the file holds: a load that fails on the way (out of memory, say)
  // leaves the list counted as unreadable.
  unreadableAtLoad_ = true;
  bool unreadable = false;
  bool droppedText = false;
  scratch_.Clear();
  std::string text;
  std::optional<std::string> bytes = files_.ReadAll(fileName_);
  if (bytes) {
    text = std::move(*bytes);
    const std::size_t kept = ListFileText(text).size();
    droppedText = kept < text.size();
    text.resize(kept);
  } else {
    ui_.ShowMessage("EFOpenError" + std::string(FileOpenError(fileName_).what()));
    // A missing file is the first run; one that is there but could not be
    // read must not be replaced by the (empty) table of this run.
    unreadable = files_.Exists(fileName_);
  }
  bytes.reset();

  // The lists are made from the text when they are first asked for.
  bool cut = false;
  table_.ReplaceRows(ListFileRows(scratch_.KeepReadText(std::move(text)), cut));
  unreadableAtLoad_ = unreadable;
  // What the table lacks of the file (after a NUL byte, past the cut of a
  // cell) is kept in a copy of the file before a save replaces it.
  keepBeforeSave_ = droppedText || cut;

  // Through row 0, so that the first project's selection runs even when
  // row 1 was current already.
  table_.SetRow(0);
  if (table_.RowCount() > 1) {
    table_.SetRow(1);
  }
}

void ProjectList::SaveProjectList() {
  // The file's text is written straight from the rows, into the room the
  // text of the last load or save already has; the lines are made from it
  // when they are asked for. The written values read back as the cells they
  // came from unless a cell had to be cut; only then are the items kept apart.
  ScratchLists::WrittenText& written = scratch_.StartWrittenText();
  if (AppendListFileText(table_, written.text, written.lineEnds)) {
    scratch_.KeepItems(CellsOf(table_));
  }

  if (unreadableAtLoad_) {
    throw TallyoError(UnreadableAtLoadMessage(fileName_));
  }
  // The file as it was, with the text its load dropped, goes beside it
  // first; without that copy the save does not replace it.
  const std::string backup = BackupName();
  if (keepBeforeSave_ && files_.IsFile(fileName_) && !files_.Copy(fileName_, backup)) {
    throw TallyoError("Cannot create file " + backup);
  }

  switch (files_.ReplaceAtomically(fileName_, written.text)) {
    case FileSystem::WriteResult::Ok:
      if (keepBeforeSave_) {
        keepBeforeSave_ = false;
        ui_.ShowMessage(KeptAsMessage(fileName_, backup));
      }
      return;
    case FileSystem::WriteResult::CannotCreate:
      throw TallyoError("Cannot create file " + fileName_);
    case FileSystem::WriteResult::WriteFailed:
      throw TallyoError("Stream write error");
  }
}

}  // namespace tallyo
