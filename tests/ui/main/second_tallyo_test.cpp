// Two Tallyo processes on one list: the real program holds the list while
// this one starts as a second Tallyo on it, then is killed as a crash would
// end it.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLockFile>
#include <QProcess>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/run_tallyo.h"
#include "app/tallyo_application.h"
#include "main_window_fixture.h"
#include "platform/platform.h"
#include "support/temp_dir.h"

namespace tallyo::testing {
namespace {

namespace fs = std::filesystem;

const std::string kList = "Stock,,/data/stock.csv,/palm/stock.pdb,StockDB,1,jconv5.exe\r\n";
const std::string kLeftover = ".tallyo-a1b2c3d4e5f6.tmp";

// Whether `lockFile` names the process `pid` as its holder, waiting for it
// at most a minute: a program that is starting takes its time.
bool HeldBy(const std::string& lockFile, qint64 pid) {
  QLockFile lock(QString::fromStdString(lockFile));
  for (QDeadlineTimer deadline(60000); !deadline.hasExpired(); QTest::qWait(20)) {
    qint64 holder = 0;
    if (lock.getLockInfo(&holder, nullptr, nullptr) && holder == pid) {
      return true;
    }
  }
  return false;
}

// Whether `path` is removed within `milliseconds`.
bool GoneWithin(const std::string& path, int milliseconds) {
  for (QDeadlineTimer deadline(milliseconds); !deadline.hasExpired(); QTest::qWait(20)) {
    if (!fs::exists(path)) {
      return true;
    }
  }
  return false;
}

class SecondTallyoTest : public ::testing::Test {
 protected:
  SecondTallyoTest() {
    fs::copy_file(TALLYO_EXE, appDir + "/tallyo");
    fs::permissions(appDir + "/tallyo", fs::perms(0755));
    list = root.Write("program/gridz.tlp", kList);
  }

  // Starts this process as Tallyo on the program's list; a main window that
  // comes up is noted and closed at once.
  int StartHere(bool& mainWindowCreated) {
    mainWindowCreated = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
      for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* form = qobject_cast<TForm1*>(window); form != nullptr && form->isVisible()) {
          mainWindowCreated = true;
          form->close();
        }
      }
    });
    closer.start(10);
    SetMessageBoxRecorder([&](const MessageBoxContent& box) {
      boxes.push_back(box);
      for (QWidget* window : QApplication::topLevelWidgets()) {
        mainWindowCreated = mainWindowCreated || qobject_cast<TForm1*>(window) != nullptr;
      }
    });
    auto* application = static_cast<TallyoApplication*>(QCoreApplication::instance());
    const int exitCode = RunTallyo(*application, *files, launcher, {appDir, kPosixPaths, appDir});
    SetMessageBoxRecorder({});
    return exitCode;
  }

  TempDir root{"tallyo second "};
  const std::string appDir = root.MakeDir("program");
  std::string list;
  std::unique_ptr<FileSystem> files = platform::MakeFileSystem();
  FakeProgramLauncher launcher;
  std::vector<MessageBoxContent> boxes;
};

