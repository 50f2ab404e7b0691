#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace tallyo::platform {

// The processes of the programs this process starts, and of what they start
// in turn, which end when this process ends, or when a program's run is
// ended on purpose.
//
// Each started program carries a mark in its environment, TALLYO_RUN=<this
// process's id>.<number of the start>, which its descendants inherit. As
// this process is their subreaper (once TieStartedProgramsToThisProcess has
// run), a descendant that leaves its program's process group (setsid, a
// daemon) and loses its parent stays below this process instead of going to
// init. A run's processes are then those marked with its number, and every
// descendant of one of them or of the program itself.
//
// Everything here that a signal handler calls uses fixed storage and system
// calls that are safe in a signal handler, and no allocation.

// The environment entry that marks the processes of start `run`.
std::string RunMark(std::uint64_t run);
// A number no start of this process has had yet.
std::uint64_t NextRun();

// Notes a started program: `ownGroup` when it leads a process group of its
// own. Until Forget, an end of this process ends it (and its group).
void NoteStarted(pid_t pid, bool ownGroup, std::uint64_t run);
// The program has been reaped; its id is no longer this process's to signal.
void Forget(pid_t pid);

// Ends every process of start `run` that is still there: the program's
// group, and the marked processes and the descendants of either, wherever
// their group and session. Each is first stopped, so that none starts
// another or leaves its parent while they are looked for, then killed.
void EndRun(pid_t program, std::uint64_t run);

// Reaps the processes that came to this process as their subreaper and have
// ended, other than the programs it started itself (which their handles
// reap), so that none lingers as a zombie.
void ReapAdopted();

// Ends the processes of every start of this process. Safe in a signal
// handler: called on every way this process ends.
void EndAllRuns();

}  // namespace tallyo::platform
