#pragma once

#include "core/batch.h"
#include "core/project_table.h"

class QWidget;

namespace tallyo {

// Convert All: runs every project of the table through the batch, then shows
// the Batch Report over `owner` until the user closes it. Does nothing while
// a run is under way.
void ConvertAllAndReport(BatchConversion& batch, const ProjectTable& table, QWidget* owner);

}  // namespace tallyo
