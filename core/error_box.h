#pragma once

#include <string>

namespace tallyo {

// The text of the error box: the message, with a full stop added when its
// last character's code lies above that of "." (46).
std::string ErrorBoxText(const std::string& message);

}  // namespace tallyo
