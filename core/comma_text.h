#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tallyo {

using TextList = std::vector<std::string>;

// One line of comma text from a list of values: values joined by commas, a
// value quoted (quotes doubled) when it holds a character 1..32, a quote or a
// comma; exactly one empty value gives "".
std::string ItemsToCommaText(const TextList& values);

// The values of one line of comma text (the line holds no line breaks).
TextList CommaTextToItems(std::string_view line);

// The same two operations without a list of their own, for the list file,
// which reads and writes many lines: appends the comma text of `count`
// values to `line`, and appends the values of `line` to `values`.
void AppendCommaText(const std::string_view* values, std::size_t count, std::string& line);
void AppendCommaTextItems(std::string_view line, TextList& values);

// Room enough for the comma text of these values whatever they hold.
std::size_t CommaTextRoom(const std::string_view* values, std::size_t count);
// Writes the comma text of `count` values at `out`, which has
// CommaTextRoom(values, count) bytes of room, and answers where it ends.
// Each value is looked at once: its bytes are copied as they are checked,
// and the first one that needs quotes turns the rest into a quoted value.
char* WriteCommaText(const std::string_view* values, std::size_t count, char* out);

// Reads the values of one line of comma text one at a time, each into a text
// the caller owns, so that a reader of many lines can put them straight where
// they belong instead of into a list first.
class CommaTextReader {
 public:
  explicit CommaTextReader(std::string_view line);

  // True when the line holds no more values.
  bool AtEnd() const { return p_ == end_ && !emptyLast_; }
  // Replaces `value` with the next value. Only when !AtEnd().
  void Read(std::string& value);

 private:
  void SkipBlanks();

  const char* p_;
  const char* end_;
  // A comma ended the line: one more value, empty, is still to come.
  bool emptyLast_ = false;
};

}  // namespace tallyo
