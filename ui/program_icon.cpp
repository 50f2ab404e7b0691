#include "ui/program_icon.h"

#include <QPainter>
#include <QPolygon>

// The pictures are compiled into this static library; a library's resources
// are registered only when asked for, from outside any namespace.
static void LoadProgramIconPictures() {
  Q_INIT_RESOURCE(program_icon);
}

namespace tallyo {

QPixmap ProgramIcon() {
  // Colours of the classic 16-colour palette only, drawn without smoothing.
  const QColor navy(0, 0, 128);
  const QColor teal(0, 128, 128);
  const QColor green(0, 128, 0);
  const QColor yellow(255, 255, 0);
  QPixmap icon(32, 32);
  icon.fill(Qt::transparent);
  QPainter painter(&icon);

  // A list of projects: a sheet with a navy header row and ruled rows.
  painter.setPen(Qt::black);
  painter.setBrush(Qt::white);
  painter.drawRect(1, 2, 22, 26);
  painter.fillRect(2, 3, 21, 5, navy);
  painter.setPen(teal);
  for (int y = 12; y < 28; y += 4) {
    painter.drawLine(3, y, 21, y);
  }
  painter.drawLine(9, 9, 9, 27);

  // An arrow: the conversion from one file to another.
  painter.setPen(Qt::black);
  painter.setBrush(green);
  painter.drawPolygon(
      QPolygon({{14, 17}, {22, 17}, {22, 12}, {30, 20}, {22, 28}, {22, 23}, {14, 23}}));
  painter.setPen(yellow);
  painter.drawLine(16, 19, 22, 19);
  return icon;
}

QIcon ProgramWindowIcon() {
  LoadProgramIconPictures();
  QIcon icon(ProgramIcon());
  icon.addFile(QStringLiteral(":/icons/tallyo-48.png"), QSize(48, 48));
  icon.addFile(QStringLiteral(":/icons/tallyo-256.png"), QSize(256, 256));
  return icon;
}

}  // namespace tallyo
