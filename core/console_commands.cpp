/*
 * Answers the command-line requests that need no window and turns each into an exit code.
 * RunConsoleRequest picks the command and is where exceptions from the commands end. Listing and
 * converting each load the project list afresh, so nothing is kept between calls. Converting
 * resolves every argument to a row before it starts the batch, so one bad name stops the whole
 * request while no file has been touched by a conversion. Results go to `out`; refusals and what
 * the list's load says go to `err`.
 */
#include "core/console_commands.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <optional>

#include "core/batch.h"
#include "core/console_user_interface.h"
#include "core/error_box.h"
#include "core/project_list.h"
#include "core/project_table.h"

namespace tallyo {

namespace {

// For a kind not known here the answer is a view into the argument itself, so the caller's string
// must outlive it.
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

// One project as --list prints it, without the line break.
void PrintListLine(std::ostream& out, const TProjectRow& project) {
  out << ListFieldText(project[colName]) << '\t' << ListFieldText(KindText(project[colKind]))
      << '\t' << ListFieldText(project[colSource]) << '\t' << ListFieldText(project[colDest]);
}

// "#12" and the like: a row of the list, counted from 1 (#0 numbers no
// row). Anything else is no row number.
std::optional<std::size_t> RowNumberIn(const std::string& argument) {
  // A lone "#" has no digits, and at most nine digits are taken: 999999999 still fits a 32-bit
  // std::size_t, so the sum below cannot overflow.
  if (argument.size() < 2 || argument.size() > 10 || argument[0] != '#') {
    return std::nullopt;
  }
  std::size_t row = 0;
  for (std::size_t i = 1; i < argument.size(); ++i) {
    // std::isdigit is undefined for a negative char, which a byte of UTF-8 text may be; hence the
    // cast.
    if (!std::isdigit(static_cast<unsigned char>(argument[i]))) {
      return std::nullopt;
    }
    // "#12" gives 0 * 10 + 1 = 1, then 1 * 10 + 2 = 12; leading zeros change nothing, so "#03" is
    // row 3.
    row = row * 10 + static_cast<std::size_t>(argument[i] - '0');
  }
  return row;
}

// The list file's projects, with what its load says on `err`.
std::vector<TProjectRow> LoadProjects(ConsoleServices& services, std::ostream& err) {
  // The load speaks on `err`, so its messages cannot mix with the tab-separated lines a script
  // reads from `out`.
  ConsoleUserInterface ui(err);
  ProjectTable table;
  ProjectList list(services.files, ui, table, services.listFileName);
  list.LoadProjectList();
  return ListedProjects(table);
}

}  // namespace

std::string ListFieldText(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string shown;
  shown.reserve(text.size());
  // High half first: byte 0x1B becomes \x1b.
  auto hex = [&shown](unsigned char byte) {
    shown += "\\x";
    shown += kHex[byte >> 4];
    shown += kHex[byte & 0x0F];
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // `continue` goes on to the next byte of the text, past the control tests below; only
    // `default` reaches them.
    switch (byte) {
      case '\\':
        shown += "\\\\";
        continue;
      case '\t':
        shown += "\\t";
        continue;
      case '\n':
        shown += "\\n";
        continue;
      case '\r':
        shown += "\\r";
        continue;
      default:
        break;
    }
    if (byte < 0x20 || byte == 0x7F) {
      hex(byte);
    } else if (byte == 0xC2 && i + 1 < text.size() &&
               static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      // U+0080 to U+009F in UTF-8: control characters a terminal may act on.
      hex(byte);
      // The second byte is consumed here, or the loop would append it again, raw: C2 9B becomes
      // \xc2\x9b, while C2 A0 lies outside the range and stays as it is.
      hex(static_cast<unsigned char>(text[++i]));
    } else {
      shown += static_cast<char>(byte);
    }
  }
  return shown;
}

int ListProjects(ConsoleServices& services, std::ostream& out, std::ostream& err) {
  for (const TProjectRow& project : LoadProjects(services, err)) {
    PrintListLine(out, project);
    out << '\n';
  }
  // Buffered output may fail only when it is written out, so the flush must come before the stream
  // is tested.
  out << std::flush;
  if (!out) {
    // A script reading the list must not take a cut one for the whole.
    err << "Cannot write the project list to standard output\n" << std::flush;
    return kExitFailure;
  }
  return kExitSuccess;
}

int ConvertProjects(ConsoleServices& services, const std::vector<std::string>& names,
                    std::ostream& out, std::ostream& err, bool replace) {
  const std::vector<TProjectRow> listed = LoadProjects(services, err);
  // Filled in the order of the arguments; a project named twice is in it twice.
  std::vector<TProjectRow> chosen;
  bool refused = false;
  for (const std::string& name : names) {
    // The rows, from 1, that the argument may mean: those of that name and
    // the row it numbers.
    std::vector<std::size_t> rows;
    const std::optional<std::size_t> numbered = RowNumberIn(name);
    for (std::size_t i = 0; i < listed.size(); ++i) {
      // One test for both meanings, so a row that is named "#2" and is also row 2 counts once. If
      // row 5 is named "#2", the argument gives rows 2 and 5 and is ambiguous. "#0" matches no
      // number, as i + 1 starts at 1.
      if (listed[i][colName] == name || (numbered && i + 1 == *numbered)) {
        rows.push_back(i + 1);
      }
    }
    if (rows.empty()) {
      err << (numbered ? "Unknown project row: " : "Unknown project: ") << ListFieldText(name)
          << '\n';
      // The loop goes on after a refusal, so that one call reports every bad argument.
      refused = true;
    } else if (rows.size() > 1) {
      err << "Ambiguous project: " << ListFieldText(name)
          << " means more than one row of the list; name one as #ROW:\n";
      for (const std::size_t row : rows) {
        err << '#' << row << '\t';
        PrintListLine(err, listed[row - 1]);
        err << '\n';
      }
      refused = true;
    } else {
      chosen.push_back(listed[rows.front() - 1]);
    }
  }
  if (refused) {
    err << std::flush;
    return kExitUsage;
  }

  // The conversion keeps a pointer to this interface and the batch works through the conversion,
  // so the three are declared in this order and destroyed in reverse.
  ConsoleUserInterface ui(out, services.interrupted);
  Conversion conversion(services.files, services.launcher, ui, services.place);
  conversion.SetExternalTimeLimit(services.externalTimeLimit);
  BatchConversion batch(conversion);
  batch.SetReplaceOthersFiles(replace);
  // The flush after each verdict lets a reader follow a long batch project by project.
  batch.SetOutcomeListener([&out](const ProjectOutcome& outcome) {
    for (const CollectedNote& note : outcome.notes) {
      PrintNote(out, note);
    }
    out << "Verdict: " << VerdictText(outcome.verdict) << '\n' << std::flush;
  });
  // The other projects of the list are those whose files a run asks about.
  const std::vector<ProjectOutcome> outcomes = batch.Run(chosen, &listed);
  out << BatchSummary(outcomes) << '\n' << std::flush;
  // std::all_of is true for an empty range, so no outcomes at all count as success.
  const bool allSucceeded = std::all_of(
      outcomes.begin(), outcomes.end(),
      [](const ProjectOutcome& outcome) { return outcome.verdict == Verdict::Success; });
  return allSucceeded ? kExitSuccess : kExitFailure;
}

int RunConsoleRequest(const CommandLineRequest& request, std::string_view programName,
                      ConsoleServices& services, std::ostream& out, std::ostream& err) {
  using Action = CommandLineRequest::Action;
  // An exception ends in exit code 2, which a script can tell from the 1 of a conversion that
  // failed.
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
        return ConvertProjects(services, request.names, out, err, request.replace);
      // The window actions leave the switch like a usage error and end in the usage text below.
      case Action::Window:
      case Action::OpenFile:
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
