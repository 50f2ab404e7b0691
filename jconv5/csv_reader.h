// Reads separated text record by record: a separator (a comma, a semicolon or
// a tab) between values, values in double quotes with doubled quotes inside,
// line breaks inside quotes, CR LF, LF or a lone CR ending a line outside
// quotes, a UTF-8 byte-order mark at the start skipped. Empty lines hold no
// record and are skipped. The reader does not check the encoding.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "byte_scan.h"
#include "error_log.h"

namespace tallyo::jconv5 {

struct CsvRecord {
  std::size_t line = 0;                  // line where the record starts, from 1
  std::vector<std::string_view> values;  // valid until the next call of Next
  std::size_t textSize = 0;              // bytes of its text in the data, at least the values' sum
  // For a reader that keeps doubled quotes: the values (by index, in order)
  // whose text still holds them, each "" standing for one ".
  std::vector<std::size_t> doubledQuotes;
};

// The separator of a CSV text, found from its header line (its first record,
// quotes respected): a comma, unless the header holds no comma outside quotes
// and holds a semicolon or a tab, then whichever of them comes first.
char FindSeparator(std::string_view data);

// The word-at-a-time separator scan of the reader.
namespace csv_scan {

// The bytes from word to end, fewer than eight, padded with NULs, which are no
// separators; kept out of line, since it runs once at the end of the data.
[[gnu::noinline]] inline std::uint64_t LoadLast(const char* word, const char* end) {
  return scan::LoadLittlePadded(word, static_cast<std::size_t>(end - word), '\0');
}

// The separators, line feeds and carriage returns among the eight bytes from
// word on (fewer at the end of the data), as the high bits of their bytes.
// separators is the separator in every byte.
[[gnu::always_inline]] inline std::uint64_t SeparatorsAt(const char* word, const char* end,
                                                         std::uint64_t separators) {
  const std::uint64_t bytes = end - word >= 8 ? scan::LoadLittle8(word) : LoadLast(word, end);
  return scan::ZeroBytes(bytes ^ separators) | scan::ZeroBytes(bytes ^ (scan::kOnes * '\n')) |
         scan::ZeroBytes(bytes ^ (scan::kOnes * '\r'));
}

}  // namespace csv_scan

class CsvReader {
 public:
  // What becomes of a quoted value's doubled quotes: a value of its own
  // without them (kUndouble), or the text as it stands, marked in
  // doubledQuotes, for a caller that copies the value anyway and drops them
  // on the way (kKeep), so that no value is copied twice.
  enum class DoubledQuotes { kUndouble, kKeep };

  // data must outlive the reader.
  explicit CsvReader(std::string_view data, char separator = ',',
                     DoubledQuotes doubledQuotes = DoubledQuotes::kUndouble);

  // Reads the next record. Returns false when there is none: at the end of
  // the data, or at a fault, which goes to log ("line 3: a quoted value is
  // not closed"); after a fault every later call returns false at once.
  bool Next(CsvRecord& record, ErrorLog& log);
  bool Failed() const { return failed_; }

  // Next for a caller that takes each value as it is found, with no list of
  // values in between. sink is told, in this order:
  //   sink.Begin(line, rest)         the record starts on line, with rest
  //                                  bytes of the data from its start on
  //   sink.Value(text, size, doubled) for each value in the data; doubled:
  //                                  a reader that keeps doubled quotes
  //                                  found some in this one
  //   sink.ScratchValue(value)       instead, for a value a reader that
  //                                  undoubles built in its own buffer; the
  //                                  text holds until the next value is read
  //   sink.End(textSize)             the record's bytes in the data
  // At a fault End is not called and the values told so far are no record.
  template <class Sink>
  bool Read(Sink& sink, ErrorLog& log);

 private:
  // Where one value's bytes are: in the data or in the scratch buffer (a
  // quoted value with doubled quotes).
  struct Piece {
    bool inScratch;
    std::size_t offset;
    std::size_t length;
    std::size_t index;  // the value's place in its record, for scratch values
  };
  class RecordSink;

  bool ReadQuoted(Piece& piece, bool& doubled);
  bool Fail(std::string message, ErrorLog& log);

