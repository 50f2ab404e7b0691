/*
 * Opens a project's source or output file in a viewer window. The project's kind, or else the
 * file's name, picks the reader; the start of the file is read through the port and parsed into
 * FileRecords, from which the window is built. A file that cannot be opened and an oversized
 * database come back as records holding only a message, so the window opens for them too.
 */
#include "ui/record_viewer/view_project_file.h"

#include <QString>

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/errors.h"
#include "core/paths.h"
#include "ui/local_text.h"
#include "ui/record_viewer/RecordViewerWindow.h"

namespace tallyo {

namespace {

const std::string& PathOf(const TProjectRow& project, ProjectFile which) {
  return project[which == ProjectFile::Source ? colSource : colDest];
}

bool EndsWithPdb(const std::string& path) {
  constexpr std::string_view kExtension = ".pdb";
  if (path.size() < kExtension.size()) {
    return false;
  }
  // Compares the last four characters with the lower-case extension, so "DATA.PDB" matches; the
  // length check above keeps the start inside the string. The cast is needed because tolower is
  // undefined for negative char values.
  return std::equal(
      kExtension.begin(), kExtension.end(), path.end() - kExtension.size(),
      [](char wanted, char c) { return wanted == std::tolower(static_cast<unsigned char>(c)); });
}

}  // namespace

// The project's kind decides before the name does: the source of a pkCsvToPdb project is read as
// CSV even when it is called "x.pdb".
bool IsDatabaseFile(const TProjectRow& project, ProjectFile which) {
  const std::string& kind = project[colKind];
  if (kind == pkCsvToPdb) {
    return which == ProjectFile::Output;
  }
  if (kind == pkPdbToCsv) {
    return which == ProjectFile::Source;
  }
  return EndsWithPdb(PathOf(project, which));
}

FileRecords ReadProjectFile(FileSystem& files, const TProjectRow& project, ProjectFile which,
                            PathStyle style) {
  const std::string& path = PathOf(project, which);
  // Only the start of a long file is read: a file of any size opens at once.
  std::optional<FileSystem::FileStart> start;
  if (files.IsFile(path)) {
    start = files.ReadStart(path, kViewedFileBytes);
  }
  // Empty both when the path is no file and when the read gave nothing.
  if (!start) {
    FileRecords none;
    none.problems = std::string(FileOpenError(path).what()) + "\n";
    return none;
  }
  if (IsDatabaseFile(project, which)) {
    // A database's records may lie anywhere in it: its start alone shows
    // nothing for sure.
    if (start->goesOn) {
      FileRecords refused;
      refused.problems = "The database is larger than " + std::to_string(kViewedFileBytes >> 20) +
                         " MB, more than the viewer reads\n";
      return refused;
    }
    return ReadPdbRecords(start->bytes);
  }
  std::optional<std::string> description;
  const std::string ifoPath = IfoPathFor(path, style);
  if (files.IsFile(ifoPath)) {
    // An .ifo file that gives no bytes leaves the description unset, and the CSV file is still
    // read.
    if (std::optional<FileSystem::FileStart> ifo = files.ReadStart(ifoPath, kViewedFileBytes)) {
      description = std::move(ifo->bytes);
    }
  }
  return ReadCsvRecords(start->bytes, description, kViewedRecordLimit, start->goesOn);
}

RecordViewerWindow* ViewProjectFile(FileSystem& files, const TProjectRow& project,
                                    ProjectFile which, PathStyle style, QWidget* owner) {
  const std::string& path = PathOf(project, which);
  auto* window = new RecordViewerWindow(
      which == ProjectFile::Source ? QStringLiteral("View Source") : QStringLiteral("View Output"),
      LocalText(path), ReadProjectFile(files, project, which, style), owner);
  // Closing deletes the window, so the returned pointer must not be used after that.
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->show();
  return window;
}

}  // namespace tallyo
