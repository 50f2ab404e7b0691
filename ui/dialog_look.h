#pragma once

class QFont;
class QWidget;

namespace tallyo {

// The standard dialog font of the forms: 8 point MS Sans Serif (11 pixels)
// on Windows, or Microsoft Sans Serif where only that is drawn; elsewhere,
// and on a Windows with neither (Wine), DejaVu Sans, condensed and at 10
// pixels, so that the texts fit the forms' fixed geometry.
QFont StandardDialogFont();

// Moves a window so that it is centred on its screen.
void CentreOnScreen(QWidget* window);

}  // namespace tallyo
