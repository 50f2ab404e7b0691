#pragma once

#include <string>

namespace tallyo {

// Removes the files that saves killed mid-write left in `folder` (the new
// list each save writes before it renames it over the old one). Only a
// process that holds the list's lock may call it: another one's save may
// be under way.
void RemoveSaveLeftovers(const std::string& folder);

}  // namespace tallyo
