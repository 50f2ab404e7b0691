#pragma once

#include <memory>
#include <string>

#include "ui/comma1/growing_layout.h"
#include "ui/form_dialog.h"

class QResizeEvent;

namespace Ui {
class TConvErrorDialog;
}

namespace tallyo {

// "Error Report": shows the convertor's error log after a run. A long log
// needs room: the dialog may be resized and maximised, never below its
// form's size, and the log's field and its frame grow with it.
class TConvErrorDialog : public FormDialog {
  Q_OBJECT

 public:
  explicit TConvErrorDialog(QWidget* parent = nullptr);
  ~TConvErrorDialog() override;

  // Empties Memo1, then puts the log's text in it. CR LF, a lone CR and a lone
  // LF each become one line break; the bytes are decoded with the locale's
  // code page.
  void LoadLog(const std::string& logText);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  std::unique_ptr<Ui::TConvErrorDialog> ui_;
  GrowingLayout growing_;
};

}  // namespace tallyo
