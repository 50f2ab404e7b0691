#pragma once

#include <memory>
#include <string>

#include "core/app_dir.h"
#include "core/ports/file_system.h"
#include "core/ports/program_launcher.h"

namespace tallyo::platform {

// The full path of the running executable, from the system's record of the
// running program (not from the command line).
std::string ExecutablePath();
// How this platform writes its paths.
PathStyle OwnPathStyle();

// Makes a write past the file-size limit or into a closed pipe fail with an
// error instead of ending the process. Called once, first thing at start-up.
void IgnoreWriteSignals();

// From now on the programs this process starts, and what they start in
// turn, end when it ends, however it ends: by returning from main, by a
// signal that ends a process (an interrupt, SIGTERM, a closed terminal or
// session), or by a crash. On POSIX this process also becomes the subreaper
// of its descendants. Called once, first thing at start-up; on Windows each
// program's job object does the same without it.
void TieStartedProgramsToThisProcess();

// From now on an interrupt from the terminal (Ctrl+C; on POSIX also SIGTERM
// and SIGHUP) is noted instead of ending the process, so that a run can stop
// its program and clear up first; a second one ends the process as before.
void NoteInterrupts();
// Whether an interrupt has been noted.
bool Interrupted();

// A window program started from a console prints and reads there: on
// Windows, tallyo.exe is a program of the Windows subsystem, which starts
// without the console of the one that started it; this attaches to that
// console and opens the standard streams that lead nowhere on it. Streams
// that were redirected stay as they are. Nothing to do on POSIX.
void UseParentConsole();

// The program that opens a folder in the desktop's file manager and tells
// whether it could (xdg-open, found on PATH), or the empty text where there
// is none to be found, or where the desktop's own service already tells.
std::string FolderOpenerProgram();

// The short (8.3) form of a path given in UTF-8, written in the 8-bit text
// of the system's (ANSI) code page, for a path that code page cannot hold:
// Windows gives it for a file that exists, and here also for a new file in
// an existing folder (the folder's short form and the file's own name). The
// empty text when there is none that the code page holds, and always on
// POSIX, where paths are bytes.
std::string AnsiShortFormOf(const std::string& utf8Path);

std::unique_ptr<FileSystem> MakeFileSystem();
std::unique_ptr<ProgramLauncher> MakeProgramLauncher();

}  // namespace tallyo::platform
