#include "csv_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <iterator>
#include <utility>

#include "byte_scan.h"

namespace tallyo::jconv5 {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

namespace {

// What the sample of FindSeparator tells of one separator.
struct SeparatorSplit {
  std::size_t headerValues = 0;  // of the first line
  std::size_t exact = 0;         // records split into as many values as the first line
  bool overflows = false;        // a record has a non-empty value past the first line's count
};

}  // namespace

char FindSeparator(std::string_view data) {
  if (data.substr(0, 3) == kByteOrderMark) {
    data.remove_prefix(3);
  }
  constexpr std::size_t kCount = std::size(kSeparators);
  // What each byte is to the scan: 1 + the separator's index, or a quote or
  // a line end; 0 for any other byte, which only makes a value non-empty.
  constexpr unsigned char kQuote = 10, kLineFeed = 11, kReturn = 12;
  static constexpr auto kClass = [] {
    std::array<unsigned char, 256> classes{};
    for (std::size_t i = 0; i < kCount; ++i) {
      classes[static_cast<unsigned char>(kSeparators[i])] = static_cast<unsigned char>(i + 1);
    }
    classes['"'] = kQuote;
    classes['\n'] = kLineFeed;
    classes['\r'] = kReturn;
    return classes;
  }();
  std::array<SeparatorSplit, kCount> splits{};
  // Per separator, in the record being read: the values so far, and the
  // values up to the last non-empty one; and as one bit each, whether the
  // value being read holds a byte.
  std::array<std::size_t, kCount> values{}, filled{};
  // Where each separator first stands in the first line, for a tie.
  std::array<std::size_t, kCount> firstAt{};
  firstAt.fill(static_cast<std::size_t>(-1));
  constexpr unsigned kAll = (1u << kCount) - 1;
  unsigned nonEmpty = 0;
  std::size_t records = 0;
  bool quoted = false;
  const std::size_t size = std::min(data.size(), kSeparatorSampleBytes);
  const auto endRecord = [&] {
    for (std::size_t k = 0; k < kCount; ++k) {
      ++values[k];
      if (nonEmpty & (1u << k)) {
        filled[k] = values[k];
      }
      SeparatorSplit& split = splits[k];
      if (records == 0) {
        split.headerValues = values[k];
      } else {
        split.exact += values[k] == split.headerValues;
        split.overflows = split.overflows || filled[k] > split.headerValues;
      }
      values[k] = filled[k] = 0;
    }
    nonEmpty = 0;
    ++records;
  };
  // Empty lines before the header hold nothing, nor do those between
  // records, which a file of one field reads as empty values of its one
  // field: they split alike whatever the separator.
  bool lineEmpty = true;
  std::size_t i = 0;
  for (; i < size && records <= kSeparatorSampleRecords; ++i) {
    const unsigned char c = kClass[static_cast<unsigned char>(data[i])];
    if (c == 0) {
      lineEmpty = false;
      nonEmpty = kAll;
    } else if (c == kQuote) {
      quoted = !quoted;  // a doubled quote turns it off and on again
      lineEmpty = false;
      nonEmpty = kAll;
    } else if (quoted) {
      continue;
    } else if (c <= kCount) {
      // The value of this separator ends; to the others it is a byte.
      lineEmpty = false;
      const std::size_t k = c - 1;
      if (records == 0 && firstAt[k] == static_cast<std::size_t>(-1)) {
        firstAt[k] = i;
      }
      ++values[k];
      if (nonEmpty & (1u << k)) {
        filled[k] = values[k];
      }
      nonEmpty = kAll & ~(1u << k);
    } else {
      if (!lineEmpty) {
        endRecord();
      }
      lineEmpty = true;
    }
  }
  // A last record cut by the sample's size is no evidence; one that the
  // data ends is.
  if (!lineEmpty && !quoted && i == data.size()) {
    endRecord();
  }
  // On a tie the comma, as for a header alone; then whichever comes first in
  // the first line.
  const auto earlier = [&](std::size_t a, std::size_t b) {
    return a == 0 || (b != 0 && firstAt[a] < firstAt[b]);
  };
  std::size_t best = kCount;
  for (std::size_t k = 0; k < kCount; ++k) {
    const SeparatorSplit& split = splits[k];
    if (split.overflows || split.headerValues < 2) {
      continue;
    }
    if (best == kCount) {
      best = k;
      continue;
    }
    const SeparatorSplit& chosen = splits[best];
    if (split.headerValues != chosen.headerValues) {
      best = split.headerValues > chosen.headerValues ? k : best;
    } else if (split.exact != chosen.exact) {
      best = split.exact > chosen.exact ? k : best;
    } else if (earlier(k, best)) {
      best = k;
    }
  }
  if (best == kCount) {
    // No separator splits the sample cleanly: the one that splits the first
    // line into the most values, so that the message names its fields.
    for (std::size_t k = 0; k < kCount; ++k) {
      if (splits[k].headerValues >= 2 &&
          (best == kCount || splits[k].headerValues > splits[best].headerValues ||
           (splits[k].headerValues == splits[best].headerValues && earlier(k, best)))) {
        best = k;
      }
    }
  }
  if (best == kCount) {
    // A file of one field: a separator that splits no record, the comma
    // first, so that a value such as 2.664,47 of a semicolon file is one.
    for (std::size_t k = 0; k < kCount && best == kCount; ++k) {
      best = splits[k].overflows ? best : k;
    }
  }
  return best == kCount ? ',' : kSeparators[best];
}

std::string_view SeparatorName(char separator) {
  switch (separator) {
    case ';':
      return "semicolon";
    case '\t':
      return "tab";
    case '|':
      return "bar";
    default:
      return "comma";
  }
}

bool CsvReader::ReadEmptyLine() {
  pos_ += data_.substr(pos_, 2) == "\r\n" ? 2 : 1;
  ++line_;
  return true;
}

CsvReader::CsvReader(std::string_view data, char separator, DoubledQuotes doubledQuotes)
    : data_(data), separator_(separator), doubledQuotes_(doubledQuotes) {
  if (data_.substr(0, 3) == kByteOrderMark) {
    pos_ = 3;
  }
  block_ = data_.data();
  markers_ = csv_scan::BlockMarkers(block_, block_ + data_.size(),
                                    scan::kOnes * static_cast<unsigned char>(separator_));
}

bool CsvReader::Fail(std::string message, ErrorLog& log) {
  failed_ = true;
  log.Add(std::move(message));
  return false;
}

// Next's sink: the values go to the record, those in the scratch buffer by
// their place in it, since it may still move while the record is read.
class CsvReader::RecordSink {
 public:
  RecordSink(CsvReader& reader, CsvRecord& record) : reader_(reader), record_(record) {}

