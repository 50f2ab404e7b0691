#include "app/tallyo_application.h"

#include "ui/message_boxes.h"
#include "ui/program_icon.h"

namespace tallyo {

TallyoApplication::TallyoApplication(int& argc, char** argv) : QApplication(argc, argv) {
  // Only the name: a display name would be appended to every window title.
  setApplicationName(QString::fromLatin1(kApplicationTitle));
  // Every window, message box and file chooser shows the program's icon.
  setWindowIcon(ProgramWindowIcon());
}

}  // namespace tallyo
