/*
 * Shows the project table with one whole row highlighted and turns mouse, key and wheel input into
 * signals instead of selecting rows itself. A slot that accepts a move is expected to call
 * ShowCurrentRow, which sets the highlight and shownRow_, the row from which the next relative
 * move counts. Rows in the signals and in shownRow_ count from 1, with 0 for none, while model
 * rows count from 0.
 */
#include "ui/comma1/project_grid_view.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QWheelEvent>

#include <algorithm>
#include <array>

namespace tallyo {

namespace {

constexpr std::array<int, 7> kColumnWidths{119, 422, 110, 111, 95, 64, 64};
constexpr int kRowHeight = 20;
// One notch of an ordinary mouse wheel.
constexpr int kWheelStep = 120;

}  // namespace

ProjectGridView::ProjectGridView(QWidget* parent) : QTableView(parent) {
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  // A sunken border two pixels wide: the project's name and description
  // columns fill the inside exactly.
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setLineWidth(2);
  setShowGrid(true);
  setWordWrap(false);
  setTextElideMode(Qt::ElideNone);
  setCornerButtonEnabled(false);
  setSortingEnabled(false);
  setDragEnabled(false);
  setAutoScroll(false);
  // Tab leaves the grid for the next control instead of moving among cells.
  setTabKeyNavigation(false);
  setFocusPolicy(Qt::StrongFocus);

  // The current row keeps its highlight when the grid does not have the focus.
  QPalette colours = palette();
  for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText}) {
    colours.setColor(QPalette::Inactive, role, colours.color(QPalette::Active, role));
  }
  setPalette(colours);

  verticalHeader()->hide();
  verticalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setDefaultSectionSize(kRowHeight);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);

  QHeaderView* header = horizontalHeader();
  header->setSectionsClickable(false);
  header->setSectionsMovable(false);
  header->setHighlightSections(false);
  header->setStretchLastSection(false);
  header->setMinimumSectionSize(1);
  header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  header->setFixedHeight(kRowHeight);
}

// Call this once the model is set: the header has no sections before that, and resizing a section
// that does not exist does nothing.
void ProjectGridView::SetUpColumns() {
  QHeaderView* header = horizontalHeader();
  header->setSectionResizeMode(QHeaderView::Fixed);
  for (int column = 0; column < static_cast<int>(kColumnWidths.size()); ++column) {
    header->resizeSection(column, kColumnWidths[column]);
  }
}

void ProjectGridView::ShowCurrentRow(int row) {
  // Stored whatever the row is, so that the next move counts from it: after 0, Down asks for row
  // 1.
  shownRow_ = row;
  QItemSelectionModel* selection = selectionModel();
  if (selection == nullptr) {
    return;
  }
  if (row >= 1 && row <= LastRow()) {
    const QModelIndex index = model()->index(row - 1, 0);
    selection->setCurrentIndex(index,
                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
  } else {
    selection->clearSelection();
    // clearSelection leaves the current index in place, so it is reset separately; NoUpdate keeps
    // this call from touching the selection.
    selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
  }
}

int ProjectGridView::TableRowAt(const QPoint& position) const {
  const QModelIndex index = indexAt(position);
  return index.isValid() ? index.row() + 1 : 0;
}

int ProjectGridView::LastRow() const {
  return model() == nullptr ? 0 : model()->rowCount();
}

void ProjectGridView::MoveTo(int row) {
  const int last = LastRow();
  if (last < 1) {
    return;
  }
  // With 12 rows, a move from row 9 to 17 asks for row 12; a further one from row 12 emits
  // nothing, since the row would not change.
  row = std::clamp(row, 1, last);
  if (row != shownRow_) {
    emit rowMoveRequested(row);
  }
}

void ProjectGridView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    return;
  }
  setFocus(Qt::MouseFocusReason);
  const int row = TableRowAt(event->position().toPoint());
  // A press below the last row gives 0 and starts no drag. Unlike MoveTo, a press on the row
  // already shown still emits its signal.
  if (row >= 1) {
    dragging_ = true;
    emit rowClicked(row);
  }
}

void ProjectGridView::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second press of a double click is a press like the first.
  mousePressEvent(event);
  if (event->button() == Qt::LeftButton) {
    const QModelIndex index = indexAt(event->position().toPoint());
    // Only the first column reports a double click, and rowClicked has gone out before it.
    if (index.isValid() && index.column() == 0) {
      emit nameDoubleClicked(index.row() + 1);
    }
  }
}

void ProjectGridView::mouseMoveEvent(QMouseEvent* event) {
  // The button state is checked as well as dragging_, so a release that did not reach the grid
  // does not leave the row following the pointer.
  if (!dragging_ || !(event->buttons() & Qt::LeftButton)) {
    return;
  }
  const int row = TableRowAt(event->position().toPoint());
  if (row >= 1) {
    MoveTo(row);
  }
}

void ProjectGridView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    dragging_ = false;
  }
}

void ProjectGridView::keyPressEvent(QKeyEvent* event) {
  // A viewport 165 pixels high gives a page of 8 whole rows; the minimum of 1 keeps the page keys
  // working in a very low one.
  const int page = std::max(1, viewport()->height() / kRowHeight);
  switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
      MoveTo(shownRow_ - 1);
      break;
    case Qt::Key_Down:
    case Qt::Key_Right:
      MoveTo(shownRow_ + 1);
      break;
    case Qt::Key_PageUp:
      MoveTo(shownRow_ - page);
      break;
    case Qt::Key_PageDown:
      MoveTo(shownRow_ + page);
      break;
    case Qt::Key_Home:
      MoveTo(1);
      break;
    case Qt::Key_End:
      MoveTo(LastRow());
      break;
    case Qt::Key_Delete:
      emit deletePressed();
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      emit enterPressed();
      break;
    default:
      // No search by typing, no editing: the key goes to the window.
      event->ignore();
      return;
  }
  event->accept();
}

void ProjectGridView::wheelEvent(QWheelEvent* event) {
  // Each notch moves the current row by one, as the grid's keys do.
  wheelAngle_ += event->angleDelta().y();
  // Angles smaller than a notch add up across events: three turns of 50 make 150, which moves one
  // row up and leaves 30. MoveTo counts from shownRow_, so two notches in one event move two rows
  // only if the slot has called ShowCurrentRow before the signal returns.
  while (wheelAngle_ >= kWheelStep) {
    wheelAngle_ -= kWheelStep;
    MoveTo(shownRow_ - 1);
  }
  while (wheelAngle_ <= -kWheelStep) {
    wheelAngle_ += kWheelStep;
    MoveTo(shownRow_ + 1);
  }
  event->accept();
}

}  // namespace tallyo
