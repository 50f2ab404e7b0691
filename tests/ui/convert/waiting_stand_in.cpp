// The Windows twin of the waiting-run tests' stand-in shell script: notes
// each start in a file, runs until the test releases it, then, as the
// convertor (first argument 1 or 2), writes the output it was asked for
// (third argument), and a log when the test has put a file "leave log" into
// its current directory. The two files it watches are named, one a line, in
// "waiting.txt" beside it.
#include <fstream>
#include <string>

#include "core/app_dir.h"
#include "platform/platform.h"
#include "platform/win32/windows_api.h"

namespace {

bool Exists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string ownDir =
      tallyo::AppDirOf(tallyo::platform::ExecutablePath(), tallyo::kWindowsPaths);
  std::ifstream names(tallyo::NameInDir(ownDir, tallyo::kWindowsPaths, "waiting.txt"));
  std::string startsFile;
  std::string releaseFile;
  if (!std::getline(names, startsFile) || !std::getline(names, releaseFile)) {
    return 3;
  }
  std::ofstream(startsFile, std::ios::binary | std::ios::app) << "started\n";
  while (!Exists(releaseFile)) {
    Sleep(10);
  }
  const std::string mode = argc > 1 ? argv[1] : "";
  if ((mode == "1" || mode == "2") && argc > 3) {
    std::ofstream(argv[3], std::ios::binary) << "done\n";
  }
  if (Exists("leave log")) {
    std::ofstream("jconv5.err", std::ios::binary) << "line 2: not a number\n";
  }
  return 0;
}
