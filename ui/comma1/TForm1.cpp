#include "ui/comma1/TForm1.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QLayout>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScreen>
#include <QShowEvent>
#include <QTextCursor>
#include <QTimer>
#include <QUrl>
#include <QValidator>

#include <optional>
#include <utility>

#include "core/fixed_names.h"
#include "core/list_file_format.h"
#include "core/neighbour_files.h"
#include "core/scope_exit.h"
#include "ui/About1/TAboutBox.h"
#include "ui/DlgNewBat/TDlgNewBat.h"
#include "ui/batch_report/convert_all.h"
#include "ui/comma1/TDlgNewCsvToPdb.h"
#include "ui/comma1/list_history.h"
#include "ui/comma1/project_grid_view.h"
#include "ui/comma1/project_table_model.h"
#include "ui/connect_handler.h"
#include "ui/dialog_look.h"
#include "ui/dlgchoos1/TDlgNewPdbToCsv.h"
#include "ui/local_text.h"
#include "ui/message_boxes.h"
#include "ui/proposed_files.h"
#include "ui/record_viewer/view_project_file.h"
#include "ui_TForm1.h"

namespace tallyo {

namespace {

// Typing into EditConvertor and MemoProjectDescription stops here, so that what is typed always
// fits a cell.
constexpr int kTypedFieldLimit = static_cast<int>(kMaxCellCharacters);
// The client area of the form; the window starts at this size and never gets smaller.
constexpr QSize kFormClientSize(602, 414);

// The one local CSV or PDB file a drag carries, or the empty text when it
// carries anything else.
QString DroppableFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls() || data->urls().size() != 1) {
    return QString();
  }
  const QUrl url = data->urls().constFirst();
  if (!url.isLocalFile()) {
    return QString();
  }
  const QString path = QDir::toNativeSeparators(url.toLocalFile());
  return KindOfSourceFile(path) == SourceFileKind::Other ? QString() : path;
}

bool OpenInFileManager(const QString& folder) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

// A text as it is handed to a row builder while a project is edited.
std::string BuilderText(const QString& text) {
  return text.toStdString();
}

// The edited project. `build` puts the dialog's texts into a row through
// the kind's row builder, over the cells of the row it is given; it is given
// the stored cells as the dialog would show them, so that a cell the builder
// gives back unchanged is one whose field still shows it. Such a cell keeps
// its stored bytes, so that a cell that is not valid text in the locale's
// code page survives an edit that leaves it alone; the others are encoded.
template <typename Build>
TProjectRow EditedRow(const TProjectRow& stored, Build build) {
  TProjectRow shown;
  for (std::size_t column = 0; column < stored.size(); ++column) {
    shown[column] = BuilderText(LocalText(stored[column]));
  }
  const TProjectRow built = build(TProjectRow(shown));
  TProjectRow edited;
  for (std::size_t column = 0; column < stored.size(); ++column) {
    edited[column] = built[column] == shown[column]
                         ? stored[column]
                         : LocalBytes(QString::fromStdString(built[column]));
  }
  return edited;
}

// How a field's text becomes a cell's bytes.
using CellText = std::string (*)(const QString&);

// Each dialog's fields through its kind's row builder, over the cells of
// `kept`, each field's text made a cell by `cell`: the one mapping from the
// fields of a dialog to the cells of a row, for new and edited projects.
TProjectRow RowOf(TProjectRow kept, const TDlgNewCsvToPdb::Fields& entered, CellText cell) {
  return ProjectTable::CsvToPdbRow(std::move(kept), cell(entered.name), cell(entered.description),
                                   cell(entered.csvFile), cell(entered.pdbFile),
                                   cell(entered.palmName));
}
TProjectRow RowOf(TProjectRow kept, const TDlgNewPdbToCsv::Fields& entered, CellText cell) {
  return ProjectTable::PdbToCsvRow(std::move(kept), cell(entered.name), cell(entered.description),
                                   cell(entered.pdbFile), cell(entered.csvFile));
}
TProjectRow RowOf(TProjectRow kept, const TDlgNewBat::Fields& entered, CellText cell) {
  return ProjectTable::ExternalRow(std::move(kept), cell(entered.name), cell(entered.description),
                                   cell(entered.argument1), cell(entered.argument2),
                                   cell(entered.program));
}

