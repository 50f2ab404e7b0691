#pragma once

#include <QDialog>

#include <memory>

class QLabel;
class QPushButton;
namespace Ui {
class TAboutBox;
}

namespace tallyo {

// The About box: program name, version, copyright and feedback address.
// OK, Enter and the close box close it; Escape does not, as it has no cancel
// button.
class TAboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutBox(QWidget* parent = nullptr);
  ~TAboutBox() override;

  QLabel *ProductName, *Version, *Copyright, *Comments;
  QPushButton* OKButton;

  // Escape lands here; the box stays open.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  std::unique_ptr<Ui::TAboutBox> ui_;
};

}  // namespace tallyo
