#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/win32/windows_api.h"

namespace tallyo::platform {

namespace {

std::wstring Wide(const std::string& utf8) {
  const int size = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                         static_cast<int>(utf8.size()), nullptr, 0);
  if (size <= 0) {
    return std::wstring();
  }
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                        wide.data(), size);
  return wide;
}

// The text in the ANSI code page, or nothing when a character has no place
// there (no best-fit stand-ins, no '?').
bool InAnsi(const std::wstring& wide, std::string& ansi) {
  if (wide.empty()) {
    ansi.clear();
    return true;
  }
  BOOL defaulted = FALSE;
  const int size =
      ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(),
                            static_cast<int>(wide.size()), nullptr, 0, nullptr, &defaulted);
  if (size <= 0 || defaulted) {
    return false;
  }
  ansi.assign(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()),
                        ansi.data(), size, nullptr, &defaulted);
  return !defaulted;
}

std::wstring ShortWide(const std::wstring& path) {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (int attempt = 0; attempt < 4; ++attempt) {
    const DWORD length =
        ::GetShortPathNameW(path.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) {
      return std::wstring();
    }
    if (length < buffer.size()) {
      return std::wstring(buffer.data(), length);
    }
    buffer.resize(length + 1);
  }
  return std::wstring();
}

}  // namespace

std::string AnsiShortFormOf(const std::string& utf8Path) {
  const std::wstring wide = Wide(utf8Path);
  if (wide.empty()) {
    return std::string();
  }
  std::string ansi;
  if (const std::wstring whole = ShortWide(wide); !whole.empty()) {
    return InAnsi(whole, ansi) ? ansi : std::string();
  }
  // A file that does not exist yet (a destination) has no short form of its
  // own: its folder's short form and its own name, when that name fits.
  const std::size_t cut = wide.find_last_of(L"\\/");
  if (cut == std::wstring::npos) {
    return std::string();
  }
  const std::wstring folder = ShortWide(wide.substr(0, cut + 1));
  if (folder.empty()) {
    return std::string();
  }
  std::wstring joined = folder;
  if (joined.back() != L'\\' && joined.back() != L'/') {
    joined += L'\\';
  }
  joined += wide.substr(cut + 1);
  return InAnsi(joined, ansi) ? ansi : std::string();
}

}  // namespace tallyo::platform
