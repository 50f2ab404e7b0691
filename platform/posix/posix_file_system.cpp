#include "platform/posix/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "core/fixed_names.h"
#include "platform/platform.h"

namespace tallyo::platform {

namespace {

// Owns a descriptor and closes it on every way out.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  Descriptor(Descriptor&& other) noexcept : fd_(other.Release()) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      Close();
      fd_ = other.Release();
    }
    return *this;
  }
  ~Descriptor() { Close(); }

  int Get() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // False when the system reports an error on close; on Linux the descriptor
  // is gone even then, so it is never closed twice.
  bool Close() {
    if (fd_ < 0) {
      return true;
    }
    const int result = ::close(fd_);
    fd_ = -1;
    return result == 0 || errno == EINTR;
  }

 private:
  int fd_;
};

int OpenRetrying(const std::string& path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Opens a regular file for reading. Non-blocking, so that a named pipe in
// its place cannot hang the caller before it is turned away.
Descriptor OpenRegularForReading(const std::string& path, struct stat& status) {
  Descriptor fd(OpenRetrying(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!fd.Valid() || ::fstat(fd.Get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return Descriptor();
  }
  return fd;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    if (written == 0) {
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

bool SyncRetrying(int fd) {
  int result;
  do {
    result = ::fsync(fd);
  } while (result != 0 && errno == EINTR);
  // A file system that cannot sync (EINVAL) has nothing more to flush.
  return result == 0 || errno == EINVAL;
}

// Copies from the current offsets onwards with plain reads and writes.
bool CopyByBuffer(int in, int out) {
  std::vector<char> buffer(1 << 20);
  for (;;) {
    const ssize_t got = ::read(in, buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    if (got == 0) {
      return true;
    }
    if (!WriteAll(out, buffer.data(), static_cast<std::size_t>(got))) {
      return false;
    }
  }
}

// Lets the kernel move the bytes (no trip through user space, reflinks where
// the file system has them); falls back to a large buffer where it cannot.
bool CopyContents(int in, int out) {
  bool copiedAny = false;
  for (;;) {
    const ssize_t moved = ::copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0);
    if (moved > 0) {
      copiedAny = true;
      continue;
    }
    if (moved == 0 && copiedAny) {
      return true;
    }
    if (moved < 0 && errno == EINTR) {
      continue;
    }
    // Unsupported here, or a file that reports no size (0 before any
    // bytes): the offsets stand where the kernel left them, go on by hand.
    return CopyByBuffer(in, out);
  }
}

// The directory a path's last component lives in, as a prefix to put a
// sibling name after: "a/b/c" gives "a/b/", "c" gives "", "/c" gives "/".
std::string SiblingPrefix(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string DirectoryOf(const std::string& path) {
  const std::string prefix = SiblingPrefix(path);
  return prefix.empty() ? std::string(".") : prefix;
}

std::string UniqueName() {
  static std::atomic<unsigned long long> counter{0};
  const auto ticks =
      static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  return SaveTemporaryName(ticks ^ (++counter * 0x9E3779B97F4A7C15ULL) ^
                           (static_cast<unsigned long long>(::getpid()) << 40));
}

// Whether two descriptions name the same file.
bool SameInode(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes the leftovers of `folder` the first time this process writes a
// new file there: a write killed mid-way in a folder beside the working
// folder (a destination, the real place of a linked list) is cleared by the
// next run that writes there.
void RemoveLeftoversOnce(const std::string& folder) {
  static std::mutex guard;
  static std::set<std::string> cleared;
  {
    const std::lock_guard<std::mutex> lock(guard);
    if (!cleared.insert(folder).second) {
      return;
    }
  }
  PosixFileSystem().RemoveSaveLeftovers(folder);
}

// A write's new file. `hold` keeps the file locked (flock) from its making
// until it is renamed into place or removed, also after `fd` is closed, so
// that no clean-up takes it for a leftover while it is in hand.
struct TempFile {
  Descriptor fd;
  Descriptor hold;
  std::string path;
};

// A new, empty file with a unique name in the same directory as `target`,
// so that renaming it over the target never crosses a file system.
bool CreateTempBeside(const std::string& target, mode_t mode, TempFile& temp) {
  const std::string prefix = SiblingPrefix(target);
  RemoveLeftoversOnce(DirectoryOf(target));
  for (int attempt = 0; attempt < 64; ++attempt) {
    std::string name = prefix + UniqueName();
    Descriptor fd(OpenRetrying(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode));
    if (!fd.Valid()) {
      if (errno != EEXIST) {
        return false;
      }
      continue;
    }
    // A file system without locks (some network mounts) keeps the file
    // unlocked; a clean-up then never removes it, since it cannot lock it either.
    ::flock(fd.Get(), LOCK_EX | LOCK_NB);
    // A clean-up could have removed the new file between its making and its
    // lock: then it is made again under another name.
    struct stat made;
    struct stat named;
    if (::fstat(fd.Get(), &made) != 0 || ::lstat(name.c_str(), &named) != 0 ||
        !SameInode(made, named)) {
      continue;
    }
    temp.hold = Descriptor(::fcntl(fd.Get(), F_DUPFD_CLOEXEC, 0));
    temp.fd = std::move(fd);
    temp.path = std::move(name);
    return true;
  }
  return false;
}

// Makes a rename in `directory` durable; a failure here changes nothing
// that has already happened, so it is not reported.
void SyncDirectory(const std::string& directory) {
  Descriptor fd(OpenRetrying(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.Valid()) {
    SyncRetrying(fd.Get());
  }
}

// A list kept behind a symbolic link is replaced where it really lives, and
// the link stays.
std::string ResolveLinkedTarget(const std::string& path) {
  struct stat status;
  if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
    return path;
  }
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                       &std::free);
  return resolved ? std::string(resolved.get()) : path;
}

}  // namespace

bool PosixFileSystem::IsFile(const std::string& path) {
  struct stat status;
  if (::stat(path.c_str(), &status) != 0) {
    lastFailure_ = std::generic_category().message(errno);
    return false;
  }
  if (!S_ISREG(status.st_mode)) {
    lastFailure_ = S_ISDIR(status.st_mode) ? std::generic_category().message(EISDIR)
                                           : std::string("Not a regular file");
    return false;
  }
  return true;
}

bool PosixFileSystem::IsDirectory(const std::string& path) {
  struct stat status;
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool PosixFileSystem::Exists(const std::string& path) {
  struct stat status;
  return ::lstat(path.c_str(), &status) == 0;
}

namespace {

// Written under a temporary name and renamed into place: a failed copy
// never leaves a half-written target, and copying a file onto itself
// cannot empty it before it is read. `durable` also flushes the copy before
// the rename and the rename after it.
bool CopyInOneStep(const std::string& from, const std::string& to, bool durable,
                   std::string& failure) {
  struct stat status;
  errno = 0;
  Descriptor source = OpenRegularForReading(from, status);
  if (!source.Valid()) {
    failure = errno != 0 ? std::generic_category().message(errno) : "Not a regular file";
    return false;
  }
  TempFile temp;
  if (!CreateTempBeside(to, status.st_mode & 0777, temp)) {
    failure = std::generic_category().message(errno);
    return false;
  }
  const bool copied = CopyContents(source.Get(), temp.fd.Get()) &&
                      (!durable || SyncRetrying(temp.fd.Get())) && temp.fd.Close() &&
                      ::rename(temp.path.c_str(), to.c_str()) == 0;
  if (!copied) {
    failure = std::generic_category().message(errno);
    ::unlink(temp.path.c_str());
    return false;
  }
  if (durable) {
    SyncDirectory(DirectoryOf(to));
  }
  return true;
}

}  // namespace

bool PosixFileSystem::Copy(const std::string& from, const std::string& to) {
  return CopyInOneStep(from, to, false, lastFailure_);
}

bool PosixFileSystem::ReplaceWithCopy(const std::string& from, const std::string& to) {
  return CopyInOneStep(from, to, true, lastFailure_);
}

bool PosixFileSystem::Remove(const std::string& path) {
  // unlink never removes a directory.
  return ::unlink(path.c_str()) == 0;
}

bool PosixFileSystem::CreateDirectories(const std::string& path) {
  if (path.empty()) {
    return false;
  }
  // Each prefix that ends before a separator, then the whole path; a prefix
  // that exists already is fine, and the last test says whether it worked.
  for (std::size_t i = 1; i < path.size(); ++i) {
    if (path[i] == '/' && path[i - 1] != '/') {
      ::mkdir(path.substr(0, i).c_str(), 0777);
    }
  }
  ::mkdir(path.c_str(), 0777);
  return IsDirectory(path);
}

std::string PosixFileSystem::ShortForm(const std::string& path) {
  return path;
}

namespace {

// A path made absolute against the current directory, with "." and ".."
// taken out and repeated or trailing slashes dropped, without asking the
// file system: what the name means before any link is followed.
std::string Normalised(const std::string& path) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) {
    absolute = path;
  }
  std::string text = absolute.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') {
    text.pop_back();
  }
  return text;
}

}  // namespace

bool PosixFileSystem::SameFile(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) {
    return a == b;
  }
  struct stat first;
  struct stat second;
  if (::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
      first.st_dev == second.st_dev && first.st_ino == second.st_ino) {
    return true;
  }
  // Names that differ only in their spelling: "x/../f" comes to "f" once
  // x exists, whether or not it does yet.
  return Normalised(a) == Normalised(b);
}

std::optional<FileSystem::FileStamp> PosixFileSystem::StampOf(const std::string& path) {
  struct stat status;
  if (path.empty() || ::stat(path.c_str(), &status) != 0) {
    return std::nullopt;
  }
  constexpr std::int64_t kNano = 1000000000;
  FileStamp stamp;
  stamp.volume = static_cast<std::uint64_t>(status.st_dev);
  stamp.file = static_cast<std::uint64_t>(status.st_ino);
  stamp.size = static_cast<std::uint64_t>(status.st_size);
  stamp.written = static_cast<std::int64_t>(status.st_mtim.tv_sec) * kNano + status.st_mtim.tv_nsec;
  stamp.changed = static_cast<std::int64_t>(status.st_ctim.tv_sec) * kNano + status.st_ctim.tv_nsec;
  return stamp;
}

namespace {

// The buffers a whole file is read into.
std::size_t SizeOf(const std::string& b) {
  return b.size();
}
std::size_t SizeOf(const ByteBuffer& b) {
  return b.Size();
}
char* DataOf(std::string& b) {
  return b.data();
}
char* DataOf(ByteBuffer& b) {
  return b.Data();
}
void Resize(std::string& b, std::size_t size) {
  b.resize(size);
}
void Resize(ByteBuffer& b, std::size_t size) {
  b.Resize(size);
}

// A whole file into a std::string or a ByteBuffer.
template <typename Buffer>
std::optional<Buffer> ReadWhole(const std::string& path) {
  try {
    struct stat status;
    Descriptor fd = OpenRegularForReading(path, status);
    if (!fd.Valid()) {
      return std::nullopt;
    }
    // The size is only a hint: the file may grow or shrink while it is read.
    Buffer text;
    Resize(text, static_cast<std::size_t>(status.st_size) + 1);
    std::size_t length = 0;
    for (;;) {
      if (length == SizeOf(text)) {
        Resize(text, SizeOf(text) * 2);
      }
      const ssize_t got = ::read(fd.Get(), DataOf(text) + length, SizeOf(text) - length);
      if (got < 0) {
        if (errno == EINTR) {
          continue;
        }
        return std::nullopt;
      }
      if (got == 0) {
        break;
      }
      length += static_cast<std::size_t>(got);
    }
    Resize(text, length);
    return text;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  } catch (const std::length_error&) {
    return std::nullopt;
  }
}

}  // namespace

std::optional<std::string> PosixFileSystem::ReadAll(const std::string& path) {
  return ReadWhole<std::string>(path);
}

std::optional<ByteBuffer> PosixFileSystem::ReadBytes(const std::string& path) {
  return ReadWhole<ByteBuffer>(path);
}

std::optional<FileSystem::FileStart> PosixFileSystem::ReadStart(const std::string& path,
                                                                std::size_t limit) {
  try {
    struct stat status;
    Descriptor fd = OpenRegularForReading(path, status);
    if (!fd.Valid()) {
      return std::nullopt;
    }
    // One byte past the limit tells whether the file goes on.
    FileStart start;
    const std::size_t wanted = limit + 1;
    start.bytes.resize(std::min(wanted, static_cast<std::size_t>(status.st_size) + 1));
    std::size_t length = 0;
    while (length < wanted) {
      if (length == start.bytes.size()) {
        start.bytes.resize(std::min(wanted, start.bytes.size() * 2));
      }
      const ssize_t got =
          ::read(fd.Get(), start.bytes.data() + length, start.bytes.size() - length);
      if (got < 0) {
        if (errno == EINTR) {
          continue;
        }
        return std::nullopt;
      }
      if (got == 0) {
        break;
      }
      length += static_cast<std::size_t>(got);
    }
    start.goesOn = length > limit;
    start.bytes.resize(std::min(length, limit));
    return start;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  } catch (const std::length_error&) {
    return std::nullopt;
  }
}

FileSystem::WriteResult PosixFileSystem::ReplaceAtomically(const std::string& path,
                                                           std::string_view contents) {
  const std::string target = ResolveLinkedTarget(path);
  // The rename below needs only the directory's permission; a list file the
  // user may not write is refused instead of replaced behind its back.
  if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT) {
    return WriteResult::CannotCreate;
  }
  TempFile temp;
  if (!CreateTempBeside(target, 0666, temp)) {
    return WriteResult::CannotCreate;
  }
  // The new file keeps the permissions the old one had.
  struct stat old;
  if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    ::fchmod(temp.fd.Get(), old.st_mode & 0777);
  }
  const bool written = WriteAll(temp.fd.Get(), contents.data(), contents.size()) &&
                       SyncRetrying(temp.fd.Get()) && temp.fd.Close() &&
                       ::rename(temp.path.c_str(), target.c_str()) == 0;
  if (!written) {
    ::unlink(temp.path.c_str());
    return WriteResult::WriteFailed;
  }
  SyncDirectory(DirectoryOf(target));
  return WriteResult::Ok;
}

