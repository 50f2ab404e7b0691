#include "core/paths.h"

#include "core/errors.h"

namespace tallyo {

namespace {

bool IsDirectoryReference(std::string_view component) {
  return component == "." || component == "..";
}

void RefuseLongPath(std::string_view path, PathStyle style) {
  if (path.size() > style.maxPathBytes) {
    throw PathTooLongError(std::string(path));
  }
}

}  // namespace

PathParts CutPath(std::string_view path, PathStyle style) {
  PathParts parts;
  if (style.driveColon && path.size() >= 2 && path[1] == ':') {
    parts.drive = path.substr(0, 2);
    path.remove_prefix(2);
  }

  std::size_t componentStart = 0;
  for (std::size_t i = path.size(); i > 0; --i) {
    if (style.IsSeparator(path[i - 1])) {
      componentStart = i;
      break;
    }
  }
  std::string_view directory = path.substr(0, componentStart);
  std::string_view component = path.substr(componentStart);

  // "." and ".." name directories, not files.
  if (IsDirectoryReference(component)) {
    parts.directory = path;
    return parts;
  }

  std::string_view extension;
  const std::size_t dot = component.rfind('.');
  if (dot != std::string_view::npos) {
    extension = component.substr(dot);
    component = component.substr(0, dot);
  }
  // "..." or "..x": what is left once the extension is off is a directory
  // reference, so it joins the directory and the base name stays empty.
  if (IsDirectoryReference(component)) {
    directory = path.substr(0, componentStart + component.size());
    component = std::string_view();
  }

  parts.directory = directory;
  parts.baseName = component;
  parts.extension = extension;
  return parts;
}

SplitPathResult SplitPath(std::string_view path, PathStyle style) {
  RefuseLongPath(path, style);
  PathParts parts = CutPath(path, style);
  SplitPathResult result;
  result.directoryPart = parts.drive + parts.directory;
  result.fileNamePart = parts.baseName + parts.extension;
  return result;
}

std::string IfoPathFor(std::string_view path, PathStyle style) {
  RefuseLongPath(path, style);
  PathParts parts = CutPath(path, style);
  std::string result = parts.drive + parts.directory + parts.baseName + ".ifo";
  // A path just under the bound can come out over it once it gains ".ifo".
  if (result.size() > style.maxPathBytes) {
    throw PathTooLongError(std::string(path));
  }
  return result;
}

}  // namespace tallyo
