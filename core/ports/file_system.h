#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/byte_buffer.h"

namespace tallyo {

// The file services the system needs, by what they mean rather than by any
// platform's calls. Paths are 8-bit text, passed to the system as they stand.
class FileSystem {
 public:
  enum class WriteResult { Ok, CannotCreate, WriteFailed };

  // What a name leads to and how that file was last written. Two stamps
  // taken of one name differ once anything has written the file, or put
  // another file in its place, between them.
  struct FileStamp {
    std::uint64_t volume = 0;
    std::uint64_t file = 0;  // the file's number on its volume
    std::uint64_t size = 0;
    std::int64_t written = 0;  // last write, in the system's own units
    std::int64_t changed = 0;  // last change of the file or of its entry
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
  };

  virtual ~FileSystem() = default;

  // True for a file; a directory is no file.
  virtual bool IsFile(const std::string& path) = 0;
  virtual bool IsDirectory(const std::string& path) = 0;
  // True when anything at all stands under the name (file, directory, other).
  virtual bool Exists(const std::string& path) = 0;

  // Copies a file, replacing the target when it exists. False on failure.
  virtual bool Copy(const std::string& from, const std::string& to) = 0;
  // Puts a copy of `from` in the place of `to` in one step: the copy is
  // written beside `to` and flushed, then renamed over it, so that `to` is
  // at every moment either the file it was or the whole copy. False on
  // failure, with `to` as it was.
  virtual bool ReplaceWithCopy(const std::string& from, const std::string& to) = 0;
  // Deletes a file. False when nothing was deleted.
  virtual bool Remove(const std::string& path) = 0;
  // Creates a directory with all missing parents. False on failure.
  virtual bool CreateDirectories(const std::string& path) = 0;
  // The short (8.3) form of a path, or the empty text when the system gives none.
  virtual std::string ShortForm(const std::string& path) = 0;
  // True when both names lead to one file as the system resolves them: the
  // same path once normalised, or one file under two names (links, other
  // spellings of the same path).
  virtual bool SameFile(const std::string& a, const std::string& b) = 0;
  // The stamp of the file a name leads to, or nothing when there is none.
  virtual std::optional<FileStamp> StampOf(const std::string& path) = 0;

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
  // The first `limit` bytes of a file, all of it when it is no longer, and
  // whether the file goes on past them; nothing when it cannot be opened for
  // reading. Only that much of a long file is read.
  struct FileStart {
    std::string bytes;
    bool goesOn = false;
  };
  virtual std::optional<FileStart> ReadStart(const std::string& path, std::size_t limit) {
    std::optional<std::string> text = ReadAll(path);
    if (!text) {
      return std::nullopt;
    }
    FileStart start{std::move(*text), false};
    if (start.bytes.size() > limit) {
      start.bytes.resize(limit);
      start.goesOn = true;
    }
    return start;
  }
  // Why the last IsFile that answered false, or the last Copy or
  // ReplaceWithCopy that failed, did so, in the system's words ("Permission
  // denied"); empty when the system gave no reason.
  virtual std::string LastFailure() const = 0;

  // Writes a new file beside `path`, flushes it and renames it over `path`,
  // so that a failure leaves the old file as it was.
  virtual WriteResult ReplaceAtomically(const std::string& path, std::string_view contents) = 0;

  // Removes what writes killed mid-way left in `folder`: the new files that a
  // replace or a copy makes beside its target under a name of the exact form
  // of kSaveTemporaryPrefix (core/fixed_names.h), regular files only, and
  // none that a live write anywhere still has in hand. A write also does
  // this, once in a run, in each folder it first writes to.
  virtual void RemoveSaveLeftovers(const std::string& folder) = 0;
};

}  // namespace tallyo
