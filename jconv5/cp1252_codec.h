// Windows-1252, the Palm's own code page, to and from UTF-8, the CSV side's
// encoding. Nothing is ever substituted: a character one side cannot hold is
// reported, with where it stands.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "error_log.h"

namespace tallyo::jconv5 {

// Appends the UTF-8 form of one code point to out.
void AppendUtf8(char32_t cp, std::string& out);

// Appends the Windows-1252 form of UTF-8 text to out. On a fault, out holds
// the bytes encoded before it, and where followed by the problem goes to
// log: "the value is not valid UTF-8" or "character "Ω" (U+03A9) is not in
// Windows-1252".
bool AppendUtf8AsCp1252(std::string_view utf8, std::string& out, std::string_view where,
                        ErrorLog& log);

// Writes the Windows-1252 form of UTF-8 text to out, which has room for
// utf8.size() bytes, in one pass: runs of ASCII a word at a time, every other
// character mapped. With undouble, each "" of the text is written as one ",
// and a line break (CR LF or a lone CR) as one line feed.
// Returns the end of what was written, or nullptr when the text is not valid
// UTF-8, holds a character Windows-1252 cannot hold, or holds a NUL.
char* WriteUtf8AsCp1252(std::string_view utf8, char* out, bool undouble = false);

// The same for text that is Windows-1252 already: copied in one pass, nullptr
// at a NUL or a byte that is no character in Windows-1252; undouble as above.
char* WriteCp1252Text(std::string_view cp1252, char* out, bool undouble = false);

// Writes the UTF-8 form of Windows-1252 text to out, which has room for
// 3 * cp1252.size() bytes, in one pass; with
// doubleQuotes each " is written as "". Returns the end, or nullptr at a byte
// that is no character in Windows-1252.
char* WriteCp1252AsUtf8(std::string_view cp1252, char* out, bool doubleQuotes = false);

// Appends the UTF-8 form of Windows-1252 text to out. At a byte that is no
// character in Windows-1252 (0x81, 0x8D, 0x8F, 0x90, 0x9D) it stops, and where
// followed by "byte 0x81 is no character in Windows-1252" goes to log.
bool AppendCp1252AsUtf8(std::string_view cp1252, std::string& out, std::string_view where,
                        ErrorLog& log);

// True when text is well-formed UTF-8 (no overlong forms, no surrogates).
bool IsValidUtf8(std::string_view text);

// True when every byte of text is a character in Windows-1252, none of 0x81,
// 0x8D, 0x8F, 0x90 and 0x9D. AppendCp1252AsUtf8 says what is wrong.
bool IsCp1252Text(std::string_view text);

// "U+03A9" for a code point.
std::string CodePointName(char32_t codePoint);

}  // namespace tallyo::jconv5
