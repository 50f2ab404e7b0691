// Reads separated text record by record: a separator (a comma, a semicolon,
// a tab or a bar) between values, values in double quotes with doubled
// quotes inside, line breaks inside quotes, CR LF, LF or a lone CR ending a
// line outside quotes, a UTF-8 byte-order mark at the start skipped. Empty
// lines hold no record and are skipped, unless the reader is told that the
// file has one field, where an empty line is an empty value. A line break
// inside a quoted value is read as one line feed, whichever it was. The
// reader does not check the encoding.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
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
  // whose text still holds them, each "" standing for one ", or holds the
  // CR of a line break (CR LF or a lone CR), standing for one line feed.
  std::vector<std::size_t> doubledQuotes;
};

// The separators a CSV text may use.
inline constexpr char kSeparators[] = {',', ';', '\t', '|'};

// The separator of a CSV text, found from its first records (up to
// kSeparatorSampleRecords of them and kSeparatorSampleBytes, quotes
// respected): of the comma, the semicolon, the tab and the bar, the one that
// leaves no record of the sample with more non-empty values than the first
// line, and splits the first line into the most values; then the one that
// splits the most records into exactly as many; then the comma, then the
// one that comes first in the first line. In a text of one field, the
// first of them that splits no record into more; else the comma.
inline constexpr std::size_t kSeparatorSampleRecords = 50;
inline constexpr std::size_t kSeparatorSampleBytes = 256 * 1024;
char FindSeparator(std::string_view data);

// The separator's name for messages: "comma", "semicolon", "tab", "bar".
std::string_view SeparatorName(char separator);

