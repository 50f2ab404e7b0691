// A CSV or PDB file dropped on the main window opens the new project dialog
// of its kind, filled from the file; anything else is refused.
#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <string>
#include <vector>

#include "main_window_fixture.h"
#include "support/named_cases.h"
#include "ui/comma1/TDlgNewCsvToPdb.h"
#include "ui/dlgchoos1/TDlgNewPdbToCsv.h"

namespace tallyo::testing {
namespace {

// The tests build drag events by hand and send them, with no real drag going on. A dialog that
// should open is prepared for with WhenShown or ClickWhenShown before the drop, because it opens
// and closes while the drop's follow-up events are being processed.
class FileDropTest : public ProgramTest {
 protected:
  // Drags `data` over the window and, when the window takes it, drops it
  // there; true when the window took the drag.
  bool DragAndDrop(const QMimeData& data) {
    const QPoint middle = form->rect().center();
    // The event keeps only a pointer to `data`, so the caller's object must live until the drop
    // has been handled.
    QDragEnterEvent enter(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form, &enter);
    QDragMoveEvent move(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form, &move);
    // A window that took the file on entering but refused it while moving would show the user a
    // changing cursor, so both answers must agree.
    EXPECT_EQ(enter.isAccepted(), move.isAccepted());
    QDropEvent drop(QPointF(middle), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form, &drop);
    // The dialog opens once the drop has been handled.
    QApplication::processEvents();
    // Both the entry and the drop must be accepted for the drag to count as taken.
    return enter.isAccepted() && drop.isAccepted();
  }
  QLineEdit* DialogField(QDialog* dialog, const char* name) {
    return ControlOf<QLineEdit>(*dialog, name);
  }
};

// The capital .CSV counts as a CSV file. The proposed output keeps the folder and the name and
// takes the ending .pdb. The Palm name is the file name without its ending, cut from 21 characters
// to 20, so "shop" loses its last letter.
TEST_F(FileDropTest, ACsvFileOpensNewCsvToPdbFilledFromIt) {
  Start({});
  QDialog* dialog = windows.DlgNewCsvToPdb;
  std::vector<QString> shown;
  // Registered before the drop, since the dialog is already closed again when DragAndDrop returns.
  // The texts are read before OK, so they are the proposals and not values from the finished
  // project.
  WhenShown(dialog, [&] {
    for (const char* field : {"EditCSV", "EditPDB", "EditPalmName"}) {
      shown.push_back(DialogField(dialog, field)->text());
    }
    QTest::mouseClick(ControlOf<QPushButton>(*dialog, "OKBtn"), Qt::LeftButton);
  });
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile("/home/ann/Inventory of the shop.CSV")});

  ASSERT_TRUE(DragAndDrop(data));

  EXPECT_EQ(shown,
            (std::vector<QString>{"/home/ann/Inventory of the shop.CSV",
                                  "/home/ann/Inventory of the shop.pdb", "Inventory of the sho"}));
  // The list began with its header alone, so 2 means that one project was added.
  ASSERT_EQ(form->Table().RowCount(), 2);
  EXPECT_EQ(form->Table().Cells(colSource, 1), "/home/ann/Inventory of the shop.CSV");
  EXPECT_EQ(form->Table().Cells(colDest, 1), "/home/ann/Inventory of the shop.pdb");
  EXPECT_EQ(form->Table().Cells(colPalmName, 1), "Inventory of the sho");
  EXPECT_EQ(form->Table().Cells(colKind, 1), "1");
  EXPECT_NE(ListFile().find("/home/ann/Inventory of the shop.pdb"), std::string::npos);
}

TEST_F(FileDropTest, ASaveThatFailsAfterADropIsShownInTheErrorBox) {
  Start({});
  // Set after Start, so what fails is the save that follows the new project.
  files.failingWrites[kListFile] = FileSystem::WriteResult::CannotCreate;
  QDialog* dialog = windows.DlgNewCsvToPdb;
  // OK accepts the fields as the dropped file filled them, with nothing typed.
  ClickWhenShown(dialog, ControlOf<QPushButton>(*dialog, "OKBtn"));
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile("/home/ann/stock.csv")});

  ASSERT_TRUE(DragAndDrop(data));

  EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Cannot create file " + kListFile + "."});
  // Stops the test here if no box came, because the next lines read the first entry.
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].icon, QMessageBox::Critical);
  // The box belongs to the main window and not to the dialog that was just accepted.
  EXPECT_EQ(boxes.boxes[0].parent, form);
}

