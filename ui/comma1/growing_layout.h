#pragma once

#include <QRect>
#include <QSize>

#include <vector>

class QWidget;

namespace tallyo {

// Places controls that the form put at fixed positions when the area that
// holds them grows beyond the form's size: each control moves or stretches
// by the growth along the edges it is anchored to, so that at the form's
// size every control is exactly where the form put it.
class GrowingLayout {
 public:
  enum Anchor : unsigned {
    kStretchWidth = 1,   // keeps its distance to the right edge by growing
    kStretchHeight = 2,  // keeps its distance to the bottom edge by growing
    kFollowBottom = 4,   // keeps its distance to the bottom edge by moving
    kKeepCentred = 8,    // moves right by half the growth, as the middle does
  };

  explicit GrowingLayout(QSize formSize) : formSize_(formSize) {}

  // Records the control's present geometry as its place at the form's size.
  void Add(QWidget* control, unsigned anchors);
  // Places every control for an area of `size`; an area smaller than the
  // form's counts as the form's.
  void Fit(QSize size) const;

 private:
  struct Placed {
    QWidget* control;
    QRect atFormSize;
    unsigned anchors;
  };
  QSize formSize_;
  std::vector<Placed> controls_;
};

}  // namespace tallyo
