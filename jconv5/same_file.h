// Whether two paths name one file, so that the convertor never writes over a
// file it reads or writes two results into one file.
#pragma once

#include <filesystem>

namespace tallyo::jconv5 {

// True when a and b are the same file: the same file as the system sees it
// (device and inode, or file index) when both exist, otherwise the same
// place once both are made absolute and their "." and ".." and links are
// resolved.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace tallyo::jconv5
