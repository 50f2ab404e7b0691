/*
 * Converts text between locale bytes and QString, and evens out the line ends of logs.
 */
#include "ui/local_text.h"

#include <QByteArray>

namespace tallyo {

QString LocalText(std::string_view bytes) {
  return QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string LocalBytes(const QString& text) {
  return text.toLocal8Bit().toStdString();
}

QString LogText(std::string_view bytes) {
  QString text = LocalText(bytes);
  // CR LF goes first; otherwise its CR would become a line break of its own.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

}  // namespace tallyo
