// The command-line driver of jconv5.exe:
//   jconv5.exe 1 INPUT.csv OUTPUT.pdb PALMNAME IFO   CSV to a JFile database
//   jconv5.exe 2 INPUT.pdb OUTPUT.csv IFO            JFile database to CSV,
//                                                    its field description to IFO
//   jconv5.exe --help | --version
#pragma once

#include <ctime>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace tallyo::jconv5 {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;
// A run that an exception stopped, such as running out of memory.
inline constexpr int kExitStopped = 2;
inline constexpr const char* kLogName = "jconv5.err";

// Runs the convertor on its arguments (UTF-8, without the program's name).
// On failure the problems are written to jconv5.err in logDirectory (the
// current directory when it is empty) and to err; on success no log is
// written. now is the time stamped on a database written in mode 1. Nothing
// is thrown: an exception ends the run with a log line and kExitStopped.
int RunConvertor(const std::vector<std::string>& args, const std::filesystem::path& logDirectory,
                 std::time_t now, std::ostream& out, std::ostream& err);

}  // namespace tallyo::jconv5
