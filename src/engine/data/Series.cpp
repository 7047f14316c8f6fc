#include "engine/data/Series.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/core/NumText.h"
#include "engine/core/Workspace.h"

namespace zel {

QString IndexText(int row) {
  return QStringLiteral("%1").arg(row, 7);
}

Series::Series(Workspace& w) : ws(w) {
  ws.SpreadList.push_back(this);
  if (ws.LoadingSeries) {
    // The graph-file reader hands over the stored number; the printer colour comes from the
    // file as well.
    ws.LoadingSeries = false;
    SeriesNumber = ws.LoadSeriesNumber;
    if (SeriesNumber >= 1 && SeriesNumber <= Workspace::MaxSeries)
      ws.SeriesUsed[SeriesNumber] = true;
  } else {
    SeriesNumber = ws.NextSeriesNumber();
    PrintColor = 2;
  }
  MaxIndex = std::max(0, ws.NewRowCount);
  DataList.assign(size_t(MaxIndex), Tdata{});
  cells_.resize(size_t(MaxIndex) * 3);
  FitObj.SeriesNumber = SeriesNumber;
  FitObj.Ws = &ws;
  yFitHeading_ = DefaultYFitHeading();
  caption_ = QStringLiteral("Series Number: %1").arg(SeriesNumber);
}

Series::~Series() {
  auto& list = ws.SpreadList;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  if (SeriesNumber >= 1 && SeriesNumber <= Workspace::MaxSeries)
    ws.SeriesUsed[SeriesNumber] = false;
}

void Series::SetCell(int col, int row, const QString& text) {
  if (SetCellQuiet(col, row, text)) NotifyCells(row, row);
}

bool Series::SetCellQuiet(int col, int row, const QString& text) {
  if (col < ColX || col > ColYFit || row < 1 || row > MaxIndex) return false;
  QString& cell = cells_[Slot(col, row)];
  if (cell == text) return false;
  cell = text;
  sortValid_ = false;
  return true;
}

QString Series::CellText(int col, int row) const {
  if (row == 0) return Heading(col);
  if (col == ColIndex) return IndexText(row);
  if (col < ColX || col > ColYFit || row < 1 || row > MaxIndex) return {};
  return Cell(col, row);
}

QString Series::Heading(int col) const {
  switch (col) {
    case ColIndex:
      return QStringLiteral(" Index");
    case ColX:
      return QStringLiteral("             X%1").arg(SeriesNumber);
    case ColY:
      return QStringLiteral("             Y%1").arg(SeriesNumber);
    case ColYFit:
      return yFitHeading_;
    default:
      return {};
  }
}

QString Series::DefaultYFitHeading() const {
  return QStringLiteral("          Y%1 Fit").arg(SeriesNumber);
}

void Series::SetYFitHeading(const QString& heading) {
  if (yFitHeading_ == heading) return;
  yFitHeading_ = heading;
  if (OnHeadingsChanged) OnHeadingsChanged();
}

void Series::SetCaption(const QString& caption) {
  if (caption_ == caption) return;
  caption_ = caption;
  if (OnCaptionChanged) OnCaptionChanged();
}

void Series::SetFileCaption(const QString& fileName) {
  SetCaption(QStringLiteral("Series Number: %1   -   %2")
                 .arg(SeriesNumber)
                 .arg(QFileInfo(fileName).fileName().toUpper()));
}

void Series::DataToGrid() {
  sortValid_ = false;
  for (int r = 1; r <= MaxIndex; ++r) {
    const Tdata& p = DataList[size_t(r - 1)];
    cells_[Slot(ColX, r)] = p.XValid ? NumToText(p.X, 14) : QString();
    cells_[Slot(ColY, r)] = p.YValid ? NumToText(p.Y, 14) : QString();
    cells_[Slot(ColYFit, r)] = p.YFitValid ? NumToText(p.YFit, 14) : QString();
  }
  if (MaxIndex > 0) NotifyCells(1, MaxIndex);
}

void Series::GridToData() {
  sortValid_ = false;
  // Cells hold checked texts only, so a parse here cannot fail; an empty cell is a missing value.
  auto read = [](const QString& text, Real& value, bool& valid) {
    value = 0;
    valid = !text.isEmpty() && CheckNumber(QStringView(text), value);
    if (!valid) value = 0;
  };
  for (int r = 1; r <= MaxIndex; ++r) {
    Tdata& p = DataList[size_t(r - 1)];
    read(cells_[Slot(ColX, r)], p.X, p.XValid);
    read(cells_[Slot(ColY, r)], p.Y, p.YValid);
    read(cells_[Slot(ColYFit, r)], p.YFit, p.YFitValid);
  }
}

void Series::PackData() {
  GridToData();
  auto complete = [](const Tdata& p) { return p.XValid && p.YValid; };
  auto end = std::stable_partition(DataList.begin(), DataList.end(), complete);
  NumPoints = int(end - DataList.begin());
  std::fill(end, DataList.end(), Tdata{});
}

namespace {

// An integer image of an extended real that orders as the values do; both zeros share one key,
// since neither is below the other. Cells never hold a NaN.
unsigned __int128 OrderKey(Real v) {
  if (v == 0) v = 0;
  std::uint64_t mantissa = 0;
  std::uint16_t signExponent = 0;
  std::memcpy(&mantissa, &v, sizeof mantissa);
  std::memcpy(&signExponent, reinterpret_cast<const char*>(&v) + sizeof mantissa,
              sizeof signExponent);
  const unsigned __int128 magnitude =
      (static_cast<unsigned __int128>(signExponent & 0x7fff) << 64) | mantissa;
  const unsigned __int128 zero = static_cast<unsigned __int128>(1) << 79;
  return (signExponent & 0x8000) ? zero - 1 - magnitude : zero + magnitude;
}

struct SortKey {
  unsigned __int128 key;
  std::uint32_t index;
};

}  // namespace

void Series::SortPoints(bool ascending) {
  const auto first = DataList.begin(), last = DataList.begin() + NumPoints;
  auto inOrder = [ascending](const Tdata& a, const Tdata& b) {
    return ascending ? !(b.X < a.X) : !(b.X > a.X);
  };
  if (std::adjacent_find(first, last,
                         [&](const Tdata& a, const Tdata& b) { return !inOrder(a, b); }) == last)
    return;
  // The order of a stable sort, which is that of repeated neighbour swaps: equal X keep their
  // order. Sorting small keys with their positions and moving each point once is several times
  // faster than moving the points about.
  std::vector<SortKey> keys(static_cast<size_t>(NumPoints));
  for (size_t i = 0; i < keys.size(); ++i) {
    const unsigned __int128 k = OrderKey(DataList[i].X);
    keys[i] = {ascending ? k : ~k, std::uint32_t(i)};
  }
  std::sort(keys.begin(), keys.end(), [](const SortKey& a, const SortKey& b) {
    return a.key < b.key || (a.key == b.key && a.index < b.index);
  });
  std::vector<Tdata> sorted(keys.size());
  for (size_t i = 0; i < keys.size(); ++i)
    sorted[i] = DataList[keys[i].index];
  std::copy(sorted.begin(), sorted.end(), first);
}

void Series::SortData(bool ascending) {
  if (sortValid_ && sortAscending_ == ascending && sortLogX_ == ws.LogX && sortLogY_ == ws.LogY)
    return;
  PackData();
  sortValid_ = true;
  sortAscending_ = ascending;
  sortLogX_ = ws.LogX;
  sortLogY_ = ws.LogY;
  if (NumPoints < 2) return;
  SortPoints(ascending);
  SeriesXMin = DataList[0].X;
  SeriesXMax = DataList[size_t(NumPoints - 1)].X;
  if (ws.LogX) {
    for (int i = 0; i < NumPoints; ++i) {
      SeriesXMin = DataList[size_t(i)].X;
      if (SeriesXMin > 0) break;
    }
  }
  FindYExtents();
}

void Series::FindYExtents() {
  if (NumPoints < 1) return;
  SeriesYMax = DataList[0].Y;
  SeriesYMin = ws.LogY ? MissingValue : DataList[0].Y;
  for (int i = 0; i < NumPoints; ++i) {
    const Real y = DataList[size_t(i)].Y;
    if (ws.LogY) {
      if (y < SeriesYMin && y > 0) SeriesYMin = y;
    } else if (y < SeriesYMin) {
      SeriesYMin = y;
    }
    if (y > SeriesYMax) SeriesYMax = y;
  }
  if (SeriesYMin > DataMissingThreshold) SeriesYMin = 0.1L;
}

void Series::ClearFit() {
  if (!FitShown) return;
  sortValid_ = false;
  for (int k = 1; k <= 7; ++k)
    FitObj.Coef[size_t(k)] = 0;
  SetYFitHeading(DefaultYFitHeading());
  for (int r = 1; r <= MaxIndex; ++r) {
    cells_[Slot(ColYFit, r)].clear();
    Tdata& p = DataList[size_t(r - 1)];
    p.YFit = 0;
    p.YFitValid = false;
  }
  FitObj.FitKind = 0;
  if (GraphType == 3 || GraphType == 6)
    GraphType = 1;
  else if (GraphType == 7)
    GraphType = 2;
  FitShown = false;
  if (MaxIndex > 0) NotifyCells(1, MaxIndex);
}

void Series::GrowRows(int rows) {
  if (rows <= MaxIndex) return;
  const int old = MaxIndex;
  MaxIndex = rows;
  DataList.resize(size_t(rows));
  cells_.resize(size_t(rows) * 3);
  sortValid_ = false;
  if (OnRowsAdded) OnRowsAdded(old, rows);
}

void Series::BeginEdit(int col, int row) {
  EditOldText = CellText(col, row);
  EditRow = row;
  EditCol = col;
}

void Series::CommitEdit() {
  if (EditCol == 0 || EditRow == 0) return;
  if (EditCol < ColX || EditCol > ColYFit || EditRow > MaxIndex) return;
  EditNewText = Cell(EditCol, EditRow);
  if (EditNewText == EditOldText) return;
  if (EditNewText.isEmpty()) return;
  if (!CheckNumber(QStringView(EditNewText), LastValue)) {
    SetCell(EditCol, EditRow, EditOldText);
    ws.prompter.Beep();
    return;
  }
  SetCell(EditCol, EditRow, NumToText(LastValue, 14));
  if (EditCol == ColX) {
    if (!Cell(ColY, EditRow).isEmpty()) {
      ClearFit();
    } else if (FitObj.FitKind != 0) {
      const Real y = FitObj.YFIT(LastValue);
      // A fitted value beyond the range of a real is no number a cell can hold.
      if (FitObj.EvalOK && std::isfinite(y)) SetCell(ColY, EditRow, NumToText(y, 14));
    }
  } else {
    ClearFit();
  }
  ws.RedrawGraph();
}

}  // namespace zel