// Edits the project `stored` in an editor of its kind, showing `shown`:
// the edited row once the user confirms, nothing when the user cancels.
template <typename Editor>
std::optional<TProjectRow> EditedProject(QWidget* parent, const TProjectRow& stored,
                                         const typename Editor::Fields& shown) {
  Editor editor(parent);
  editor.EditProject(shown);
  if (editor.exec() != QDialog::Accepted) {
    return std::nullopt;
  }
  const typename Editor::Fields entered = editor.Entered();
  return EditedRow(stored, [&entered](TProjectRow kept) {
    return RowOf(std::move(kept), entered, &BuilderText);
  });
}

// A new project of `kind` from `dialog`, at the end of the table, when the
// user confirms it: true when it was added.
template <typename Dialog>
bool AddFromDialog(Dialog& dialog, std::string_view kind, ProjectTable& table) {
  if (dialog.exec() != QDialog::Accepted) {
    return false;
  }
  table.AppendProject(RowOf(ProjectTable::NewProjectRow(kind), dialog.Entered(), &LocalBytes));
  return true;
}

// Limits what the user types to `limit` characters. Unlike a maximum length,
// it leaves a longer text set by the program whole.
class TypingLimit : public QValidator {
 public:
  TypingLimit(int limit, QObject* parent) : QValidator(parent), limit_(limit) {}
  State validate(QString& input, int&) const override {
    return input.size() > limit_ ? Invalid : Acceptable;
  }

 private:
  int limit_;
};

}  // namespace

