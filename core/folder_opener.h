#pragma once

#include <chrono>
#include <string>

#include "core/ports/program_launcher.h"
#include "core/ports/user_interface.h"

namespace tallyo {

// How long an opener that has not ended yet is waited for before it counts
// as showing the folder.
inline constexpr std::chrono::milliseconds kFolderOpenerPatience{5000};

// Opens `folder` in the desktop's file manager through `opener` (xdg-open
// on a Linux desktop), started with the folder as its one argument. The
// opener's own verdict counts: it ends with exit code 0 once it has handed
// the folder on, and otherwise when nothing could show it, when it could not
// start at all, or when it crashed. One that is still running after
// `patience` waits for the file manager it started (some do): the folder is
// showing, and the opener is left to run. The windows are repainted while
// it is waited for; input meanwhile is dropped. True when the folder opened.
bool OpenFolderWith(ProgramLauncher& launcher, UserInterface& ui, const std::string& opener,
                    const std::string& folder,
                    std::chrono::milliseconds patience = kFolderOpenerPatience);

}  // namespace tallyo
