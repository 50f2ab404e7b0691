#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/byte_buffer.h"

namespace tallyo {

// The file services the system needs, by what they mean rather than by any
// platform's calls. Paths are 8-bit text, passed to the system as they stand.
class FileSystem {
 public:
  enum class WriteResult { Ok, CannotCreate, WriteFailed };

  virtual ~FileSystem() = default;

  // True for a file; a directory is no file.
  virtual bool IsFile(const std::string& path) = 0;
  virtual bool IsDirectory(const std::string& path) = 0;
  // True when anything at all stands under the name (file, directory, other).
  virtual bool Exists(const std::string& path) = 0;

  // Copies a file, replacing the target when it exists. False on failure.
  virtual bool Copy(const std::string& from, const std::string& to) = 0;
  // Deletes a file. False when nothing was deleted.
  virtual bool Remove(const std::string& path) = 0;
  // Creates a directory with all missing parents. False on failure.
  virtual bool CreateDirectories(const std::string& path) = 0;
  // The short (8.3) form of a path, or the empty text when the system gives none.
  virtual std::string ShortForm(const std::string& path) = 0;

  // The whole file, or nothing when it cannot be opened for reading.
  virtual std::optional<std::string> ReadAll(const std::string& path) = 0;
  // The same, into a buffer the caller may work on in place and that is not
  // cleared before it is filled (the project list is read this way).
  virtual std::optional<ByteBuffer> ReadBytes(const std::string& path) {
    std::optional<std::string> text = ReadAll(path);
    if (!text) {
      return std::nullopt;
    }
    return ByteBuffer(*text);
  }
  // Writes a new file beside `path`, flushes it and renames it over `path`,
  // so that a failure leaves the old file as it was.
  virtual WriteResult ReplaceAtomically(const std::string& path, std::string_view contents) = 0;
};

}  // namespace tallyo
