/*
 * Stores problem lines up to a fixed limit while count_ keeps rising, so Text can report the
 * excess over kept_ as a remainder.
 */
#include "error_log.h"

#include <utility>

namespace tallyo::jconv5 {

void ErrorLog::Add(std::string problem) {
  ++count_;
  if (kept_.size() < kMaxLoggedProblems) {
    kept_.push_back(std::move(problem) + note_);
  }
}

void ErrorLog::AddAll(const ErrorLog& other) {
  for (const std::string& problem : other.kept_) {
    Add(problem);
  }
  // Add has already counted the kept lines: with 130 problems and 100 kept, 30 remain.
  count_ += other.count_ - other.kept_.size();
}

std::string ErrorLog::Text() const {
  std::string text;
  for (const std::string& line : kept_) {
    text += line;
    text += '\n';
  }
  if (count_ > kept_.size()) {
    const std::size_t rest = count_ - kept_.size();
    text += "and " + std::to_string(rest) + (rest == 1 ? " more problem\n" : " more problems\n");
  }
  return text;
}

}  // namespace tallyo::jconv5
