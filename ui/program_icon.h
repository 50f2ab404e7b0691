#pragma once

#include <QIcon>
#include <QPixmap>

namespace tallyo {

// The program's icon, 32 x 32: a grid of projects with an arrow between a
// CSV page and a handheld, drawn here rather than loaded.
QPixmap ProgramIcon();

// The icon of every window: the same picture at 32, 48 and 256 pixels, the
// larger two as installed for the desktop's menu.
QIcon ProgramWindowIcon();

}  // namespace tallyo
