// The list of problems a conversion found, as written to jconv5.err, and the
// one way every part of the convertor reports a problem: it adds a line to
// the ErrorLog it is given and answers false. A check that only answers
// whether something fits (IsValidUtf8, a null end from WriteCanonicalValue)
// says nothing itself; the caller that reports the problem says why.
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

  bool Empty() const { return count_ == 0; }
  std::size_t Count() const { return count_; }
  const std::vector<std::string>& Kept() const { return kept_; }

  // The log's text: one problem a line, then "and N more problems" when some
  // were only counted. Every line ends in a line feed.
  std::string Text() const;

 private:
  std::vector<std::string> kept_;
  std::size_t count_ = 0;
};

}  // namespace tallyo::jconv5
