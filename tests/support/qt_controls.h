#pragma once

#include <QObject>
#include <QString>

#include <stdexcept>
#include <string>

namespace tallyo::testing {

// The control of `window` with the designer name `name`. A control that is
// missing or of another kind throws, which fails the test that asked for it.
template <class Control>
Control* ControlOf(const QObject& window, const char* name) {
  auto* control = window.findChild<Control*>(QString::fromLatin1(name));
  if (control == nullptr) {
    throw std::logic_error(window.objectName().toStdString() + " has no control " + name +
                           " of the expected kind");
  }
  return control;
}

}  // namespace tallyo::testing
