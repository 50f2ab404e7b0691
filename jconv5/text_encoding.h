// The encodings a CSV file comes in beyond UTF-8 and Windows-1252: UTF-16
// with a byte-order mark, read into UTF-8; and what a file looks like when
// it is in an encoding the convertor does not read, so that it is refused
// with a message instead of read as garbled text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "error_log.h"

namespace tallyo::jconv5 {

enum class Utf16Mark { kNone, kLittleEndian, kBigEndian };

// The UTF-16 byte-order mark at the start of bytes, if any.
Utf16Mark Utf16MarkOf(std::string_view bytes);

// Appends the UTF-8 form of UTF-16 text (after its byte-order mark) to
// utf8. A fault (an odd last byte, a surrogate without its pair) goes to
// log with the byte where it stands.
bool AppendUtf16AsUtf8(std::string_view utf16, bool bigEndian, std::string& utf8, ErrorLog& log);

// True when the start of bytes looks like UTF-16 without a byte-order mark:
// a NUL in nearly every second byte, as Latin text in UTF-16 has.
bool LooksLikeUtf16WithoutMark(std::string_view bytes);

// The East Asian encoding whose two-byte characters make up the bytes above
// ASCII of text, "Shift-JIS", "EUC-JP" or "GB18030"; empty when there is
// none. Western text in Windows-1252 has its letters above ASCII mostly
// alone between ASCII letters, and never so many pairs that each of these
// encodings reads as characters.
std::string_view LikelyEastAsianEncoding(std::string_view text);

}  // namespace tallyo::jconv5
