#include "core/batch.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "core/scope_exit.h"

namespace tallyo {

std::string_view VerdictText(Verdict verdict) {
  switch (verdict) {
    case Verdict::Success:
      return "success";
    case Verdict::Failure:
      return "failure";
    case Verdict::Skipped:
      return "skipped";
    case Verdict::Cancelled:
      return "cancelled";
  }
  return "failure";
}

Verdict VerdictOf(const std::string& kind, const std::vector<CollectedNote>& notes) {
  using Kind = CollectedNote::Kind;
  const bool convertor = kind == pkCsvToPdb || kind == pkPdbToCsv;
  if (!convertor && kind != pkExternal) {
    return Verdict::Skipped;
  }
  auto shown = [&notes](Kind wanted) {
    return std::any_of(notes.begin(), notes.end(),
                       [wanted](const CollectedNote& note) { return note.kind == wanted; });
  };
  if (shown(Kind::ErrorBox)) {
    return Verdict::Failure;
  }
  if (convertor) {
    // The result box comes last and says whether the output file was made.
    return !notes.empty() && notes.back().kind == Kind::Information ? Verdict::Success
                                                                    : Verdict::Failure;
  }
  return notes.empty() ? Verdict::Success : Verdict::Failure;
}

std::vector<TProjectRow> ListedProjects(const ProjectTable& table) {
  std::vector<TProjectRow> projects;
  projects.reserve(static_cast<std::size_t>(std::max(table.ProjectCount(), 0)));
  for (int row = 1; row < table.RowCount(); ++row) {
    projects.push_back(table.Project(row));
  }
  return projects;
}

std::string BatchSummary(const std::vector<ProjectOutcome>& outcomes) {
  auto count = [&outcomes](Verdict verdict) {
    return std::to_string(std::count_if(
        outcomes.begin(), outcomes.end(),
        [verdict](const ProjectOutcome& outcome) { return outcome.verdict == verdict; }));
  };
  return std::to_string(outcomes.size()) + (outcomes.size() == 1 ? " project: " : " projects: ") +
         count(Verdict::Success) + " succeeded, " + count(Verdict::Failure) + " failed, " +
         count(Verdict::Cancelled) + " cancelled, " + count(Verdict::Skipped) + " skipped";
}

std::string BatchProgressText(int number, int count, const std::string& name) {
  return "Project " + std::to_string(number) + " of " + std::to_string(count) + ": " + name;
}

BatchConversion::BatchConversion(Conversion& conversion)
    : conversion_(conversion), windows_(conversion.Windows()), collecting_(windows_) {}

std::vector<ProjectOutcome> BatchConversion::Run(const std::vector<TProjectRow>& projects,
                                                 const std::vector<TProjectRow>* list) {
  std::vector<ProjectOutcome> outcomes;
  // The list is copied: whatever happens to the table while a run keeps the
  // windows alive, the batch runs the projects it was started with.
  const std::vector<TProjectRow> batch = projects;
  const std::vector<TProjectRow> others = list != nullptr ? *list : std::vector<TProjectRow>();
  const ProjectWalk walk = WalkOf(list != nullptr ? others : batch);
  conversion_.RunAsOne(collecting_, [&] {
    const AtScopeEnd clearNote([this] { windows_.SetProgressNote(std::string()); });
    RunAll(batch, walk, outcomes);
  });
  return outcomes;
}

void BatchConversion::RunAll(const std::vector<TProjectRow>& batch, const ProjectWalk& list,
                             std::vector<ProjectOutcome>& outcomes) {
  const int count = static_cast<int>(batch.size());
  outcomes.reserve(batch.size());
  bool cancelled = false;
  for (int i = 0; i < count; ++i) {
    const TProjectRow& project = batch[static_cast<std::size_t>(i)];
    if (cancelled) {
      // A cancel ends the whole batch: what was still to run is skipped.
      ProjectOutcome skipped;
      skipped.project = project;
      skipped.verdict = Verdict::Skipped;
      outcomes.push_back(std::move(skipped));
    } else {
      windows_.SetProgressNote(BatchProgressText(i + 1, count, project[colName]));
      outcomes.push_back(RunOne(project, list));
      // A press that came as the run ended, too late to stop it, still
      // stops the rest of the batch.
      cancelled = outcomes.back().verdict == Verdict::Cancelled || windows_.CancelRequested();
    }
    if (onOutcome_) {
      onOutcome_(outcomes.back());
    }
  }
}

ProjectOutcome BatchConversion::RunOne(const TProjectRow& project, const ProjectWalk& list) {
  ProjectOutcome outcome;
  outcome.project = project;
  collecting_.TakeNotes();
  try {
    // Convert File takes the Palm name from the detail field that shows the
    // row's Palm name cell; the batch takes the cell itself.
    conversion_.ConvertWithinRun(project, project[colPalmName], list);
  } catch (const std::exception& error) {
    // An error ends this project's run, as it ends a Convert File; the batch
    // goes on with the next project.
    collecting_.CollectError(error.what());
  }
  // An external program's run shows nothing when it ends, well or not;
  // here a program that could not start, did not end well or was ended at
  // its time limit is a failure, with the reason.
  if (!conversion_.Cancelled() && project[colKind] == pkExternal &&
      !conversion_.ExternalFailure().empty()) {
    collecting_.CollectFailure(conversion_.ExternalFailure());
  }
  // The boxes of a convertor run name no file and give no reason; here the
  // file a step failed on and the system's reason are added.
  if (!conversion_.Cancelled() &&
      (project[colKind] == pkCsvToPdb || project[colKind] == pkPdbToCsv) &&
      !conversion_.FileProblem().empty()) {
    collecting_.CollectFailure(conversion_.FileProblem());
  }
  outcome.notes = collecting_.TakeNotes();
  outcome.verdict =
      conversion_.Cancelled() ? Verdict::Cancelled : VerdictOf(project[colKind], outcome.notes);
  return outcome;
}

}  // namespace tallyo
