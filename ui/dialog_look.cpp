#include "ui/dialog_look.h"

#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace tallyo {

namespace {

QFont FaceAt(const QString& family, int pixelSize, int stretch) {
  QFont font(family);
  font.setStyleHint(QFont::SansSerif);
  font.setStretch(stretch);
  font.setPixelSize(pixelSize);
  return font;
}

#ifdef Q_OS_WIN
// Whether the system draws the font with the face asked for, not with a
// stand-in of its own choosing.
bool HasFace(const QFont& font) {
  return QFontInfo(font).family().compare(font.family(), Qt::CaseInsensitive) == 0;
}
#endif

}  // namespace

QFont StandardDialogFont() {
#ifdef Q_OS_WIN
  // MS Sans Serif, or its TrueType twin Microsoft Sans Serif where Qt is not
  // offered the bitmap face. Where neither is there (Wine has MS Sans Serif
  // as a bitmap face only, and Qt would stand a serif face in), the face the
  // forms were fitted to elsewhere: Windows squeezes a font it is asked to
  // condense, so the condensed face is asked for by its own name.
  for (const QFont& font :
       {FaceAt(QStringLiteral("MS Sans Serif"), 11, QFont::AnyStretch),
        FaceAt(QStringLiteral("Microsoft Sans Serif"), 11, QFont::AnyStretch),
        FaceAt(QStringLiteral("DejaVu Sans Condensed"), 10, QFont::AnyStretch)}) {
    if (HasFace(font)) {
      return font;
    }
  }
  // A font folder of its own (Qt's offscreen platform) holds the condensed
  // face under the family's name.
  return FaceAt(QStringLiteral("DejaVu Sans"), 10, QFont::Condensed);
#else
  // DejaVu Sans runs wider than MS Sans Serif: its condensed face at 10 pixels
  // takes about the room the forms give their texts.
  return FaceAt(QStringLiteral("DejaVu Sans"), 10, QFont::Condensed);
#endif
}

void CentreOnScreen(QWidget* window) {
  QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) {
    return;
  }
  QRect frame = window->frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  window->move(frame.topLeft());
}

}  // namespace tallyo
