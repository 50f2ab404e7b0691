/*
 * Calls the handler and shows the text of a std::exception it throws; a null window gives the box
 * no parent.
 */
#include "ui/connect_handler.h"

#include <exception>

#include "ui/message_boxes.h"

namespace tallyo {

void RunHandler(QWidget* window, const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    ShowErrorBox(window != nullptr ? window->window() : nullptr, error.what());
  }
}

}  // namespace tallyo