  std::string_view data_;
  char separator_;
  DoubledQuotes doubledQuotes_;
  std::size_t pos_ = 0;
  std::size_t line_ = 1;
  bool failed_ = false;
  std::string scratch_;
  std::vector<Piece> pieces_;  // the values of this record in scratch_
  // The separators and line-end bytes of the eight bytes from word_ on, as
  // marker bits, those before resume_ already taken: one load finds every
  // separator of a word, and most values are shorter than one.
  const char* word_ = nullptr;
  const char* resume_ = nullptr;
  std::uint64_t separators_ = 0;
};

template <class Sink>
bool CsvReader::Read(Sink& sink, ErrorLog& log) {
  if (failed_) {
    return false;
  }
  // Empty lines separate nothing and hold nothing.
  const std::size_t size = data_.size();
  while (pos_ < size && (data_[pos_] == '\n' || data_[pos_] == '\r')) {
    pos_ += data_.substr(pos_, 2) == "\r\n" ? 2 : 1;
    ++line_;
  }
  if (pos_ >= data_.size()) {
    return false;
  }

  sink.Begin(line_, size - pos_);
  scratch_.clear();
  const char* const begin = data_.data();
  const char* const end = begin + size;
  const char separator = separator_;
  const std::uint64_t separatorWord = scan::kOnes * static_cast<unsigned char>(separator);
  // The separator scan's state stays in registers while the record is read.
  const char* word = word_;
  const char* resume = resume_;
  std::uint64_t separators = separators_;
  const char* p = begin + pos_;  // where the next value starts
  const char* const recordStart = p;
  for (;;) {
    if (p == end) {
      // The record ended in a comma: its last value is empty.
      sink.Value(p, 0, false);
      break;
    }
    if (*p == '"') {
      pos_ = static_cast<std::size_t>(p - begin);
      const std::size_t openedOn = line_;
      Piece piece{};
      bool doubled = false;
      if (!ReadQuoted(piece, doubled)) {
        return Fail("line " + std::to_string(openedOn) + ": a quoted value is not closed", log);
      }
      if (piece.inScratch) {
        sink.ScratchValue(std::string_view(scratch_.data() + piece.offset, piece.length));
      } else {
        // Only a reader that keeps doubled quotes leaves them in the data.
        sink.Value(begin + piece.offset, piece.length, doubled);
      }
      p = begin + pos_;
      if (p == end) {
        break;
      }
      const char next = *p;
      if (next == separator) {
        ++p;
        continue;
      }
      if (next == '\n' || next == '\r') {
        p += data_.substr(pos_, 2) == "\r\n" ? 2 : 1;
        ++line_;
        break;
      }
      return Fail(
          "line " + std::to_string(line_) + ": text after the closing double quote of a value",
          log);
    }
    // An unquoted value runs to the next comma or line end. Unless it starts
    // just after the last separator found, the scan starts a new word here.
    if (p != resume) {
      word = p;
      separators = csv_scan::SeparatorsAt(p, end, separatorWord);
    }
    const char* stop;
    for (;;) {
      if (separators != 0) {
        // Markers are in memory order from the lowest bit.
        stop = word + std::countr_zero(separators) / 8;
        separators &= separators - 1;
        break;
      }
      if (end - word <= 8) {
        stop = end;
        break;
      }
      word += 8;
      separators = csv_scan::SeparatorsAt(word, end, separatorWord);
    }
    const std::size_t length = static_cast<std::size_t>(stop - p);
    sink.Value(p, length, false);
    if (stop == end) {
      p = end;
      resume = nullptr;
      break;
    }
    p = stop + 1;
    resume = p;
    if (*stop == separator) {
      continue;
    }
    if (*stop == '\r' && p != end && *p == '\n') {
      // A CR LF line end: its LF is the next marker of this word, or the
      // first of the next one, which is not loaded yet.
      ++p;
      if (p - word <= 8) {
        separators &= separators - 1;
        resume = p;
      } else {
        resume = nullptr;
      }
    }
    ++line_;
    break;
  }
  pos_ = static_cast<std::size_t>(p - begin);
  word_ = word;
  resume_ = resume;
  separators_ = separators;
  sink.End(static_cast<std::size_t>(p - recordStart));
  return true;
}

}  // namespace tallyo::jconv5
