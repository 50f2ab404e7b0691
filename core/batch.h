#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/collecting_user_interface.h"
#include "core/conversion.h"
#include "core/ports/user_interface.h"
#include "core/project_table.h"

namespace tallyo {

enum class Verdict { Success, Failure, Skipped, Cancelled };

// "success", "failure", "skipped", "cancelled".
std::string_view VerdictText(Verdict verdict);

// What one project of a batch came to, with everything its run would have
// shown in boxes and in the Error Report, in order.
struct ProjectOutcome {
  TProjectRow project;
  Verdict verdict = Verdict::Skipped;
  std::vector<CollectedNote> notes;
};

// The verdict of a run of a project of `kind` that showed `notes`. A
// convertor project succeeded when its result box said so; an external one
// when it showed nothing at all, as such a run reports success, and the
// batch noted no failure of its program. A kind that runs nothing is
// skipped; an error that ended the run is a failure.
Verdict VerdictOf(const std::string& kind, const std::vector<CollectedNote>& notes);

// The table's projects, rows 1 to RowCount() - 1, in list order.
std::vector<TProjectRow> ListedProjects(const ProjectTable& table);

// One line over a batch's outcomes: "3 projects: 1 succeeded, 1 failed,
// 0 cancelled, 1 skipped".
std::string BatchSummary(const std::vector<ProjectOutcome>& outcomes);

// The progress window's line for project `number` (from 1) of `count`.
std::string BatchProgressText(int number, int count, const std::string& name);

// Convert All: every project in list order, one at a time, through the same
// sequences as Convert File, as one run of the conversion it is given: while
// the batch runs, that conversion's RunInProgress() says so, and neither a
// Convert File nor another batch starts. No box stops it: what a run would
// have shown is collected per project, and the progress window says which
// project runs. Cancel stops the project that runs (cancelled) and the rest
// (skipped).
class BatchConversion {
 public:
  explicit BatchConversion(Conversion& conversion);

  // One outcome per project, in the same order. Does nothing and answers no
  // outcome while a run is in progress. `list` is the project list the
  // projects come from (none: they are the list): a run that would replace a
  // file another project of it owns fails instead, unless SetReplaceOthersFiles
  // allowed it.
  std::vector<ProjectOutcome> Run(const std::vector<TProjectRow>& projects,
                                  const std::vector<TProjectRow>* list = nullptr);
  // Whether a run may replace a file that another project owns (the answer
  // Convert File would ask the user for).
  void SetReplaceOthersFiles(bool allowed) { collecting_.SetAnswer(allowed); }
  bool RunInProgress() const { return conversion_.RunInProgress(); }

  // Told of each outcome as soon as it is known, before the next project runs.
  using OutcomeListener = std::function<void(const ProjectOutcome&)>;
  void SetOutcomeListener(OutcomeListener listener) { onOutcome_ = std::move(listener); }

 private:
  void RunAll(const std::vector<TProjectRow>& batch, const ProjectWalk& list,
              std::vector<ProjectOutcome>& outcomes);
  ProjectOutcome RunOne(const TProjectRow& project, const ProjectWalk& list);

  Conversion& conversion_;
  UserInterface& windows_;
  CollectingUserInterface collecting_;
  OutcomeListener onOutcome_;
};

}  // namespace tallyo
