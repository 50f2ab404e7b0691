#include "csv_reader.h"

#include <bit>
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
