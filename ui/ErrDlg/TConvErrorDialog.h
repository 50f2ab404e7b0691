#pragma once

#include <QDialog>

#include <memory>
#include <string>

class QLabel;
class QPlainTextEdit;
class QPushButton;
namespace Ui {
class TConvErrorDialog;
}

namespace tallyo {

// "Error Report": shows the convertor's error log after a run.
class TConvErrorDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TConvErrorDialog(QWidget* parent = nullptr);
  ~TConvErrorDialog() override;

  QLabel* Label1;
  QPlainTextEdit* Memo1;
  QPushButton *OKBtn, *CancelBtn;

  // Empties Memo1, then puts the log's text in it. CR LF, a lone CR and a lone
  // LF each become one line break; the bytes are decoded with the locale's
  // code page.
  void LoadLog(const std::string& logText);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::unique_ptr<Ui::TConvErrorDialog> ui_;
};

}  // namespace tallyo
