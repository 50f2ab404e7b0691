#include "file_io.h"

#include <fstream>
#include <system_error>

namespace tallyo::jconv5 {
namespace {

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
  if (std::filesystem::is_directory(path, error)) {
    return Fail("read", what, "it is a directory", log);
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return Fail("read", what,
                std::filesystem::exists(path, error) ? "it cannot be opened" : "it does not exist",
                log);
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
  std::filesystem::path temporary = path;
  temporary += ".jconv5-part";
  std::error_code error;
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) {
      return Fail("write", what, "the temporary file beside it cannot be created", log);
    }
    for (std::string_view part : parts) {
      out.write(part.data(), static_cast<std::streamsize>(part.size()));
    }
    out.close();
    if (!out) {
      std::filesystem::remove(temporary, error);
      return Fail("write", what, "writing failed (is the disk full?)", log);
    }
  }
  std::filesystem::rename(temporary, path, error);
  if (error && std::filesystem::is_regular_file(path)) {
    // Some systems do not rename over an existing file.
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    error.clear();
    std::filesystem::rename(temporary, path, error);
  }
  if (error) {
    std::filesystem::remove(temporary, error);
    return Fail("write", what, "the finished file could not be put in place", log);
  }
  return true;
}

}  // namespace tallyo::jconv5
