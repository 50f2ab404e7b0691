#include <signal.h>

#include "platform/platform.h"

namespace tallyo::platform {

void IgnoreWriteSignals() {
  // By default a write past the file-size limit (SIGXFSZ) or into a pipe
  // nobody reads (SIGPIPE) ends the process on the spot, mid-save. Ignored,
  // the write fails with an error instead, which the save reports and
  // cleans up after. Started programs get the default actions back.
  ::signal(SIGXFSZ, SIG_IGN);
  ::signal(SIGPIPE, SIG_IGN);
}

}  // namespace tallyo::platform
