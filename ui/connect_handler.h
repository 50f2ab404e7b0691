#pragma once

#include <QObject>
#include <QWidget>

#include <functional>
#include <type_traits>

namespace tallyo {

// Runs an event handler. An error that escapes it ends the handler only: it
// is shown in the error box over `window`'s window, and the program goes on.
void RunHandler(QWidget* window, const std::function<void()>& handler);

// Connects `signal` of `sender` to `handler`, run through RunHandler over
// `receiver`, so that no error ever passes from a handler into Qt, which
// cannot carry one through a signal. The handler is a member function of the
// receiver without arguments, or a function taking the signal's arguments or
// none.
template <typename Sender, typename SignalOwner, typename... Args, typename Receiver,
          typename Handler>
QMetaObject::Connection ConnectHandler(Sender* sender, void (SignalOwner::*signal)(Args...),
                                       Receiver* receiver, Handler handler) {
  return QObject::connect(sender, signal, receiver, [receiver, handler](Args... args) {
    RunHandler(receiver, [&] {
      if constexpr (std::is_member_function_pointer_v<Handler>) {
        (receiver->*handler)();
      } else if constexpr (std::is_invocable_v<const Handler&, Args...>) {
        handler(args...);
      } else {
        handler();
      }
    });
  });
}

}  // namespace tallyo
