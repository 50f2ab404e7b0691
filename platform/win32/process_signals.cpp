#include "platform/platform.h"

namespace tallyo::platform {

void IgnoreWriteSignals() {
  // Windows ends no process for a failed write: it reports the error.
}

}  // namespace tallyo::platform
