// Values by field type: what a CSV cell may hold for each type, and the text
// the database stores for it, which is the text as the user wrote it ("3.50"
// stays "3.50", "+007" stays "+007"), except that a boolean is stored in
// JFile's form, "1" or "0". A value read, stored and written back therefore
// comes back as the same text.
#pragma once

#include <string>
#include <string_view>

#include "field_type.h"

namespace tallyo::jconv5 {

// True when value fits the type. An empty value fits every type.
//   integer: an optional sign and decimal digits, a signed 32-bit number
//   float:   an optional sign, digits with an optional "." fraction (".5" and
//            "5." too), an optional exponent: "e" or "E", an optional sign, digits
//   boolean: 1/0, true/false, yes/no (any case)
//   date:    YYYY-MM-DD, a real calendar date
//   time:    HH:MM or HH:MM:SS
bool FitsType(FieldType type, std::string_view value);

// Appends the stored form of value to out and returns true, or returns false
// (out unchanged) when the value does not fit the type.
bool AppendStoredValue(FieldType type, std::string_view value, std::string& out);

// The same, written to out, which has room for value.size() bytes. Returns
// the end of what was written, or nullptr when the value does not fit the
// type.
char* WriteStoredValue(FieldType type, std::string_view value, char* out);

// What a value of the type must be, for messages: "an integer", "a date (YYYY-MM-DD)".
std::string_view ExpectedValueText(FieldType type);

}  // namespace tallyo::jconv5