void PosixFileSystem::RemoveSaveLeftovers(const std::string& folder) {
  struct CloseDirectory {
    void operator()(DIR* directory) const { ::closedir(directory); }
  };
  const std::unique_ptr<DIR, CloseDirectory> directory(
      ::opendir(folder.empty() ? "." : folder.c_str()));
  if (!directory) {
    return;
  }
  const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + '/';
  std::vector<std::string> candidates;
  while (const dirent* entry = ::readdir(directory.get())) {
    if (IsSaveTemporaryName(entry->d_name)) {
      candidates.push_back(prefix + entry->d_name);
    }
  }
  for (const std::string& path : candidates) {
    // Never a link, a pipe or a folder; opened without waiting for anything.
    Descriptor fd(OpenRetrying(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW));
    struct stat opened;
    if (!fd.Valid() || ::fstat(fd.Get(), &opened) != 0 || !S_ISREG(opened.st_mode)) {
      continue;
    }
    // A write in hand holds its file locked; a killed one let go when it died.
    if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
      continue;
    }
    struct stat named;
    if (::lstat(path.c_str(), &named) == 0 && SameInode(opened, named)) {
      ::unlink(path.c_str());
    }
  }
}

std::unique_ptr<FileSystem> MakeFileSystem() {
  return std::make_unique<PosixFileSystem>();
}

}  // namespace tallyo::platform
