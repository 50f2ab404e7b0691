#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace tallyo {

// Cells, paths, messages and logs are bytes in the locale's code page; the
// windows show them decoded and hand typed text back as such bytes.
QString LocalText(std::string_view bytes);
std::string LocalBytes(const QString& text);

// A convertor log as shown in a window: decoded, with each CR LF, lone CR and
// lone LF as one line break.
QString LogText(std::string_view bytes);

}  // namespace tallyo
