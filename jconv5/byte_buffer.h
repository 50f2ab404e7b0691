// A growable run of bytes whose new room is left unset, unlike std::string,
// which clears every byte it adds. The records are written into the room
// straight after it is made, so clearing it first would only cost time.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace tallyo::jconv5 {

class ByteBuffer {
 public:
  char* Data() { return bytes_.get(); }
  const char* Data() const { return bytes_.get(); }
  std::size_t Size() const { return size_; }
  bool Empty() const { return size_ == 0; }
  std::string_view View() const { return {bytes_.get(), size_}; }
  operator std::string_view() const { return View(); }

  void Clear() { size_ = 0; }

  // Makes room for at least capacity bytes, keeping the ones there are.
  void Reserve(std::size_t capacity) {
    if (capacity > capacity_) {
      Reallocate(capacity);
    }
  }

  // Sets the size; bytes beyond the old size are unset.
  void Resize(std::size_t size) {
    if (size > capacity_) {
      Reallocate(std::max(size, 2 * capacity_));
    }
    size_ = size;
  }

 private:
  void Reallocate(std::size_t capacity) {
    auto bytes = std::make_unique_for_overwrite<char[]>(capacity);
    if (size_ > 0) {
      std::memcpy(bytes.get(), bytes_.get(), size_);
    }
    bytes_ = std::move(bytes);
    capacity_ = capacity;
  }

  std::unique_ptr<char[]> bytes_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace tallyo::jconv5
