#pragma once

#include <memory>
#include <string>

#include "ui/form_dialog.h"

namespace Ui {
class TConvErrorDialog;
}

namespace tallyo {

// "Error Report": shows the convertor's error log after a run.
class TConvErrorDialog : public FormDialog {
  Q_OBJECT

 public:
  explicit TConvErrorDialog(QWidget* parent = nullptr);
  ~TConvErrorDialog() override;

  // Empties Memo1, then puts the log's text in it. CR LF, a lone CR and a lone
  // LF each become one line break; the bytes are decoded with the locale's
  // code page.
  void LoadLog(const std::string& logText);

 private:
  std::unique_ptr<Ui::TConvErrorDialog> ui_;
};

}  // namespace tallyo
