#pragma once

#include <QDialog>

#include <memory>
#include <vector>

#include "core/batch.h"

namespace Ui {
class BatchReportWindow;
}

namespace tallyo {

// "Batch Report": after Convert All, one line per project with its verdict;
// the selected project's messages and log are shown below the list. It
// changes nothing and only reads what the batch collected.
class BatchReportWindow : public QDialog {
  Q_OBJECT

 public:
  explicit BatchReportWindow(std::vector<ProjectOutcome> outcomes, QWidget* parent = nullptr);
  ~BatchReportWindow() override;

 private:
  void ShowProject(int row);

  std::unique_ptr<Ui::BatchReportWindow> ui_;
  std::vector<ProjectOutcome> outcomes_;
};

}  // namespace tallyo
