/*
 * Filters user input out of the application while a UserInputDrop exists. The constructor installs
 * the object as an event filter on the application and the destructor removes it; in between,
 * events are classed by type, and input is swallowed unless it is meant for the one control let
 * through. That control is static state shared by all instances, so it outlasts any single one of
 * them.
 */
#include "ui/user_input_drop.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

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

// The QPointer turns null when its widget is destroyed, so a control deleted while let through
// leaves no dangling pointer.
QPointer<QWidget>& PassingControl() {
  static QPointer<QWidget> control;
  return control;
}

bool IsKey(QEvent::Type type) {
  return type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride;
}

bool IsMouse(QEvent::Type type) {
  return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
         type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
}

// Whether the input is meant for the control that is let through.
bool ForPassingControl(QObject* receiver, QEvent* event) {
  QWidget* control = PassingControl();
  if (control == nullptr) {
    return false;
  }
  // Input from the window system reaches the control's window first, which
  // hands it on to the widget it is for; the widget is judged then.
  if (auto* window = qobject_cast<QWindow*>(receiver)) {
    // Mouse and key input for any widget of this window passes at this stage; dropping it here
    // would keep it from ever reaching the control.
    return window == control->window()->windowHandle() &&
           (IsMouse(event->type()) || IsKey(event->type()));
  }
  auto* widget = qobject_cast<QWidget*>(receiver);
  if (widget == nullptr) {
    return false;
  }
  if (IsMouse(event->type())) {
    return widget == control || control->isAncestorOf(widget);
  }
  if (IsKey(event->type())) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape) {
      return widget->window() == control->window();
    }
    // Space or Enter on another widget of the same window is dropped, unlike Escape.
    return widget == control &&
           (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter);
  }
  return false;
}

}  // namespace

void UserInputDrop::LetThrough(QWidget* control) {
  PassingControl() = control;
}

UserInputDrop::UserInputDrop() {
  // The application object must exist before the first UserInputDrop and outlive the last.
  QCoreApplication::instance()->installEventFilter(this);
}

UserInputDrop::~UserInputDrop() {
  QCoreApplication::instance()->removeEventFilter(this);
}

void UserInputDrop::ProcessEventsDroppingInput() {
  // The filter lasts until this function returns, so it covers one pass of processEvents.
  const UserInputDrop drop;
  QCoreApplication::processEvents();
}

bool UserInputDrop::eventFilter(QObject* watched, QEvent* event) {
  // True stops the event here; false lets it go on to its receiver.
  return IsUserInput(event->type()) && !ForPassingControl(watched, event);
}

}  // namespace tallyo
