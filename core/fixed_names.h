#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tallyo {

// The names of the files the program forms itself, and its fixed limits.

// The application title: the name the desktop lists the program under, the
// caption of the plain message box and of the error box, and the name the
// command line gives itself.
inline constexpr char kApplicationTitle[] = "Tallyo";

// The project list, in the program's working folder.
inline constexpr std::string_view kListFileName = "gridz.tlp";
// Appended to the list's name: the copy of a list whose load dropped text,
// kept beside it before a save replaces it (gridz.tlp.bak).
inline constexpr std::string_view kListBackupSuffix = ".bak";
// Cells longer than this many characters keep only their first ones in the
// list file and in the grid; fields the user types into stop here.
inline constexpr std::size_t kMaxCellCharacters = 4096;
// A project's name: its dialogs take at most this many characters, and the
// name of a copy is cut to them.
inline constexpr std::size_t kMaxProjectNameCharacters = 30;
// The Palm database name: its fields take at most this many characters, and
// the name proposed for a chosen file is cut to them.
inline constexpr std::size_t kMaxPalmNameCharacters = 20;

// A save writes the list into a new file beside it, and a copy its new file
// beside the target, named with this prefix, kSaveTemporaryLength digits of
// base 32 (0-9, a-v) and this suffix, and then renames that file over the
// target. One that a killed write left behind is removed later; a name of
// any other form (a user's ".tallyo-notes.tmp") is never taken for one.
inline constexpr std::string_view kSaveTemporaryPrefix = ".tallyo-";
inline constexpr std::string_view kSaveTemporarySuffix = ".tmp";
inline constexpr std::size_t kSaveTemporaryLength = 12;
inline constexpr std::string_view kSaveTemporaryDigits = "0123456789abcdefghijklmnopqrstuv";

// The name a write gives its new file, made of the low 60 bits of `bits`.
inline std::string SaveTemporaryName(unsigned long long bits) {
  std::string name(kSaveTemporaryPrefix);
  for (std::size_t i = 0; i < kSaveTemporaryLength; ++i) {
    name += kSaveTemporaryDigits[bits & 31];
    bits >>= 5;
  }
  name += kSaveTemporarySuffix;
  return name;
}

// Whether a file name (without its directory) is exactly of the form a
// write gives its new file.
inline bool IsSaveTemporaryName(std::string_view name) {
  if (name.size() !=
          kSaveTemporaryPrefix.size() + kSaveTemporaryLength + kSaveTemporarySuffix.size() ||
      !name.starts_with(kSaveTemporaryPrefix) || !name.ends_with(kSaveTemporarySuffix)) {
    return false;
  }
  const std::string_view digits = name.substr(kSaveTemporaryPrefix.size(), kSaveTemporaryLength);
  return digits.find_first_not_of(kSaveTemporaryDigits) == std::string_view::npos;
}

// The convertor, in the program's own directory, and its error log.
inline constexpr std::string_view kConvertorName = "jconv5.exe";
inline constexpr std::string_view kErrorLogName = "jconv5.err";
// The staging files of a convertor run, in the working folder.
inline constexpr std::string_view kInputTmpName = "input.tmp";
inline constexpr std::string_view kIfoTmpName = "ifo.tmp";
inline constexpr std::string_view kOutTmpName = "out.tmp";
// Our convertor writes its output under this longer name and renames it when
// the output is complete; a cancelled run's stop can leave it behind.
inline constexpr std::string_view kConvertorPartSuffix = ".jconv5-part";

}  // namespace tallyo
