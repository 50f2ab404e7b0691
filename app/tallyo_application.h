#pragma once

#include <QApplication>

namespace tallyo {

// The application object, named "Tallyo" from the start. Errors never reach
// it: each event handler shows its own in the error box (ui/connect_handler.h).
class TallyoApplication : public QApplication {
  Q_OBJECT

 public:
  TallyoApplication(int& argc, char** argv);
};

}  // namespace tallyo
