// How much processor time Tallyo itself uses while a convertor runs for three
// seconds: the real wait of the convertor run, which sleeps in the event loop
// between looks at the process, beside the same wait done as a spinning loop
// that asks the process and processes events without pause.
//
// Run: build/default/bin/wait_bench   (offscreen unless QT_QPA_PLATFORM is set)
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/window_set.h"
#include "core/conversion.h"
#include "platform/platform.h"
#include "ui/qt_user_interface.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kConvertorSeconds = "3";

double ProcessorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The user port with the wait the system once had: no pause between looks.
class SpinningUserInterface : public tallyo::QtUserInterface {
 public:
  using QtUserInterface::QtUserInterface;
  void WaitForEvents(std::chrono::milliseconds) override { QCoreApplication::processEvents(); }
};

// The process layer as the spinning wait used it: each look at the program
// only asks and never waits, whatever the run offers to wait.
class AskingOnlyLauncher : public tallyo::ProgramLauncher {
 public:
  explicit AskingOnlyLauncher(tallyo::ProgramLauncher& real) : real_(real) {}
  std::unique_ptr<tallyo::RunningProgram> Start(const tallyo::Command& command) override {
    std::unique_ptr<tallyo::RunningProgram> program = real_.Start(command);
    if (!program) {
      return nullptr;
    }
    return std::make_unique<Asking>(std::move(program));
  }
  std::string StartFailure() const override { return real_.StartFailure(); }

 private:
  class Asking : public tallyo::RunningProgram {
   public:
    explicit Asking(std::unique_ptr<tallyo::RunningProgram> program)
        : program_(std::move(program)) {}
    bool WaitFor(std::chrono::milliseconds) override {
      return program_->WaitFor(std::chrono::milliseconds(0));
    }
    void Terminate() override { program_->Terminate(); }
    tallyo::ProgramEnd HowEnded() const override { return program_->HowEnded(); }

   private:
    std::unique_ptr<tallyo::RunningProgram> program_;
  };
  tallyo::ProgramLauncher& real_;
};

// A program directory with a convertor that only sleeps, and a source file.
struct Workplace {
  Workplace() {
    char pattern[] = "/tmp/tallyo-wait-XXXXXX";
    dir = mkdtemp(pattern);
    std::ofstream(dir / "gridz.tlp").flush();
    std::ofstream(dir / "source.csv") << "Name\r\nx\r\n";
    const fs::path convertor = dir / "jconv5.exe";
    std::ofstream(convertor) << "#!/bin/sh\nexec sleep " << kConvertorSeconds << "\n";
    fs::permissions(convertor, fs::perms::owner_all);
  }
  ~Workplace() {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  fs::path dir;
};

double realWaitPercent = 0;
double spinningWaitPercent = 0;

template <typename Ui, bool kSpinning>
void MeasureConvertorWait(benchmark::State& state, double& percentOut) {
  Workplace place;
  const std::unique_ptr<tallyo::FileSystem> files = tallyo::platform::MakeFileSystem();
  const std::unique_ptr<tallyo::ProgramLauncher> realLauncher =
      tallyo::platform::MakeProgramLauncher();
  AskingOnlyLauncher askingLauncher(*realLauncher);
  tallyo::ProgramLauncher* const launcher =
      kSpinning ? static_cast<tallyo::ProgramLauncher*>(&askingLauncher) : realLauncher.get();
  tallyo::WindowSet windows;
  Ui ui(windows);
  const tallyo::PathStyle style = tallyo::platform::OwnPathStyle();
  if (!windows.CreateAll(*files, *launcher, ui, {place.dir.string(), style, place.dir.string()})) {
    state.SkipWithError("the windows could not be created");
    return;
  }
  tallyo::Conversion conversion(*files, *launcher, ui,
                                {place.dir.string(), style, place.dir.string()});
  const std::string source = (place.dir / "source.csv").string();
  const std::string destination = (place.dir / "out" / "result.pdb").string();
  fs::create_directories(place.dir / "out");

  double processor = 0;
  double wall = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const double before = ProcessorSeconds();
    conversion.RunConvertor("1", source, destination, source + ".ifo", "Stock");
    processor += ProcessorSeconds() - before;
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  percentOut = 100.0 * processor / wall;
  state.counters["processor_s"] = processor;
  state.counters["wall_s"] = wall;
  state.counters["percent_of_one_core"] = percentOut;
}

void BM_ConvertorWait(benchmark::State& state) {
  MeasureConvertorWait<tallyo::QtUserInterface, false>(state, realWaitPercent);
}
void BM_ConvertorWaitSpinning(benchmark::State& state) {
  MeasureConvertorWait<SpinningUserInterface, true>(state, spinningWaitPercent);
}

BENCHMARK(BM_ConvertorWait)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ConvertorWaitSpinning)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (realWaitPercent > 0) {
    std::printf("real wait: %.3f%% of one core; spinning: %.1f%%; spinning uses %.0fx more\n",
                realWaitPercent, spinningWaitPercent, spinningWaitPercent / realWaitPercent);
  }
  return 0;
}
