// Tallyo: a project manager for conversions between CSV files and JFile
// databases. Without arguments it is the window program, which always ends
// with exit code 0; with arguments it lists or converts projects without any
// window (see --help).
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "app/run_command_line.h"
#include "app/run_tallyo.h"
#include "app/tallyo_application.h"
#include "app/working_folder.h"
#include "core/app_dir.h"
#include "core/command_line.h"
#include "core/program_place.h"
#include "platform/platform.h"
#include "ui/message_boxes.h"

int main(int argc, char** argv) {
  // Before anything can write: a save under a file-size limit must fail
  // with its message, not end the program half-way.
  tallyo::platform::IgnoreWriteSignals();
  const tallyo::CommandLineRequest request =
      tallyo::ParseCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
  if (request.action != tallyo::CommandLineRequest::Action::Window) {
    return tallyo::RunCommandLine(request, argc, argv);
  }

  tallyo::TallyoApplication application(argc, argv);
  try {
    const std::unique_ptr<tallyo::FileSystem> files = tallyo::platform::MakeFileSystem();
    const std::unique_ptr<tallyo::ProgramLauncher> launcher =
        tallyo::platform::MakeProgramLauncher();
    const tallyo::PathStyle style = tallyo::platform::OwnPathStyle();
    const std::string appDir = tallyo::AppDirOf(tallyo::platform::ExecutablePath(), style);
    const tallyo::ProgramPlace place{appDir, style,
                                     tallyo::ChooseWorkingFolder(appDir, tallyo::UserDataFolder())};
    tallyo::RunTallyo(application, *files, *launcher, place);
  } catch (const std::exception& error) {
    tallyo::ShowErrorBox(nullptr, error.what());
  }
  return 0;
}