TForm1::TForm1(WindowReferences& windows, FileSystem& files, ProgramLauncher& launcher,
               UserInterface& ui, const ProgramPlace& place, QWidget* parent)
    : QMainWindow(parent),
      AppDir(place.appDir),
      ui_(std::make_unique<Ui::TForm1>()),
      windows_(windows),
      list_(files, ui, table_, place.InWorkingFolder(kListFileName)),
      conversion_(files, launcher, ui, place),
      files_(files),
      pathStyle_(place.style),
      batch_(conversion_),
      growing_(kFormClientSize),
      folderOpener_(&OpenInFileManager) {
  ui_->setupUi(this);

  // Form texts of a single blank, which the form file cannot carry.
  for (QLineEdit* edit : {ui_->EditSrc, ui_->EditDest, ui_->EditPalmName}) {
    edit->setText(QStringLiteral(" "));
  }

  // A client area of 602 x 414 below the menu at first; it may grow, never shrink.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setFont(StandardDialogFont());
  centralWidget()->setMinimumSize(kFormClientSize);
  centralWidget()->resize(kFormClientSize);
  // Labels size themselves to their text.
  for (QLabel* label : {ui_->Label1, ui_->LabelProjectType, ui_->LabelP, ui_->LabelArg1,
                        ui_->LabelArg2, ui_->Label5, ui_->PalmDBName}) {
    label->adjustSize();
  }
  // The grid and the text fields take what the window grows by; labels,
  // the Palm name panel and Convert File keep their distances to the left
  // and bottom edges.
  growing_.Add(ui_->GroupBox1, GrowingLayout::kStretchWidth | GrowingLayout::kStretchHeight);
  growing_.Add(ui_->SGStrat, GrowingLayout::kStretchWidth | GrowingLayout::kStretchHeight);
  for (QWidget* field : std::initializer_list<QWidget*>{ui_->MemoProjectDescription, ui_->EditSrc,
                                                        ui_->EditDest, ui_->EditConvertor}) {
    growing_.Add(field, GrowingLayout::kStretchWidth | GrowingLayout::kFollowBottom);
  }
  for (QWidget* control : std::initializer_list<QWidget*>{
           ui_->Label1, ui_->LabelProjectType, ui_->LabelP, ui_->LabelArg1, ui_->LabelArg2,
           ui_->Label5, ui_->PanelPDBStuff, ui_->Button4}) {
    growing_.Add(control, GrowingLayout::kFollowBottom);
  }
  centralWidget()->installEventFilter(this);
  resize(layout()->minimumSize());
  setAcceptDrops(true);
  // The text fields take drops of their own, and would insert a file as its
  // file:/// text; a file goes to the window's drop handler instead.
  for (QWidget* child : findChildren<QWidget*>()) {
    if (child->acceptDrops()) {
      child->installEventFilter(this);
    }
  }
  ui_->Panel2->installEventFilter(this);
  connect(ui_->MemoProjectDescription, &QPlainTextEdit::textChanged, this,
          &TForm1::LimitTypedDescription);
  ui_->EditConvertor->setValidator(new TypingLimit(kTypedFieldLimit, ui_->EditConvertor));
  ui_->EditPalmName->setValidator(
      new TypingLimit(static_cast<int>(kMaxPalmNameCharacters), ui_->EditPalmName));

  model_ = new ProjectTableModel(table_, this);
  ui_->SGStrat->setModel(model_);
  ui_->SGStrat->SetUpColumns();
  ui_->SGStrat->ShowCurrentRow(table_.Row());
  table_.SetChangeListener([this](const TableChange& change) { TableChanged(change); });
  table_.SetSelectCellHandler([this](int row) { SGStratSelectCell(row); });
  // Clicks run the handler even for the current row; moves only when the row changes.
  ConnectHandler(ui_->SGStrat, &ProjectGridView::rowClicked, this,
                 [this](int row) { table_.ClickRow(row); });
  ConnectHandler(ui_->SGStrat, &ProjectGridView::rowMoveRequested, this, [this](int row) {
    if (row != table_.Row()) {
      table_.SetRow(row);
    }
  });

  ConnectHandler(ui_->New2, &QAction::triggered, this, &TForm1::New2Click);
  ConnectHandler(ui_->NewCSVtoPDB1, &QAction::triggered, this, &TForm1::NewCSVtoPDB1Click);
  ConnectHandler(ui_->DeleteCurrentProject1, &QAction::triggered, this,
                 &TForm1::DeleteCurrentProject1Click);
  ConnectHandler(ui_->NewExternal1, &QAction::triggered, this, &TForm1::NewExternal1Click);
  ConnectHandler(ui_->EditCurrentProject, &QAction::triggered, this,
                 &TForm1::EditCurrentProjectClick);
  ConnectHandler(ui_->DuplicateCurrentProject, &QAction::triggered, this,
                 &TForm1::DuplicateCurrentProjectClick);
  history_ = new ListHistory(
      table_, [this] { SaveProjectList(); }, this);
  history_->ShowIn(ui_->UndoListChange, ui_->RedoListChange);
  ConnectHandler(ui_->UndoListChange, &QAction::triggered, this, &TForm1::UndoListChangeClick);
  ConnectHandler(ui_->RedoListChange, &QAction::triggered, this, &TForm1::RedoListChangeClick);
  ConnectHandler(ui_->SGStrat, &ProjectGridView::nameDoubleClicked, this,
                 [this] { EditCurrentProject(); });
  ConnectHandler(ui_->SGStrat, &ProjectGridView::deletePressed, this,
                 &TForm1::DeleteCurrentProject1Click);
  ConnectHandler(ui_->SGStrat, &ProjectGridView::enterPressed, this,
                 [this] { ui_->Button4->click(); });
  ConnectHandler(ui_->About2, &QAction::triggered, this, &TForm1::About2Click);
  ConnectHandler(ui_->ConvertAllProjects, &QAction::triggered, this,
                 &TForm1::ConvertAllProjectsClick);
  ConnectHandler(ui_->ViewSource, &QAction::triggered, this, &TForm1::ViewSourceClick);
  ConnectHandler(ui_->ViewOutput, &QAction::triggered, this, &TForm1::ViewOutputClick);
  ConnectHandler(ui_->ShowOutputFolder, &QAction::triggered, this, &TForm1::ShowOutputFolderClick);
  ConnectHandler(ui_->New1, &QMenu::aboutToShow, this, &TForm1::UpdateShowOutputFolder);
  ConnectHandler(ui_->Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
  ConnectHandler(ui_->Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
  ConnectHandler(ui_->Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
  ConnectHandler(ui_->BtnGridSave, &QPushButton::clicked, this, &TForm1::BtnGridSaveClick);
  ConnectHandler(ui_->BtnGridLoad, &QPushButton::clicked, this, &TForm1::BtnGridLoadClick);
}

TForm1::~TForm1() {
  // The controls outlive the table (they go with the window's base), so the
  // grid lets go of the table's model first.
  table_.SetChangeListener({});
  table_.SetSelectCellHandler({});
  ui_->SGStrat->setModel(nullptr);
  delete model_;
}

void TForm1::FormCreate() {
  LoadProjectList();
  table_.SetCell(colName, 0, "Project");
  table_.SetCell(colDescription, 0, "Description of Project");
}

void TForm1::SGStratSelectCell(int ARow) {
  ui_->EditSrc->setText(LocalText(table_.Cells(colSource, ARow)));
  ui_->EditDest->setText(LocalText(table_.Cells(colDest, ARow)));
  palmNameShown_ = table_.Cells(colPalmName, ARow);
  ui_->EditPalmName->setText(LocalText(palmNameShown_));
  settingDescription_ = true;
  ui_->MemoProjectDescription->setPlainText(LocalText(table_.Cells(colDescription, ARow)));
  settingDescription_ = false;
  ui_->EditConvertor->setText(LocalText(table_.Cells(colConvertor, ARow)));
  CurrentRow = ARow;
  UpdateShowOutputFolder();
  const std::string_view kind = table_.Cells(colKind, ARow);
  if (kind == pkCsvToPdb) {
    ui_->PanelPDBStuff->show();
    ui_->LabelProjectType->setText(QStringLiteral("Convert CSV file To a PDB File"));
  } else if (kind == pkPdbToCsv) {
    ui_->PanelPDBStuff->hide();
    ui_->LabelProjectType->setText(QStringLiteral("Convert PDB file To a CSV File"));
  } else if (kind == pkExternal) {
    ui_->PanelPDBStuff->hide();
    ui_->LabelProjectType->setText(QStringLiteral("Call an external Program"));
  } else {
    return;
  }
  ui_->LabelProjectType->adjustSize();
}

void TForm1::LimitTypedDescription() {
  const QString text = ui_->MemoProjectDescription->toPlainText();
  if (settingDescription_ || text.size() <= kTypedFieldLimit) {
    return;
  }
  // What was just typed or pasted ends at the cursor; its excess goes.
  QTextCursor cursor = ui_->MemoProjectDescription->textCursor();
  const int excess = static_cast<int>(text.size()) - kTypedFieldLimit;
  cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, excess);
  settingDescription_ = true;
  cursor.removeSelectedText();
  settingDescription_ = false;
}

void TForm1::TableChanged(const TableChange& change) {
  model_->TableChanged(change);
  if (change.stage == TableChange::Stage::After) {
    ui_->SGStrat->ShowCurrentRow(table_.Row());
  }
}

void TForm1::AddPdbToCsvProject() {
  if (AddFromDialog(*windows_.DlgNewPdbToCsv, pkPdbToCsv, table_)) {
    history_->Record(ListChange::AddedAtEnd(table_));
  }
  SaveProjectList();
}

void TForm1::AddCsvToPdbProject() {
  if (AddFromDialog(*windows_.DlgNewCsvToPdb, pkCsvToPdb, table_)) {
    history_->Record(ListChange::AddedAtEnd(table_));
  }
  SaveProjectList();
}

void TForm1::AddExternalProject() {
  if (AddFromDialog(*windows_.DlgNewBat, pkExternal, table_)) {
    history_->Record(ListChange::AddedAtEnd(table_));
  }
  SaveProjectList();
}

void TForm1::DeleteCurrentProject() {
  // The project the user sees in the current row goes, whatever the file's
  // lines looked like when it was read.
  if (CurrentRow >= 1 && CurrentRow < table_.RowCount()) {
    ListChange change = ListChange::DeletingRow(table_, CurrentRow);
    table_.DeleteProject(CurrentRow);
    history_->Record(std::move(change));
  }
  SaveProjectList();
}

void TForm1::EditCurrentProject() {
  if (CurrentRow < 1 || CurrentRow >= table_.RowCount()) {
    return;
  }
  const TProjectRow stored = table_.Project(CurrentRow);
  const QString name = LocalText(stored[colName]);
  const QString description = StartingDescription(stored);
  const QString source = LocalText(stored[colSource]);
  const QString destination = LocalText(stored[colDest]);
  // An editor of its own, so that the New dialog keeps what the user left in it.
  std::optional<TProjectRow> edited;
  const std::string& kind = stored[colKind];
  if (kind == pkCsvToPdb) {
    edited = EditedProject<TDlgNewCsvToPdb>(
        this, stored, {name, description, source, destination, LocalText(stored[colPalmName])});
  } else if (kind == pkPdbToCsv) {
    edited = EditedProject<TDlgNewPdbToCsv>(this, stored, {name, description, source, destination});
  } else if (kind == pkExternal) {
    edited = EditedProject<TDlgNewBat>(
        this, stored, {name, description, StartingConvertor(stored), source, destination});
  }
  // A kind no dialog collects has nothing to edit it with.
  if (!edited) {
    return;
  }
  if (*edited != stored) {
    history_->Record(ListChange::EditingRow(table_, CurrentRow, *edited));
  }
  table_.ReplaceProject(CurrentRow, std::move(*edited));
  SaveProjectList();
}

QString TForm1::StartingDescription(const TProjectRow& row) const {
  // The detail field shows the cell until the user types into it.
  QString typed = ui_->MemoProjectDescription->toPlainText();
  if (typed == LocalText(row[colDescription])) {
    return typed;
  }
  // A cell is one line of the list file: the lines typed become one, which
  // the editor shows before anything is stored.
  typed.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return typed;
}

QString TForm1::StartingConvertor(const TProjectRow& row) const {
  const QString typed = ui_->EditConvertor->text();
  return typed == LocalText(row[colConvertor]) ? LocalText(row[colConvertor]) : typed;
}

void TForm1::DuplicateCurrentProject() {
  const int rowsBefore = table_.RowCount();
  table_.DuplicateProject(
      CurrentRow, CopyDestination(table_, CurrentRow, pathStyle_,
                                  [this](const std::string& path) { return files_.Exists(path); }));
  if (table_.RowCount() > rowsBefore) {
    history_->Record(ListChange::AddedAtEnd(table_, ListChange::Kind::Duplicated));
  }
  SaveProjectList();
}

void TForm1::LoadProjectList() {
  // The rows read are no longer what the recorded changes left.
  history_->Forget();
  list_.LoadProjectList();
  ShowScratchLists();
}

void TForm1::SaveProjectList() {
  // The scratch lists hold the new contents even when writing fails.
  const AtScopeEnd showLists([this] { ShowScratchLists(); });
  list_.SaveProjectList();
}

void TForm1::ShowScratchLists() {
  // Filling the memos costs seconds for a long list, and the panel that holds
  // them is never shown in normal use: they are filled when it is shown.
  scratchListsShown_ = false;
  if (ui_->Panel2->isVisible()) {
    FillScratchMemos();
  }
}

void TForm1::FillScratchMemos() {
  auto show = [](QPlainTextEdit* memo, const TextList& texts) {
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(texts.size()));
    for (const std::string& text : texts) {
      lines.append(LocalText(text));
    }
    memo->setPlainText(lines.join(QLatin1Char('\n')));
  };
  show(ui_->Memo1, list_.LineList());
  show(ui_->Memo2, list_.ItemList());
  scratchListsShown_ = true;
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui_->Panel2 && event->type() == QEvent::Show && !scratchListsShown_) {
    FillScratchMemos();
  }
  if (watched == centralWidget() && event->type() == QEvent::Resize) {
    growing_.Fit(centralWidget()->size());
  }
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      if (watched != this && TakeFileDrag(static_cast<QDropEvent*>(event))) {
        return true;
      }
      break;
    default:
      break;
  }
  return QMainWindow::eventFilter(watched, event);
}