// The separator scan of the reader: the separators and line-end bytes of
// 64 bytes at a time, as one bit each. One scan finds the ends of several
// values, and taking each is a bit operation.
namespace csv_scan {

inline constexpr std::size_t kBlockBytes = 64;

// The separators, line feeds and carriage returns of a word, as the high
// bits of their bytes. separators is the separator in every byte.
[[gnu::always_inline]] inline std::uint64_t WordMarkers(std::uint64_t bytes,
                                                        std::uint64_t separators) {
  // scan::ZeroBytes of the three, with their last steps shared.
  constexpr std::uint64_t kLow7 = scan::kLow7;
  const std::uint64_t a = bytes ^ separators, b = bytes ^ (scan::kOnes * '\n'),
                      c = bytes ^ (scan::kOnes * '\r');
  const std::uint64_t kept =
      (((a & kLow7) + kLow7) | a) & (((b & kLow7) + kLow7) | b) & (((c & kLow7) + kLow7) | c);
  return ~(kept | kLow7);
}

// The high bits of the bytes of a word as the eight low bits, the first byte
// lowest. Every product lands on its own bit, so nothing carries.
[[gnu::always_inline]] inline std::uint64_t Gathered(std::uint64_t highBits) {
  return ((highBits >> 7) * 0x0102040810204080ull) >> 56;
}

// The markers of the 64 bytes from block on, a word at a time.
[[gnu::always_inline]] inline std::uint64_t BlockMarkersByWords(const char* block,
                                                                std::uint64_t separators) {
  std::uint64_t markers = 0;
  for (std::size_t k = 0; k < kBlockBytes / 8; ++k) {
    markers |= Gathered(WordMarkers(scan::LoadLittle8(block + 8 * k), separators)) << (8 * k);
  }
  return markers;
}

// The markers of the 64 bytes from block on, which are all in the data.
[[gnu::always_inline]] inline std::uint64_t FullBlockMarkers(const char* block,
                                                             std::uint64_t separators) {
#if defined(__GNUC__) && defined(__SSE2__)
  // Sixteen bytes at a time in vector registers, where one instruction
  // gathers the sixteen flags of a compare into bits.
  typedef char Bytes16 __attribute__((vector_size(16)));
  const Bytes16 separator = Bytes16{} + static_cast<char>(separators & 0xFF);
  std::uint64_t markers = 0;
  for (std::size_t k = 0; k < kBlockBytes / 16; ++k) {
    Bytes16 bytes;
    std::memcpy(&bytes, block + 16 * k, 16);
    const auto found = (bytes == separator) | (bytes == '\n') | (bytes == '\r');
    const auto flags =
        static_cast<std::uint32_t>(__builtin_ia32_pmovmskb128(reinterpret_cast<Bytes16>(found)));
    markers |= std::uint64_t{flags} << (16 * k);
  }
  return markers;
#else
  return BlockMarkersByWords(block, separators);
#endif
}

// The same for the last, shorter block, whose end is marked as well, so that
// a scan stops there; kept out of line, since it runs once.
[[gnu::noinline]] inline std::uint64_t LastBlockMarkers(const char* block, const char* end,
                                                        std::uint64_t separators) {
  const std::size_t size = static_cast<std::size_t>(end - block);
  std::uint64_t markers = 0;
  for (std::size_t k = 0; 8 * k < size; ++k) {
    const std::size_t left = size - 8 * k;
    const std::uint64_t bytes = left >= 8 ? scan::LoadLittle8(block + 8 * k)
                                          : scan::LoadLittlePadded(block + 8 * k, left, '\0');
    markers |= Gathered(WordMarkers(bytes, separators)) << (8 * k);
  }
  const std::uint64_t endBit = std::uint64_t{1} << size;
  return (markers & (endBit - 1)) | endBit;
}

// The markers of the 64 bytes from block on, the end of the data marked.
[[gnu::always_inline]] inline std::uint64_t BlockMarkers(const char* block, const char* end,
                                                         std::uint64_t separators) {
  return end - block >= static_cast<std::ptrdiff_t>(kBlockBytes)
             ? FullBlockMarkers(block, separators)
             : LastBlockMarkers(block, end, separators);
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

  // From now on an empty line is a record of one empty value: in a file of
  // one field it is an empty cell. A line end at the very end of the data
  // ends the last record and adds none.
  void SetEmptyLinesAreRecords(bool emptyLinesAreRecords) {
    emptyLinesAreRecords_ = emptyLinesAreRecords;
  }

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
  [[gnu::noinline]] bool ReadEmptyLine();
  bool Fail(std::string message, ErrorLog& log);

  std::string_view data_;
  char separator_;
  DoubledQuotes doubledQuotes_;
  std::size_t pos_ = 0;
  std::size_t line_ = 1;
  bool failed_ = false;
  bool emptyLinesAreRecords_ = false;
  std::string scratch_;
  std::vector<Piece> pieces_;  // the values of this record in scratch_
  // The separators and line-end bytes of the 64 bytes from block_ on, as
  // marker bits, the lowest for the first byte; those before where the
  // reading stopped are taken and cleared.
  const char* block_ = nullptr;
  std::uint64_t markers_ = 0;
};

template <class Sink>
[[gnu::always_inline]] inline bool CsvReader::Read(Sink& sink, ErrorLog& log) {
  if (failed_) {
    return false;
  }
  // Empty lines separate nothing and hold nothing, except in a file of one
  // field, where each is an empty value.
  const std::size_t size = data_.size();
  if (emptyLinesAreRecords_) {
    if (pos_ < size && (data_[pos_] == '\n' || data_[pos_] == '\r')) {
      sink.Begin(line_, size - pos_);
      sink.Value(data_.data() + pos_, 0, false);
      const std::size_t start = pos_;
      ReadEmptyLine();
      sink.End(pos_ - start);
      return true;
    }
  } else {
    while (pos_ < size && (data_[pos_] == '\n' || data_[pos_] == '\r')) {
      pos_ += data_.substr(pos_, 2) == "\r\n" ? 2 : 1;
      ++line_;
    }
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
  const char* block = block_;
  std::uint64_t markers = markers_;
  const char* p = begin + pos_;  // where the next value starts
  const char* const recordStart = p;
  // Clears the markers before p, which are taken (a line end, a quoted
  // value), or starts a new block at p.
  const auto takeUpTo = [&](const char* at) {
    const auto offset = static_cast<std::size_t>(at - block);
    if (offset < csv_scan::kBlockBytes) {
      markers &= ~std::uint64_t{0} << offset;
    } else {
      block = at;
      markers = csv_scan::BlockMarkers(at, end, separatorWord);
    }
  };
  takeUpTo(p);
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
        takeUpTo(p);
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
    // An unquoted value runs to the next separator or line end, the lowest
    // marker left, or to the end of the data, marked in its last block.
    while (markers == 0) {
      block += csv_scan::kBlockBytes;
      markers = csv_scan::BlockMarkers(block, end, separatorWord);
    }
    const char* const stop = block + std::countr_zero(markers);
    markers &= markers - 1;
    sink.Value(p, static_cast<std::size_t>(stop - p), false);
    if (stop == end) {
      p = end;
      break;
    }
    p = stop + 1;
    if (*stop == separator) {
      continue;
    }
    if (*stop == '\r' && p != end && *p == '\n') {
      ++p;  // its marker is cleared when the next record starts
    }
    ++line_;
    break;
  }
  pos_ = static_cast<std::size_t>(p - begin);
  block_ = block;
  markers_ = markers;
  sink.End(static_cast<std::size_t>(p - recordStart));
  return true;
}

}  // namespace tallyo::jconv5
