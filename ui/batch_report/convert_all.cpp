#include "ui/batch_report/convert_all.h"

#include <utility>
#include <vector>

#include "ui/batch_report/BatchReportWindow.h"

namespace tallyo {

void ConvertAllAndReport(BatchConversion& batch, const ProjectTable& table, QWidget* owner) {
  // One run at a time, whether of one project or of all of them: while one
  // is under way there is nothing to report.
  if (batch.RunInProgress()) {
    return;
  }
  std::vector<ProjectOutcome> outcomes = batch.Run(ListedProjects(table));
  BatchReportWindow report(std::move(outcomes), owner);
  report.exec();
}

}  // namespace tallyo