void TForm1::New2Click() {
  AddPdbToCsvProject();
}
void TForm1::NewCSVtoPDB1Click() {
  AddCsvToPdbProject();
}
void TForm1::DeleteCurrentProject1Click() {
  DeleteCurrentProject();
}
void TForm1::NewExternal1Click() {
  AddExternalProject();
}

void TForm1::EditCurrentProjectClick() {
  EditCurrentProject();
}
void TForm1::DuplicateCurrentProjectClick() {
  DuplicateCurrentProject();
}
void TForm1::UndoListChangeClick() {
  history_->Undo();
}
void TForm1::RedoListChangeClick() {
  history_->Redo();
}

void TForm1::About2Click() {
  windows_.AboutBox->exec();
}

void TForm1::ConvertAllProjectsClick() {
  ConvertAllAndReport(batch_, table_, this);
}

void TForm1::ViewSourceClick() {
  if (CurrentRow >= 1 && CurrentRow < table_.RowCount()) {
    ViewProjectFile(files_, table_.Project(CurrentRow), ProjectFile::Source, pathStyle_, this);
  }
}

void TForm1::ViewOutputClick() {
  if (CurrentRow >= 1 && CurrentRow < table_.RowCount()) {
    ViewProjectFile(files_, table_.Project(CurrentRow), ProjectFile::Output, pathStyle_, this);
  }
}

