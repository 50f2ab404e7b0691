#include "platform/win32/win32_file_system.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "core/fixed_names.h"
#include "platform/platform.h"
#include "platform/win32/system_message.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/windows_api.h"

namespace tallyo::platform {

namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

bool IsDriveLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The position of the separator that ends the component starting at `pos`.
std::size_t ComponentEnd(std::string_view path, std::size_t pos) {
  while (pos < path.size() && !IsSeparator(path[pos])) {
    ++pos;
  }
  return pos;
}

// Past "server\share\" of a UNC name, whose server part begins at `pos`.
std::size_t PastServerAndShare(std::string_view path, std::size_t pos) {
  pos = ComponentEnd(path, pos);
  if (pos < path.size()) {
    pos = ComponentEnd(path, pos + 1);
  }
  return pos < path.size() ? pos + 1 : pos;
}

// Past "X:" and the separator after it, if any.
std::size_t PastDrive(std::string_view path, std::size_t pos) {
  pos += 2;
  return pos < path.size() && IsSeparator(path[pos]) ? pos + 1 : pos;
}

bool HasDriveAt(std::string_view path, std::size_t pos) {
  return path.size() >= pos + 2 && IsDriveLetter(path[pos]) && path[pos + 1] == ':';
}

DWORD Attributes(const std::string& path) {
  return GetFileAttributesA(path.c_str());
}

// The folder of `path` as a prefix to put a sibling name after.
std::string FolderPrefix(const std::string& path) {
  const std::size_t cut = path.find_last_of("\\/:");
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// Names a temporary file beside `path`: the same directory, so that the
// rename over `path` never has to move data between volumes, and a name
// that a later clean-up knows as a write's, should this one be killed. The
// first time a folder is written to in a run, what killed writes left there
// is removed.
std::string TemporaryNameBeside(const std::string& path) {
  static std::atomic<unsigned long long> counter{0};
  static std::mutex guard;
  static std::set<std::string> cleared;
  const std::string directory = FolderPrefix(path);
  bool first = false;
  {
    const std::lock_guard<std::mutex> lock(guard);
    first = cleared.insert(directory).second;
  }
  if (first) {
    Win32FileSystem().RemoveSaveLeftovers(directory.empty() ? std::string(".") : directory);
  }
  const unsigned long long bits = GetTickCount64() ^ (++counter * 0x9E3779B97F4A7C15ULL) ^
                                  (static_cast<unsigned long long>(GetCurrentProcessId()) << 40);
  return directory + SaveTemporaryName(bits);
}

bool WriteAll(HANDLE file, std::string_view contents) {
  while (!contents.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(contents.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file, contents.data(), chunk, &written, nullptr) || written == 0) {
      return false;
    }
    contents.remove_prefix(written);
  }
  return true;
}

}  // namespace

std::size_t RootLength(std::string_view path) {
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    // "\\?\" and "\\.\" lead to a drive, to "UNC\server\share" or to a device.
    if (path.size() >= 4 && (path[2] == '?' || path[2] == '.') && IsSeparator(path[3])) {
      if (HasDriveAt(path, 4)) {
        return PastDrive(path, 4);
      }
      if (path.size() >= 8 && path.substr(4, 3) == "UNC" && IsSeparator(path[7])) {
        return PastServerAndShare(path, 8);
      }
      const std::size_t end = ComponentEnd(path, 4);
      return end < path.size() ? end + 1 : end;
    }
    return PastServerAndShare(path, 2);
  }
  if (HasDriveAt(path, 0)) {
    return PastDrive(path, 0);
  }
  return !path.empty() && IsSeparator(path[0]) ? 1 : 0;
}

bool Win32FileSystem::IsFile(const std::string& path) {
  const DWORD attributes = Attributes(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    lastFailure_ = SystemMessage(GetLastError());
    return false;
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    lastFailure_ = "It is a folder";
    return false;
  }
  return true;
}