TEST_F(SecondTallyoTest, SaysSoAndEndsWithoutTouchingTheListUntilTheFirstIsGone) {
  QProcess first;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  first.setProcessEnvironment(environment);
  first.setProgram(QString::fromStdString(appDir + "/tallyo"));
  // A leftover from before the first start: once it is gone, the first one
  // holds the list and has cleared its folder, so what is written next is
  // its own save under way, which nobody may remove.
  const std::string earlier = root.Write("program/.tallyo-000000000000.tmp", "old");
  first.start();
  ASSERT_TRUE(first.waitForStarted());
  ASSERT_TRUE(HeldBy(list + ".lock", first.processId()));
  ASSERT_TRUE(GoneWithin(earlier, 60000));
  // As a save of the first one's would, under way.
  root.Write("program/" + kLeftover, "half a list");
  const fs::file_time_type listWritten = fs::last_write_time(list);

  bool mainWindowCreated = true;
  EXPECT_EQ(StartHere(mainWindowCreated), 0);

  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(Bytes(boxes[0].text), "Tallyo is already running with the project list " + list);
  EXPECT_EQ(boxes[0].caption, "Tallyo");
  EXPECT_EQ(boxes[0].icon, QMessageBox::NoIcon);
  EXPECT_EQ(boxes[0].parent, nullptr);
  EXPECT_FALSE(mainWindowCreated);
  EXPECT_EQ(ReadFileText(list), kList);
  EXPECT_EQ(fs::last_write_time(list), listWritten);
  EXPECT_TRUE(fs::exists(appDir + "/" + kLeftover));
  EXPECT_EQ(first.state(), QProcess::Running);

  // A crash leaves the lock file behind; the next start takes it over and
  // clears what the killed save left.
  first.kill();
  ASSERT_TRUE(first.waitForFinished());
  ASSERT_TRUE(fs::exists(list + ".lock"));
  boxes.clear();

  EXPECT_EQ(StartHere(mainWindowCreated), 0);

  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(mainWindowCreated);
  EXPECT_FALSE(fs::exists(appDir + "/" + kLeftover));
  EXPECT_EQ(ReadFileText(list), kList);
  // The lock goes with the program.
  EXPECT_FALSE(fs::exists(list + ".lock"));
}

TEST_F(SecondTallyoTest, ALockOfAnotherMachineIsTakenOverOnlyOnTheUsersWord) {
  const std::string lockText = "4242\nTallyo\nelsewhere.example\n";
  root.Write("program/gridz.tlp.lock", lockText);
  std::vector<MessageBoxContent> questions;
  bool yes = false;
  SetQuestionAnswerer([&](const MessageBoxContent& box) {
    questions.push_back(box);
    return yes;
  });

  bool mainWindowCreated = true;
  EXPECT_EQ(StartHere(mainWindowCreated), 0);

  ASSERT_EQ(questions.size(), 1u);
  const std::string text = Bytes(questions[0].text);
  EXPECT_EQ(text.rfind("The project list " + list + " is locked by " + list +
                           ".lock, whose holder Tallyo cannot check: it was taken by process "
                           "4242 on the machine elsewhere.example, since ",
                       0),
            0u)
      << text;
  EXPECT_TRUE(
      text.ends_with("\n\nIf no Tallyo uses this project list any more, the lock can be "
                     "taken over. Take over the lock?"))
      << text;
  EXPECT_EQ(questions[0].caption, "Tallyo");
  EXPECT_EQ(questions[0].icon, QMessageBox::Question);
  EXPECT_FALSE(mainWindowCreated);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(ReadFileText(list + ".lock"), lockText);

  yes = true;
  questions.clear();
  EXPECT_EQ(StartHere(mainWindowCreated), 0);
  SetQuestionAnswerer({});

  EXPECT_EQ(questions.size(), 1u);
  EXPECT_TRUE(mainWindowCreated);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(ReadFileText(list), kList);
  EXPECT_FALSE(fs::exists(list + ".lock"));
}

// Presses a key in the question box as soon as it is shown.
void PressInQuestionBox(QTimer& timer, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
  QObject::disconnect(&timer, nullptr, nullptr, nullptr);
  QObject::connect(&timer, &QTimer::timeout, [key, modifiers] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (auto* box = qobject_cast<QMessageBox*>(window); box != nullptr && box->isVisible()) {
        QTest::keyClick(box, key, modifiers);
        return;
      }
    }
  });
  timer.start(10);
}

TEST(QuestionBoxTest, NoIsTheDefaultAnswer) {
  QTimer timer;
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
    PressInQuestionBox(timer, key);
    EXPECT_FALSE(AskQuestion(nullptr, "Take over the lock?")) << key;
  }
  PressInQuestionBox(timer, Qt::Key_Y, Qt::AltModifier);
  EXPECT_TRUE(AskQuestion(nullptr, "Take over the lock?"));
}

}  // namespace
}  // namespace tallyo::testing
