// Delete Current Project and New PDB to CSV Project with 100,000 projects,
// in the real main window (drawn offscreen) over a list file on disk, beside
// the least a save of that list can cost: writing the same bytes to a new
// file and syncing it. A command is timed until the window has caught up with
// it (its pending events processed); right after it the floor writes the
// bytes the command wrote, and each ratio is of such a pair. A second floor
// replaces a file of the same size with the same bytes the way every save
// does (a new file beside it, synced, renamed over it, the directory synced),
// which tells the file system's share from the program's. The add goes
// through its dialog, accepted as soon as it runs; the dialog alone, shown
// and accepted the same way, is timed as well.
//   commands_bench [--runs=N] [--projects=N]
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/window_set.h"
#include "bench/list/bench_projects.h"
#include "core/program_place.h"
#include "platform/platform.h"
#include "ui/comma1/TForm1.h"
#include "ui/dlgchoos1/TDlgNewPdbToCsv.h"
#include "ui/qt_user_interface.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using tallyo::bench::Ratios;
using tallyo::bench::Spread;
using tallyo::bench::SpreadOf;

template <typename Action>
double Milliseconds(Action action) {
  const auto start = Clock::now();
  action();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Lets the windows do what the last change left them to do.
void Settle() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes(static_cast<std::size_t>(fs::file_size(path)), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

// Writes the bytes to a new file in `dir` and syncs it: the floor of a save.
double WriteAndSync(const fs::path& dir, const std::string& bytes) {
  const fs::path path = dir / "floor.tmp";
  const double ms = Milliseconds([&] {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
      throw std::runtime_error("cannot create " + path.string());
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n <= 0) {
        throw std::runtime_error("cannot write " + path.string());
      }
      done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
      throw std::runtime_error("cannot sync " + path.string());
    }
  });
  fs::remove(path);
  return ms;
}

// Replaces a file beside the list with the bytes as a save replaces the list.
double ReplaceLikeASave(tallyo::FileSystem& files, const fs::path& dir, const std::string& bytes) {
  const fs::path path = dir / "floor.tlp";
  std::ofstream(path, std::ios::binary) << bytes;
  return Milliseconds([&] {
    if (files.ReplaceAtomically(path.string(), bytes) != tallyo::FileSystem::WriteResult::Ok) {
      throw std::runtime_error("cannot replace " + path.string());
    }
  });
}

// Shows `dialog` modally and accepts it as soon as its event loop runs.
void AcceptWhenShown(QDialog* dialog) {
  QTimer::singleShot(0, dialog, [dialog] { dialog->accept(); });
}

struct RemovedAtEnd {
  fs::path path;
  ~RemovedAtEnd() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

void Print(const char* what, const std::vector<double>& times, const std::vector<double>& floors,
           const std::vector<double>& replaces) {
  const Spread ratio = SpreadOf(Ratios(times, floors));
  const Spread toReplace = SpreadOf(Ratios(times, replaces));
  std::printf("  %-24s %8.2f %8.2f %8.2f   %5.2f %5.2f %5.2f   %5.2f %5.2f %5.2f\n", what,
              SpreadOf(times).median, SpreadOf(floors).median, SpreadOf(replaces).median, ratio.min,
              ratio.median, ratio.max, toReplace.min, toReplace.median, toReplace.max);
}

int Measure(int argc, char** argv) {
  int runs = 15;
  int projects = 100000;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--runs=", 0) == 0) {
      runs = std::stoi(arg.substr(7));
    } else if (arg.rfind("--projects=", 0) == 0) {
      projects = std::stoi(arg.substr(11));
    } else if (arg.rfind("-", 0) == 0) {
      throw std::runtime_error("usage: commands_bench [--runs=N] [--projects=N]");
    }
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication application(argc, argv);
  QApplication::setApplicationName("Tallyo");

  std::string pattern = (fs::temp_directory_path() / "tallyo-commands-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make a temporary directory");
  }
  const fs::path dir = pattern;
  const RemovedAtEnd removed{dir};
  const fs::path list = dir / "gridz.tlp";
  std::ofstream(list, std::ios::binary) << tallyo::bench::ListFileBytes(projects);

  const auto files = tallyo::platform::MakeFileSystem();
  const auto launcher = tallyo::platform::MakeProgramLauncher();
  tallyo::WindowSet windows;
  tallyo::QtUserInterface ui(windows);
  const tallyo::ProgramPlace place{dir.string(), tallyo::platform::OwnPathStyle(), dir.string()};
  if (!windows.CreateAll(*files, *launcher, ui, place)) {
    throw std::runtime_error("the windows could not be created");
  }
  tallyo::TForm1* form = windows.Form1;
  form->show();
  Settle();
  if (form->Table().ProjectCount() != projects) {
    throw std::runtime_error("the list did not load");
  }

  std::vector<double> deletes, deleteFloors, deleteReplaces, adds, addFloors, addReplaces, dialogs;
  QDialog* dialog = windows.DlgNewPdbToCsv;
  for (int run = 0; run < runs; ++run) {
    // A project in the middle, as the user would click it.
    form->Table().ClickRow(projects / 2);
    Settle();
    deletes.push_back(Milliseconds([&] {
      form->DeleteCurrentProject();
      Settle();
    }));
    const std::string deleted = ReadFile(list);
    deleteFloors.push_back(WriteAndSync(dir, deleted));
    deleteReplaces.push_back(ReplaceLikeASave(*files, dir, deleted));

    AcceptWhenShown(dialog);
    adds.push_back(Milliseconds([&] {
      form->AddPdbToCsvProject();
      Settle();
    }));
    const std::string added = ReadFile(list);
    addFloors.push_back(WriteAndSync(dir, added));
    addReplaces.push_back(ReplaceLikeASave(*files, dir, added));

    AcceptWhenShown(dialog);
    dialogs.push_back(Milliseconds([&] {
      dialog->exec();
      Settle();
    }));
  }
  if (form->Table().ProjectCount() != projects) {
    throw std::runtime_error("the adds and deletes did not balance");
  }

  std::printf("%d projects (%ju bytes), %d runs; median ms, ratios min/median/max\n", projects,
              static_cast<std::uintmax_t>(fs::file_size(list)), runs);
  std::printf("  %-24s %8s %8s %8s   %-17s   %-17s\n", "", "command", "floor", "replace",
              "to the floor", "to the replace");
  Print("Delete Current Project", deletes, deleteFloors, deleteReplaces);
  Print("New PDB to CSV Project", adds, addFloors, addReplaces);
  std::printf("  %-24s %8.2f\n", "the dialog alone", SpreadOf(dialogs).median);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Measure(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "commands_bench: %s\n", error.what());
    return 1;
  }
}
