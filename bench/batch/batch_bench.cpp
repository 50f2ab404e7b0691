// What Convert All costs per project beyond starting the convertor: 1,000
// small CSV to PDB projects run through the batch with a stand-in convertor
// that exits at once, once under the window program's user port (offscreen)
// and once under the console port of --convert, beside the same stand-in
// started 1,000 times from a shell loop.
//
// Run: build/default/bin/batch_bench   (offscreen unless QT_QPA_PLATFORM is set)
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/window_set.h"
#include "core/batch.h"
#include "core/console_user_interface.h"
#include "platform/platform.h"
#include "ui/qt_user_interface.h"

// POSIX has the program declare this itself; it is handed to posix_spawn below so that the shell
// runs with this process's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kProjects = 1000;

// A program directory with the stand-in convertor, and one small source
// file with its field description per project.
struct Workplace {
  Workplace() {
    char pattern[] = "/tmp/tallyo-batch-XXXXXX";
    // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array and
    // not a string literal.
    dir = mkdtemp(pattern);
    const fs::path convertor = dir / "jconv5.exe";
    // The unnamed stream closes at the end of the statement. The script must be complete and no
    // longer open for writing when it is started, since Linux refuses to execute a file that a
    // process still has open for writing.
    std::ofstream(convertor) << "#!/bin/sh\nexit 0\n";
    fs::permissions(convertor, fs::perms::owner_all);
    fs::create_directories(dir / "data");
    fs::create_directories(dir / "out");
    for (int i = 0; i < kProjects; ++i) {
      const std::string name = "p" + std::to_string(i);
      std::ofstream(dir / "data" / (name + ".csv")) << "Name\r\nx\r\n";
      std::ofstream(dir / "data" / (name + ".ifo")) << "Name,string\n";
      // The convertor is given by its bare name; RunBatch passes `dir`, where the script lies, as
      // the program's directory. No cell names the .ifo file, which shares the folder and base
      // name of its CSV.
      projects.push_back({name, "", (dir / "data" / (name + ".csv")).string(),
                          (dir / "out" / (name + ".pdb")).string(), name, "1", "jconv5.exe"});
    }
  }
  ~Workplace() {
    // The overload with an error code keeps a failed removal from throwing out of the destructor,
    // which would end the program.
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  fs::path dir;
  std::vector<tallyo::TProjectRow> projects;
};

// Discards what it is given.
class NullBuffer : public std::streambuf {
 protected:
  // No buffer is ever set, so each character arrives here. Returning it reports success; returning
  // end-of-file would put the stream into its failed state.
  int overflow(int c) override { return c; }
};

void Report(benchmark::State& state, double seconds) {
  // The seconds cover one pass over all projects, so this relies on the single iteration each
  // benchmark is registered with: 2.5 s for 1,000 projects gives 2.5 ms.
  state.counters["ms_per_project"] = 1000.0 * seconds / kProjects;
}

void RunBatch(benchmark::State& state, tallyo::UserInterface& ui, const Workplace& place) {
  // Both benchmarks of the batch come through here and differ only in `ui`. The file system and
  // launcher are declared before the conversion that is given them, so they are destroyed after
  // it.
  const std::unique_ptr<tallyo::FileSystem> files = tallyo::platform::MakeFileSystem();
  const std::unique_ptr<tallyo::ProgramLauncher> launcher = tallyo::platform::MakeProgramLauncher();
  tallyo::Conversion conversion(
      *files, *launcher, ui,
      {place.dir.string(), tallyo::platform::OwnPathStyle(), place.dir.string()});
  tallyo::BatchConversion batch(conversion);
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const std::vector<tallyo::ProjectOutcome> outcomes = batch.Run(place.projects);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Only the number of outcomes is compared, after the clock has been read.
    if (outcomes.size() != place.projects.size()) {
      state.SkipWithError("the batch did not run every project");
    }
  }
  Report(state, seconds);
}

void BM_BatchInTheWindowProgram(benchmark::State& state) {
  Workplace place;
  const std::unique_ptr<tallyo::FileSystem> files = tallyo::platform::MakeFileSystem();
  const std::unique_ptr<tallyo::ProgramLauncher> launcher = tallyo::platform::MakeProgramLauncher();
  // An empty project list is in place before the windows load it; the batch gets its projects
  // straight from `place`.
  std::ofstream(place.dir / "gridz.tlp").flush();
  tallyo::WindowSet windows;
  // The port is built on the still empty window set, because CreateAll needs the port in turn.
  tallyo::QtUserInterface ui(windows);
  if (!windows.CreateAll(
          *files, *launcher, ui,
          {place.dir.string(), tallyo::platform::OwnPathStyle(), place.dir.string()})) {
    state.SkipWithError("the windows could not be created");
    return;
  }
  RunBatch(state, ui, place);
}

void BM_BatchOnTheConsole(benchmark::State& state) {
  Workplace place;
  NullBuffer discard;
  std::ostream out(&discard);
  tallyo::ConsoleUserInterface ui(out);
  RunBatch(state, ui, place);
}

void BM_StandInFromAShellLoop(benchmark::State& state) {
  Workplace place;
  const std::string convertor = (place.dir / "jconv5.exe").string();
  // With `sh -c`, the first argument after the script becomes $0. The convertor's path travels
  // that way and needs no quoting inside the loop's text.
  const std::string loop = "i=0; while [ $i -lt " + std::to_string(kProjects) +
                           " ]; do \"$0\" 1 in out name ifo; i=$((i+1)); done";
  double seconds = 0;
  for (auto _ : state) {
    char* argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"),
                    const_cast<char*>(loop.c_str()), const_cast<char*>(convertor.c_str()), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int status = 0;
    // posix_spawn returns an error number instead of setting errno. The order matters: waitpid
    // runs only once there is a child, and `status` is read only once waitpid has filled it.
    if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, argv, environ) != 0 ||
        waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the shell loop failed");
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  Report(state, seconds);
}

// One iteration already runs 1,000 projects. Wall time is used because the work of child processes
// does not show in this process's own CPU time.
BENCHMARK(BM_BatchInTheWindowProgram)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BatchOnTheConsole)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StandInFromAShellLoop)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // The platform must be chosen before QApplication is constructed, which is when Qt loads its
  // platform plugin.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  // Qt takes the arguments it knows out of argc and argv, and the benchmark library then parses
  // the rest.
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
