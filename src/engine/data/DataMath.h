#pragma once

#include <QRect>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>

#include "engine/core/Real.h"

namespace zel {

class GridEdit;
class Series;

// ---- Operate on cells ----

// The operations with a constant K, in the order the dialog lists them.
enum CellOperation : int {
  OpAddK = 0,    // "Cell + K"
  OpSubtractK,   // "Cell - K"
  OpMultiplyK,   // "Cell * K"
  OpDivideK,     // "Cell / K"
  OpPowerK,      // "Cell ^ K"
  OpTenPower,    // "10 ^ Cell"
  OpLog10,       // "Log10(Cell)"
  OpReciprocal,  // "1 / Cell"
  OpRound,       // "Round(Cell) "
  CellOperationCount
};

// The dialog's captions of the operations, index by CellOperation.
const QStringList& CellOperationNames();

// What the cell operations and their statistics work on.
enum OperateOn : int { SelectedCells = 0, XColumnCells = 1, YColumnCells = 2 };

// The cells an operation uses: the selected block row by row (the YFit column included when
// the block covers it, nothing at all while the current cell is in the YFit column), or all
// rows of the X or Y column. Cells that fail the number check (empty ones among them) are
// skipped wherever they are.
struct CellsUsed {
  OperateOn Mode = SelectedCells;
  QRect Selection{1, 1, 1, 1};  // grid coordinates: columns 1..3, rows 1..MaxIndex
  int CurrentCol = 1;

  static CellsUsed Of(OperateOn mode, const GridEdit& grid);
};

// Round(Cell): v rounded to K decimals, K truncated towards zero (a negative K rounds to tens,
// hundreds, ...). Halves go away from zero on either side. A value with no digits at the
// decimal asked for is returned as it is.
Real RoundCell(Real v, Real k);

// One cell operation on one value; false when it is undefined for v (division by zero, the
// logarithm of v <= 0, a result that is no finite real), and `result` is then v.
bool CellResult(CellOperation op, Real v, Real k, Real& result);

struct CellStats {
  int Count = 0;
  Real Total = 0;
  Real Average = 0;
  Real Sigma = 0;  // sample standard deviation (n - 1), 0 below two values
};

// Total, average and sample standard deviation of the cells used. The deviation is taken from
// the distances to the mean, so values far from zero keep their digits.
CellStats CellStatistics(const Series& s, const CellsUsed& used);

// The statistics as the dialog's three fields show them.
struct CellStatsTexts {
  QString Total, Average, Sigma;
};
CellStatsTexts StatsTexts(const CellStats& stats);
// The Copy text: the three fields separated by carriage returns.
QString StatsClipboardText(const CellStatsTexts& texts);

// Applies one operation to every cell used, each result rewritten as the grid shows numbers.
// Cells where the operation is undefined keep their value; returns false when there was one.
// The window hears of the changed rows once.
bool OperateCells(Series& s, const CellsUsed& used, CellOperation op, Real k);

// The Operate button: K is read from its text (a text that fails the number check beeps and
// changes nothing, ConstantK keeps its value); then the operation, the statistics afresh handed
// to `showStats`, the error box when some cell was undefined, the fit cleared and the graph
// redrawn. Returns false when K was refused.
bool OperateCommand(Series& s, const CellsUsed& used, CellOperation op, QStringView kText,
                    const std::function<void(const CellStats&)>& showStats);

// The text of the K field taken into ConstantK, as when the dialog loses the focus; a text that
// does not convert beeps and leaves ConstantK as it was.
bool TakeConstantK(Series& s, QStringView kText);

inline const QString UndefinedMathMessage =
    QStringLiteral("Undefined math operation.  Some cells may be incorrect.");

// ---- X and Y operations ----

enum XYOperation : int {
  XYSwitch = 0,  // "Switch X&&Y"
  XYAdd,         // "Y = Y + X"
  XYSubtract,    // "Y = Y - X"
  XYMultiply,    // "Y = Y * X"
  XYDivide,      // "Y = Y / X"
  XYInverse,     // "Y = X / Y"
  XYSum,         // "Y= Sum(Y)"
  XYIntegral,    // "Y= Integral of f(x) dx"
  XYOperationCount
};

// The dialog's captions, "&&" standing for one ampersand.
const QStringList& XYOperationNames();

// Operates on the X and Y columns of a series. The sum and the integral work on the points with
// both X and Y in ascending X and rewrite the grid from row 1 on; the others keep every row in
// place. A result beyond the range of a real ends the command with an error box before the grid
// is touched (returns false). Otherwise the fit is cleared, the grid rewritten and the graph
// redrawn.
bool XYOperate(Series& s, XYOperation op);

inline const QString XYRangeMessage =
    QStringLiteral("A result is too large for a number.  No cells were changed.");

// ---- Fill cells ----

// An index as the fill fields take it: optional blanks, then a sign and decimal digits within
// 32 bits, or "$" and one to eight hexadecimal digits (the 32-bit pattern, so "$FFFFFFFF" is -1);
// nothing may follow.
bool CheckInteger(QStringView text, int& value);

// The four fields of the fill dialog; a field that fails gets its failure word.
struct FillFields {
  QString Start, Stop, Value, Step;
};

// Fills rows Start..Stop of a column (1 X, 2 Y) with Value, Value + Step, ... The first field
// that fails its check gets "Enter integer", "Enter value" or "Too Large" with a beep, and no
// cell changes (returns false). A stop beyond the rows is cut to the last row before anything
// is written. A running value that leaves the range of a real ends the fill at that row with
// an error box; the rows before it stay filled. After a fill the fit is cleared and the graph
// redrawn.
bool FillCommand(Series& s, int column, FillFields& fields);

// The fields' texts for a series where they are empty.
void FillDefaults(const Series& s, FillFields& fields);

}  // namespace zel
