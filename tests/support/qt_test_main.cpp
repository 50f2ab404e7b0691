// GoogleTest main for tests that drive real Qt widgets (offscreen in CI).
#include "qt_test_main.h"

#include <gtest/gtest.h>

#include <memory>

namespace tallyo::testing {

ApplicationFactory& TestApplicationFactory() {
  static ApplicationFactory factory = nullptr;
  return factory;
}

}  // namespace tallyo::testing

int main(int argc, char** argv) {
  // Widgets are drawn offscreen unless the caller asks for a real display, so
  // the tests also run (and are listed at build time) where there is none.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  ::testing::InitGoogleTest(&argc, argv);
  const tallyo::testing::ApplicationFactory factory = tallyo::testing::TestApplicationFactory();
  std::unique_ptr<QApplication> app(factory != nullptr ? factory(argc, argv)
                                                       : new QApplication(argc, argv));
  // The name only: on X11 a display name would be appended to every window title.
  QApplication::setApplicationName("Tallyo");
  return RUN_ALL_TESTS();
}
