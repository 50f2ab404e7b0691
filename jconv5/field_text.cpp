/*
 * Converts UTF-8 text to Windows-1252 and prepares text for problem lines, checking that it is
 * valid before quoting it.
 */
#include "field_text.h"

#include <cstring>

#include "byte_scan.h"
#include "cp1252_codec.h"

namespace tallyo::jconv5 {
namespace {

constexpr std::size_t kShownBytes = 40;

bool IsContinuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

bool AppendAsCp1252(std::string_view utf8, std::string& out, std::string_view where,
                    ErrorLog& log) {
  // Most text is ASCII without NULs, the same bytes in both encodings.
  if (scan::AllAsciiWithoutNul(utf8.data(), utf8.size())) {
    out += utf8;
    return true;
  }
  const std::size_t before = out.size();
  if (!AppendUtf8AsCp1252(utf8, out, where, log)) {
    out.resize(before);
    return false;
  }
  // Looks only at the bytes this call added, since out may hold earlier text that is not its
  // concern.
  if (std::memchr(out.data() + before, '\0', out.size() - before) != nullptr) {
    out.resize(before);
    log.Add(std::string(where) + "the value holds a NUL character");
    return false;
  }
  return true;
}

std::string Shown(std::string_view utf8) {
  if (!IsValidUtf8(utf8)) {
    return "(text that is not valid UTF-8)";
  }
  if (utf8.size() <= kShownBytes) {
    return "\"" + std::string(utf8) + "\"";
  }
  // The byte at cut is the first one left out. If it continues a character, cut moves back to that
  // character's start: an "é" in bytes 39 and 40 is dropped whole.
  std::size_t cut = kShownBytes;
  while (cut > 0 && IsContinuationByte(utf8[cut])) {
    --cut;
  }
  return "\"" + std::string(utf8.substr(0, cut)) + "...\"";
}

}  // namespace tallyo::jconv5
