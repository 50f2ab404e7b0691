#pragma once

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <string>

namespace tallyo::testing {

// An X display of a test's own (Xvfb, which names its display when it is
// ready), the window program started on it, and the X tools run against it.
class VirtualDisplay {
 public:
  ~VirtualDisplay() {
    server_.kill();
    server_.waitForFinished();
  }

  // Starts the server; a fatal failure when it does not come up.
  void Start() {
    server_.start(QStringLiteral("Xvfb"),
                  {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1024x768x24"});
    ASSERT_TRUE(server_.waitForStarted()) << "no Xvfb";
    for (int i = 0; i < 2000 && !server_.canReadLine(); ++i) {
      server_.waitForReadyRead(10);
    }
    const QString number = QString::fromLatin1(server_.readLine()).trimmed();
    ASSERT_FALSE(number.isEmpty()) << "Xvfb named no display";
    name_ = QStringLiteral(":") + number;
  }

  // Runs an X tool on this display and gives what it printed.
  QString Tool(const QString& program, const QStringList& arguments) const {
    QProcess tool;
    tool.setProcessEnvironment(Environment());
    tool.start(program, arguments);
    tool.waitForFinished(60000);
    return QString::fromLatin1(tool.readAllStandardOutput()).trimmed();
  }

  // Starts the window program at `path` on this display, with no arguments.
  void StartWindowProgram(QProcess& program, const std::string& path) const {
    program.setProcessEnvironment(Environment());
    program.start(QString::fromStdString(path), QStringList{});
    ASSERT_TRUE(program.waitForStarted());
  }

 private:
  // This process's environment, aimed at this display and at X alone.
  QProcessEnvironment Environment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("DISPLAY"), name_);
    return environment;
  }

  QProcess server_;
  QString name_;
};

}  // namespace tallyo::testing
