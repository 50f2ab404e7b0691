#include "core/list_file_reader.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include "core/comma_text.h"
#include "core/fixed_names.h"
#include "core/text_cut.h"
#include "core/word_scan.h"

namespace tallyo {

namespace {

using namespace word_scan;

// Bytes 1 to 32 other than the line breaks are blanks. A NUL byte ends the
// text; CR and LF end a line, inside quotes too.
constexpr bool EndsLine(char c) {
  return c == '\r' || c == '\n' || c == '\0';
}
constexpr bool IsBlank(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b >= 1 && b <= 32 && !EndsLine(c);
}

// Copies n bytes down from `from` to `to` (to <= from, the two may overlap),
// loading each part before it is stored; short copies, the most common ones,
// need no call.
void MoveDown(char* to, const char* from, std::size_t n) {
  if (n > 16) {
    std::memmove(to, from, n);
    return;
  }
  if (n >= 8) {
    std::uint64_t head;
    std::uint64_t tail;
    std::memcpy(&head, from, 8);
    std::memcpy(&tail, from + n - 8, 8);
    std::memcpy(to, &head, 8);
    std::memcpy(to + n - 8, &tail, 8);
  } else if (n >= 4) {
    std::uint32_t head;
    std::uint32_t tail;
    std::memcpy(&head, from, 4);
    std::memcpy(&tail, from + n - 4, 4);
    std::memcpy(to, &head, 4);
    std::memcpy(to + n - 4, &tail, 4);
  } else {
    for (std::size_t i = 0; i < n; ++i) {
      to[i] = from[i];
    }
  }
}

// Reads the values of the text one at a time and puts each group of seven
// into a row. While every line read so far is a row as a save writes it
// (seven values, each written as a save writes it, joined by single commas),
// a row is placed only once its line proves to be such a line; the first
// line that is not makes the reader keep the text from there on, with the
// lines before it written again from their rows. A placed row's cells are
// moved down to the end of the row before it, which is never past where the
// reader stands, so the bytes hold the rows as they go.
class Reader {
 public:
  explicit Reader(ByteBuffer bytes)
      : size_(bytes.Size()),
        result_{RowStore(std::move(bytes)), std::nullopt, false, false},
        base_(result_.rows.SharedBytes()),
        p_(base_),
        end_(base_ + size_) {}

  ListFileRead Read() {
    for (;;) {
      lineStart_ = p_;
      lineWritten_ = true;
      SkipBlanks();
      while (!AtLineEnd()) {
        ReadValue();
        SkipBlanks();
        if (p_ != end_ && *p_ == ',') {
          ++p_;
          if (AtLineEnd()) {
            // A comma that ends the line stands for an empty last value.
            Push({p_, 0});
          } else {
            SkipBlanks();
          }
        } else if (!AtLineEnd()) {
          // Two values with no comma between them.
          lineWritten_ = false;
        }
      }
      bool textEnds = false;
      if (p_ == end_) {
        textEnds = true;
      } else if (*p_ == '\0') {
        textEnds = true;
        result_.endedAtNul = true;
      } else if (*p_ == '\r') {
        ++p_;
        if (p_ != end_ && *p_ == '\n') {
          ++p_;
        }
      } else {
        ++p_;
      }
      // A final line break starts no line.
      if (!(textEnds && lineStart_ == p_)) {
        EndLine();
      }
      if (textEnds) {
        break;
      }
    }
    if (count_ > 0) {
      PlaceRow();
    }
    if (result_.text && result_.endedAtNul) {
      // The text copied at the fall-back ran to the end of the bytes.
      result_.text->resize(result_.text->size() - static_cast<std::size_t>(end_ - p_));
    }
    return std::move(result_);
  }

 private:
  // One value of the row being built: bytes of the text, or of `decoded_`
  // for a quoted value whose doubled quotes had to be undone.
  struct Value {
    const char* at;
    std::size_t size;
    bool decoded = false;
    std::size_t decodedAt = 0;
  };

  bool AtLineEnd() const { return p_ == end_ || EndsLine(*p_); }