QString TForm1::OutputFolder() const {
  if (CurrentRow < 1 || CurrentRow >= table_.RowCount()) {
    return QString();
  }
  const std::string folder = FolderOf(table_.Cells(colDest, CurrentRow), pathStyle_);
  if (folder.empty() || !files_.IsDirectory(folder)) {
    return QString();
  }
  return LocalText(folder);
}

void TForm1::UpdateShowOutputFolder() {
  ui_->ShowOutputFolder->setEnabled(!OutputFolder().isEmpty());
}

void TForm1::ShowOutputFolderClick() {
  const QString folder = OutputFolder();
  // Where the desktop has no program to show folders in, the user learns so
  // instead of waiting for a window that never comes.
  if (!folder.isEmpty() && !folderOpener_(folder)) {
    ShowErrorBox(this, "Cannot open folder " + LocalBytes(folder));
  }
}

bool TForm1::TakeFileDrag(QDropEvent* event) {
  const QString path = DroppableFile(event->mimeData());
  if (path.isEmpty()) {
    return false;
  }
  event->acceptProposedAction();
  if (event->type() == QEvent::Drop) {
    // The dialog is modal; it opens once the drag source has been told the
    // drop is done.
    QTimer::singleShot(0, this, [this, path] { RunHandler(this, [&] { OpenDroppedFile(path); }); });
  }
  return true;
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  if (!TakeFileDrag(event)) {
    event->ignore();
  }
}

