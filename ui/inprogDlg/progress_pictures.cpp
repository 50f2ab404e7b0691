#include "ui/inprogDlg/progress_pictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace tallyo {

namespace {

QFont PictureFont(int pixelSize, bool bold) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  return font;
}

}  // namespace

QPixmap JFilePicture() {
  QPixmap picture(35, 36);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);

  // The handheld application's tile: a rounded, shaded square.
  QLinearGradient shade(0, 0, 0, 36);
  shade.setColorAt(0.0, QColor(70, 140, 210));
  shade.setColorAt(1.0, QColor(20, 60, 130));
  painter.setPen(QPen(QColor(10, 30, 80), 1));
  painter.setBrush(shade);
  painter.drawRoundedRect(QRectF(0.5, 0.5, 34, 35), 6, 6);

  // A small database table: a header row and three rows of two columns.
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(QColor(90, 90, 90));
  painter.setBrush(Qt::white);
  painter.drawRect(6, 4, 22, 16);
  painter.fillRect(7, 5, 21, 4, QColor(240, 200, 40));
  for (int y = 9; y < 20; y += 4) {
    painter.drawLine(6, y, 28, y);
  }
  painter.drawLine(15, 4, 15, 20);

  // The words "JFile 4" on the tile.
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setPen(Qt::white);
  painter.setFont(PictureFont(9, true));
  painter.drawText(QRect(0, 21, 35, 14), Qt::AlignCenter, QStringLiteral("JFile 4"));
  return picture;
}

QPixmap CsvPicture() {
  // Colours of the classic 16-colour palette only, drawn without smoothing.
  const QColor silver(192, 192, 192);
  const QColor grey(128, 128, 128);
  const QColor blue(0, 0, 255);
  QPixmap picture(32, 32);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);

  // A page with its top right corner folded down.
  const QPolygon page({{5, 1}, {21, 1}, {27, 7}, {27, 30}, {5, 30}});
  painter.setPen(grey);
  painter.setBrush(silver);
  painter.drawPolygon(page);
  painter.setBrush(Qt::white);
  painter.drawPolygon(QPolygon({{21, 1}, {21, 7}, {27, 7}}));

  // A big blue comma: a round head with a tail curving down to the left.
  painter.setPen(Qt::NoPen);
  painter.setBrush(blue);
  painter.drawEllipse(12, 5, 8, 8);
  QPainterPath tail;
  tail.moveTo(19, 10);
  tail.cubicTo(20, 15, 17, 18, 12, 20);
  tail.lineTo(12, 18);
  tail.cubicTo(15, 16, 16, 14, 15, 11);
  tail.closeSubpath();
  painter.drawPath(tail);

  // The letters CSV along the bottom of the page.
  painter.setPen(Qt::black);
  painter.setFont(PictureFont(8, true));
  painter.drawText(QRect(5, 20, 23, 10), Qt::AlignCenter, QStringLiteral("CSV"));
  return picture;
}

}  // namespace tallyo
