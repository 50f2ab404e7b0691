#pragma once

#include <QPixmap>

namespace tallyo {

// The program's icon, 32 x 32: a grid of projects with an arrow between a
// CSV page and a handheld, drawn here rather than loaded.
QPixmap ProgramIcon();

}  // namespace tallyo
