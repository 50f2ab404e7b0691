// The project list file's load and save for 100,000 projects (about 10 MB),
// the comma-text codec alone: the file lives in memory. The floor is the
// least any load must do: read the same bytes and split them into lines.
// Start-up loads into a fresh table, so freeing what a load or the floor
// built is not timed; a save replaces the lists of the save before it, and
// that is timed. The program ends by printing load/floor and save/floor.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ports/file_system.h"
#include "core/ports/user_interface.h"
#include "core/project_list.h"
#include "core/project_table.h"

namespace {

using namespace tallyo;

constexpr int kProjects = 100000;
const std::string kFile = "/bench/gridz.tlp";

// One file in memory; a save writes the bytes over the old ones.
class MemoryFileSystem : public FileSystem {
 public:
  std::string contents;
  bool IsFile(const std::string&) override { return true; }
  bool IsDirectory(const std::string&) override { return false; }
  bool Exists(const std::string&) override { return true; }
  bool Copy(const std::string&, const std::string&) override { return false; }
  bool Remove(const std::string&) override { return false; }
  bool CreateDirectories(const std::string&) override { return false; }
  std::string ShortForm(const std::string& path) override { return path; }
  std::optional<std::string> ReadAll(const std::string&) override { return contents; }
  WriteResult ReplaceAtomically(const std::string&, std::string_view bytes) override {
    contents.assign(bytes);
    return WriteResult::Ok;
  }
};

class SilentUserInterface : public UserInterface {
 public:
  void ShowMessage(const std::string&) override {}
  void ShowResult(ResultType, const std::string&) override {}
  void ShowWarning(const std::string&) override {}
  void ShowProgress(ProgressPanel) override {}
  void HideProgress() override {}
  void ShowErrorReport(const std::string&) override {}
  void WaitForEvents(std::chrono::milliseconds) override {}
  void RepaintWithoutInput() override {}
  void DropPendingInput() override {}
};

// Projects of all three kinds as users write them: names with blanks,
// descriptions with commas and quotes now and then, paths with blanks.
std::vector<TProjectRow> MakeProjects() {
  std::vector<TProjectRow> projects;
  projects.reserve(kProjects);
  for (int i = 0; i < kProjects; ++i) {
    const std::string n = std::to_string(i);
    // Built by appending: g++ 12 warns falsely about a literal plus a string.
    const auto join = [&n](const char* before, const char* after = "") {
      std::string text(before);
      text.append(n).append(after);
      return text;
    };
    TProjectRow p;
    p[colName] = join(i % 3 == 0 ? "Stock " : "Shop");
    p[colDescription] =
        i % 5 == 0 ? join("Stock of shop ", ", \"north\" wing") : join("Monthly list ");
    switch (i % 3) {
      case 0:
        p[colSource] = join("C:\\data\\stock", ".csv");
        p[colDest] = join("C:\\palm\\stock", ".pdb");
        p[colPalmName] = join("StockDB");
        p[colKind] = "1";
        p[colConvertor] = "jconv5.exe";
        break;
      case 1:
        p[colSource] = join("C:\\My Palm\\addr", ".pdb");
        p[colDest] = join("C:\\out\\addr", ".csv");
        p[colPalmName] = "X";
        p[colKind] = "2";
        p[colConvertor] = "jconv5.exe";
        break;
      default:
        p[colSource] = join("in", ".txt");
        p[colDest] = join("D:\\Backup Files\\out", ".txt");
        p[colKind] = "3";
        p[colConvertor] = join("C:\\Tools\\run", ".bat");
        break;
    }
    projects.push_back(std::move(p));
  }
  return projects;
}

// The file that SaveProjectList writes for those projects.
const std::string& ListFile() {
  static const std::string bytes = [] {
    MemoryFileSystem files;
    SilentUserInterface ui;
    ProjectTable table;
    ProjectList list(files, ui, table, kFile);
    table.ReplaceProjects(MakeProjects());
    list.SaveProjectList();
    return files.contents;
  }();
  return bytes;
}

void SetBytes(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(ListFile().size()));
}

void BM_ReadAndSplitLines(benchmark::State& state) {
  MemoryFileSystem files;
  files.contents = ListFile();
  for (auto _ : state) {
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
    state.PauseTiming();
    lines = {};
    bytes.reset();
    state.ResumeTiming();
  }
  SetBytes(state);
}

void BM_LoadProjectList(benchmark::State& state) {
  MemoryFileSystem files;
  files.contents = ListFile();
  SilentUserInterface ui;
  for (auto _ : state) {
    state.PauseTiming();
    auto table = std::make_unique<ProjectTable>();
    auto list = std::make_unique<ProjectList>(files, ui, *table, kFile);
    state.ResumeTiming();
    list->LoadProjectList();
    benchmark::DoNotOptimize(table->RowCount());
    state.PauseTiming();
    list.reset();
    table.reset();
    state.ResumeTiming();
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
    list.SaveProjectList();
    benchmark::DoNotOptimize(files.contents.data());
  }
  if (files.contents != ListFile()) {
    state.SkipWithError("the saved file differs from the loaded one");
  }
  SetBytes(state);
}

BENCHMARK(BM_ReadAndSplitLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadProjectList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveProjectList)->Unit(benchmark::kMillisecond);

// Shows the runs as usual and keeps each benchmark's fastest time.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> fastest;
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) {
        continue;
      }
      auto [it, added] =
          fastest.emplace(run.run_name.function_name, std::numeric_limits<double>::max());
      it->second = std::min(it->second, run.GetAdjustedRealTime());
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  std::printf("list file: %d projects, %zu bytes\n", kProjects, ListFile().size());
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const auto floor = reporter.fastest.find("BM_ReadAndSplitLines");
  if (floor != reporter.fastest.end()) {
    for (const char* name : {"BM_LoadProjectList", "BM_SaveProjectList"}) {
      const auto it = reporter.fastest.find(name);
      if (it != reporter.fastest.end()) {
        std::printf("%s / floor: %.2f\n", name, it->second / floor->second);
      }
    }
  }
  return 0;
}
