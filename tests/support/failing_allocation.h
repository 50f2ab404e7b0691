#pragma once

namespace tallyo::testing {

// Makes one allocation through operator new fail with std::bad_alloc: the
// `count`-th one from now. Only a program linked with
// failing_allocation.cpp, which replaces the global operator new, can do it.
// The failure comes once; allocations after it succeed.
class FailingAllocation {
 public:
  explicit FailingAllocation(long count);
  ~FailingAllocation();
  FailingAllocation(const FailingAllocation&) = delete;
  FailingAllocation& operator=(const FailingAllocation&) = delete;

  // Whether the failure came.
  bool Failed() const;
};

}  // namespace tallyo::testing
