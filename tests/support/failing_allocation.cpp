#include "support/failing_allocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Allocations left before the one that fails; 0: none is to fail.
std::atomic<long> allocationsLeft{0};
std::atomic<bool> failed{false};

void* Allocate(std::size_t size) {
  long left = allocationsLeft.load();
  while (left > 0 && !allocationsLeft.compare_exchange_weak(left, left - 1)) {
  }
  if (left == 1) {
    failed = true;
    throw std::bad_alloc();
  }
  if (void* memory = std::malloc(size == 0 ? 1 : size)) {
    return memory;
  }
  throw std::bad_alloc();
}

}  // namespace

// The program's every operator new goes through the counter; the other
// forms of new and delete lead here by the standard library's defaults.
void* operator new(std::size_t size) {
  return Allocate(size);
}

void operator delete(void* memory) noexcept {
  std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}

namespace tallyo::testing {

FailingAllocation::FailingAllocation(long count) {
  failed = false;
  allocationsLeft = count;
}

FailingAllocation::~FailingAllocation() {
  allocationsLeft = 0;
}

bool FailingAllocation::Failed() const {
  return failed;
}

}  // namespace tallyo::testing
