// Saves a project list the way Tallyo does once it has started, and says on
// standard output what the save reported: "saved" or the error's message.
// Arguments: the list file and the number of projects to save.
#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "core/project_list.h"
#include "core/project_table.h"
#include "platform/platform.h"
#include "support/fake_user_interface.h"

int main(int argc, char** argv) {
  // The start-up step under test, as the program takes it.
  tallyo::platform::IgnoreWriteSignals();
  if (argc != 3) {
    return 64;
  }
  const std::unique_ptr<tallyo::FileSystem> files = tallyo::platform::MakeFileSystem();
  tallyo::testing::FakeUserInterface ui;
  tallyo::ProjectTable table;
  std::vector<tallyo::TProjectRow> projects(std::strtoul(argv[2], nullptr, 10));
  for (std::size_t i = 0; i < projects.size(); ++i) {
    projects[i] = {"Project " + std::to_string(i),
                   std::string(100, 'd'),
                   "/in.csv",
                   "/out.pdb",
                   "Palm",
                   "1",
                   ""};
  }
  table.ReplaceProjects(std::move(projects));
  tallyo::ProjectList list(*files, ui, table, argv[1]);

  std::string report;
  try {
    list.SaveProjectList();
    report = "saved";
  } catch (const std::exception& error) {
    report = error.what();
  }
  report += "\n";
  // A plain write: into a closed pipe it fails, and the exit code says so.
  const ssize_t written = ::write(STDOUT_FILENO, report.data(), report.size());
  return written == static_cast<ssize_t>(report.size()) ? 0 : 5;
}