// The mirror image of the CSV case: the database is the source, the proposed output takes the
// ending .csv, and the kind becomes 2.
TEST_F(FileDropTest, APdbFileOpensNewPdbToCsvFilledFromIt) {
  Start({});
  QDialog* dialog = windows.DlgNewPdbToCsv;
  std::vector<QString> shown;
  WhenShown(dialog, [&] {
    for (const char* field : {"EditPDB", "EditCSV"}) {
      shown.push_back(DialogField(dialog, field)->text());
    }
    QTest::mouseClick(ControlOf<QPushButton>(*dialog, "OKBtn"), Qt::LeftButton);
  });
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile("/palm/backup/Stock.pdb")});

  ASSERT_TRUE(DragAndDrop(data));

  EXPECT_EQ(shown, (std::vector<QString>{"/palm/backup/Stock.pdb", "/palm/backup/Stock.csv"}));
  ASSERT_EQ(form->Table().RowCount(), 2);
  EXPECT_EQ(form->Table().Cells(colSource, 1), "/palm/backup/Stock.pdb");
  EXPECT_EQ(form->Table().Cells(colDest, 1), "/palm/backup/Stock.csv");
  EXPECT_EQ(form->Table().Cells(colKind, 1), "2");
}

TEST_F(FileDropTest, ADroppedDatabaseNeverProposesAnExistingCsvFile) {
  // novels.pdb was made from the user's novels.csv, which lies beside it.
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // Empty files are enough, because it is their presence beside each other that matters. They are
  // real files on disk and not entries of the fake file system. Each one is closed when its QFile
  // goes out of scope at the end of the loop's turn.
  for (const char* name : {"novels.pdb", "novels.csv", "novels.ifo"}) {
    QFile file(folder.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  Start({});
  QDialog* dialog = windows.DlgNewPdbToCsv;
  QString proposed;
  WhenShown(dialog, [&] {
    proposed = DialogField(dialog, "EditCSV")->text();
    // The proposal is all that is wanted, so the dialog is left without making a project.
    dialog->reject();
  });
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(folder.filePath("novels.pdb"))});

  ASSERT_TRUE(DragAndDrop(data));

  // novels.csv is taken, so the number goes in before the ending and the user's own file is not
  // proposed for overwriting.
  EXPECT_EQ(proposed, folder.filePath("novels (2).csv"));
  EXPECT_TRUE(boxes.boxes.empty());
}

struct PlaceCase : NamedCase {
  // An object name, looked up in the form when the test runs.
  const char* control;  // where the file is let go
};

class DropPlaceTest : public FileDropTest, public ::testing::WithParamInterface<PlaceCase> {
 protected:
  // The widget a drag over the middle of `control` reaches, as the window
  // system hands it on: the first one from the widget under the pointer up
  // to the window that takes drops and is enabled.
  QWidget* DropTarget(QWidget* control, QPoint& at) {
    // The search works in the form's coordinates, so the middle of the control is translated
    // first.
    const QPoint inForm = control->mapTo(form, control->rect().center());
    // childAt gives the innermost visible child at the point. That can be a part of the control,
    // such as the viewport of a text area, and not the control itself.
    QWidget* target = form->childAt(inForm);
    // A disabled text field is passed over although it accepts drops, and the search climbs to its
    // parents. The form ends the climb whether or not it takes drops.
    while (target != nullptr && target != form && !(target->acceptDrops() && target->isEnabled())) {
      target = target->parentWidget();
    }
    // childAt finds nothing where the form has no child at that point.
    if (target == nullptr) {
      target = form;
    }
    // Drop events carry positions relative to the widget that receives them, so the point is
    // translated again for the one that was found.
    at = target->mapFrom(form, inForm);
    return target;
  }
};

