#pragma once

#include <initializer_list>

class QDialog;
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

}  // namespace zel
