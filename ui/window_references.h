#pragma once

namespace tallyo {

class TForm1;
class TDlgNewPdbToCsv;
class TAboutBox;
class TDlgNewCsvToPdb;
class TConvErrorDialog;
class TprogDlg;
class TDlgNewBat;

// The program's seven windows as they reach one another: each a single
// instance, its reference empty until the window is complete. Start-up
// creates and owns them.
struct WindowReferences {
  TForm1* Form1 = nullptr;
  TDlgNewPdbToCsv* DlgNewPdbToCsv = nullptr;
  TAboutBox* AboutBox = nullptr;
  TDlgNewCsvToPdb* DlgNewCsvToPdb = nullptr;
  TConvErrorDialog* ConvErrorDialog = nullptr;
  TprogDlg* progDlg = nullptr;
  TDlgNewBat* DlgNewBat = nullptr;
};

}  // namespace tallyo
