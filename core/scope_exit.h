#pragma once

#include <utility>

namespace tallyo {

// Runs a function when the scope ends, however it ends: by return, by an
// exception, or by falling off the end.
template <typename F>
class AtScopeEnd {
 public:
  explicit AtScopeEnd(F f) : f_(std::move(f)) {}
  AtScopeEnd(const AtScopeEnd&) = delete;
  AtScopeEnd& operator=(const AtScopeEnd&) = delete;
  ~AtScopeEnd() { f_(); }

 private:
  F f_;
};

}  // namespace tallyo