  void SkipBlanks() {
    const char* start = p_;
    while (p_ != end_ && IsBlank(*p_)) {
      ++p_;
    }
    if (p_ != start) {
      lineWritten_ = false;
    }
  }

  // Whether the line read so far can still be a row as a save writes it.
  bool Checking() const { return written_ && lineWritten_; }

  void ReadValue() {
    if (count_ == 0) {
      // A new row: the undone quotes of the rows placed before are done with.
      decoded_.clear();
    }
    if (*p_ == '"') {
      ReadQuoted();
    } else {
      ReadPlain();
    }
  }

  // Up to a blank, a comma or the end of the line; a quote inside is an
  // ordinary character, though a save would have quoted the value.
  void ReadPlain() {
    const char* start = p_;
    bool quote = false;
    while (end_ - p_ >= 8) {
      const std::uint64_t x = Load(p_);
      const std::uint64_t stops = BytesBelow(x, 33) | BytesEqual(x, ',');
      const std::uint64_t quotes = Checking() ? BytesEqual(x, '"') : 0;
      if (stops != 0) {
        quote = quote || (quotes != 0 && std::countr_zero(quotes) < std::countr_zero(stops));
        p_ += FirstMarked(stops);
        Finish(start, quote);
        return;
      }
      quote = quote || quotes != 0;
      p_ += 8;
    }
    while (p_ != end_ && static_cast<unsigned char>(*p_) > 32 && *p_ != ',') {
      quote = quote || *p_ == '"';
      ++p_;
    }
    Finish(start, quote);
  }

  void Finish(const char* start, bool quote) {
    if (quote) {
      lineWritten_ = false;
    }
    Push(Cut({start, static_cast<std::size_t>(p_ - start)}));
  }

  // After the opening quote, up to the next quote that is not doubled; a
  // doubled quote stands for one. Without a closing quote the value is the
  // rest of the line. A save quotes only a value that holds a blank, a quote
  // or a comma.
  void ReadQuoted() {
    ++p_;
    const char* run = p_;
    // Once the line cannot be one a save writes, this is not looked into.
    bool needsQuotes = !Checking();
    bool decoded = false;
    const std::size_t decodedAt = decoded_.size();
    for (;;) {
      const char* stop = NextQuoteOrLineEnd(needsQuotes);
      if (stop != end_ && *stop == '"' && stop + 1 != end_ && stop[1] == '"') {
        decoded = true;
        needsQuotes = true;
        decoded_.append(run, static_cast<std::size_t>(stop + 1 - run));
        p_ = stop + 2;
        run = p_;
        continue;
      }
      const bool closed = stop != end_ && *stop == '"';
      p_ = closed ? stop + 1 : stop;
      if (!closed || !needsQuotes) {
        lineWritten_ = false;
      }
      if (decoded) {
        decoded_.append(run, static_cast<std::size_t>(stop - run));
        Value value{nullptr, decoded_.size() - decodedAt, true, decodedAt};
        Push(CutDecoded(value));
      } else {
        Push(Cut({run, static_cast<std::size_t>(stop - run)}));
      }
      return;
    }
  }

  // The next quote or end of line from p_; notes whether a blank or a comma
  // comes before it.
  const char* NextQuoteOrLineEnd(bool& needsQuotes) {
    const char* q = p_;
    while (end_ - q >= 8) {
      const std::uint64_t x = Load(q);
      // Bytes below 14 hold the line breaks and the NUL, and a few blanks.
      std::uint64_t stops = BytesEqual(x, '"') | BytesBelow(x, 14);
      if (!needsQuotes) {
        const std::uint64_t marks = BytesBelow(x, 33) | BytesEqual(x, ',');
        needsQuotes =
            marks != 0 && (stops == 0 || std::countr_zero(marks) < std::countr_zero(stops));
      }
      if (stops == 0) {
        q += 8;
        continue;
      }
      q += FirstMarked(stops);
      if (*q == '"' || EndsLine(*q)) {
        return q;
      }
      // A blank below 14 inside the quotes.
      needsQuotes = true;
      ++q;
    }
    while (q != end_ && *q != '"' && !EndsLine(*q)) {
      needsQuotes = needsQuotes || static_cast<unsigned char>(*q) <= 32 || *q == ',';
      ++q;
    }
    return q;
  }

