#include "ui/record_viewer/view_project_file.h"

#include <QString>

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>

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
  return std::equal(
      kExtension.begin(), kExtension.end(), path.end() - kExtension.size(),
      [](char wanted, char c) { return wanted == std::tolower(static_cast<unsigned char>(c)); });
}

}  // namespace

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
  std::optional<std::string> bytes;
  if (files.IsFile(path)) {
    bytes = files.ReadAll(path);
  }
  if (!bytes) {
    FileRecords none;
    none.problems = std::string(FileOpenError(path).what()) + "\n";
    return none;
  }
  if (IsDatabaseFile(project, which)) {
    return ReadPdbRecords(*bytes);
  }
  std::optional<std::string> description;
  const std::string ifoPath = IfoPathFor(path, style);
  if (files.IsFile(ifoPath)) {
    description = files.ReadAll(ifoPath);
  }
  return ReadCsvRecords(*bytes, description);
}

RecordViewerWindow* ViewProjectFile(FileSystem& files, const TProjectRow& project,
                                    ProjectFile which, PathStyle style, QWidget* owner) {
  const std::string& path = PathOf(project, which);
  auto* window = new RecordViewerWindow(
      which == ProjectFile::Source ? QStringLiteral("View Source") : QStringLiteral("View Output"),
      LocalText(path), ReadProjectFile(files, project, which, style), owner);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->show();
  return window;
}

}  // namespace tallyo
