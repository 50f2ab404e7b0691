// Start-up of the real tallyo, from the moment it is started to its main
// window mapped on the display, with lists of 0, 10,000, 100,000 and
// 1,000,000 projects, beside empty_window (an empty QMainWindow built with the
// same flags) and beside empty_window --text (the same window with one line
// of text: an empty window never loads a font, which any window with words
// on it must). All run on a virtual display (Xvfb) of this program's own,
// which reports the map. The programs take turns, so each ratio is of runs
// side by side; it prints the least, the middle and the greatest to the empty
// window, and the middle to the window with text.
// It also takes tallyo's peak resident memory when its window is mapped, and
// what each project adds to it over the empty list.
//   startup_bench [--runs=N] [--projects=0,10000,100000,1000000]
// Needs Xvfb on the PATH; tallyo and empty_window lie beside this program.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/list/bench_projects.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using tallyo::bench::Ratios;
using tallyo::bench::Spread;
using tallyo::bench::SpreadOf;

constexpr auto kLongestStart = std::chrono::seconds(120);

[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error(what);
}

fs::path OwnDirectory() {
  return fs::read_symlink("/proc/self/exe").parent_path();
}

// Starts a program with the given environment; its output goes nowhere
// unless `keepOutput`.
pid_t Spawn(const std::vector<std::string>& args, char** env, bool keepOutput = false) {
  std::vector<char*> argv;
  for (const std::string& arg : args) {
    argv.push_back(const_cast<char*>(arg.c_str()));
  }
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!keepOutput) {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), env);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    Fail("cannot start " + args[0] + ": " + std::strerror(error));
  }
  return pid;
}

void Reap(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

// A virtual display for the length of the run.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
      Fail("pipe");
    }
    ::fcntl(fds[1], F_SETFD, 0);  // Xvfb writes the display number here
    pid_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24",
                  "-nolisten", "tcp"},
                 environ);
    ::close(fds[1]);
    std::string number;
    for (;;) {
      pollfd p{fds[0], POLLIN, 0};
      if (::poll(&p, 1, 20000) <= 0) {
        Fail("Xvfb did not start");
      }
      char c;
      if (::read(fds[0], &c, 1) != 1) {
        Fail("Xvfb did not start");
      }
      if (c == '\n') {
        break;
      }
      number += c;
    }
    ::close(fds[0]);
    name_ = ":" + number;
    connection_ = xcb_connect(name_.c_str(), nullptr);
    if (xcb_connection_has_error(connection_)) {
      Fail("cannot connect to " + name_);
    }
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    // Every top-level window's creation and map is reported to us.
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_generic_error_t* error = xcb_request_check(
        connection_,
        xcb_change_window_attributes_checked(connection_, root_, XCB_CW_EVENT_MASK, &mask));
    if (error != nullptr) {
      std::free(error);
      Fail("cannot watch the root window");
    }
  }
  ~VirtualDisplay() {
    xcb_disconnect(connection_);
    ::kill(pid_, SIGTERM);
    Reap(pid_);
  }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  const std::string& Name() const { return name_; }

  // Forgets every event so far.
  void Drain() {
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
      std::free(event);
    }
  }

  // Waits until a top-level window is mapped (true) or `ended` says to stop.
  template <typename Ended>
  bool WaitForMap(Ended ended) {
    for (;;) {
      while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        bool mapped = false;
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
          const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
          mapped = map->override_redirect == 0;
        }
        std::free(event);
        if (mapped) {
          return true;
        }
      }
      if (xcb_connection_has_error(connection_)) {
        Fail("lost the display");
      }
      if (ended()) {
        return false;
      }
      pollfd p{xcb_get_file_descriptor(connection_), POLLIN, 0};
      ::poll(&p, 1, 100);
    }
  }

 private:
  pid_t pid_ = -1;
  std::string name_;
  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = 0;
};

// The environment of the programs measured: this one's, on the virtual display.
class ChildEnvironment {
 public:
  explicit ChildEnvironment(const std::string& display) {
    for (char** e = environ; *e != nullptr; ++e) {
      if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0) {
        texts_.emplace_back(*e);
      }
    }
    texts_.push_back("DISPLAY=" + display);
    texts_.push_back("QT_QPA_PLATFORM=xcb");
    for (std::string& text : texts_) {
      pointers_.push_back(text.data());
    }
    pointers_.push_back(nullptr);
  }
  char** Get() { return pointers_.data(); }

 private:
  std::vector<std::string> texts_;
  std::vector<char*> pointers_;
};

// Peak resident memory of a running process, in KiB.
long PeakKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) {
      return std::strtol(line.c_str() + 6, nullptr, 10);
    }
  }
  return 0;
}

struct Run {
  double milliseconds;
  long peakKiB;
};

