// GoogleTest main for tests that drive real Qt widgets (offscreen in CI).
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  QApplication::setApplicationDisplayName("Tallyo");
  return RUN_ALL_TESTS();
}
