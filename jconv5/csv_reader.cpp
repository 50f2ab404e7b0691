#include "csv_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "byte_scan.h"

namespace tallyo::jconv5 {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

char FindSeparator(std::string_view data) {
  if (data.substr(0, 3) == kByteOrderMark) {
    data.remove_prefix(3);
  }
  // Empty lines before the header hold nothing.
  const std::size_t start = data.find_first_not_of("\r\n");
  char other = 0;
  bool quoted = false;
  for (std::size_t i = start == std::string_view::npos ? data.size() : start; i < data.size();
       ++i) {
    const char c = data[i];
    if (c == '"') {
      quoted = !quoted;  // a doubled quote turns it off and on again
    } else if (quoted) {
      continue;
    } else if (c == ',') {
      return ',';
    } else if ((c == ';' || c == '\t') && other == 0) {
      other = c;
    } else if (c == '\n' || c == '\r') {
      break;
    }
  }
  return other != 0 ? other : ',';
}

CsvReader::CsvReader(std::string_view data, char separator, DoubledQuotes doubledQuotes)
    : data_(data), separator_(separator), doubledQuotes_(doubledQuotes) {
  if (data_.substr(0, 3) == kByteOrderMark) {
    pos_ = 3;
  }
}

bool CsvReader::Fail(std::string message, ErrorLog& log) {
  failed_ = true;
  log.Add(std::move(message));
  return false;
}

void CsvReader::Keep(const Piece& piece, CsvRecord& record) {
  if (piece.inScratch) {
    pieces_.push_back(Piece{true, piece.offset, piece.length, record.values.size()});
    record.values.emplace_back();
  } else {
    record.values.emplace_back(data_.data() + piece.offset, piece.length);
  }
}

namespace {

// The bytes from word to end, fewer than eight, padded with NULs, which are no
// separators; kept out of line, since it runs once at the end of the data.
[[gnu::noinline]] std::uint64_t LoadLast(const char* word, const char* end) {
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

}  // namespace

bool CsvReader::Next(CsvRecord& record, ErrorLog& log) {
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

  record.line = line_;
  record.values.clear();
  record.doubledQuotes.clear();
  pieces_.clear();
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
      record.values.emplace_back();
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
      if (doubled && doubledQuotes_ == DoubledQuotes::kKeep) {
        record.doubledQuotes.push_back(record.values.size());
      }
      Keep(piece, record);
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
      separators = SeparatorsAt(p, end, separatorWord);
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
      separators = SeparatorsAt(word, end, separatorWord);
    }
    const std::size_t length = static_cast<std::size_t>(stop - p);
    if (stop == end) {
      record.values.emplace_back(p, length);
      p = end;
      resume = nullptr;
      break;
    }
    record.values.emplace_back(p, length);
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
  record.textSize = static_cast<std::size_t>(p - recordStart);
  pos_ = static_cast<std::size_t>(p - begin);
  word_ = word;
  resume_ = resume;
  separators_ = separators;
  // Values in the scratch buffer get their place now that it no longer grows.
  for (const Piece& piece : pieces_) {
    record.values[piece.index] = std::string_view(scratch_.data() + piece.offset, piece.length);
  }
  return true;
}

namespace {

// The double quotes, line feeds and carriage returns among the eight bytes
// from p on (fewer at the end of the data, padded with bytes that are none),
// as the high bits of their bytes.
[[gnu::always_inline]] inline std::uint64_t QuotedMarkersAt(const char* p, const char* end) {
  const std::uint64_t bytes =
      end - p >= 8 ? scan::LoadLittle8(p)
                   : scan::LoadLittlePadded(p, static_cast<std::size_t>(end - p), 'A');
  return scan::ZeroBytes(bytes ^ (scan::kOnes * '"')) |
         scan::ZeroBytes(bytes ^ (scan::kOnes * '\n')) |
         scan::ZeroBytes(bytes ^ (scan::kOnes * '\r'));
}

}  // namespace

bool CsvReader::ReadQuoted(Piece& piece, bool& doubled) {
  // One word-at-a-time scan finds the closing quote, the doubled quotes and
  // the line breaks (CR LF, LF and a lone CR each end a line), as the scan
  // of unquoted values finds separators.
  const char* const begin = data_.data();
  const char* const end = begin + data_.size();
  const char* const start = begin + pos_ + 1;  // after the opening quote
  const bool undouble = doubledQuotes_ == DoubledQuotes::kUndouble;
  const char* segment = start;  // the text not yet copied to scratch_
  std::size_t scratchStart = scratch_.size();
  std::size_t lines = 0;
  const char* p = start;
  for (;;) {
    std::uint64_t markers = p < end ? QuotedMarkersAt(p, end) : 0;
    while (markers == 0) {
      if (end - p <= 8) {
        return false;  // the scan reached the end without a closing quote
      }
      p += 8;
      markers = QuotedMarkersAt(p, end);
    }
    const char* const marked = p + std::countr_zero(markers) / 8;
    p = marked + 1;
    if (*marked == '\n') {
      ++lines;
    } else if (*marked == '\r') {
      if (p == end || *p != '\n') {
        ++lines;
      }
    } else if (p != end && *p == '"') {
      // A doubled quote stands for one.
      if (undouble) {
        if (!doubled) {
          scratchStart = scratch_.size();
        }
        scratch_.append(segment, static_cast<std::size_t>(p - segment));
        segment = p + 1;
      }
      doubled = true;
      ++p;
    } else {
      // The closing quote.
      line_ += lines;
      pos_ = static_cast<std::size_t>(p - begin);
      if (doubled && undouble) {
        scratch_.append(segment, static_cast<std::size_t>(marked - segment));
        piece = Piece{true, scratchStart, scratch_.size() - scratchStart, 0};
      } else {
        piece = Piece{false, static_cast<std::size_t>(start - begin),
                      static_cast<std::size_t>(marked - start), 0};
      }
      return true;
    }
  }
}

}  // namespace tallyo::jconv5
