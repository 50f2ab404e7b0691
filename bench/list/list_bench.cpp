// The project list file's load and save for 100,000 projects (about 10 MB),
// the comma-text codec alone: the file lives in memory. The floor is the
// least any load must do: read the same bytes and split them into lines.
// Start-up loads into a fresh table, so freeing what a load or the floor
// built is not timed; a save replaces the lists of the save before it, and
// that is timed. The program ends with load/floor and save/floor of runs
// side by side: the least, the middle and the greatest ratio.
//   list_bench [--rounds=N] [Google Benchmark flags]
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bench/list/bench_projects.h"
#include "core/project_list.h"
#include "core/project_table.h"

namespace {

using namespace tallyo;
using tallyo::bench::MemoryFileSystem;
using tallyo::bench::SilentUserInterface;
using Clock = std::chrono::steady_clock;

constexpr int kProjects = 100000;
const std::string kFile = "/bench/gridz.tlp";

// The file that SaveProjectList writes for kProjects projects.
const std::string& ListFile() {
  static const std::string bytes = tallyo::bench::ListFileBytes(kProjects);
  return bytes;
}

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Reads the file's bytes and splits them into lines; the seconds it took.
double ReadAndSplitOnce(MemoryFileSystem& files) {
  const auto start = Clock::now();
  std::optional<std::string> bytes = files.ReadAll(kFile);
  std::vector<std::string> lines;
  const char* p = bytes->data();
  const char* const end = p + bytes->size();
  while (p != end) {
    const void* found = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
    const char* lf = found == nullptr ? end : static_cast<const char*>(found);
    const char* stop = lf != p && lf[-1] == '\r' ? lf - 1 : lf;
    lines.emplace_back(p, stop);
    p = lf == end ? end : lf + 1;
  }
  benchmark::DoNotOptimize(lines.data());
  return SecondsSince(start);
}

// Loads the file into a fresh table; the seconds it took.
double LoadOnce(MemoryFileSystem& files, SilentUserInterface& ui) {
  auto table = std::make_unique<ProjectTable>();
  auto list = std::make_unique<ProjectList>(files, ui, *table, kFile);
  const auto start = Clock::now();
  list->LoadProjectList();
  benchmark::DoNotOptimize(table->RowCount());
  return SecondsSince(start);
}

// Saves the list; the seconds it took.
double SaveOnce(ProjectList& list, MemoryFileSystem& files) {
  const auto start = Clock::now();
  list.SaveProjectList();
  benchmark::DoNotOptimize(files.contents.data());
  return SecondsSince(start);
}

void SetBytes(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(ListFile().size()));
}

void BM_ReadAndSplitLines(benchmark::State& state) {
  MemoryFileSystem files;
  files.contents = ListFile();
  for (auto _ : state) {
    state.SetIterationTime(ReadAndSplitOnce(files));
  }
  SetBytes(state);
}

void BM_LoadProjectList(benchmark::State& state) {
  MemoryFileSystem files;
  files.contents = ListFile();
  SilentUserInterface ui;
  for (auto _ : state) {
    state.SetIterationTime(LoadOnce(files, ui));
  }
  SetBytes(state);
}

void BM_SaveProjectList(benchmark::State& state) {
  MemoryFileSystem files;
  files.contents = ListFile();
  SilentUserInterface ui;
  ProjectTable table;
  ProjectList list(files, ui, table, kFile);
  list.LoadProjectList();
  for (auto _ : state) {
    state.SetIterationTime(SaveOnce(list, files));
  }
  if (files.contents != ListFile()) {
    state.SkipWithError("the saved file differs from the loaded one");
  }
  SetBytes(state);
}

BENCHMARK(BM_ReadAndSplitLines)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_LoadProjectList)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_SaveProjectList)->Unit(benchmark::kMillisecond)->UseManualTime();

// The floor, a load and a save, one right after the other in an order that
// turns each round, so that each ratio is of runs under the same load of the
// machine; prints the least, the middle and the greatest of them.
void PrintRatios(int rounds) {
  MemoryFileSystem files;
  files.contents = ListFile();
  SilentUserInterface ui;
  ProjectTable table;
  ProjectList list(files, ui, table, kFile);
  list.LoadProjectList();
  std::vector<double> floors, loads, saves;
  for (int round = 0; round < rounds; ++round) {
    for (int turn = 0; turn < 3; ++turn) {
      switch ((round + turn) % 3) {
        case 0:
          floors.push_back(ReadAndSplitOnce(files));
          break;
        case 1:
          loads.push_back(LoadOnce(files, ui));
          break;
        default:
          saves.push_back(SaveOnce(list, files));
          break;
      }
    }
  }
  std::printf("side by side, %d rounds; ratio to the floor:   min  median    max\n", rounds);
  const std::pair<const char*, const std::vector<double>*> rows[] = {{"load", &loads},
                                                                     {"save", &saves}};
  for (const auto& [name, times] : rows) {
    const tallyo::bench::Spread s = tallyo::bench::SpreadOf(tallyo::bench::Ratios(*times, floors));
    std::printf("  %-40s %5.2f %7.2f %6.2f\n", name, s.min, s.median, s.max);
  }
  const tallyo::bench::Spread floor = tallyo::bench::SpreadOf(floors);
  std::printf("  floor (ms)                               %5.2f %7.2f %6.2f\n", floor.min * 1e3,
              floor.median * 1e3, floor.max * 1e3);
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 20;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--rounds=", 9) == 0) {
      rounds = std::atoi(argv[i] + 9);
    } else {
      args.push_back(argv[i]);
    }
  }
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) {
    return 1;
  }
  std::printf("list file: %d projects, %zu bytes\n", kProjects, ListFile().size());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintRatios(rounds);
  return 0;
}
