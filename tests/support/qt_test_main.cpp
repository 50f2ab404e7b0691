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
  ::testing::InitGoogleTest(&argc, argv);
  const tallyo::testing::ApplicationFactory factory = tallyo::testing::TestApplicationFactory();
  std::unique_ptr<QApplication> app(factory != nullptr ? factory(argc, argv)
                                                       : new QApplication(argc, argv));
  // The name only: on X11 a display name would be appended to every window title.
  QApplication::setApplicationName("Tallyo");
  return RUN_ALL_TESTS();
}
