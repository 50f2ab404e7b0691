/*
 * Asks the system whether two existing paths are one file, and compares their resolved forms when
 * either is missing or that query fails.
 */
#include "same_file.h"

#include <system_error>

namespace tallyo::jconv5 {
namespace {

std::filesystem::path Resolved(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) {
    return path.lexically_normal();
  }
  // Links are followed only in the part that exists, so a file not yet created can still be
  // compared.
  std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, error);
  return error ? absolute.lexically_normal() : resolved;
}

}  // namespace

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code error;
  if (std::filesystem::exists(a, error) && std::filesystem::exists(b, error)) {
    const bool same = std::filesystem::equivalent(a, b, error);
    if (!error) {
      return same;
    }
  }
  return Resolved(a) == Resolved(b);
}

}  // namespace tallyo::jconv5
