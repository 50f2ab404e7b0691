#include "file_io.h"

#include <atomic>
#include <fstream>
#include <system_error>
#include <utility>

namespace tallyo::jconv5 {
namespace {

std::atomic<const std::filesystem::path::value_type*> partFilesBeingWritten[kPartFileSlots];

// Publishes a temporary file in a free slot; -1 when there is none, which a
// program that writes at most two files at a time never meets.
int Publish(const std::filesystem::path& path) {
  for (std::size_t i = 0; i < kPartFileSlots; ++i) {
    const std::filesystem::path::value_type* expected = nullptr;
    if (partFilesBeingWritten[i].compare_exchange_strong(expected, path.c_str())) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

void Unpublish(int slot) {
  if (slot >= 0) {
    partFilesBeingWritten[slot].store(nullptr);
  }
}

bool Fail(std::string_view verb, std::string_view what, std::string_view why, ErrorLog& log) {
  log.Add("cannot " + std::string(verb) + " " + std::string(what) + ": " + std::string(why));
  return false;
}

}  // namespace

std::filesystem::path PathFromUtf8(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

namespace {

// Sizes bytes for the file and returns where its bytes go.
char* SizedFor(std::string& bytes, std::size_t size) {
  bytes.resize(size);
  return bytes.data();
}

char* SizedFor(ByteBuffer& bytes, std::size_t size) {
  bytes.Resize(size);
  return bytes.Data();
}

// Reads the whole file; a stream reads a request this big straight into
// the bytes.
template <class Bytes>
bool ReadInto(const std::filesystem::path& path, std::string_view what, Bytes& bytes,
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
  char* const into = SizedFor(bytes, static_cast<std::size_t>(size));
  if (!in.read(into, size) || in.gcount() != size) {
    return Fail("read", what, "it could not be read to its end", log);
  }
  return true;
}

}  // namespace

bool ReadWholeFile(const std::filesystem::path& path, std::string_view what, std::string& bytes,
                   ErrorLog& log) {
  return ReadInto(path, what, bytes, log);
}

bool ReadWholeFile(const std::filesystem::path& path, std::string_view what, ByteBuffer& bytes,
                   ErrorLog& log) {
  return ReadInto(path, what, bytes, log);
}

PreparedFile::~PreparedFile() {
  if (!part_.empty()) {
    std::error_code ignored;
    std::filesystem::remove(part_, ignored);
  }
  Unpublish(slot_);
}

bool PreparedFile::Prepare(const std::filesystem::path& path, std::string_view what,
                           std::initializer_list<std::string_view> parts, ErrorLog& log) {
  path_ = path;
  what_ = std::string(what);
  part_ = path;
  part_ += ".jconv5-part";
  slot_ = Publish(part_);
  std::ofstream out(part_, std::ios::binary | std::ios::trunc);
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
  return true;
}

bool PreparedFile::Commit(ErrorLog& log) {
  std::error_code error;
  std::filesystem::rename(part_, path_, error);
  std::error_code ignored;
  if (error && std::filesystem::is_regular_file(path_, ignored)) {
    // Some systems do not rename over an existing file.
    std::filesystem::remove(path_, ignored);
    error.clear();
    std::filesystem::rename(part_, path_, error);
  }
  if (error) {
    return Fail("write", what_, "the finished file could not be put in place", log);
  }
  // Once it has been renamed into place there is nothing left to remove.
  part_.clear();
  Unpublish(slot_);
  slot_ = -1;
  return true;
}

bool WriteWholeFile(const std::filesystem::path& path, std::string_view what,
                    std::initializer_list<std::string_view> parts, ErrorLog& log) {
  PreparedFile file;
  return file.Prepare(path, what, parts, log) && file.Commit(log);
}

const std::filesystem::path::value_type* PartFileBeingWritten(std::size_t slot) {
  return slot < kPartFileSlots ? partFilesBeingWritten[slot].load() : nullptr;
}

}  // namespace tallyo::jconv5
