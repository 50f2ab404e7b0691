// View Source over CSV files that have sunk viewers before: one value of
// 50 MB and of 200 MB, ten records of ten million empty values, beside an
// ordinary list of 65,535 short records and one of 1,000 records of 50 long
// fields (about 60 MB). Each file is viewed by a process of its own, which
// opens the viewer offscreen, draws it and closes it; the bench reports the
// time that took and the process's peak resident memory, or how it ended
// when it did not.
//   viewer_bench [--keep DIR]   writes the files into DIR (default: a
//                               temporary folder, removed afterwards)
//   viewer_bench FILE           views FILE once and prints milliseconds
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QTableView>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "ui/record_viewer/RecordViewerWindow.h"
#include "ui/record_viewer/view_project_file.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

int ViewOnce(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const std::unique_ptr<tallyo::FileSystem> files = tallyo::platform::MakeFileSystem();
  tallyo::TProjectRow project;
  project[tallyo::colName] = "Bench";
  project[tallyo::colSource] = argv[1];
  project[tallyo::colDest] = std::string(argv[1]) + ".pdb";
  project[tallyo::colKind] = "1";
  const auto start = Clock::now();
  tallyo::RecordViewerWindow* window = tallyo::ViewProjectFile(
      *files, project, tallyo::ProjectFile::Source, tallyo::platform::OwnPathStyle(), nullptr);
  window->resize(1000, 700);
  // Drawn once, as the screen would draw it.
  const QImage picture = window->grab().toImage();
  QCoreApplication::processEvents();
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  std::printf("%.0f %d\n", ms, picture.isNull() ? 0 : 1);
  delete window;
  return 0;
}

void WriteRepeated(std::ofstream& out, char c, std::size_t count) {
  const std::string block(1 << 20, c);
  for (; count >= block.size(); count -= block.size()) {
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
  }
  out.write(block.data(), static_cast<std::streamsize>(count));
}

struct Case {
  const char* name;
  void (*write)(std::ofstream&);
};

const Case kCases[] = {
    {"one value of 50 MB",
     [](std::ofstream& out) {
       out << "Name\r\n";
       WriteRepeated(out, 'x', 50u << 20);
       out << "\r\n";
     }},
    {"one value of 200 MB",
     [](std::ofstream& out) {
       out << "Name\r\n";
       WriteRepeated(out, 'x', 200u << 20);
       out << "\r\n";
     }},
    {"10 records of 10 million empty values",
     [](std::ofstream& out) {
       out << "a\r\n";
       for (int r = 0; r < 10; ++r) {
         WriteRepeated(out, ',', 10'000'000);
         out << "\r\n";
       }
     }},
    {"65,535 records of 10 short fields",
     [](std::ofstream& out) {
       out << "Name,Price,Qty,Since,Note,A,B,C,D,E\r\n";
       for (int r = 0; r < 65535; ++r) {
         out << "Item " << r << ",1.5," << r % 100 << ",2024-01-02,note,a,b,c,d,e\r\n";
       }
     }},
    {"1,000 records of 50 fields of 1,200 bytes",
     [](std::ofstream& out) {
       for (int f = 0; f < 50; ++f) {
         out << (f == 0 ? "" : ",") << "F" << f;
       }
       out << "\r\n";
       const std::string value(1200, 'v');
       for (int r = 0; r < 1000; ++r) {
         for (int f = 0; f < 50; ++f) {
           out << (f == 0 ? "" : ",") << value;
         }
         out << "\r\n";
       }
     }},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--keep") != 0) {
    return ViewOnce(argc, argv);
  }
  const bool keep = argc == 3 && std::strcmp(argv[1], "--keep") == 0;
  const fs::path folder =
      keep ? fs::path(argv[2]) : fs::temp_directory_path() / "tallyo-viewer-bench";
  fs::create_directories(folder);
  std::printf("%-44s %10s %12s\n", "file", "ms", "peak RSS MB");
  int n = 0;
  for (const Case& c : kCases) {
    const fs::path file = folder / ("case" + std::to_string(++n) + ".csv");
    if (!fs::exists(file)) {
      std::ofstream out(file, std::ios::binary);
      c.write(out);
    }
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
      return 1;
    }
    const pid_t child = ::fork();
    if (child == 0) {
      ::dup2(pipeEnds[1], 1);
      ::close(pipeEnds[0]);
      const std::string path = file.string();
      ::execl("/proc/self/exe", argv[0], path.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(pipeEnds[1]);
    char text[64] = {};
    const ssize_t got = ::read(pipeEnds[0], text, sizeof text - 1);
    ::close(pipeEnds[0]);
    int status = 0;
    struct rusage usage {};
    ::wait4(child, &status, 0, &usage);
    const double peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    if (WIFSIGNALED(status)) {
      std::printf("%-44s %10s %12.0f  (ended by signal %d)\n", c.name, "-", peakMb,
                  WTERMSIG(status));
    } else {
      std::printf("%-44s %10s %12.0f\n", c.name,
                  got > 0 ? std::string(text, std::strcspn(text, " ")).c_str() : "-", peakMb);
    }
    std::fflush(stdout);
  }
  if (!keep) {
    fs::remove_all(folder);
  }
  return 0;
}
