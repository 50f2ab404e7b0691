// The list of problems a conversion found, as written to jconv5.err.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tallyo::jconv5 {

// The log keeps the first problems in full and only counts the rest, so that
// a file with a fault on every line still gives a log a person can read.
inline constexpr std::size_t kMaxLoggedProblems = 100;

class ErrorLog {
 public:
  void Add(std::string problem);

  bool empty() const { return count_ == 0; }
  std::size_t count() const { return count_; }
  const std::vector<std::string>& kept() const { return kept_; }

  // The log's text: one problem a line, then "and N more problems" when some
  // were only counted. Every line ends in a line feed.
  std::string Text() const;

 private:
  std::vector<std::string> kept_;
  std::size_t count_ = 0;
};

}  // namespace tallyo::jconv5
