// Whole-file reads and all-or-nothing writes.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

#include "byte_buffer.h"
#include "error_log.h"

namespace tallyo::jconv5 {

// A path from UTF-8 text, also where the platform's narrow strings are not UTF-8.
std::filesystem::path PathFromUtf8(std::string_view utf8);

// Reads the whole file. On failure adds "cannot read WHAT: why" to log, where
// what names the file for the user ("the input file \"in.csv\"").
bool ReadWholeFile(const std::filesystem::path& path, std::string_view what, std::string& bytes,
                   ErrorLog& log);

// Reads the whole file into bytes, whose room is not cleared first (the read
// fills it); the same as the other ReadWholeFile otherwise.
bool ReadWholeFile(const std::filesystem::path& path, std::string_view what, ByteBuffer& bytes,
                   ErrorLog& log);

// A file written in full beside its place (path and ".jconv5-part") and put
// in its place only when Commit is called, so that several outputs are all
// written before any replaces what was there. On failure, and when the
// object goes before Commit, the temporary file is removed and path is not
// touched; "cannot write WHAT: why" goes to log.
class PreparedFile {
 public:
  PreparedFile() = default;
  PreparedFile(const PreparedFile&) = delete;
  PreparedFile& operator=(const PreparedFile&) = delete;
  ~PreparedFile();

  bool Prepare(const std::filesystem::path& path, std::string_view what,
               std::initializer_list<std::string_view> parts, ErrorLog& log);
  bool Commit(ErrorLog& log);

 private:
  std::filesystem::path path_, part_;
  std::string what_;
  int slot_ = -1;  // where the temporary file is published, or -1
};

// Writes the parts, one after another, to a temporary file beside path and
// then renames it to path: Prepare and Commit of a PreparedFile.
bool WriteWholeFile(const std::filesystem::path& path, std::string_view what,
                    std::initializer_list<std::string_view> parts, ErrorLog& log);

// The temporary files that writes are filling now, in kPartFileSlots slots,
// each null when unused: a signal handler that ends the program removes
// them first. Safe to call from a signal handler.
inline constexpr std::size_t kPartFileSlots = 2;
const std::filesystem::path::value_type* PartFileBeingWritten(std::size_t slot);

}  // namespace tallyo::jconv5
