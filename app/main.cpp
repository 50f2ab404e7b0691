// Tallyo: a project manager for conversions between CSV files and JFile
// databases. Without arguments it is the window program, which always ends
// with exit code 0; so it is with a CSV file or database to open as a new
// project, and with Qt's own options. With its own options it lists or
// converts projects without any window (see --help).
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/run_command_line.h"
#include "app/run_tallyo.h"
#include "app/tallyo_application.h"
#include "app/working_folder.h"
#include "core/app_dir.h"
#include "core/command_line.h"
#include "core/console_commands.h"
#include "core/program_place.h"
#include "platform/platform.h"
#include "ui/file_chooser.h"
#include "ui/message_boxes.h"

int main(int argc, char** argv) {
  // Before anything can write: a save under a file-size limit must fail
  // with its message, not end the program half-way.
  tallyo::platform::IgnoreWriteSignals();
  // Whatever ends Tallyo ends the programs it started.
  tallyo::platform::TieStartedProgramsToThisProcess();
  using Action = tallyo::CommandLineRequest::Action;
  const tallyo::CommandLineRequest request =
      tallyo::ParseCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc),
                               tallyo::platform::OwnPathStyle());
  if (request.action != Action::Window && request.action != Action::OpenFile) {
    tallyo::platform::UseParentConsole();
    return tallyo::RunCommandLine(request, argc, argv);
  }
  if (request.action == Action::OpenFile &&
      !tallyo::platform::MakeFileSystem()->IsFile(request.file)) {
    tallyo::platform::UseParentConsole();
    std::cerr << "tallyo: " << request.file << ": no such file\n" << std::flush;
    return tallyo::kExitUsage;
  }

  // The application object sees the program's name and Qt's own options
  // only; the file to open is Tallyo's.
  std::vector<char*> toolkitArgv{argc > 0 ? argv[0] : const_cast<char*>("tallyo")};
  std::vector<std::string> toolkitOptions = request.toolkitOptions;
  for (std::string& option : toolkitOptions) {
    toolkitArgv.push_back(option.data());
  }
  int toolkitArgc = static_cast<int>(toolkitArgv.size());
  toolkitArgv.push_back(nullptr);
  tallyo::TallyoApplication application(toolkitArgc, toolkitArgv.data());
  tallyo::FileChooser::SetShortFormFinder(tallyo::platform::AnsiShortFormOf);
  try {
    const std::unique_ptr<tallyo::FileSystem> files = tallyo::platform::MakeFileSystem();
    const std::unique_ptr<tallyo::ProgramLauncher> launcher =
        tallyo::platform::MakeProgramLauncher();
    const tallyo::PathStyle style = tallyo::platform::OwnPathStyle();
    const std::string appDir = tallyo::AppDirOf(tallyo::platform::ExecutablePath(), style);
    const tallyo::ProgramPlace place{appDir, style,
                                     tallyo::ChooseWorkingFolder(appDir, tallyo::UserDataFolder())};
    tallyo::RunTallyo(application, *files, *launcher, place, request.file,
                      tallyo::platform::FolderOpenerProgram());
  } catch (const std::exception& error) {
    tallyo::ShowErrorBox(nullptr, error.what());
  }
  return 0;
}
