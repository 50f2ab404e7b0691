// jconv5.exe: converts CSV files to JFile databases for Palm handhelds and back.
#include <ctime>
#include <iostream>
#include <string>
#include <vector>

#include "convertor.h"
#include "file_io.h"

#ifdef _WIN32
#include <windows.h>

// shellapi.h needs the types of windows.h.
#include <shellapi.h>

#include <io.h>
#include <csignal>
#include <cwchar>

namespace {

// A console interrupt ends the program; the temporary outputs go first.
extern "C" void RemovePartFileAndEnd(int signal) {
  for (std::size_t slot = 0; slot < tallyo::jconv5::kPartFileSlots; ++slot) {
    if (const wchar_t* part = tallyo::jconv5::PartFileBeingWritten(slot)) {
      _wunlink(part);
    }
  }
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void HandleSignals() {
  for (int signal : {SIGINT, SIGTERM, SIGBREAK}) {
    std::signal(signal, RemovePartFileAndEnd);
  }
}

}  // namespace

// The arguments as UTF-8, whatever the ANSI code page is.
static std::vector<std::string> Arguments(int, char**) {
  std::vector<std::string> args;
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) {
    return args;
  }
  for (int i = 1; i < count; ++i) {
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
    std::string arg(bytes > 0 ? bytes - 1 : 0, '\0');
    if (bytes > 1) {
      WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, arg.data(), bytes, nullptr, nullptr);
    }
    args.push_back(arg);
  }
  LocalFree(wide);
  return args;
}
#else
#include <signal.h>
#include <unistd.h>

namespace {

// A signal that ends the program removes the temporary outputs first, then
// ends the program as the signal would have.
extern "C" void RemovePartFileAndEnd(int signal) {
  for (std::size_t slot = 0; slot < tallyo::jconv5::kPartFileSlots; ++slot) {
    if (const char* part = tallyo::jconv5::PartFileBeingWritten(slot)) {
      unlink(part);
    }
  }
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  raise(signal);
}

void HandleSignals() {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  // A file-size limit or a closed pipe make the write fail instead of ending
  // the program, so that the failure is logged and cleaned up.
  action.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &action, nullptr);
  sigaction(SIGPIPE, &action, nullptr);
  action.sa_handler = RemovePartFileAndEnd;
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    struct sigaction old {};
    // A signal the caller chose to ignore (nohup) stays ignored.
    if (sigaction(signal, nullptr, &old) == 0 && old.sa_handler != SIG_IGN) {
      sigaction(signal, &action, nullptr);
    }
  }
}

}  // namespace

static std::vector<std::string> Arguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}
#endif

int main(int argc, char** argv) {
  HandleSignals();
  return tallyo::jconv5::RunConvertor(Arguments(argc, argv), {}, std::time(nullptr), std::cout,
                                      std::cerr);
}
