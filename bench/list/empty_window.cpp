// The least a Qt Widgets program does to show a main window: the yardstick
// for Tallyo's start-up in startup_bench.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QMainWindow window;
  window.show();
  return application.exec();
}
