#pragma once

#include <initializer_list>

class QLineEdit;

namespace tallyo {

// A project's cells are single lines of the list file: a line break or a NUL
// in one would split the project or cut the file short at the next start.
// Typing or pasting such a character into these fields is refused, as a
// character past a field's length limit is.
void KeepOnOneLine(std::initializer_list<QLineEdit*> fields);

}  // namespace tallyo
