#pragma once

class QFont;
class QWidget;

namespace tallyo {

// The standard dialog font of the forms: 8 point MS Sans Serif (11 pixels)
// on Windows; elsewhere the default sans-serif, condensed and at 10 pixels,
// so that the texts fit the forms' fixed geometry.
QFont StandardDialogFont();

// Sets the standard dialog font on a window, fixes its client size to the
// form's size and sizes every label that does not wrap to its text.
void ApplyFormLook(QWidget* window);

// Moves a window so that it is centred on its screen.
void CentreOnScreen(QWidget* window);

}  // namespace tallyo
