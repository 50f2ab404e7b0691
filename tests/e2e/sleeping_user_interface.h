#pragma once

#include <chrono>
#include <thread>

#include "support/fake_user_interface.h"

namespace tallyo::testing {

// The recording user port, waiting for events the way the window system
// would: by sleeping until the interval has passed.
class SleepingUserInterface : public FakeUserInterface {
 public:
  void WaitForEvents(std::chrono::milliseconds limit) override {
    std::this_thread::sleep_for(limit);
    FakeUserInterface::WaitForEvents(limit);
  }
};

}  // namespace tallyo::testing
