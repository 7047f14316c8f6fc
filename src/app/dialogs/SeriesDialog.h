#pragma once

#include <QDialog>
#include <functional>
#include <initializer_list>

class QFont;
class QLabel;
class QPushButton;
class QString;
class QWidget;

namespace zel {

class TMDIMainF;
class TSpreadF;

// Per-series dialogs take the series' screen colour as their background; every text on it is
// black or white, whichever reads on that colour (the colours run from black to white).
void TintForSeries(QWidget& dialog, int seriesNumber);
// The frame every data-math dialog shares: name, caption, a dialog border with only a close box,
// modal, its help topic and the bold dialog face.
void SetUpMathDialog(QDialog& dialog, const QString& objectName, const QString& caption,
                     int helpContext);

// Enter is OK wherever the focus is: the other buttons answer Space only, so an Enter after a
// click on Operate cannot run the operation a second time.
void MakeEnterOK(QPushButton& ok, std::initializer_list<QPushButton*> others);

// The data window a per-series dialog works on: the current child when it is a data window
// with its series, else null. A minimised window is restored first.
TSpreadF* SeriesWindowForDialog(TMDIMainF& mainForm);

// Closes the grid's cell editor before a command reads or writes cells: a pending edit is
// checked and committed, and the selection the user sees is the one the command uses.
void EndGridEdit(TSpreadF& window);

// What the data-math dialogs share: the frame, the data window of the current showing, and the
// work of OK, Help and Next. A dialog shown while no data window is current keeps its fields as
// they are and operates on nothing.
class SeriesMathDialog : public QDialog {
  Q_OBJECT
 public:
  SeriesMathDialog(TMDIMainF& mainForm, const QString& objectName, const QString& caption,
                   int helpContext);

  void ButtonOKClick();
  void ButtonHelpClick();
  // Closes the dialog and asks for the same dialog on the next series.
  void NextBClick();

  // Forgets the data window: the next showing takes the current one.
  void done(int result) override;

 protected:
  // The series title above the fields, centred, in `font`.
  QLabel* MakeTitle(const QFont& font);
  // A button that runs `click`.
  QPushButton* MakeButton(const QString& text, std::function<void()> click);
  // The start of every showing: the current data window, its cell editor closed, and the dialog
  // at the main window's lower right in the series' colour. False when there is none.
  bool BeginShowing();

  TMDIMainF& main_;
  TSpreadF* window_ = nullptr;  // the data window of the current showing

 private:
  int helpContext_;
};

}  // namespace zel
