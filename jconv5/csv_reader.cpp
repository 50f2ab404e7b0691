#include "csv_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "byte_scan.h"

namespace tallyo::jconv5 {

CsvReader::CsvReader(std::string_view data) : data_(data) {
  if (data_.substr(0, 3) == "\xEF\xBB\xBF") {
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

// The commas and line feeds among the eight bytes from word on (fewer at the
// end of the data), as the high bits of their bytes.
[[gnu::always_inline]] inline std::uint64_t SeparatorsAt(const char* word, const char* end) {
  const std::uint64_t bytes = end - word >= 8 ? scan::LoadLittle8(word) : LoadLast(word, end);
  return scan::ZeroBytes(bytes ^ (scan::kOnes * ',')) |
         scan::ZeroBytes(bytes ^ (scan::kOnes * '\n'));
}

}  // namespace

bool CsvReader::Next(CsvRecord& record, ErrorLog& log) {
  if (failed_) {
    return false;
  }
  // Empty lines separate nothing and hold nothing.
  const std::size_t size = data_.size();
  for (;;) {
    if (pos_ < size && data_[pos_] == '\n') {
      pos_ += 1;
    } else if (size - pos_ >= 2 && data_[pos_] == '\r' && data_[pos_ + 1] == '\n') {
      pos_ += 2;
    } else {
      break;
    }
    ++line_;
  }
  if (pos_ >= data_.size()) {
    return false;
  }

  record.line = line_;
  record.values.clear();
  pieces_.clear();
  scratch_.clear();
  const char* const begin = data_.data();
  const char* const end = begin + size;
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
      if (!ReadQuoted(piece)) {
        return Fail("line " + std::to_string(openedOn) + ": a quoted value is not closed", log);
      }
      Keep(piece, record);
      p = begin + pos_;
      if (p == end) {
        break;
      }
      const char next = *p;
      if (next == ',') {
        ++p;
        continue;
      }
      if (next == '\n' || data_.substr(pos_, 2) == "\r\n") {
        p += next == '\n' ? 1 : 2;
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
      separators = SeparatorsAt(p, end);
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
      separators = SeparatorsAt(word, end);
    }
    std::size_t length = static_cast<std::size_t>(stop - p);
    if (stop == end) {
      record.values.emplace_back(p, length);
      p = end;
      resume = nullptr;
      break;
    }
    const char* const value = p;
    p = stop + 1;
    resume = p;
    if (*stop == ',') {
      record.values.emplace_back(value, length);
      continue;
    }
    // The CR of a CR LF line end is no part of the value.
    if (length > 0 && stop[-1] == '\r') {
      --length;
    }
    record.values.emplace_back(value, length);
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

bool CsvReader::ReadQuoted(Piece& piece) {
  ++pos_;  // opening quote
  std::size_t start = pos_;
  bool escaped = false;
  std::size_t scratchStart = scratch_.size();
  for (;;) {
    const char* begin = data_.data() + pos_;
    const void* found = std::memchr(begin, '"', data_.size() - pos_);
    if (found == nullptr) {
      return false;
    }
    const std::size_t quote = static_cast<const char*>(found) - data_.data();
    line_ += std::count(begin, static_cast<const char*>(found), '\n');
    if (quote + 1 < data_.size() && data_[quote + 1] == '"') {
      // A doubled quote: the value needs its own copy without the second one.
      if (!escaped) {
        escaped = true;
        scratchStart = scratch_.size();
      }
      scratch_.append(data_.data() + start, quote + 1 - start);
      pos_ = quote + 2;
      start = pos_;
      continue;
    }
    pos_ = quote + 1;
    if (escaped) {
      scratch_.append(data_.data() + start, quote - start);
      piece = Piece{true, scratchStart, scratch_.size() - scratchStart, 0};
    } else {
      piece = Piece{false, start, quote - start, 0};
    }
    return true;
  }
}

}  // namespace tallyo::jconv5
