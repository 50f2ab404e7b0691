#pragma once

// The temporary folder of a test, on either platform: TempDir with Path(),
// `dir / name`, Write, MakeDir and Names, and ReadFileText.
#ifdef _WIN32
#include "support/win32_temp_dir.h"
#else
#include "support/posix_temp_dir.h"
#endif