bool Win32FileSystem::IsDirectory(const std::string& path) {
  const DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool Win32FileSystem::Exists(const std::string& path) {
  return Attributes(path) != INVALID_FILE_ATTRIBUTES;
}

bool Win32FileSystem::Copy(const std::string& from, const std::string& to) {
  if (CopyFileA(from.c_str(), to.c_str(), FALSE) == 0) {
    lastFailure_ = SystemMessage(GetLastError());
    return false;
  }
  return true;
}

bool Win32FileSystem::ReplaceWithCopy(const std::string& from, const std::string& to) {
  // The copy is made under a new name beside the target and then moved over
  // it: a copy that fails half-way never leaves half a file in its place.
  std::string temporary;
  bool copied = false;
  for (int attempt = 0; attempt < 8 && !copied; ++attempt) {
    temporary = TemporaryNameBeside(to);
    copied = CopyFileA(from.c_str(), temporary.c_str(), TRUE) != 0;
    if (!copied && GetLastError() != ERROR_FILE_EXISTS) {
      lastFailure_ = SystemMessage(GetLastError());
      return false;
    }
  }
  if (!copied) {
    lastFailure_ = SystemMessage(GetLastError());
    return false;
  }
  if (!MoveFileExA(temporary.c_str(), to.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    lastFailure_ = SystemMessage(GetLastError());
    DeleteFileA(temporary.c_str());
    return false;
  }
  return true;
}

bool Win32FileSystem::Remove(const std::string& path) {
  return DeleteFileA(path.c_str()) != 0;
}

bool Win32FileSystem::CreateDirectories(const std::string& path) {
  if (path.empty()) {
    return false;
  }
  // Each directory below the root in turn, from the outermost; one that
  // another process creates meanwhile counts as made.
  std::size_t pos = RootLength(path);
  while (pos < path.size()) {
    while (pos < path.size() && IsSeparator(path[pos])) {
      ++pos;
    }
    if (pos == path.size()) {
      break;
    }
    pos = ComponentEnd(path, pos);
    const std::string directory = path.substr(0, pos);
    if (!IsDirectory(directory) && !CreateDirectoryA(directory.c_str(), nullptr) &&
        !IsDirectory(directory)) {
      return false;
    }
  }
  return IsDirectory(path);
}

std::string Win32FileSystem::ShortForm(const std::string& path) {
  // The needed size can change between the two calls when the path is
  // renamed meanwhile; ask again until the text fits.
  std::vector<char> buffer(MAX_PATH);
  for (int attempt = 0; attempt < 4; ++attempt) {
    const DWORD length =
        GetShortPathNameA(path.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) {
      return std::string();
    }
    if (length < buffer.size()) {
      return std::string(buffer.data(), length);
    }
    buffer.resize(length + 1);
  }
  return std::string();
}

namespace {

// What the system keeps about a file or directory, read through a handle
// that asks for nothing else and shares the file with everyone.
bool QueryFile(const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
  const UniqueHandle file(CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  return file && GetFileInformationByHandle(file.get(), &info) != 0;
}

// The full path the system makes of a name (current drive and directory,
// "." and "..", either separator), without separators at its end past the root.
std::string FullPath(const std::string& path) {
  const DWORD needed = GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
  if (needed == 0) {
    return path;
  }
  std::vector<char> buffer(needed);
  const DWORD length = GetFullPathNameA(path.c_str(), needed, buffer.data(), nullptr);
  if (length == 0 || length >= needed) {
    return path;
  }
  std::string full(buffer.data(), length);
  while (full.size() > RootLength(full) && IsSeparator(full.back())) {
    full.pop_back();
  }
  return full;
}

// File names on Windows do not tell capitals from small letters.
bool EqualIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()),
                        b.data(), static_cast<int>(b.size())) == CSTR_EQUAL;
}

std::int64_t Ticks(const FILETIME& time) {
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) |
                                   time.dwLowDateTime);
}

}  // namespace

bool Win32FileSystem::SameFile(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) {
    return a == b;
  }
  BY_HANDLE_FILE_INFORMATION first;
  BY_HANDLE_FILE_INFORMATION second;
  if (QueryFile(a, first) && QueryFile(b, second) &&
      first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
      first.nFileIndexHigh == second.nFileIndexHigh &&
      first.nFileIndexLow == second.nFileIndexLow) {
    return true;
  }
  // Names that differ only in their spelling, whether or not a file is there.
  return EqualIgnoringCase(FullPath(a), FullPath(b));
}