  void Begin(std::size_t line, std::size_t /*rest*/) {
    record_.line = line;
    record_.values.clear();
    record_.doubledQuotes.clear();
    reader_.pieces_.clear();
  }
  [[gnu::always_inline]] void Value(const char* text, std::size_t size, bool doubled) {
    if (doubled) {
      record_.doubledQuotes.push_back(record_.values.size());
    }
    record_.values.emplace_back(text, size);
  }
  void ScratchValue(std::string_view value) {
    const auto offset = static_cast<std::size_t>(value.data() - reader_.scratch_.data());
    reader_.pieces_.push_back(Piece{true, offset, value.size(), record_.values.size()});
    record_.values.emplace_back();
  }
  void End(std::size_t textSize) {
    record_.textSize = textSize;
    // Values in the scratch buffer get their place now that it no longer grows.
    for (const Piece& piece : reader_.pieces_) {
      record_.values[piece.index] =
          std::string_view(reader_.scratch_.data() + piece.offset, piece.length);
    }
  }

 private:
  CsvReader& reader_;
  CsvRecord& record_;
};

bool CsvReader::Next(CsvRecord& record, ErrorLog& log) {
  RecordSink sink(*this, record);
  return Read(sink, log);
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

// The first double quote, line feed or carriage return from p on, or
// nullptr when there is none before end: sixteen bytes at a time in vector
// registers where the machine has them, then eight at a time.
[[gnu::always_inline]] inline const char* NextQuotedMarker(const char* p, const char* end) {
#if defined(__GNUC__) && defined(__SSE2__)
  typedef char Bytes16 __attribute__((vector_size(16)));
  for (; end - p >= 16; p += 16) {
    Bytes16 bytes;
    std::memcpy(&bytes, p, 16);
    const auto found = (bytes == '"') | (bytes == '\n') | (bytes == '\r');
    const auto flags =
        static_cast<std::uint32_t>(__builtin_ia32_pmovmskb128(reinterpret_cast<Bytes16>(found)));
    if (flags != 0) {
      return p + std::countr_zero(flags);
    }
  }
#endif
  for (; p < end; p += 8) {
    if (const std::uint64_t markers = QuotedMarkersAt(p, end)) {
      return p + std::countr_zero(markers) / 8;
    }
  }
  return nullptr;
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
    const char* const marked = NextQuotedMarker(p, end);
    if (marked == nullptr) {
      return false;  // the scan reached the end without a closing quote
    }
    p = marked + 1;
    if (*marked == '\n') {
      ++lines;
    } else if (*marked == '\r') {
      // CR LF and a lone CR are one line feed in the value: a reader that
      // undoubles writes it so; one that keeps doubled quotes marks the
      // value, whose copy writes it so.
      const bool crLf = p != end && *p == '\n';
      ++lines;
      if (undouble) {
        if (!doubled) {
          scratchStart = scratch_.size();
        }
        scratch_.append(segment, static_cast<std::size_t>(marked - segment));
        scratch_ += '\n';
        segment = crLf ? p + 1 : p;
      }
      doubled = true;
      if (crLf) {
        ++p;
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
