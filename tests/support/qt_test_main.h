#pragma once

#include <QApplication>

namespace tallyo::testing {

// Makes the application object of a Qt test program. A test program that
// needs its own application class sets this from a static initializer;
// otherwise a plain QApplication is made.
using ApplicationFactory = QApplication* (*)(int& argc, char** argv);
ApplicationFactory& TestApplicationFactory();

}  // namespace tallyo::testing