// Starts the program and stops it once its first window is mapped.
Run StartUntilShown(VirtualDisplay& display, char** env, const fs::path& program,
                    const std::vector<std::string>& args = {}) {
  std::vector<std::string> command{program.string()};
  command.insert(command.end(), args.begin(), args.end());
  display.Drain();
  const auto start = Clock::now();
  const pid_t pid = Spawn(command, env);
  bool gone = false;
  const bool mapped = display.WaitForMap([&] {
    int status = 0;
    gone = ::waitpid(pid, &status, WNOHANG) == pid;
    return gone || Clock::now() - start > kLongestStart;
  });
  const auto shown = Clock::now();
  if (!mapped) {
    if (!gone) {
      ::kill(pid, SIGKILL);
      Reap(pid);
    }
    Fail(program.string() + " showed no window");
  }
  const long peak = PeakKiB(pid);
  ::kill(pid, SIGKILL);
  Reap(pid);
  return {std::chrono::duration<double, std::milli>(shown - start).count(), peak};
}

std::vector<int> ParseSizes(const std::string& text) {
  std::vector<int> sizes;
  std::stringstream in(text);
  for (std::string item; std::getline(in, item, ',');) {
    sizes.push_back(std::stoi(item));
  }
  return sizes;
}

double Median(const std::vector<double>& values) {
  return SpreadOf(values).median;
}

// Removes a directory and all it holds on the way out.
struct RemovedAtEnd {
  fs::path path;
  ~RemovedAtEnd() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

int Measure(int argc, char** argv) {
  int runs = 8;
  std::vector<int> sizes{0, 10000, 100000, 1000000};
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--runs=", 0) == 0) {
      runs = std::stoi(arg.substr(7));
    } else if (arg.rfind("--projects=", 0) == 0) {
      sizes = ParseSizes(arg.substr(11));
    } else {
      Fail("usage: startup_bench [--runs=N] [--projects=0,10000,...]");
    }
  }
  const fs::path here = OwnDirectory();
  const fs::path tallyo = here / "tallyo";
  const fs::path empty = here / "empty_window";
  for (const fs::path& program : {tallyo, empty}) {
    if (!fs::exists(program)) {
      Fail(program.string() + " is missing: build it first");
    }
  }

  // A directory of its own for each list: tallyo keeps its list beside itself.
  std::string pattern = (fs::temp_directory_path() / "tallyo-startup-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    Fail("cannot make a temporary directory");
  }
  const fs::path work = pattern;
  const RemovedAtEnd removed{work};
  std::map<int, fs::path> programs;
  for (const int size : sizes) {
    const fs::path dir = work / std::to_string(size);
    fs::create_directory(dir);
    fs::copy_file(tallyo, dir / "tallyo");
    std::ofstream(dir / "gridz.tlp", std::ios::binary) << tallyo::bench::ListFileBytes(size);
    programs[size] = dir / "tallyo";
  }

  VirtualDisplay display;
  ChildEnvironment env(display.Name());
  std::printf("start-up to the main window mapped on %s, %d runs each (ms)\n",
              display.Name().c_str(), runs);
  std::printf("%10s %8s %8s %8s   %-20s %8s %10s\n", "projects", "empty", "text", "tallyo",
              "to empty min/med/max", "to text", "peak MiB");
  std::map<int, double> peakMiB;
  std::vector<double> emptyPeaks;
  const std::vector<std::string> withText{"--text"};
  for (const int size : sizes) {
    // One run of each first, so that all find their files in the cache.
    StartUntilShown(display, env.Get(), empty);
    StartUntilShown(display, env.Get(), empty, withText);
    StartUntilShown(display, env.Get(), programs[size]);
    std::vector<double> emptyTimes, textTimes, tallyoTimes, peaks;
    for (int run = 0; run < runs; ++run) {
      // Each takes the first turn every third time.
      for (int turn = 0; turn < 3; ++turn) {
        switch ((run + turn) % 3) {
          case 0: {
            const Run r = StartUntilShown(display, env.Get(), empty);
            emptyTimes.push_back(r.milliseconds);
            emptyPeaks.push_back(static_cast<double>(r.peakKiB) / 1024);
            break;
          }
          case 1:
            textTimes.push_back(StartUntilShown(display, env.Get(), empty, withText).milliseconds);
            break;
          default: {
            const Run r = StartUntilShown(display, env.Get(), programs[size]);
            tallyoTimes.push_back(r.milliseconds);
            peaks.push_back(static_cast<double>(r.peakKiB) / 1024);
            break;
          }
        }
      }
    }
    const Spread ratio = SpreadOf(Ratios(tallyoTimes, emptyTimes));
    const Spread toText = SpreadOf(Ratios(tallyoTimes, textTimes));
    peakMiB[size] = Median(peaks);
    std::printf("%10d %8.1f %8.1f %8.1f   %5.2f %5.2f %6.2f %8.2f %10.1f\n", size,
                Median(emptyTimes), Median(textTimes), Median(tallyoTimes), ratio.min, ratio.median,
                ratio.max, toText.median, peakMiB[size]);
    std::fflush(stdout);
  }
  std::printf("empty_window peak: %.1f MiB\n", Median(emptyPeaks));
  if (peakMiB.count(0) > 0) {
    std::printf("memory per project (peak over the empty list's, median peaks):\n");
    for (const auto& [size, peak] : peakMiB) {
      if (size > 0) {
        std::printf("%10d projects: %6.0f bytes a project (%.0f counting all of the peak)\n", size,
                    (peak - peakMiB[0]) * 1024 * 1024 / size, peak * 1024 * 1024 / size);
      }
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Measure(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "startup_bench: %s\n", error.what());
    return 1;
  }
}
