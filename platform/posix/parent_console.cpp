#include "platform/platform.h"

namespace tallyo::platform {

// A POSIX program always has the streams its parent gave it.
void UseParentConsole() {}

}  // namespace tallyo::platform
