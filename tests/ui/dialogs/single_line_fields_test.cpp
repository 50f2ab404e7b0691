// The typed fields of the new-project dialogs hold one line: a paste that
// brings a line break or a NUL is refused, since such a cell would split its
// project in the list file.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

#include <vector>

#include "support/qt_controls.h"
#include "ui/DlgNewBat/TDlgNewBat.h"
#include "ui/comma1/TDlgNewCsvToPdb.h"
#include "ui/dlgchoos1/TDlgNewPdbToCsv.h"

namespace tallyo::testing {
namespace {

TEST(SingleLineFields, RefuseAPasteWithALineBreakAndKeepAPlainOne) {
  TDlgNewCsvToPdb csvToPdb;
  TDlgNewPdbToCsv pdbToCsv;
  TDlgNewBat newBat;
  const std::vector<QLineEdit*> fields = {ControlOf<QLineEdit>(csvToPdb, "EditName"),
                                          ControlOf<QLineEdit>(csvToPdb, "EditDescription"),
                                          ControlOf<QLineEdit>(csvToPdb, "EditPalmName"),
                                          ControlOf<QLineEdit>(pdbToCsv, "EditName"),
                                          ControlOf<QLineEdit>(pdbToCsv, "EditDescription"),
                                          ControlOf<QLineEdit>(newBat, "EditName"),
                                          ControlOf<QLineEdit>(newBat, "EditDescription")};

  for (QLineEdit* field : fields) {
    SCOPED_TRACE(field->objectName().toStdString());
    field->clear();
    for (const QString& broken : {QStringLiteral("two\nlines"), QStringLiteral("cr\rhere"),
                                  QStringLiteral("nul") + QChar(0) + QStringLiteral("here")}) {
      QGuiApplication::clipboard()->setText(broken);
      field->paste();
      EXPECT_EQ(field->text(), QString());
    }
    QGuiApplication::clipboard()->setText(QStringLiteral("one line, \"quoted\""));
    field->paste();
    EXPECT_EQ(field->text(), QStringLiteral("one line, \"quoted\""));
  }
}

}  // namespace
}  // namespace tallyo::testing
