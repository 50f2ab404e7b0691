#pragma once

#include <QPixmap>

namespace tallyo {

// The progress window's pictures, drawn here rather than loaded:
// the JFile application's icon (35 x 36, with the words "JFile 4") and a CSV
// document (32 x 32: a grey page, a blue comma and the letters CSV).
QPixmap JFilePicture();
QPixmap CsvPicture();

}  // namespace tallyo
