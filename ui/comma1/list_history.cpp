/*
 * Keeps the project list's changes on a QUndoStack and replays them through UndoListChange and
 * RedoListChange. Undo and Redo run the stack's command, which saves the list when the table took
 * the change and otherwise sets lostTrack_; that flag, read after the stack returns, empties the
 * whole history.
 */
#include "ui/comma1/list_history.h"

#include <QAction>
#include <QUndoCommand>

#include <utility>

namespace tallyo {

namespace {

// What the menu says a change was, after "Undo" or "Redo".
QString ChangeText(ListChange::Kind kind) {
  switch (kind) {
    case ListChange::Kind::Added:
      return QStringLiteral("New Project");
    case ListChange::Kind::Duplicated:
      return QStringLiteral("Duplicate");
    case ListChange::Kind::Deleted:
      return QStringLiteral("Delete");
    case ListChange::Kind::Edited:
      return QStringLiteral("Edit");
  }
  return QString();
}

QString ItemText(const QString& verb, const QString& change) {
  // Without a change to name, as on an empty stack, the item shows the verb alone.
  return change.isEmpty() ? verb : verb + QLatin1Char(' ') + change;
}

}  // namespace

// One recorded change on the stack. The change was made before it was
// pushed, so the stack's first redo, on the push, leaves the table alone.
class ListHistory::Command : public QUndoCommand {
 public:
  Command(ListHistory& history, ListChange change)
      : QUndoCommand(ChangeText(change.kind)), history_(history), change_(std::move(change)) {}

  void undo() override { Apply(UndoListChange(history_.table_, change_)); }

  void redo() override {
    if (pushed_) {
      pushed_ = false;
      return;
    }
    Apply(RedoListChange(history_.table_, change_));
  }

 private:
  void Apply(bool applied) {
    if (!applied) {
      // Only a flag is set, because clearing the stack here would delete this command while it is
      // still running.
      history_.lostTrack_ = true;
      return;
    }
    history_.saveList_();
  }

  ListHistory& history_;
  const ListChange change_;
  bool pushed_ = true;
};

ListHistory::ListHistory(ProjectTable& table, std::function<void()> saveList, QObject* parent)
    : QObject(parent), table_(table), saveList_(std::move(saveList)) {}

void ListHistory::Record(ListChange change) {
  // The stack owns the command, drops the undone ones above it and calls its redo at once.
  stack_.push(new Command(*this, std::move(change)));
}

void ListHistory::Undo() {
  lostTrack_ = false;
  stack_.undo();
  if (lostTrack_) {
    Forget();
  }
}

void ListHistory::Redo() {
  lostTrack_ = false;
  stack_.redo();
  if (lostTrack_) {
    Forget();
  }
}

void ListHistory::Forget() {
  stack_.clear();
}

void ListHistory::ShowIn(QAction* undo, QAction* redo) {
  // The bare verbs are kept before the first update, as every later text is built from them; built
  // from the shown text, "Undo Delete" would become "Undo Delete Delete".
  const QString undoVerb = undo->text();
  const QString redoVerb = redo->text();
  auto update = [this, undo, redo, undoVerb, redoVerb] {
    undo->setEnabled(stack_.canUndo());
    undo->setText(ItemText(undoVerb, stack_.undoText()));
    redo->setEnabled(stack_.canRedo());
    redo->setText(ItemText(redoVerb, stack_.redoText()));
  };
  connect(&stack_, &QUndoStack::indexChanged, undo, update);
  connect(&stack_, &QUndoStack::canUndoChanged, undo, update);
  connect(&stack_, &QUndoStack::canRedoChanged, undo, update);
  update();
}

}  // namespace tallyo
