#pragma once

#include <string>

#include "core/path_style.h"
#include "core/ports/file_system.h"
#include "core/project_table.h"
#include "ui/record_viewer/file_records.h"

class QWidget;

namespace tallyo {

class RecordViewerWindow;

enum class ProjectFile { Source, Output };

// Which reader a project's file needs: a CSV to PDB project reads a CSV
// file and writes a database, a PDB to CSV project the other way round; for
// any other project a name ending in ".pdb" (any case) is a database and
// every other file is CSV.
bool IsDatabaseFile(const TProjectRow& project, ProjectFile which);

// The records of a project's source or output file, read through the file
// port. A CSV file's types come from the .ifo file beside it when there is
// one, named by the platform's path style. A file that cannot be opened
// gives no records and the message "Cannot open file <path>".
FileRecords ReadProjectFile(FileSystem& files, const TProjectRow& project, ProjectFile which,
                            PathStyle style);

// View Source or View Output: a viewer of the project's file over `owner`,
// without blocking; it goes when the user closes it.
RecordViewerWindow* ViewProjectFile(FileSystem& files, const TProjectRow& project,
                                    ProjectFile which, PathStyle style, QWidget* owner);

}  // namespace tallyo