void TForm1::dragMoveEvent(QDragMoveEvent* event) {
  if (!TakeFileDrag(event)) {
    event->ignore();
  }
}

void TForm1::dropEvent(QDropEvent* event) {
  if (!TakeFileDrag(event)) {
    event->ignore();
  }
}

void TForm1::OpenDroppedFile(const QString& path) {
  if (KindOfSourceFile(path) == SourceFileKind::Csv) {
    windows_.DlgNewCsvToPdb->TakeCsvFile(path);
    NewCSVtoPDB1Click();
  } else {
    windows_.DlgNewPdbToCsv->TakePdbFile(path);
    New2Click();
  }
}

void TForm1::Button4Click() {
  // Before the run replaces a file another project of the list owns, the
  // user is asked.
  conversion_.ConvertProject(table_.Project(CurrentRow), PalmNameBytes(), WalkOf(table_));
}

std::string TForm1::PalmNameBytes() const {
  // While the field shows what the handler put there, its bytes are the
  // cell's; only a text set since then is encoded.
  if (ui_->EditPalmName->text() == LocalText(palmNameShown_)) {
    return palmNameShown_;
  }
  return LocalBytes(ui_->EditPalmName->text());
}

void TForm1::Button1Click() {
  LinesToItems(list_.LineList(), list_.ItemList());
  ShowScratchLists();
}

void TForm1::Button2Click() {
  list_.LineList().clear();
  // What was built before a failure is shown too.
  const AtScopeEnd showLists([this] { ShowScratchLists(); });
  RowsToLines(list_.ItemList(), list_.LineList(), 3);
}

void TForm1::BtnGridSaveClick() {
  SaveProjectList();
}
void TForm1::BtnGridLoadClick() {
  LoadProjectList();
}

void TForm1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!shownBefore_ && !event->spontaneous()) {
    shownBefore_ = true;
    CentreOnScreen(this);
  }
}

void TForm1::closeEvent(QCloseEvent* event) {
  // The run's windows and its program would stay behind without a main
  // window; the close box does nothing until the run has ended.
  if (conversion_.RunInProgress()) {
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}

}  // namespace tallyo
