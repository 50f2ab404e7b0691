#include <signal.h>

#include <csignal>

#include "platform/platform.h"
#include "platform/posix/run_processes.h"

namespace tallyo::platform {

namespace {

volatile std::sig_atomic_t interrupted = 0;

// The first interrupt is noted for the run to stop itself; a second one
// ends the process the way an interrupt always does, with the programs it
// started.
extern "C" void NoteInterrupt(int signal) {
  if (interrupted != 0) {
    EndAllRuns();
    ::signal(signal, SIG_DFL);
    ::raise(signal);
    return;
  }
  interrupted = 1;
}

}  // namespace

void NoteInterrupts() {
  struct sigaction action {};
  action.sa_handler = NoteInterrupt;
  sigemptyset(&action.sa_mask);
  // Calls the signal breaks off are started again; a wait that is cut short
  // looks at the note when it goes on.
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    ::sigaction(signal, &action, nullptr);
  }
}

bool Interrupted() {
  return interrupted != 0;
}

}  // namespace tallyo::platform
