#include "core/console_commands.h"

#include <algorithm>
#include <exception>

#include "core/batch.h"
#include "core/console_user_interface.h"
#include "core/error_box.h"
#include "core/project_list.h"
#include "core/project_table.h"

namespace tallyo {

namespace {

std::string_view KindText(const std::string& kind) {
  if (kind == pkCsvToPdb) {
    return "CSV to PDB";
  }
  if (kind == pkPdbToCsv) {
    return "PDB to CSV";
  }
  if (kind == pkExternal) {
    return "External";
  }
  return kind;
}

// The list file's projects, with what its load says on `err`.
std::vector<TProjectRow> LoadProjects(ConsoleServices& services, std::ostream& err) {
  ConsoleUserInterface ui(err);
  ProjectTable table;
  ProjectList list(services.files, ui, table, services.listFileName);
  list.LoadProjectList();
  return ListedProjects(table);
}

}  // namespace

int ListProjects(ConsoleServices& services, std::ostream& out, std::ostream& err) {
  for (const TProjectRow& project : LoadProjects(services, err)) {
    out << project[colName] << '\t' << KindText(project[colKind]) << '\t' << project[colSource]
        << '\t' << project[colDest] << '\n';
  }
  out << std::flush;
  return kExitSuccess;
}

int ConvertProjects(ConsoleServices& services, const std::vector<std::string>& names,
                    std::ostream& out, std::ostream& err) {
  const std::vector<TProjectRow> listed = LoadProjects(services, err);
  std::vector<TProjectRow> chosen;
  bool unknown = false;
  for (const std::string& name : names) {
    const std::size_t before = chosen.size();
    std::copy_if(listed.begin(), listed.end(), std::back_inserter(chosen),
                 [&name](const TProjectRow& project) { return project[colName] == name; });
    if (chosen.size() == before) {
      err << "Unknown project: " << name << '\n';
      unknown = true;
    }
  }
  if (unknown) {
    err << std::flush;
    return kExitUsage;
  }

  ConsoleUserInterface ui(out, services.interrupted);
  Conversion conversion(services.files, services.launcher, ui, services.place);
  BatchConversion batch(conversion);
  batch.SetOutcomeListener([&out](const ProjectOutcome& outcome) {
    for (const CollectedNote& note : outcome.notes) {
      PrintNote(out, note);
    }
    out << "Verdict: " << VerdictText(outcome.verdict) << '\n' << std::flush;
  });
  const std::vector<ProjectOutcome> outcomes = batch.Run(chosen);
  out << BatchSummary(outcomes) << '\n' << std::flush;
  const bool allSucceeded = std::all_of(
      outcomes.begin(), outcomes.end(),
      [](const ProjectOutcome& outcome) { return outcome.verdict == Verdict::Success; });
  return allSucceeded ? kExitSuccess : kExitFailure;
}

int RunConsoleRequest(const CommandLineRequest& request, std::string_view programName,
                      ConsoleServices& services, std::ostream& out, std::ostream& err) {
  using Action = CommandLineRequest::Action;
  try {
    switch (request.action) {
      case Action::Help:
        out << UsageText(programName) << std::flush;
        return kExitSuccess;
      case Action::Version:
        out << "Tallyo " << kVersionText << '\n' << std::flush;
        return kExitSuccess;
      case Action::List:
        return ListProjects(services, out, err);
      case Action::Convert:
        return ConvertProjects(services, request.names, out, err);
      case Action::Window:
      case Action::Usage:
        break;
    }
  } catch (const std::exception& error) {
    // What the error box would have said, on the console.
    err << ErrorBoxText(error.what()) << '\n' << std::flush;
    return kExitUsage;
  }
  err << programName << ": " << request.problem << '\n' << UsageText(programName) << std::flush;
  return kExitUsage;
}

}  // namespace tallyo
