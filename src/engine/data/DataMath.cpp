#include "engine/data/DataMath.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/NumText.h"
#include "engine/core/Workspace.h"
#include "engine/data/GridEdit.h"
#include "engine/data/Series.h"
#include "engine/data/UndoHistory.h"

namespace zel {

namespace {

// Calls f(col, row, value) for every cell used that holds a number, row by row, left to right.
template <class F>
void ForEachCellUsed(const Series& s, const CellsUsed& used, F&& f) {
  QRect block;
  if (used.Mode == SelectedCells) {
    if (used.CurrentCol == ColYFit) return;
    block = used.Selection.normalized() & QRect(QPoint(ColX, 1), QPoint(ColYFit, s.MaxIndex));
  } else {
    const int col = used.Mode == XColumnCells ? ColX : ColY;
    block = QRect(QPoint(col, 1), QPoint(col, s.MaxIndex));
  }
  if (block.isEmpty()) return;
  for (int r = block.top(); r <= block.bottom(); ++r) {
    for (int c = block.left(); c <= block.right(); ++c) {
      Real v;
      if (!s.CellValue(c, r, v)) continue;
      f(c, r, v);
    }
  }
}

}  // namespace

const QStringList& CellOperationNames() {
  static const QStringList names = {
      QStringLiteral("Cell + K"),    QStringLiteral("Cell - K"), QStringLiteral("Cell * K"),
      QStringLiteral("Cell / K"),    QStringLiteral("Cell ^ K"), QStringLiteral("10 ^ Cell"),
      QStringLiteral("Log10(Cell)"), QStringLiteral("1 / Cell"), QStringLiteral("Round(Cell) ")};
  return names;
}

CellsUsed CellsUsed::Of(OperateOn mode, const GridEdit& grid) {
  CellsUsed used;
  used.Mode = mode;
  used.Selection = grid.Selection;
  used.CurrentCol = grid.Col;
  return used;
}

Real RoundCell(Real v, Real k) {
  // Beyond about 4950 decimals either way no real has a digit left to round; the clamp also
  // keeps an absurd K from reaching the power.
  const Real decimals = std::clamp(std::trunc(k), Real(-6000), Real(6000));
  // The unit is scaled by an exact power of ten (e^(k ln 10) misses 1000 by a few units in the
  // last place, which turns halves such as 0.0625 to three decimals into a rounding down), and
  // a negative K divides by the power rather than multiplying by its inexact reciprocal.
  const bool tens = decimals < 0;
  const Real unit = std::pow(Real(10), tens ? -decimals : decimals);
  if (tens && std::isinf(unit)) return 0;  // a unit beyond every real: all round to zero
  const Real x = tens ? v / unit : v * unit;
  // From 2^63 on a real has no fraction: the value has no digit at that decimal to round.
  if (!std::isfinite(x) || std::fabs(x) >= 0x1p63L) return v;
  Real whole = std::trunc(x);
  const Real fraction = x - whole;
  if (fraction >= 0.5L)
    whole += 1;
  else if (fraction <= -0.5L)
    whole -= 1;
  return tens ? whole * unit : whole / unit;
}

bool CellResult(CellOperation op, Real v, Real k, Real& result) {
  Real r = v;
  switch (op) {
    case OpAddK:
      r = v + k;
      break;
    case OpSubtractK:
      r = v - k;
      break;
    case OpMultiplyK:
      r = v * k;
      break;
    case OpDivideK:
      if (k == 0) {
        result = v;
        return false;
      }
      r = v / k;
      break;
    case OpPowerK:
      r = PowerOf(v, k);
      break;
    case OpTenPower:
      r = PowerOf(10, v);
      break;
    case OpLog10:
      if (v <= 0) {
        result = v;
        return false;
      }
      r = Log10Of(v);
      break;
    case OpReciprocal:
      if (v == 0) {
        result = v;
        return false;
      }
      r = 1 / v;
      break;
    case OpRound:
      r = RoundCell(v, k);
      break;
    default:
      break;
  }
  // A power of a negative cell, or a result beyond the range of a real, is no number a cell can
  // hold: undefined like a division by zero.
  if (!std::isfinite(r)) {
    result = v;
    return false;
  }
  result = r;
  return true;
}

CellStats CellStatistics(const Series& s, const CellsUsed& used) {
  CellStats st;
  std::vector<Real> values;
  values.reserve(used.Mode == SelectedCells ? size_t(std::max(0, used.Selection.width())) *
                                                  size_t(std::max(0, used.Selection.height()))
                                            : size_t(s.MaxIndex));
  ForEachCellUsed(s, used, [&values](int, int, Real v) { values.push_back(v); });
  const size_t n = values.size();
  st.Count = int(n);
  if (n == 0) return st;
  Real total = 0, largest = 0;
  for (Real v : values) {
    total += v;
    largest = std::max(largest, std::fabs(v));
  }
  st.Total = total;
  if (largest == 0) return st;
  // The rest is worked on values scaled by a power of two, which is exact: no square or sum
  // can overflow, and the average is the same division of the same sum.
  const int e = std::ilogb(largest);
  Real sum = 0;
  for (Real v : values)
    sum += std::scalbn(v, -e);
  const Real mean = sum / Real(n);
  st.Average = std::scalbn(mean, e);
  if (n < 2) return st;
  // Two passes: squares of the distances to the mean, less the rounding left in the mean.
  Real squares = 0, drift = 0;
  for (Real v : values) {
    const Real d = std::scalbn(v, -e) - mean;
    squares += d * d;
    drift += d;
  }
  const Real variance = std::fabs((squares - drift * drift / Real(n)) / Real(n - 1));
  st.Sigma = std::scalbn(std::sqrt(variance), e);
  return st;
}

CellStatsTexts StatsTexts(const CellStats& stats) {
  return {NumToText(stats.Total, 14), NumToText(stats.Average, 14), NumToText(stats.Sigma, 14)};
}

QString StatsClipboardText(const CellStatsTexts& t) {
  return t.Total + QLatin1Char('\r') + t.Average + QLatin1Char('\r') + t.Sigma;
}

bool OperateCells(Series& s, const CellsUsed& used, CellOperation op, Real k) {
  bool allDefined = true;
  ChangedRows changed;
  ForEachCellUsed(s, used, [&](int c, int r, Real v) {
    Real result;
    if (!CellResult(op, v, k, result)) allDefined = false;
    if (s.SetValueQuiet(c, r, result)) changed.Note(r);
  });
  changed.Tell(s);
  return allDefined;
}

bool TakeConstantK(Series& s, QStringView kText) {
  Real k;
  if (!CheckNumber(kText, k)) {
    s.ws.prompter.Beep();
    return false;
  }
  s.ws.ConstantK = k;
  return true;
}

bool OperateCommand(Series& s, const CellsUsed& used, CellOperation op, QStringView kText,
                    const std::function<void(const CellStats&)>& showStats) {
  if (!TakeConstantK(s, kText)) return false;
  const UndoStep step(s, QStringLiteral("Operate on Cells"));
  const bool allDefined = OperateCells(s, used, op, s.ws.ConstantK);
  if (showStats) showStats(CellStatistics(s, used));
  if (!allDefined) {
    s.ws.prompter.Beep();
    s.ws.prompter.Message(MsgType::Error, UndefinedMathMessage, mbOK);
  }
  s.ClearFit();
  s.ws.RedrawGraph();
  return true;
}

const QStringList& XYOperationNames() {
  static const QStringList names = {
      QStringLiteral("Switch X&&Y"), QStringLiteral("Y = Y + X"),
      QStringLiteral("Y = Y - X"),   QStringLiteral("Y = Y * X"),
      QStringLiteral("Y = Y / X"),   QStringLiteral("Y = X / Y"),
      QStringLiteral("Y= Sum(Y)"),   QStringLiteral("Y= Integral of f(x) dx")};
  return names;
}

bool XYOperate(Series& s, XYOperation op) {
  const UndoStep step(s, QStringLiteral("X && Y Operations"));
  std::vector<Tdata>& list = s.DataList;
  const int n = s.MaxIndex;
  bool inRange = true;
  if (op == XYIntegral) {
    s.SortData(true);
    Real sum = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    for (int i = 1; i <= n && inRange; ++i) {
      Tdata& p = list[size_t(i - 1)];
      if (!p.XValid) continue;
      // The next point is read before this one is overwritten; after the last point the
      // sum goes on with values that are never stored.
      if (i < n) {
        x1 = p.X;
        y1 = p.Y;
        x2 = list[size_t(i)].X;
        y2 = list[size_t(i)].Y;
      }
      if (!std::isfinite(sum)) {
        inRange = false;
        break;
      }
      p.Y = sum;
      sum = sum + (x2 - x1) * ((y1 + y2) * 0.5L);
    }
  } else if (op == XYSum) {
    s.SortData(true);
    Real sum = 0;
    for (Tdata& p : list) {
      if (!p.XValid) continue;
      sum += p.Y;
      if (!std::isfinite(sum)) {
        inRange = false;
        break;
      }
      p.Y = sum;
    }
  } else {
    s.GridToData();
    for (Tdata& p : list) {
      if (!p.XValid && !p.YValid) continue;
      Real y = p.Y;
      switch (op) {
        case XYSwitch:
          std::swap(p.X, p.Y);
          std::swap(p.XValid, p.YValid);
          continue;
        case XYAdd:
          if (!p.XValid) continue;
          y = p.Y + p.X;
          break;
        case XYSubtract:
          if (!p.XValid) continue;
          y = p.Y - p.X;
          break;
        case XYMultiply:
          if (!p.XValid) continue;
          y = p.Y * p.X;
          break;
        case XYDivide:
          if (!p.XValid || !p.YValid || p.X == 0) continue;
          y = p.Y / p.X;
          break;
        case XYInverse:
          if (!p.XValid || !p.YValid || p.Y == 0) continue;
          y = p.X / p.Y;
          break;
        default:
          continue;
      }
      if (!std::isfinite(y)) {
        inRange = false;
        break;
      }
      p.Y = y;
      p.YValid = true;
    }
  }
  if (!inRange) {
    // The grid was not touched; the working list goes back to what it holds.
    s.GridToData();
    s.ws.prompter.Beep();
    s.ws.prompter.Message(MsgType::Error, XYRangeMessage, mbOK);
    return false;
  }
  s.ClearFit();
  s.DataToGrid();
  s.ws.RedrawGraph();
  return true;
}

bool CheckInteger(QStringView text, int& value) {
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n && text[i] == u' ')
    ++i;
  if (i < n && text[i] == u'$') {
    ++i;
    if (i == n || n - i > 8) return false;
    std::uint32_t u = 0;
    for (; i < n; ++i) {
      const char16_t c = text[i].unicode();
      int d;
      if (c >= '0' && c <= '9')
        d = c - '0';
      else if (c >= 'a' && c <= 'f')
        d = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F')
        d = c - 'A' + 10;
      else
        return false;
      u = u * 16 + std::uint32_t(d);
    }
    value = std::int32_t(u);
    return true;
  }
  bool negative = false;
  if (i < n && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  if (i == n) return false;
  long long v = 0;
  for (; i < n; ++i) {
    const char16_t c = text[i].unicode();
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
    if (v > 2147483648LL) return false;
  }
  if (negative) v = -v;
  if (v > INT_MAX) return false;
  value = int(v);
  return true;
}

void FillDefaults(const Series& s, FillFields& f) {
  if (f.Start.isEmpty()) f.Start = QStringLiteral("1");
  if (f.Stop.isEmpty()) f.Stop = QString::number(s.MaxIndex);
  if (f.Value.isEmpty()) f.Value = QStringLiteral("1");
  if (f.Step.isEmpty()) f.Step = QStringLiteral("1");
}

bool FillCommand(Series& s, int column, FillFields& f) {
  Prompter& prompter = s.ws.prompter;
  auto refuse = [&prompter](QString& field, const QString& word) {
    field = word;
    prompter.Beep();
    return false;
  };
  int start = 0, stop = 0;
  Real value = 0, step = 0;
  if (!CheckInteger(f.Start, start)) return refuse(f.Start, QStringLiteral("Enter integer"));
  if (!CheckInteger(f.Stop, stop)) return refuse(f.Stop, QStringLiteral("Enter integer"));
  if (!CheckNumber(QStringView(f.Value), value))
    return refuse(f.Value, QStringLiteral("Enter value"));
  if (!CheckNumber(QStringView(f.Step), step)) return refuse(f.Step, QStringLiteral("Enter value"));
  if (start > s.MaxIndex) return refuse(f.Start, QStringLiteral("Too Large"));
  if (column != ColX && column != ColY) return false;

  // The range is cut to the rows first: a stop far beyond them costs nothing.
  const UndoStep undoStep(s, QStringLiteral("Fill Cells"));
  start = std::max(start, 1);
  stop = std::clamp(stop, start, std::max(start, s.MaxIndex));
  stop = std::min(stop, s.MaxIndex);
  ChangedRows changed;
  int failedRow = 0;
  for (int r = start; r <= stop; ++r) {
    if (!std::isfinite(value)) {
      failedRow = r;
      break;
    }
    if (s.SetValueQuiet(column, r, value)) changed.Note(r);
    value = value + step;
  }
  changed.Tell(s);
  if (failedRow) {
    prompter.Beep();
    prompter.Message(MsgType::Error,
                     QStringLiteral("The fill value is too large for a number at row %1.  "
                                    "The rows before it are filled.")
                         .arg(failedRow),
                     mbOK);
  }
  s.ClearFit();
  s.ws.RedrawGraph();
  return failedRow == 0;
}

}  // namespace zel
