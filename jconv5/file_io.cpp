#include "file_io.h"

#include <atomic>
#include <fstream>
#include <system_error>
#include <utility>

namespace tallyo::jconv5 {
namespace {

std::atomic<const std::filesystem::path::value_type*> partFileBeingWritten{nullptr};

// The temporary file of one write: published while it may exist, and
// removed when the write does not finish, however the scope is left.
class PartFile {
 public:
  explicit PartFile(std::filesystem::path path) : path_(std::move(path)) {
    partFileBeingWritten.store(path_.c_str());
  }
  PartFile(const PartFile&) = delete;
  PartFile& operator=(const PartFile&) = delete;
  ~PartFile() {
    if (!kept_) {
      std::error_code ignored;
      std::filesystem::remove(path_, ignored);
    }
    partFileBeingWritten.store(nullptr);
  }
  const std::filesystem::path& Path() const { return path_; }
  // Once it has been renamed into place there is nothing left to remove.
  void Keep() { kept_ = true; }

 private:
  std::filesystem::path path_;
  bool kept_ = false;
};

bool Fail(std::string_view verb, std::string_view what, std::string_view why, ErrorLog& log) {
  log.Add("cannot " + std::string(verb) + " " + std::string(what) + ": " + std::string(why));
  return false;
}

}  // namespace

std::filesystem::path PathFromUtf8(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

bool ReadWholeFile(const std::filesystem::path& path, std::string_view what, std::string& bytes,
                   ErrorLog& log) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (status.type() == std::filesystem::file_type::not_found) {
    return Fail("read", what, "it does not exist", log);
  }
  if (status.type() == std::filesystem::file_type::directory) {
    return Fail("read", what, "it is a directory", log);
  }
  // A pipe or a device would keep the read waiting or never end.
  if (!error && status.type() != std::filesystem::file_type::regular) {
    return Fail("read", what, "it is not a regular file", log);
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return Fail("read", what, "it cannot be opened", log);
  }
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  if (size < 0) {
    return Fail("read", what, "its size cannot be found", log);
  }
  bytes.resize(static_cast<std::size_t>(size));
  if (!in.read(bytes.data(), size) || in.gcount() != size) {
    return Fail("read", what, "it could not be read to its end", log);
  }
  return true;
}

bool WriteWholeFile(const std::filesystem::path& path, std::string_view what,
                    std::initializer_list<std::string_view> parts, ErrorLog& log) {
  std::filesystem::path name = path;
  name += ".jconv5-part";
  PartFile temporary(std::move(name));
  {
    std::ofstream out(temporary.Path(), std::ios::binary | std::ios::trunc);
    if (!out) {
      return Fail("write", what, "the temporary file beside it cannot be created", log);
    }
    for (std::string_view part : parts) {
      out.write(part.data(), static_cast<std::streamsize>(part.size()));
    }
    out.close();
    if (!out) {
      return Fail("write", what, "writing failed (is the disk full?)", log);
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary.Path(), path, error);
  std::error_code ignored;
  if (error && std::filesystem::is_regular_file(path, ignored)) {
    // Some systems do not rename over an existing file.
    std::filesystem::remove(path, ignored);
    error.clear();
    std::filesystem::rename(temporary.Path(), path, error);
  }
  if (error) {
    return Fail("write", what, "the finished file could not be put in place", log);
  }
  temporary.Keep();
  return true;
}

const std::filesystem::path::value_type* PartFileBeingWritten() {
  return partFileBeingWritten.load();
}

}  // namespace tallyo::jconv5
