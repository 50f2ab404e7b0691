#pragma once

#include <QObject>
#include <QUndoStack>

#include <functional>

#include "core/list_undo.h"

class QAction;

namespace tallyo {

// Undo and Redo of the project list's changes (add, duplicate, delete,
// edit) over Qt's undo stack. The main window records each change as it
// makes it; taking one back or making it again changes the table through
// the core (UndoListChange, RedoListChange) and then saves the list, as any
// change does. The history lasts while the program runs; a list loaded
// again starts a new one.
class ListHistory : public QObject {
  Q_OBJECT

 public:
  ListHistory(ProjectTable& table, std::function<void()> saveList, QObject* parent = nullptr);

  // A change just made to the table; what Redo could make again goes.
  void Record(ListChange change);
  void Undo();
  void Redo();
  // Forgets every change, for a list that no longer follows from them.
  void Forget();

  // Keeps the two menu items in step with the history: greyed when there is
  // nothing to take back or make again, and saying what there is
  // ("Undo Delete").
  void ShowIn(QAction* undo, QAction* redo);

  const QUndoStack& Stack() const { return stack_; }

 private:
  class Command;

  ProjectTable& table_;
  std::function<void()> saveList_;
  QUndoStack stack_;
  // Set by a command that found the table no longer fitting the history.
  bool lostTrack_ = false;
};

}  // namespace tallyo
