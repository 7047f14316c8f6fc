#include "engine/data/Series.h"

#include <QFileInfo>
#include <algorithm>
#include <array>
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
  numbers_.resize(size_t(MaxIndex));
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
  ReadNumber(col, row);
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
    // The cell holds the value as its text gives it, which may differ from p.X in the last
    // digits.
    ReadNumber(ColX, r);
    ReadNumber(ColY, r);
    ReadNumber(ColYFit, r);
  }
  if (MaxIndex > 0) NotifyCells(1, MaxIndex);
}

namespace {

// Cells hold checked texts only, so a parse here cannot fail; an empty cell is a missing value.
bool ReadCell(const QString& text, Real& value) {
  value = 0;
  const bool valid = !text.isEmpty() && CheckNumber(QStringView(text), value);
  if (!valid) value = 0;
  return valid;
}

void StoreReal(unsigned char* to, Real v) {
  std::memcpy(to, &v, 10);
}

Real LoadReal(const unsigned char* from) {
  Real v = 0;
  std::memcpy(&v, from, 10);
  return v;
}

}  // namespace

void Series::ReadNumber(int col, int row) {
  RowNumbers& n = numbers_[size_t(row - 1)];
  const QString& text = cells_[Slot(col, row)];
  bool set = false;
  unsigned char flag = kYFitText;
  if (col == ColYFit) {
    set = !text.isEmpty();
  } else {
    Real value = 0;
    set = ReadCell(text, value);
    StoreReal(col == ColX ? n.x : n.y, value);
    flag = col == ColX ? kXValid : kYValid;
  }
  n.flags = set ? (n.flags | flag) : (n.flags & static_cast<unsigned char>(~flag));
}

Tdata Series::RowData(int row) const {
  const RowNumbers& n = numbers_[size_t(row - 1)];
  Tdata p;
  p.X = LoadReal(n.x);
  p.XValid = (n.flags & kXValid) != 0;
  p.Y = LoadReal(n.y);
  p.YValid = (n.flags & kYValid) != 0;
  // Most rows have no fitted value; their texts are not looked at.
  if (n.flags & kYFitText) p.YFitValid = ReadCell(cells_[Slot(ColYFit, row)], p.YFit);
  return p;
}

void Series::GridToData() {
  sortValid_ = false;
  for (int r = 1; r <= MaxIndex; ++r)
    DataList[size_t(r - 1)] = RowData(r);
}

void Series::PackData() {
  GridToData();
  auto complete = [](const Tdata& p) { return p.XValid && p.YValid; };
  auto end = std::stable_partition(DataList.begin(), DataList.end(), complete);
  NumPoints = int(end - DataList.begin());
  std::fill(end, DataList.end(), Tdata{});
}

namespace {

// An 80-bit unsigned key of an extended real (given by its ten bytes) that orders as the values
// do; both zeros share one key, since neither is below the other. Cells never hold a NaN.
struct SortKey {
  std::uint64_t low;
  std::uint16_t high;
  std::uint32_t row;
};

SortKey KeyOf(const unsigned char* bytes, bool ascending, std::uint32_t row) {
  std::uint64_t mantissa = 0;
  std::uint16_t signExponent = 0;
  std::memcpy(&mantissa, bytes, sizeof mantissa);
  std::memcpy(&signExponent, bytes + sizeof mantissa, sizeof signExponent);
  if ((signExponent & 0x7fff) == 0 && mantissa == 0) signExponent = 0;  // -0 is 0
  // Magnitudes order as their bits. A positive value gets the top bit set; a negative one takes
  // the complement of its magnitude, which puts it below every positive one and the larger
  // magnitudes lower.
  std::uint64_t low = mantissa;
  std::uint16_t high = static_cast<std::uint16_t>(signExponent ^ 0x8000);
  if (signExponent & 0x8000) {
    low = ~low;
    high = static_cast<std::uint16_t>(~signExponent);
  }
  if (!ascending) {
    low = ~low;
    high = static_cast<std::uint16_t>(~high);
  }
  return {low, high, row};
}

bool KeyLess(const SortKey& a, const SortKey& b) {
  return a.high < b.high || (a.high == b.high && a.low < b.low);
}

constexpr int kKeyBytes = 10;

unsigned KeyByte(const SortKey& k, int i) {
  return i < 8 ? unsigned(k.low >> (8 * i)) & 0xff : unsigned(k.high >> (8 * (i - 8))) & 0xff;
}

// Least significant byte first, each pass stable: keys that are equal keep their order, which
// is the order of a stable sort. Passes in which every key has the same byte are skipped.
// `other` has room for n keys; the result ends in `keys`.
void RadixSort(SortKey* keys, SortKey* other, size_t n) {
  std::array<std::array<std::uint32_t, 256>, kKeyBytes> counts{};
  for (size_t j = 0; j < n; ++j)
    for (int i = 0; i < kKeyBytes; ++i)
      ++counts[size_t(i)][KeyByte(keys[j], i)];
  SortKey* from = keys;
  SortKey* to = other;
  for (int i = 0; i < kKeyBytes; ++i) {
    auto& c = counts[size_t(i)];
    if (c[KeyByte(from[0], i)] == n) continue;
    std::uint32_t sum = 0;
    for (auto& slot : c) {
      const std::uint32_t here = slot;
      slot = sum;
      sum += here;
    }
    for (size_t j = 0; j < n; ++j)
      to[c[KeyByte(from[j], i)]++] = from[j];
    std::swap(from, to);
  }
  if (from != keys) std::copy(from, from + n, keys);
}

// The keys and the second buffer of the sort, kept from one sort to the next so that sorting
// many series in a row does not fetch fresh memory for each; a very large one is let go.
std::vector<SortKey>& SortScratch() {
  thread_local std::vector<SortKey> scratch;
  return scratch;
}
constexpr size_t kScratchKept = size_t(1) << 17;

}  // namespace

void Series::PackSorted(bool ascending) {
  std::vector<SortKey>& scratch = SortScratch();
  if (scratch.size() < size_t(MaxIndex) * 2) scratch.resize(size_t(MaxIndex) * 2);
  // The complete points in grid order, keyed by X.
  SortKey* keys = scratch.data();
  size_t n = 0;
  for (int r = 1; r <= MaxIndex; ++r) {
    const RowNumbers& p = numbers_[size_t(r - 1)];
    if ((p.flags & (kXValid | kYValid)) == (kXValid | kYValid))
      keys[n++] = KeyOf(p.x, ascending, std::uint32_t(r));
  }
  NumPoints = int(n);
  if (!std::is_sorted(keys, keys + n, KeyLess)) RadixSort(keys, keys + n, n);
  for (size_t i = 0; i < n; ++i)
    DataList[i] = RowData(int(keys[i].row));
  std::fill(DataList.begin() + NumPoints, DataList.end(), Tdata{});
  if (scratch.size() > kScratchKept) std::vector<SortKey>().swap(scratch);
}

void Series::SortData(bool ascending) {
  if (sortValid_ && sortAscending_ == ascending && sortLogX_ == ws.LogX && sortLogY_ == ws.LogY)
    return;
  PackSorted(ascending);
  sortValid_ = true;
  sortAscending_ = ascending;
  sortLogX_ = ws.LogX;
  sortLogY_ = ws.LogY;
  if (NumPoints < 2) return;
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
    numbers_[size_t(r - 1)].flags &= static_cast<unsigned char>(~kYFitText);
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
  numbers_.resize(size_t(rows));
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