  Value Cut(Value value) {
    if (value.size > kMaxCellCharacters) {
      const std::size_t kept = CutView({value.at, value.size}, kMaxCellCharacters).size();
      if (kept != value.size) {
        value.size = kept;
        result_.cut = true;
        lineWritten_ = false;
      }
    }
    return value;
  }

  Value CutDecoded(Value value) {
    if (value.size > kMaxCellCharacters) {
      const std::string_view cell(decoded_.data() + value.decodedAt, value.size);
      const std::size_t kept = CutView(cell, kMaxCellCharacters).size();
      if (kept != value.size) {
        decoded_.resize(value.decodedAt + kept);
        value.size = kept;
        result_.cut = true;
        lineWritten_ = false;
      }
    }
    return value;
  }

  void Push(const Value& value) {
    if (written_ && count_ == kColumnCount) {
      // An eighth value on one line.
      FallBack();
    }
    row_[count_++] = value;
    if (!written_ && count_ == kColumnCount) {
      PlaceRow();
    }
  }

  // Which line break ends a line makes no difference to the lines.
  void EndLine() {
    if (!written_) {
      return;
    }
    if (lineWritten_ && count_ == kColumnCount) {
      PlaceRow();
      return;
    }
    FallBack();
  }

  // From here on the text is kept: the lines before this one written again
  // from their rows (they are the rows as a save writes them), then the
  // bytes from this line on, which nothing has touched yet.
  void FallBack() {
    written_ = false;
    std::string text;
    std::array<std::string_view, kColumnCount> cells;
    for (std::size_t row = 0; row < result_.rows.Size(); ++row) {
      for (int column = 0; column < kColumnCount; ++column) {
        cells[column] = result_.rows.Cell(row, column);
      }
      AppendCommaText(cells.data(), cells.size(), text);
      text += "\r\n";
    }
    text.append(lineStart_, static_cast<std::size_t>(end_ - lineStart_));
    result_.text = std::move(text);
    if (count_ == kColumnCount) {
      PlaceRow();
    }
  }

  // Moves the row's cells down to where the rows placed so far end.
  void PlaceRow() {
    const std::size_t start = placed_;
    std::array<std::uint32_t, kColumnCount> ends{};
    for (int column = 0; column < kColumnCount; ++column) {
      if (column < count_) {
        const Value& value = row_[column];
        const char* from = value.decoded ? decoded_.data() + value.decodedAt : value.at;
        MoveDown(base_ + placed_, from, value.size);
        placed_ += value.size;
      }
      ends[column] = static_cast<std::uint32_t>(placed_ - start);
    }
    if (result_.rows.Size() == kRowsBeforeEstimate) {
      // Room for the rows the rest of the bytes will hold at this rate, so
      // that the rows are not moved again and again as they grow.
      const auto read = static_cast<double>(p_ - base_);
      result_.rows.Reserve(static_cast<std::size_t>(kRowsBeforeEstimate * 1.1 * size_ / read));
    }
    result_.rows.AppendShared(start, ends);
    count_ = 0;
  }

  static constexpr std::size_t kRowsBeforeEstimate = 1024;

  const std::size_t size_;
  ListFileRead result_;
  char* const base_;
  const char* p_;
  const char* const end_;
  const char* lineStart_ = nullptr;
  // Every line so far is a row as a save writes it.
  bool written_ = true;
  // The line being read is one so far.
  bool lineWritten_ = true;
  std::array<Value, kColumnCount> row_{};
  int count_ = 0;
  std::string decoded_;
  // Where the rows placed so far end.
  std::size_t placed_ = 0;
};

}  // namespace

ListFileRead ReadListFile(ByteBuffer bytes) {
  return Reader(std::move(bytes)).Read();
}

}  // namespace tallyo