std::optional<FileSystem::FileStamp> Win32FileSystem::StampOf(const std::string& path) {
  BY_HANDLE_FILE_INFORMATION info;
  if (path.empty() || !QueryFile(path, info)) {
    return std::nullopt;
  }
  FileStamp stamp;
  stamp.volume = info.dwVolumeSerialNumber;
  stamp.file = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  stamp.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  stamp.written = Ticks(info.ftLastWriteTime);
  // A file made anew under the old name has a new creation time.
  stamp.changed = Ticks(info.ftCreationTime);
  return stamp;
}

std::optional<std::string> Win32FileSystem::ReadAll(const std::string& path) {
  // Others may read the file meanwhile, none may write it.
  UniqueHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    return std::nullopt;
  }
  std::string contents;
  LARGE_INTEGER size{};
  if (GetFileSizeEx(file.get(), &size) && size.QuadPart > 0) {
    contents.reserve(static_cast<std::size_t>(size.QuadPart));
  }
  std::vector<char> chunk(64 * 1024);
  for (;;) {
    DWORD read = 0;
    if (!ReadFile(file.get(), chunk.data(), static_cast<DWORD>(chunk.size()), &read, nullptr)) {
      return std::nullopt;
    }
    if (read == 0) {
      return contents;
    }
    contents.append(chunk.data(), read);
  }
}

std::optional<ByteBuffer> Win32FileSystem::ReadBytes(const std::string& path) {
  UniqueHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    return std::nullopt;
  }
  try {
    // The size is only a hint: the file may grow or shrink while it is read.
    LARGE_INTEGER size{};
    ByteBuffer bytes;
    bytes.Resize(GetFileSizeEx(file.get(), &size) && size.QuadPart > 0
                     ? static_cast<std::size_t>(size.QuadPart) + 1
                     : 64 * 1024);
    std::size_t length = 0;
    for (;;) {
      if (length == bytes.Size()) {
        bytes.Resize(bytes.Size() * 2);
      }
      const std::size_t room = std::min<std::size_t>(bytes.Size() - length, 1u << 30);
      DWORD read = 0;
      if (!ReadFile(file.get(), bytes.Data() + length, static_cast<DWORD>(room), &read, nullptr)) {
        return std::nullopt;
      }
      if (read == 0) {
        bytes.Resize(length);
        return bytes;
      }
      length += read;
    }
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

FileSystem::WriteResult Win32FileSystem::ReplaceAtomically(const std::string& path,
                                                           std::string_view contents) {
  // A read-only list is not replaced behind the user's back; not every
  // implementation of the rename refuses it by itself.
  const DWORD attributes = Attributes(path);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    return WriteResult::CannotCreate;
  }
  std::string temporary;
  UniqueHandle file;
  for (int attempt = 0; attempt < 8 && !file; ++attempt) {
    temporary = TemporaryNameBeside(path);
    file.reset(CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file && GetLastError() != ERROR_FILE_EXISTS) {
      break;
    }
  }
  if (!file) {
    return WriteResult::CannotCreate;
  }
  const bool written = WriteAll(file.get(), contents) && FlushFileBuffers(file.get());
  file.reset();
  if (!written) {
    DeleteFileA(temporary.c_str());
    return WriteResult::WriteFailed;
  }
  if (!MoveFileExA(temporary.c_str(), path.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    DeleteFileA(temporary.c_str());
    return WriteResult::CannotCreate;
  }
  return WriteResult::Ok;
}

void Win32FileSystem::RemoveSaveLeftovers(const std::string& folder) {
  std::string prefix = folder;
  if (!prefix.empty() && !IsSeparator(prefix.back()) && prefix.back() != ':') {
    prefix += '\\';
  }
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA((prefix + ".tallyo-*.tmp").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    return;
  }
  std::vector<std::string> candidates;
  do {
    const DWORD kinds = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
    if ((found.dwFileAttributes & kinds) == 0 && IsSaveTemporaryName(found.cFileName)) {
      candidates.push_back(prefix + found.cFileName);
    }
  } while (FindNextFileA(search, &found));
  FindClose(search);
  // A write in hand keeps its file open without sharing it for deletion,
  // so only what a killed write left can be deleted.
  for (const std::string& path : candidates) {
    DeleteFileA(path.c_str());
  }
}

std::unique_ptr<FileSystem> MakeFileSystem() {
  return std::make_unique<Win32FileSystem>();
}

}  // namespace tallyo::platform
