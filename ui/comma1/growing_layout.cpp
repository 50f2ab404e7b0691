/*
 * Places recorded controls for a given area size, working each time from the geometry stored by
 * Add and not from where a control is now, so repeated fits do not add up.
 */
#include "ui/comma1/growing_layout.h"

#include <QWidget>

#include <algorithm>

namespace tallyo {

void GrowingLayout::Add(QWidget* control, unsigned anchors) {
  controls_.push_back({control, control->geometry(), anchors});
}

void GrowingLayout::Fit(QSize size) const {
  const int dx = std::max(0, size.width() - formSize_.width());
  // Growth is never negative. At a form width of 600 and an area of 701, dx is 101 and a centred
  // control moves 50, the half pixel being dropped.
  const int dy = std::max(0, size.height() - formSize_.height());
  for (const Placed& placed : controls_) {
    QPoint position = placed.atFormSize.topLeft();
    if ((placed.anchors & kFollowBottom) != 0) {
      position.ry() += dy;
    }
    if ((placed.anchors & kKeepCentred) != 0) {
      position.rx() += dx / 2;
    }
    placed.control->move(position);
    const bool stretches = (placed.anchors & (kStretchWidth | kStretchHeight)) != 0;
    // Labels size themselves to their text, so only what stretches is resized.
    if (stretches) {
      QSize controlSize = placed.atFormSize.size();
      if ((placed.anchors & kStretchWidth) != 0) {
        controlSize.rwidth() += dx;
      }
      if ((placed.anchors & kStretchHeight) != 0) {
        controlSize.rheight() += dy;
      }
      placed.control->resize(controlSize);
    }
  }
}

}  // namespace tallyo
