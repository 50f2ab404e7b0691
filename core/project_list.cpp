#include "core/project_list.h"

#include <optional>
#include <utility>

#include "core/errors.h"
#include "core/list_file_format.h"
#include "core/list_file_reader.h"

namespace tallyo {

namespace {

std::string UnreadableAtLoadMessage(const std::string& fileName) {
  return "The project list " + fileName +
         " could not be read at start-up and was left unchanged; changes are not saved";
}

}  // namespace

ProjectList::ProjectList(FileSystem& files, UserInterface& ui, ProjectTable& table,
                         std::string fileName)
    : files_(files), ui_(ui), table_(table), fileName_(std::move(fileName)) {}

void ProjectList::LoadProjectList() {
  scratch_.Clear();
  std::optional<ByteBuffer> bytes = files_.ReadBytes(fileName_);
  ListFileRows read;
  if (bytes) {
    unreadableAtLoad_ = false;
    read = ReadListFile(std::move(*bytes));
  } else {
    ui_.ShowMessage("EFOpenError" + std::string(FileOpenError(fileName_).what()));
    // A missing file is the first run; one that is there but could not be
    // read must not be replaced by the (empty) table of this run.
    unreadableAtLoad_ = files_.Exists(fileName_);
  }
  bytes.reset();

  table_.ReplaceRows(std::move(read.rows));
  // The lists are made when they are first asked for: from the rows, which
  // a save would write as the very lines that were read, or else from the
  // text, which is kept only then.
  if (read.text) {
    scratch_.KeepReadText(std::move(*read.text));
  } else {
    scratch_.FromRows(table_);
  }

  // Through row 0, so that the first project's selection runs even when
  // row 1 was current already.
  table_.SetRow(0);
  if (table_.RowCount() > 1) {
    table_.SetRow(1);
  }
}

void ProjectList::SaveProjectList() {
  // The file's text is written straight from the rows in one pass, and kept
  // only while it is written; the lists are made from the rows as they are
  // now when they are asked for.
  scratch_.FromRows(table_);
  ByteBuffer text;
  AppendListFileText(table_, text);

  if (unreadableAtLoad_) {
    throw TallyoError(UnreadableAtLoadMessage(fileName_));
  }

  switch (files_.ReplaceAtomically(fileName_, text.View())) {
    case FileSystem::WriteResult::Ok:
      return;
    case FileSystem::WriteResult::CannotCreate:
      throw TallyoError("Cannot create file " + fileName_);
    case FileSystem::WriteResult::WriteFailed:
      throw TallyoError("Stream write error");
  }
}

}  // namespace tallyo
