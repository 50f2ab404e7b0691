// Values by field type: what a CSV cell may hold for each type, and the one
// form every accepted value is stored and written back in, so that a value
// read, stored and written again comes back as the same text.
#pragma once

#include <string>
#include <string_view>

#include "field_type.h"

namespace tallyo::jconv5 {

// Appends the canonical form of value to out and returns true, or returns
// false (out unchanged) when the value does not fit the type. An empty value
// fits every type. A string value is appended as it stands.
//   integer: signed 32-bit decimal          -> no "+", no leading zeros
//   float:   decimal number with "."        -> no "+", no leading zeros,
//                                              no trailing fraction zeros
//   boolean: 1/0, true/false, yes/no (any case) -> "1" or "0"
//   date:    YYYY-MM-DD, a real calendar date
//   time:    HH:MM or HH:MM:SS
bool AppendCanonicalValue(FieldType type, std::string_view value, std::string& out);

// The same, written to out, which has room for value.size() + 1 bytes.
// Returns the end of what was written, or nullptr when the value does not fit
// the type.
char* WriteCanonicalValue(FieldType type, std::string_view value, char* out);

// What a value of the type must be, for messages: "an integer", "a date (YYYY-MM-DD)".
std::string_view ExpectedValueText(FieldType type);

}  // namespace tallyo::jconv5
