/*
 * Manages a single heap block: growth runs from Resize through Grow into Reserve, which moves the
 * bytes in use to a bigger block. A move hands the block over and leaves the source empty but
 * usable.
 */
#include "core/byte_buffer.h"

#include <cstring>
#include <new>
#include <utility>

namespace tallyo {

ByteBuffer::ByteBuffer(std::string_view bytes) {
  Resize(bytes.size());
  // For an empty view Resize allocates nothing, so data_ is still null, and memcpy must not get a
  // null pointer even for zero bytes.
  if (!bytes.empty()) {
    std::memcpy(data_, bytes.data(), bytes.size());
  }
}

ByteBuffer::ByteBuffer(ByteBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept {
  // Without this check a self-move would free the block and then keep pointing at it.
  if (this != &other) {
    ::operator delete(data_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
  }
  return *this;
}

ByteBuffer::~ByteBuffer() {
  ::operator delete(data_);
}

void ByteBuffer::Reserve(std::size_t capacity) {
  if (capacity <= capacity_) {
    return;
  }
  // Through operator new, like every other allocation of the program, so
  // that running out of memory is one std::bad_alloc wherever it happens.
  char* grown = static_cast<char*>(::operator new(capacity));
  if (size_ > 0) {
    std::memcpy(grown, data_, size_);
  }
  ::operator delete(data_);
  data_ = grown;
  capacity_ = capacity;
}

void ByteBuffer::Grow(std::size_t size) {
  // With room for 8, size 9 gives 16 and size 100 gives 100.
  Reserve(size > 2 * capacity_ ? size : 2 * capacity_);
}

}  // namespace tallyo
