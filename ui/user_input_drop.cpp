#include "ui/user_input_drop.h"

#include <QCoreApplication>
#include <QEvent>

namespace tallyo {

namespace {

bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
    case QEvent::Gesture:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      return true;
    default:
      return false;
  }
}

}  // namespace

UserInputDrop::UserInputDrop() {
  QCoreApplication::instance()->installEventFilter(this);
}

UserInputDrop::~UserInputDrop() {
  QCoreApplication::instance()->removeEventFilter(this);
}

void UserInputDrop::ProcessEventsDroppingInput() {
  const UserInputDrop drop;
  QCoreApplication::processEvents();
}

bool UserInputDrop::eventFilter(QObject*, QEvent* event) {
  return IsUserInput(event->type());
}

}  // namespace tallyo
