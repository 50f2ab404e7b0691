// Whole-file reads and all-or-nothing writes.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

namespace tallyo::jconv5 {

// A path from UTF-8 text, also where the platform's narrow strings are not UTF-8.
std::filesystem::path PathFromUtf8(std::string_view utf8);

// Reads the whole file; on failure returns false and says why in problem.
bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes, std::string& problem);

// Writes the parts, one after another, to a temporary file beside path and
// then renames it to path. On failure the temporary file is removed, path is
// not touched, and problem says why.
bool WriteWholeFile(const std::filesystem::path& path,
                    std::initializer_list<std::string_view> parts, std::string& problem);

}  // namespace tallyo::jconv5
