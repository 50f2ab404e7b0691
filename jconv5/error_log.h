// The list of problems a conversion found, as written to jconv5.err, and the
// one way every part of the convertor reports a problem: it adds a line to
// the ErrorLog it is given and answers false. A check that only answers
// whether something fits (IsValidUtf8, FitsType)
// says nothing itself; the caller that reports the problem says why.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace tallyo::jconv5 {

// The log keeps the first problems in full and only counts the rest, so that
// a file with a fault on every line still gives a log a person can read.
inline constexpr std::size_t kMaxLoggedProblems = 100;

class ErrorLog {
 public:
  // While a Note lives, every line added to its log ends with its text, as
  // " (read as Windows-1252)" ends the lines about text read in that code page.
  class Note {
   public:
    Note(ErrorLog& log, std::string text) : log_(log), previous_(std::move(log.note_)) {
      log_.note_ = std::move(text);
    }
    Note(const Note&) = delete;
    Note& operator=(const Note&) = delete;
    ~Note() { log_.note_ = std::move(previous_); }

   private:
    ErrorLog& log_;
    std::string previous_;
  };

  void Add(std::string problem);
  // Adds every problem of other, kept or only counted.
  void AddAll(const ErrorLog& other);

  bool Empty() const { return count_ == 0; }
  std::size_t Count() const { return count_; }
  const std::vector<std::string>& Kept() const { return kept_; }

  // The log's text: one problem a line, then "and N more problems" when some
  // were only counted. Every line ends in a line feed.
  std::string Text() const;

 private:
  std::vector<std::string> kept_;
  std::size_t count_ = 0;
  std::string note_;
};

}  // namespace tallyo::jconv5
