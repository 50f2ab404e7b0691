/*
 * Splits and joins paths purely as text, with the given PathStyle deciding which characters end a
 * directory.
 */
#include "core/app_dir.h"

namespace tallyo {

namespace {
bool EndsDirectory(char c, PathStyle style) {
  return c == style.separator || (style.driveColon && c == ':');
}
}  // namespace

std::string AppDirOf(std::string_view executablePath, PathStyle style) {
  // Position of the last separator (or drive colon), counting from 1; 0 when none.
  std::size_t cut = 0;
  for (std::size_t i = executablePath.size(); i > 0; --i) {
    if (EndsDirectory(executablePath[i - 1], style)) {
      cut = i;
      break;
    }
  }
  // A root keeps its separator: "/tallyo" has cut 1, while "/opt/t/tallyo" goes from 7 to 6.
  if (cut > 1 && executablePath[cut - 1] == style.separator &&
      !EndsDirectory(executablePath[cut - 2], style)) {
    --cut;
  }
  // A bare file name leaves cut at 0 and gives an empty string.
  return std::string(executablePath.substr(0, cut));
}

std::string NameInDir(const std::string& dir, PathStyle style, std::string_view name) {
  std::string result = dir;
  result += style.separator;
  result += name;
  return result;
}

}  // namespace tallyo
