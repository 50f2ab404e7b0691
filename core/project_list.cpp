#include "core/project_list.h"

#include <optional>
#include <string>
#include <utility>

#include "core/errors.h"
#include "core/fixed_names.h"
#include "core/list_file_format.h"
#include "core/list_file_reader.h"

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

}  // namespace

std::string ProjectList::FreeBackupName() const {
  // A copy already there, whether an earlier run's or one the user made by
  // hand before editing the list, is never replaced: the first free name of
  // gridz.tlp.bak, gridz.tlp.bak.1, gridz.tlp.bak.2, ... is used.
  const std::string first = fileName_ + std::string(kListBackupSuffix);
  if (!files_.Exists(first)) {
    return first;
  }
  for (int number = 1; number <= kMaxListBackups; ++number) {
    const std::string name = first + "." + std::to_string(number);
    if (!files_.Exists(name)) {
      return name;
    }
  }
  return std::string();
}

ProjectList::ProjectList(FileSystem& files, UserInterface& ui, ProjectTable& table,
                         std::string fileName)
    : files_(files), ui_(ui), table_(table), fileName_(std::move(fileName)) {}

void ProjectList::LoadProjectList() {
  // Until the table holds all of the file, a save would write less than
  // the file holds: a load that fails on the way (out of memory, say)
  // leaves the list counted as unreadable.
  unreadableAtLoad_ = true;
  madeBackup_.clear();
  bool unreadable = false;
  bool droppedText = false;
  scratch_.Clear();
  // The rows of the last save are gone with the load.
  savedMark_ = 0;
  savedText_ = ByteBuffer();
  savedLineEnds_ = std::vector<std::size_t>();
  std::optional<ByteBuffer> bytes = files_.ReadBytes(fileName_);
  ListFileRead read;
  if (bytes) {
    read = ReadListFile(std::move(*bytes));
    droppedText = read.endedAtNul;
  } else {
    ui_.ShowMessage("EFOpenError" + std::string(FileOpenError(fileName_).what()));
    // A missing file is the first run; one that is there but could not be
    // read must not be replaced by the (empty) table of this run.
    unreadable = files_.Exists(fileName_);
  }
  bytes.reset();

  table_.ReplaceRows(std::move(read.rows));
  unreadableAtLoad_ = unreadable;
  // What the table lacks of the file (after a NUL byte, past the cut of a
  // cell) is kept in a copy of the file before a save replaces it.
  keepBeforeSave_ = droppedText || read.cut;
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
  // The file's text is written straight from the rows in one pass; the
  // lines of the rows that did not change since the last save are copied
  // from its text. The lists are made from the rows as they are now when
  // they are asked for.
  std::optional<std::vector<std::size_t>> from;
  if (savedMark_ != 0 && table_.MarkNumber() == savedMark_) {
    from = table_.ProjectRowsAtMark();
  }
  savedMark_ = 0;
  scratch_.FromRows(table_);
  ByteBuffer text = std::move(spareText_);
  text.Resize(0);
  std::vector<std::size_t> lineEnds = std::move(spareLineEnds_);
  lineEnds.clear();
  if (from) {
    AppendListFileTextFrom(table_, *from, savedText_.View(), savedLineEnds_, text, lineEnds);
  } else {
    AppendListFileText(table_, text, &lineEnds);
  }
  // The text is that of the rows at the mark just set, whatever becomes of
  // the file below.
  spareText_ = std::exchange(savedText_, std::move(text));
  spareLineEnds_ = std::exchange(savedLineEnds_, std::move(lineEnds));
  savedMark_ = table_.MarkNumber();

  if (unreadableAtLoad_) {
    throw TallyoError(UnreadableAtLoadMessage(fileName_));
  }
  if (saveGuard_) {
    saveGuard_();
  }
  // The file as it was, with the text its load dropped, goes beside it
  // first; without that copy the save does not replace it.
  // A save that failed after making the copy made it of the very file that
  // is still there: a second try copies onto its own copy again.
  std::string backup;
  if (keepBeforeSave_ && files_.IsFile(fileName_)) {
    backup = madeBackup_.empty() ? FreeBackupName() : madeBackup_;
    if (backup.empty() || !files_.Copy(fileName_, backup)) {
      throw TallyoError("Cannot create file " +
                        (backup.empty() ? fileName_ + std::string(kListBackupSuffix) : backup));
    }
    madeBackup_ = backup;
  }

  switch (files_.ReplaceAtomically(fileName_, savedText_.View())) {
    case FileSystem::WriteResult::Ok:
      if (keepBeforeSave_) {
        keepBeforeSave_ = false;
        madeBackup_.clear();
        if (!backup.empty()) {
          ui_.ShowMessage(KeptAsMessage(fileName_, backup));
        }
      }
      return;
    case FileSystem::WriteResult::CannotCreate:
      throw TallyoError("Cannot create file " + fileName_);
    case FileSystem::WriteResult::WriteFailed:
      throw TallyoError("Stream write error");
  }
}

}  // namespace tallyo
