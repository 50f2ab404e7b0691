#pragma once

#include <string>

#include "platform/win32/windows_api.h"

namespace tallyo::platform {

// The system's own text for an error code, without the line break and full
// stop it ends in; "error N" when the system has none.
std::string SystemMessage(DWORD error);

}  // namespace tallyo::platform
