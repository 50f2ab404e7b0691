#pragma once

#include <gtest/gtest.h>

#include <qpa/qwindowsysteminterface.h>
#include <QCoreApplication>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/window_set.h"
#include "core/comma_text.h"
#include "platform/platform.h"
#include "support/qt_controls.h"
#include "support/temp_dir.h"
#include "ui/comma1/TForm1.h"
#include "ui/message_boxes.h"
#include "ui/qt_user_interface.h"

namespace tallyo::testing {

// Input the way the window system delivers it: queued for the event loop,
// not handed to the widget at once, so that it arrives while a run waits and
// is handled (or kept back) by whatever processes events then.
inline void PostClick(QWidget* target) {
  QWidget* top = target->window();
  const QPoint centre = target->rect().center();
  const QPointF local = target->mapTo(top, centre);
  const QPointF global = target->mapToGlobal(centre);
  using Interface = QWindowSystemInterface;
  Interface::handleMouseEvent<Interface::AsynchronousDelivery>(
      top->windowHandle(), local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
  Interface::handleMouseEvent<Interface::AsynchronousDelivery>(
      top->windowHandle(), local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
}

// The close box of a window's title bar, pressed: the window system's close
// request, handled at once.
inline void PressCloseBox(QWidget* window) {
  QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(
      window->windowHandle());
}

// The real process layer, with a look at each wait for a program: `beforeWait`
// runs with the program and the number of the wait (from 1) before each
// WaitFor goes to the real program.
class WatchedLauncher : public ProgramLauncher {
 public:
  using Hook = std::function<void(int wait, RunningProgram& program)>;

  explicit WatchedLauncher(ProgramLauncher& real) : real_(real) {}

  std::unique_ptr<RunningProgram> Start(const Command& command) override {
    std::unique_ptr<RunningProgram> program = real_.Start(command);
    if (!program) {
      return nullptr;
    }
    return std::make_unique<Watched>(std::move(program), beforeWait);
  }
  std::string StartFailure() const override { return real_.StartFailure(); }

  Hook beforeWait;

 private:
  class Watched : public RunningProgram {
   public:
    Watched(std::unique_ptr<RunningProgram> program, Hook hook)
        : program_(std::move(program)), hook_(std::move(hook)) {}
    bool WaitFor(std::chrono::milliseconds limit) override {
      if (hook_) {
        hook_(++waits_, *program_);
      }
      return program_->WaitFor(limit);
    }
    void Terminate() override { program_->Terminate(); }
    ProgramEnd HowEnded() const override { return program_->HowEnded(); }

   private:
    std::unique_ptr<RunningProgram> program_;
    Hook hook_;
    int waits_ = 0;
  };

  ProgramLauncher& real_;
};

// The whole program on the real machine, with a stand-in program that notes
// each start in a file and then runs until the test releases it. As the
// convertor it also writes the output it was asked for, and a log if asked.
class WaitingRunTest : public ::testing::Test {
 protected:
  WaitingRunTest() {
    std::filesystem::create_directories(appDir);
    std::filesystem::create_directories(dataDir);
#ifdef _WIN32
    // The stand-in program, told beside itself which files to watch.
    const std::string watched = startsFile + "\n" + releaseFile + "\n";
    for (const std::string& place : {appDir + "/jconv5.exe", dataDir + "/tool.exe"}) {
      std::filesystem::copy_file(WAITING_STAND_IN_EXE, place);
      const std::string dir = std::filesystem::path(place).parent_path().string();
      WriteFileAt(dir + "/waiting.txt", watched);
    }
#else
    // As the convertor it runs in the destination's directory, where it
    // leaves a log when the test has put a file "leave log" there.
    const std::string script =
        "#!/bin/sh\n"
        "echo started >> '" +
        startsFile +
        "'\n"
        "while [ ! -e '" +
        releaseFile +
        "' ]; do sleep 0.01; done\n"
        "if [ \"$1\" = 1 ] || [ \"$1\" = 2 ]; then echo done > \"$3\"; fi\n"
        "if [ -e 'leave log' ]; then echo 'line 2: not a number' > jconv5.err; fi\n";
    root.Write("app dir/jconv5.exe", script, 0755);
    root.Write("data dir/" + ToolName(), script, 0755);
#endif
    root.Write("data dir/in.csv", "a,b\r\n");
    SetMessageBoxRecorder(
        [this](const MessageBoxContent& box) { boxes.push_back(box.text.toStdString()); });
  }
  ~WaitingRunTest() override {
    SetMessageBoxRecorder({});
  }

  // The projects the tests run: CSV to PDB through the convertor, and the
  // stand-in as an external program.
  TProjectRow ConvertorProject() const {
    return {"Convert", "", dataDir + "/in.csv", dataDir + "/out.pdb", "Palm", "1", "jconv5.exe"};
  }
  TProjectRow ExternalProject() const {
    return {"External", "", "a", dataDir + "/out.txt", "", "3", dataDir + "/" + ToolName()};
  }
  // The stand-in's name as the external program.
  static std::string ToolName() {
#ifdef _WIN32
    return "tool.exe";
#else
    return "tool.sh";
#endif
  }

  // Writes the list file with `project`, creates the windows and shows the
  // main window with the project current.
  void Start(const TProjectRow& project) {
    WriteList({ItemsToCommaText(TextList(project.begin(), project.end()))});
    ASSERT_TRUE(
        windows.CreateAll(*files, launcher, ui, {appDir, platform::OwnPathStyle(), appDir}));
    form = windows.Form1;
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    ASSERT_EQ(form->CurrentRow, 1);
  }
  void WriteList(const std::vector<std::string>& lines) {
    std::string list;
    for (const std::string& line : lines) {
      list += line + "\r\n";
    }
    root.Write("app dir/gridz.tlp", list);
  }

  QPushButton* ConvertButton() const {
    return ControlOf<QPushButton>(*form, "Button4");
  }
  // Lets the stand-in program end.
  void Release() const {
    root.Write("data dir/release", "");
  }
  // How often the stand-in program was started.
  int Starts() const {
    const std::string text = ReadFileText(startsFile);
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  }

  TempDir root{"tallyo wait "};
  const std::string appDir = root / "app dir";
  const std::string dataDir = root / "data dir";
  const std::string startsFile = dataDir + "/starts";
  const std::string releaseFile = dataDir + "/release";
  std::unique_ptr<FileSystem> files = platform::MakeFileSystem();
  std::unique_ptr<ProgramLauncher> realLauncher = platform::MakeProgramLauncher();
  WatchedLauncher launcher{*realLauncher};
  WindowSet windows;
  QtUserInterface ui{windows};
  TForm1* form = nullptr;
  std::vector<std::string> boxes;
};

}  // namespace tallyo::testing
