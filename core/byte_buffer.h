#pragma once

#include <cstddef>
#include <string_view>

namespace tallyo {

// Bytes on the heap whose new room is left unset when the buffer grows, so
// that a buffer about to be filled (by a file being read, or a file's text
// being written) is not cleared first.
class ByteBuffer {
 public:
  ByteBuffer() = default;
  explicit ByteBuffer(std::string_view bytes);
  ByteBuffer(ByteBuffer&& other) noexcept;
  ByteBuffer& operator=(ByteBuffer&& other) noexcept;
  ByteBuffer(const ByteBuffer&) = delete;
  ByteBuffer& operator=(const ByteBuffer&) = delete;
  ~ByteBuffer();

  char* Data() { return data_; }
  const char* Data() const { return data_; }
  std::size_t Size() const { return size_; }
  bool Empty() const { return size_ == 0; }
  std::string_view View() const { return {data_, size_}; }

  // Room for at least `capacity` bytes without moving. Throws std::bad_alloc.
  void Reserve(std::size_t capacity);
  // The size becomes `size`; the bytes up to the old size stay, those past it
  // are unset. Doubles the room at least when it must grow, so that
  // appending in small steps moves the bytes only now and then.
  void Resize(std::size_t size) {
    if (size > capacity_) {
      Grow(size);
    }
    size_ = size;
  }

 private:
  void Grow(std::size_t size);

  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace tallyo
