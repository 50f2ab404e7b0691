#include "file_io.h"

#include <fstream>
#include <system_error>

namespace tallyo::jconv5 {

std::filesystem::path PathFromUtf8(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes, std::string& problem) {
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) {
    problem = "it is a directory";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    problem = std::filesystem::exists(path, error) ? "it cannot be opened" : "it does not exist";
    return false;
  }
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  if (size < 0) {
    problem = "its size cannot be found";
    return false;
  }
  bytes.resize(static_cast<std::size_t>(size));
  if (!in.read(bytes.data(), size) || in.gcount() != size) {
    problem = "it could not be read to its end";
    return false;
  }
  return true;
}

bool WriteWholeFile(const std::filesystem::path& path,
                    std::initializer_list<std::string_view> parts, std::string& problem) {
  std::filesystem::path temporary = path;
  temporary += ".jconv5-part";
  std::error_code error;
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) {
      problem = "the temporary file beside it cannot be created";
      return false;
    }
    for (std::string_view part : parts)
      out.write(part.data(), static_cast<std::streamsize>(part.size()));
    out.close();
    if (!out) {
      std::filesystem::remove(temporary, error);
      problem = "writing failed (is the disk full?)";
      return false;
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
    problem = "the finished file could not be put in place";
    return false;
  }
  return true;
}

}  // namespace tallyo::jconv5
