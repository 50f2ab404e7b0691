#pragma once

#include <QMainWindow>
#include <QString>

#include <memory>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "core/batch.h"
#include "core/conversion.h"
#include "core/program_place.h"
#include "core/project_list.h"
#include "core/project_table.h"
#include "ui/comma1/growing_layout.h"
#include "ui/window_references.h"

namespace Ui {
class TForm1;
}

namespace tallyo {

class ListHistory;
class ProjectTableModel;

// The main window: the project grid SGStrat over the project table, the
// detail area of the current project, the Convert File button and the
// Projects and Help menus. The hidden Panel2 shows the list file's scratch
// lists in Memo1 (LineList) and Memo2 (ItemList) whenever it is shown. The
// form's controls are its own; they carry their designer names as object names.
class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  // Builds the form and records AppDir; FormCreate is run by the creator
  // once the window is constructed. The window works with the machine's
  // files and programs, the user port and the program's place.
  TForm1(WindowReferences& windows, FileSystem& files, ProgramLauncher& launcher, UserInterface& ui,
         const ProgramPlace& place, QWidget* parent = nullptr);
  ~TForm1() override;

  // The creation event: loads the project list, then writes the header texts.
  void FormCreate();

  // The selection handler: fills the detail area from row `ARow` and makes
  // it CurrentRow.
  void SGStratSelectCell(int ARow);

  // The project commands; each ends by saving the whole list.
  void AddPdbToCsvProject();
  void AddCsvToPdbProject();
  void AddExternalProject();
  void DeleteCurrentProject();
  // Edits the current project in its kind's dialog, captioned "Edit
  // Project"; OK replaces it in its place and saves, Cancel changes nothing.
  void EditCurrentProject();
  // Takes back the last change of the list (add, duplicate, delete, edit),
  // or makes the last one taken back again, and saves.
  void UndoListChangeClick();
  void RedoListChangeClick();
  // Appends a copy of the current project, makes it current and saves.
  void DuplicateCurrentProject();

  // Opens the new project dialog for a CSV file or database, filled in from
  // it, as a drop of the file does once the drop is over; also for a file
  // named on the command line.
  void OpenDroppedFile(const QString& path);

  // The list file, with the scratch lists shown in Memo1 and Memo2 afterwards.
  void LoadProjectList();
  void SaveProjectList();

  // Event handlers of the menu items and buttons.
  void New2Click();
  void NewCSVtoPDB1Click();
  void DeleteCurrentProject1Click();
  void NewExternal1Click();
  void EditCurrentProjectClick();
  void DuplicateCurrentProjectClick();
  void About2Click();
  // Convert All Projects, View Source and View Output.
  void ConvertAllProjectsClick();
  void ViewSourceClick();
  void ViewOutputClick();
  // Show Output Folder: the folder of the current project's destination in
  // the desktop's file manager.
  void ShowOutputFolderClick();
  void Button4Click();
  void EditPalmNameClick() {}
  // Developer buttons on the hidden Panel2.
  void Button1Click();
  void Button2Click();
  void BtnGridSaveClick();
  void BtnGridLoadClick();

  // The grid's store.
  ProjectTable& Table() { return table_; }
  const ProjectTable& Table() const { return table_; }
  ProjectList& List() { return list_; }
  Conversion& Conversions() { return conversion_; }

  // What opens a folder for the user; by default the desktop's file manager.
  using FolderOpener = std::function<bool(const QString& folder)>;
  void SetFolderOpener(FolderOpener opener) { folderOpener_ = std::move(opener); }

  // The program's own directory, set once by the constructor.
  const std::string AppDir;
  // The row of the current project; 0: none is current. Only
  // SGStratSelectCell writes it.
  std::int32_t CurrentRow = 0;

 protected:
  void showEvent(QShowEvent* event) override;
  // Refused while a run is under way: closing the main window ends the
  // program, which must not happen while a run waits for its program.
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // A CSV or PDB file dropped on the window opens the new project dialog of
  // its kind, filled from it; anything else is refused. The same holds over
  // the window's text fields, which take other drags (text) themselves.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // Takes a drag or drop of a CSV or PDB file, wherever on the window it
  // arrives; false when the drag carries anything else.
  bool TakeFileDrag(QDropEvent* event);
  // Memo1 and Memo2 show LineList and ItemList as they are now.
  void ShowScratchLists();
  void FillScratchMemos();
  // Keeps typed descriptions within the limit of a field the user types into.
  void LimitTypedDescription();
  // The grid shows the table's current row after every change of the table.
  void TableChanged(const TableChange& change);
  // The texts an editor starts with for the project in `row`: its cells,
  // except where the user has typed into the description or convertor
  // field since the project was shown.
  QString StartingDescription(const TProjectRow& row) const;
  QString StartingConvertor(const TProjectRow& row) const;
  // The text of EditPalmName as the bytes the convertor is given.
  std::string PalmNameBytes() const;
  // The folder of the current project's destination, empty when no project
  // is current or it names no existing folder.
  QString OutputFolder() const;
  void UpdateShowOutputFolder();

  std::unique_ptr<Ui::TForm1> ui_;
  WindowReferences& windows_;
  ProjectTable table_;
  ProjectList list_;
  Conversion conversion_;
  FileSystem& files_;
  // How the platform writes paths, for the .ifo file beside a viewed CSV.
  const PathStyle pathStyle_;
  // Convert All runs as one run of conversion_, so that conversion_ alone
  // says whether a run is under way.
  BatchConversion batch_;
  ProjectTableModel* model_ = nullptr;
  // The changes of the list Undo can take back, for as long as the window lives.
  ListHistory* history_ = nullptr;
  bool shownBefore_ = false;
  // Whether Memo1 and Memo2 show the scratch lists' present contents.
  bool scratchListsShown_ = false;
  bool settingDescription_ = false;
  // The Palm name cell as the handler last put it into EditPalmName: cells
  // are bytes, and a name that is not valid text in the locale's code page
  // would not survive a decode and encode.
  std::string palmNameShown_;
  // The controls of the client area where the form put them, for a window
  // that grows.
  GrowingLayout growing_;
  FolderOpener folderOpener_;
};

}  // namespace tallyo
