#pragma once

#include <stdexcept>
#include <string>

namespace tallyo {

// An error that ends the operation it escapes from. The error box shows its
// message; the program then goes on.
class TallyoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A request to make a row outside the grid current.
class GridIndexError : public TallyoError {
 public:
  GridIndexError() : TallyoError("Grid index out of range") {}
};

// Items that do not fill whole groups.
class ConvertError : public TallyoError {
 public:
  ConvertError() : TallyoError("WrongNumber of items") {}
};

// A file that exists but cannot be opened for reading.
class FileOpenError : public TallyoError {
 public:
  explicit FileOpenError(const std::string& path) : TallyoError("Cannot open file " + path) {}
};

// A path longer than the path operations handle.
class PathTooLongError : public TallyoError {
 public:
  explicit PathTooLongError(const std::string& path) : TallyoError("Path too long: " + path) {}
};

}  // namespace tallyo
