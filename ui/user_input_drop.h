#pragma once

#include <QObject>

class QEvent;
class QWidget;

namespace tallyo {

// While an object of this class lives, the user input that reaches the
// application (mouse buttons and moves, keys and shortcuts, the wheel, touch
// and tablet, context menus, drag and drop) is dropped instead of handled.
// Everything else goes on: paints, timers, window changes, close requests.
// Unlike processing events without user input, which only defers it, nothing
// dropped here comes back later.
class UserInputDrop : public QObject {
 public:
  UserInputDrop();
  ~UserInputDrop() override;
  UserInputDrop(const UserInputDrop&) = delete;
  UserInputDrop& operator=(const UserInputDrop&) = delete;

  // Processes the pending events once, dropping the user input among them.
  static void ProcessEventsDroppingInput();

  // The one control whose input is never dropped: the mouse on it, Space
  // and Enter on it, and Escape anywhere in its window. Null: none.
  static void LetThrough(QWidget* control);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace tallyo