TEST_P(DropPlaceTest, ACsvFileLetGoThereOpensTheNewProjectDialog) {
  Start({"A,Typed here,/s.csv,/d.pdb,P,1,conv"});
  QWidget* control = ControlOf<QWidget>(*form, GetParam().control);
  form->show();
  // childAt skips widgets that are not visible, so DropTarget needs the window to be on the
  // screen.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  // Read before the drop and compared afterwards, together with the convertor below.
  const QString description =
      ControlOf<QPlainTextEdit>(*form, "MemoProjectDescription")->toPlainText();
  const QString convertor = ControlOf<QLineEdit>(*form, "EditConvertor")->text();
  QDialog* dialog = windows.DlgNewCsvToPdb;
  QString shownCsv;
  WhenShown(dialog, [&] {
    shownCsv = DialogField(dialog, "EditCSV")->text();
    dialog->reject();
  });
  // As a file manager offers a file: its address, also as text.
  QMimeData data;
  // The address comes as a URL and as text. A text field left to its own handling would take the
  // text and insert the address, so the window has to step in before the field does.
  data.setUrls({QUrl::fromLocalFile("/home/ann/stock.csv")});
  data.setText(QStringLiteral("file:///home/ann/stock.csv"));
  QPoint at;
  QWidget* target = DropTarget(control, at);

  // Sent to the widget found above, at its own coordinates, unlike DragAndDrop, which addresses
  // the form directly.
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &move);
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  QApplication::processEvents();

  EXPECT_TRUE(enter.isAccepted());
  EXPECT_TRUE(drop.isAccepted());
  // Shows that the dialog opened and was filled from the file; without it the text would still be
  // empty.
  EXPECT_EQ(shownCsv, "/home/ann/stock.csv");
  // Nothing of the file went into the fields as text.
  EXPECT_EQ(ControlOf<QPlainTextEdit>(*form, "MemoProjectDescription")->toPlainText(), description);
  EXPECT_EQ(ControlOf<QLineEdit>(*form, "EditConvertor")->text(), convertor);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Drops, DropPlaceTest, ::testing::Values(
    PlaceCase{{"Description"}, "MemoProjectDescription"},
    PlaceCase{{"Convertor"}, "EditConvertor"},
    PlaceCase{{"Source"}, "EditSrc"},
    PlaceCase{{"PalmName"}, "EditPalmName"},
    PlaceCase{{"Grid"}, "SGStrat"},
    PlaceCase{{"ConvertFile"}, "Button4"},
    PlaceCase{{"Label"}, "LabelP"}),
    CaseName());
// clang-format on

TEST_F(FileDropTest, TextDroppedOnATextFieldStillGoesIntoIt) {
  Start({"A,,/s.csv,/d.pdb,P,1,conv"});
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  auto* convertor = ControlOf<QLineEdit>(*form, "EditConvertor");
  // Emptied first, so that the field must hold exactly the dropped text afterwards.
  convertor->clear();
  QMimeData data;
  // Text without any URL: the counterpart of a file drop, which the field is to keep handling
  // itself.
  data.setText("jconv5.exe");
  const QPoint at = convertor->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(convertor, &enter);
  QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(convertor, &move);
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(convertor, &drop);
  QApplication::processEvents();

  EXPECT_EQ(convertor->text(), "jconv5.exe");
  // The header and the project from the start: dropping text made no new project.
  EXPECT_EQ(form->Table().RowCount(), 2);
}

struct RefusedCase : NamedCase {
  // Empty for a drag that carries no file at all.
  std::vector<QUrl> urls;
  const char* text;  // nullptr: no text
};

class RefusedDropTest : public FileDropTest, public ::testing::WithParamInterface<RefusedCase> {};

// The cases mark the limits of what is taken. A file merely named "csv" has no ending, two CSV
// files are refused although one alone would do, a web address is no local file, and a path given
// as text is not a file being dragged.
TEST_P(RefusedDropTest, IsRefusedAndOpensNothing) {
  Start({"A,d,/s.csv,/d.pdb,P,1,c"});
  const std::string before = ListFile();
  QMimeData data;
  // The case keeps a vector, while setUrls takes a QList.
  data.setUrls(QList<QUrl>(GetParam().urls.begin(), GetParam().urls.end()));
  if (GetParam().text != nullptr) {
    data.setText(GetParam().text);
  }
  // A dialog that opened anyway would be closed, and its project counted.
  for (QDialog* dialog :
       std::initializer_list<QDialog*>{windows.DlgNewCsvToPdb, windows.DlgNewPdbToCsv}) {
    // The pointer is captured by value, because the loop variable is gone by the time the function
    // could run.
    WhenShown(dialog, [dialog] { dialog->reject(); });
  }

  EXPECT_FALSE(DragAndDrop(data));

  EXPECT_EQ(form->Table().RowCount(), 2);
  // The saved list must be unchanged too, not just the number of rows.
  EXPECT_EQ(ListFile(), before);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Drops, RefusedDropTest, ::testing::Values(
    RefusedCase{{"TextFile"}, {QUrl::fromLocalFile("/home/ann/notes.txt")}, nullptr},
    RefusedCase{{"NoExtension"}, {QUrl::fromLocalFile("/home/ann/csv")}, nullptr},
    RefusedCase{{"TwoFiles"}, {QUrl::fromLocalFile("/a/one.csv"),
                               QUrl::fromLocalFile("/a/two.csv")}, nullptr},
    RefusedCase{{"RemoteFile"}, {QUrl("https://example.org/list.csv")}, nullptr},
    RefusedCase{{"PlainText"}, {}, "/home/ann/list.csv"}),
    CaseName());
// clang-format on

}  // namespace
}  // namespace tallyo::testing
