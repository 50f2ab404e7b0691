#pragma once

#include <cstddef>
#include <string_view>

namespace tallyo {

// The first `count` characters of a text, as a view into it. A well-formed
// UTF-8 sequence of two to four bytes is one character and is never split;
// any other byte is one character by itself.
std::string_view CutView(std::string_view text, std::size_t count);

}  // namespace tallyo
