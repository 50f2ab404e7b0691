// Whole-file reads and all-or-nothing writes.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

#include "error_log.h"

namespace tallyo::jconv5 {

// A path from UTF-8 text, also where the platform's narrow strings are not UTF-8.
std::filesystem::path PathFromUtf8(std::string_view utf8);

// Reads the whole file. On failure adds "cannot read WHAT: why" to log, where
// what names the file for the user ("the input file \"in.csv\"").
bool ReadWholeFile(const std::filesystem::path& path, std::string_view what, std::string& bytes,
                   ErrorLog& log);

// Writes the parts, one after another, to a temporary file beside path (path
// and ".jconv5-part") and then renames it to path. On failure, and when an
// exception passes, the temporary file is removed, path is not touched, and
// "cannot write WHAT: why" goes to log.
bool WriteWholeFile(const std::filesystem::path& path, std::string_view what,
                    std::initializer_list<std::string_view> parts, ErrorLog& log);

// The temporary file a write is filling now, or null: a signal handler that
// ends the program removes it first. Safe to call from a signal handler.
const std::filesystem::path::value_type* PartFileBeingWritten();

}  // namespace tallyo::jconv5
