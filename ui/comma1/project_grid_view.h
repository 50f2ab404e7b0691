#pragma once

#include <QTableView>

namespace tallyo {

// The project grid SGStrat. It shows the project table as the grid of the
// form does: fixed column widths and row height, the header row fixed on top,
// whole-row single selection, no editing, resizing or moving, a vertical
// scroll bar only. It never changes the current row by itself: clicks and
// moves are reported as table rows, and the highlighted row is whatever
// ShowCurrentRow was last told.
class ProjectGridView : public QTableView {
  Q_OBJECT

 public:
  explicit ProjectGridView(QWidget* parent = nullptr);

  // Sets the fixed look; call once the model is set.
  void SetUpColumns();
  // Highlights table row `row` and scrolls it into view; row 0, the header
  // row, highlights nothing.
  void ShowCurrentRow(int row);

 signals:
  // A left press on a project row, also on the one already current.
  void rowClicked(int row);
  // A key, wheel or drag move that would make `row` current; only sent
  // when it differs from the current row, and never for the header row.
  void rowMoveRequested(int row);
  // A double click on a project row's name.
  void nameDoubleClicked(int row);
  // The Delete key, and Enter (either key), while the grid has the focus.
  void deletePressed();
  void enterPressed();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  // The table row under a point of the viewport, or 0 when there is none.
  int TableRowAt(const QPoint& position) const;
  int LastRow() const;
  // Reports a move to `row`, kept within the project rows.
  void MoveTo(int row);

  int shownRow_ = 0;
  bool dragging_ = false;
  int wheelAngle_ = 0;
};

}  // namespace tallyo
