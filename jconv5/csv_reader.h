// Reads separated text record by record: a separator (a comma, a semicolon or
// a tab) between values, values in double quotes with doubled quotes inside,
// line breaks inside quotes, CR LF, LF or a lone CR ending a line outside
// quotes, a UTF-8 byte-order mark at the start skipped. Empty lines hold no
// record and are skipped. The reader does not check the encoding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

 private:
  // Where one value's bytes are: in the data or in the scratch buffer (a
  // quoted value with doubled quotes).
  struct Piece {
    bool inScratch;
    std::size_t offset;
    std::size_t length;
    std::size_t index;  // the value's place in its record, for scratch values
  };

  bool ReadQuoted(Piece& piece, bool& doubled);
  void Keep(const Piece& piece, CsvRecord& record);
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

}  // namespace tallyo::jconv5
