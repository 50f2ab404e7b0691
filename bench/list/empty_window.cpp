// The least a Qt Widgets program does to show a main window: the yardstick
// for Tallyo's start-up in startup_bench. With --text the window holds one
// line of text, the least window that loads a font and lays out text.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include <cstring>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QMainWindow window;
  if (argc > 1 && std::strcmp(argv[1], "--text") == 0) {
    window.setCentralWidget(new QLabel(QStringLiteral("Project")));
  }
  window.show();
  return application.exec();
}
