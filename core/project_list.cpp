#include "core/project_list.h"

#include <optional>
#include <utility>

#include "core/errors.h"
#include "core/list_file_format.h"

namespace tallyo {

namespace {

std::string UnreadableAtLoadMessage(const std::string& fileName) {
  return "The project list " + fileName +
         " could not be read at start-up and was left unchanged; changes are not saved";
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

ProjectList::ProjectList(FileSystem& files, UserInterface& ui, ProjectTable& table,
                         std::string fileName)
    : files_(files), ui_(ui), table_(table), fileName_(std::move(fileName)) {}

void ProjectList::LoadProjectList() {
  scratch_.Clear();
  std::string text;
  std::optional<std::string> bytes = files_.ReadAll(fileName_);
  if (bytes) {
    unreadableAtLoad_ = false;
    text = std::move(*bytes);
    text.resize(ListFileText(text).size());
  } else {
    ui_.ShowMessage("EFOpenError" + std::string(FileOpenError(fileName_).what()));
    // A missing file is the first run; one that is there but could not be
    // read must not be replaced by the (empty) table of this run.
    unreadableAtLoad_ = files_.Exists(fileName_);
  }
  bytes.reset();

  // The lists are made from the text when they are first asked for.
  table_.ReplaceRows(ListFileRows(scratch_.KeepReadText(std::move(text))));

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

  switch (files_.ReplaceAtomically(fileName_, written.text)) {
    case FileSystem::WriteResult::Ok:
      return;
    case FileSystem::WriteResult::CannotCreate:
      throw TallyoError("Cannot create file " + fileName_);
    case FileSystem::WriteResult::WriteFailed:
      throw TallyoError("Stream write error");
  }
}

}  // namespace tallyo
