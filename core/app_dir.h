#pragma once

#include <string>
#include <string_view>

#include "core/path_style.h"

namespace tallyo {

// The directory of an executable from its full path: the trailing separator
// is dropped, except directly after a drive's colon or after another
// separator. "C:\Tools\prog.exe" gives "C:\Tools", "C:\prog.exe" gives "C:\",
// "/opt/t/tallyo" gives "/opt/t", "/tallyo" gives "/".
std::string AppDirOf(std::string_view executablePath, PathStyle style);

// A name in the program's own directory: the directory, a separator, the
// name; a root directory keeps its own separator too ("C:\\gridz.tlp").
std::string NameInDir(const std::string& dir, PathStyle style, std::string_view name);

}  // namespace tallyo
