#pragma once

#include <string>

#include "core/ports/file_system.h"

namespace tallyo {

// Removes the files that writes killed mid-way left beside the project list
// `listFile`: in the folder it is named in, and, when it is a link, in the
// folder of the file it leads to, where its saves write. Only a process
// that holds the list's lock calls it at start-up; the port leaves alone
// any such file that a live write still has in hand.
void RemoveSaveLeftovers(FileSystem& files, const std::string& listFile);

}  // namespace tallyo
