#include "engine/data/Series.h"

#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/core/NumText.h"
#include "engine/core/Workspace.h"
#include "engine/data/UndoHistory.h"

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
  if (!ws.PointsOnDemand) DataList.assign(size_t(MaxIndex), Tdata{});
  numbers_.resize(size_t(MaxIndex));
  FitObj.SeriesNumber = SeriesNumber;
  FitObj.Ws = &ws;
  UndoId = ++ws.SeriesIds;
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
  if (Cell(col, row) == text) return false;
  StoreText(col, row, QStringView(text));
  sortValid_ = false;
  return true;
}

QString Series::Cell(int col, int row) const {
  const size_t slot = Slot(col, row);
  const unsigned char flags = numbers_[size_t(row - 1)].flags;
  if (flags & OwnBit(col)) {
    const OwnText* own = FindOwn(slot);
    return QString(reinterpret_cast<const QChar*>(ownChars_.data() + own->offset),
                   qsizetype(own->length));
  }
  if (flags & ValidBit(col)) return NumToText(Number(col, row), 14);
  return {};
}

void Series::AppendCopyText(int col, int row, QString& out) const {
  const unsigned char flags = numbers_[size_t(row - 1)].flags;
  if (flags & ValidBit(col)) {
    char text[CopyCharsMax];
    out.append(QLatin1StringView(text, CopyChars(Number(col, row), text)));
  } else if (flags & OwnBit(col)) {
    const OwnText* own = FindOwn(Slot(col, row));
    out.append(reinterpret_cast<const QChar*>(ownChars_.data() + own->offset),
               qsizetype(own->length));
  }
}

void Series::SetValue(int col, int row, Real value) {
  if (SetValueQuiet(col, row, value)) NotifyCells(row, row);
}

bool Series::SetValueQuiet(int col, int row, Real value) {
  if (col < ColX || col > ColYFit || row < 1 || row > MaxIndex) return false;
  const unsigned char flags = numbers_[size_t(row - 1)].flags;
  if (std::isfinite(value) && (flags & (ValidBit(col) | OwnBit(col))) == ValidBit(col)) {
    const Real now = Number(col, row);
    if (std::memcmp(&now, &value, 10) == 0) return false;
  }
  const QString before = std::isfinite(value) ? QString() : Cell(col, row);
  ShowValue(col, row, value, true);
  sortValid_ = false;
  return std::isfinite(value) || Cell(col, row) != before;
}

bool Series::CellEmpty(int col, int row) const {
  return (numbers_[size_t(row - 1)].flags & (ValidBit(col) | OwnBit(col))) == 0;
}

bool Series::CellValue(int col, int row, Real& value) const {
  const bool valid = (numbers_[size_t(row - 1)].flags & ValidBit(col)) != 0;
  value = valid ? Number(col, row) : 0;
  return valid;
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
  EnsurePoints();
  // Every cell is written anew, in cell order.
  DropOwnColumns(7);
  yFit_.clear();
  for (int r = 1; r <= MaxIndex; ++r) {
    const Tdata& p = DataList[size_t(r - 1)];
    ShowValue(ColX, r, p.X, p.XValid);
    ShowValue(ColY, r, p.Y, p.YValid);
    ShowValue(ColYFit, r, p.YFit, p.YFitValid);
  }
  if (MaxIndex > 0) NotifyCells(1, MaxIndex);
}

namespace {

void StoreReal(unsigned char* to, Real v) {
  std::memcpy(to, &v, 10);
}

Real LoadReal(const unsigned char* from) {
  Real v = 0;
  std::memcpy(&v, from, 10);
  return v;
}

bool SameChars(const char* a, int n, QStringView b) {
  if (qsizetype(n) != b.size()) return false;
  for (int i = 0; i < n; ++i)
    if (char16_t(static_cast<unsigned char>(a[i])) != b[i].unicode()) return false;
  return true;
}

}  // namespace

Real Series::Number(int col, int row) const {
  const RowNumbers& n = numbers_[size_t(row - 1)];
  if (col == ColX) return LoadReal(n.x);
  if (col == ColY) return LoadReal(n.y);
  return yFit_.empty() ? Real(0) : LoadReal(yFit_[size_t(row - 1)].b);
}

void Series::PutNumber(int col, int row, Real value) {
  RowNumbers& n = numbers_[size_t(row - 1)];
  if (col == ColX) {
    StoreReal(n.x, value);
  } else if (col == ColY) {
    StoreReal(n.y, value);
  } else {
    if (yFit_.empty()) {
      if (value == 0 && !std::signbit(value)) return;  // what an absent column reads as
      yFit_.resize(size_t(MaxIndex));
    }
    StoreReal(yFit_[size_t(row - 1)].b, value);
  }
}

void Series::ShowValue(int col, int row, Real value, bool valid) {
  RowNumbers& n = numbers_[size_t(row - 1)];
  const size_t slot = Slot(col, row);
  if (n.flags & OwnBit(col)) DropOwn(slot);
  n.flags &= static_cast<unsigned char>(~(ValidBit(col) | OwnBit(col)));
  if (!valid) {
    PutNumber(col, row, 0);
    return;
  }
  if (std::isfinite(value)) {
    PutNumber(col, row, value);
    n.flags |= ValidBit(col);
    return;
  }
  // No number a cell can hold: the text stands as it is.
  PutNumber(col, row, 0);
  char text[NumCharsMax];
  const int length = NumToChars(value, 14, text);
  char16_t chars[NumCharsMax];
  for (int i = 0; i < length; ++i)
    chars[i] = char16_t(static_cast<unsigned char>(text[i]));
  SetOwn(slot, chars, size_t(length));
  n.flags |= OwnBit(col);
}

void Series::StoreText(int col, int row, QStringView text) {
  RowNumbers& n = numbers_[size_t(row - 1)];
  const size_t slot = Slot(col, row);
  n.flags &= static_cast<unsigned char>(~(ValidBit(col) | OwnBit(col)));
  Real value = 0;
  const bool number = !text.isEmpty() && CheckNumber(text, value);
  if (!number) value = 0;
  PutNumber(col, row, value);
  if (number) n.flags |= ValidBit(col);
  if (text.isEmpty()) {
    DropOwn(slot);
    return;
  }
  if (number) {
    char shown[NumCharsMax];
    if (SameChars(shown, NumToChars(value, 14, shown), text)) {
      DropOwn(slot);
      return;
    }
  }
  SetOwn(slot, reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()));
  n.flags |= OwnBit(col);
}

const Series::OwnText* Series::FindOwn(size_t slot) const {
  auto it = std::lower_bound(own_.begin(), own_.end(), slot,
                             [](const OwnText& t, size_t s) { return t.slot < s; });
  return it != own_.end() && it->slot == slot ? &*it : nullptr;
}

void Series::SetOwn(size_t slot, const char16_t* chars, size_t length) {
  auto it = own_.end();
  if (!own_.empty() && own_.back().slot >= slot)
    it = std::lower_bound(own_.begin(), own_.end(), slot,
                          [](const OwnText& t, size_t s) { return t.slot < s; });
  if (it != own_.end() && it->slot == slot) {
    if (length <= it->length) {
      // In place; the characters it no longer uses are garbage.
      std::copy(chars, chars + length, ownChars_.begin() + it->offset);
      ownGarbage_ += it->length - length;
      it->length = std::uint32_t(length);
      return;
    }
    ownGarbage_ += it->length;
    it->offset = std::uint32_t(ownChars_.size());
    it->length = std::uint32_t(length);
    ownChars_.insert(ownChars_.end(), chars, chars + length);
    CompactOwn();
    return;
  }
  const OwnText entry{std::uint32_t(slot), std::uint32_t(ownChars_.size()), std::uint32_t(length)};
  ownChars_.insert(ownChars_.end(), chars, chars + length);
  own_.insert(it, entry);
}

void Series::DropOwn(size_t slot) {
  if (own_.empty()) return;
  auto it = std::lower_bound(own_.begin(), own_.end(), slot,
                             [](const OwnText& t, size_t s) { return t.slot < s; });
  if (it == own_.end() || it->slot != slot) return;
  ownGarbage_ += it->length;
  own_.erase(it);
  CompactOwn();
}

void Series::DropOwnColumns(unsigned cols) {
  if (own_.empty()) return;
  for (RowNumbers& n : numbers_)
    for (int c = ColX; c <= ColYFit; ++c)
      if (cols & (1u << (c - 1))) n.flags &= static_cast<unsigned char>(~OwnBit(c));
  auto end = std::remove_if(own_.begin(), own_.end(), [&](const OwnText& t) {
    if (!(cols & (1u << (t.slot % 3)))) return false;
    ownGarbage_ += t.length;
    return true;
  });
  own_.erase(end, own_.end());
  CompactOwn();
}

void Series::CompactOwn() {
  if (own_.empty()) {
    std::vector<char16_t>().swap(ownChars_);
    std::vector<OwnText>().swap(own_);
    ownGarbage_ = 0;
    return;
  }
  // Rewritten once the garbage outweighs the texts, so that editing costs no more than twice
  // what the texts need.
  if (ownGarbage_ < 4096 || ownGarbage_ < ownChars_.size() / 2) return;
  std::vector<char16_t> chars;
  chars.reserve(ownChars_.size() - ownGarbage_);
  for (OwnText& t : own_) {
    const auto from = ownChars_.begin() + t.offset;
    t.offset = std::uint32_t(chars.size());
    chars.insert(chars.end(), from, from + t.length);
  }
  ownChars_.swap(chars);
  ownGarbage_ = 0;
}

Tdata Series::GridPoint(int row) const {
  const RowNumbers& n = numbers_[size_t(row - 1)];
  Tdata p;
  p.X = LoadReal(n.x);
  p.XValid = (n.flags & ValidBit(ColX)) != 0;
  p.Y = LoadReal(n.y);
  p.YValid = (n.flags & ValidBit(ColY)) != 0;
  p.YFitValid = (n.flags & ValidBit(ColYFit)) != 0;
  if (p.YFitValid) p.YFit = Number(ColYFit, row);
  return p;
}

void Series::EnsurePoints() {
  if (DataList.size() < size_t(MaxIndex)) DataList.resize(size_t(MaxIndex));
}

void Series::GridToData() {
  sortValid_ = false;
  EnsurePoints();
  for (int r = 1; r <= MaxIndex; ++r)
    DataList[size_t(r - 1)] = GridPoint(r);
}

void Series::PackData() {
  GridToData();
  auto complete = [](const Tdata& p) { return p.XValid && p.YValid; };
  auto end = std::stable_partition(DataList.begin(), DataList.end(), complete);
  NumPoints = int(end - DataList.begin());
  std::fill(end, DataList.end(), Tdata{});
}

void Series::PutReadValues(int row, bool xRead, Real x, bool xValid, Real y, bool yValid) {
  if (row < 1 || row > MaxIndex) return;
  RowNumbers& n = numbers_[size_t(row - 1)];
  StoreReal(n.x, xValid ? x : Real(0));
  StoreReal(n.y, yValid ? y : Real(0));
  n.flags =
      static_cast<unsigned char>((xRead ? kXRead : 0) | (xRead && xValid ? ValidBit(ColX) : 0) |
                                 (yValid ? ValidBit(ColY) : 0));
  if (size_t(row) <= DataList.size()) {
    Tdata& p = DataList[size_t(row - 1)];
    if (xRead) {
      p.X = xValid ? x : Real(0);
      p.XValid = xValid;
      p.Y = yValid ? y : Real(0);
      p.YValid = yValid;
    }
  }
}

void Series::ReadValuesToGrid() {
  sortValid_ = false;
  DropOwnColumns(7);
  yFit_.clear();
  for (int r = 1; r <= MaxIndex; ++r) {
    RowNumbers& n = numbers_[size_t(r - 1)];
    const unsigned char read = n.flags;
    const bool xValid = (read & kXRead) && (read & ValidBit(ColX));
    const bool yValid = (read & ValidBit(ColY)) != 0;
    n.flags = 0;
    // The values are the cells' own; only one beyond a real needs a text of its own.
    const Real x = LoadReal(n.x), y = LoadReal(n.y);
    if (xValid && std::isfinite(x))
      n.flags |= ValidBit(ColX);
    else
      ShowValue(ColX, r, x, xValid);
    if (yValid && std::isfinite(y))
      n.flags |= ValidBit(ColY);
    else
      ShowValue(ColY, r, y, yValid);
  }
}

size_t Series::RowBytes() const {
  return DataList.capacity() * sizeof(Tdata) + numbers_.capacity() * sizeof(RowNumbers) +
         yFit_.capacity() * sizeof(RealBytes) + own_.capacity() * sizeof(OwnText) +
         ownChars_.capacity() * sizeof(char16_t);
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
  EnsurePoints();
  std::vector<SortKey>& scratch = SortScratch();
  if (scratch.size() < size_t(MaxIndex) * 2) scratch.resize(size_t(MaxIndex) * 2);
  // The complete points in grid order, keyed by X.
  SortKey* keys = scratch.data();
  size_t n = 0;
  for (int r = 1; r <= MaxIndex; ++r) {
    const RowNumbers& p = numbers_[size_t(r - 1)];
    constexpr unsigned char complete = ValidBit(ColX) | ValidBit(ColY);
    if ((p.flags & complete) == complete) keys[n++] = KeyOf(p.x, ascending, std::uint32_t(r));
  }
  NumPoints = int(n);
  if (!std::is_sorted(keys, keys + n, KeyLess)) RadixSort(keys, keys + n, n);
  for (size_t i = 0; i < n; ++i)
    DataList[i] = GridPoint(int(keys[i].row));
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
  DropOwnColumns(1u << (ColYFit - 1));
  std::vector<RealBytes>().swap(yFit_);
  for (RowNumbers& n : numbers_)
    n.flags &= static_cast<unsigned char>(~ValidBit(ColYFit));
  for (Tdata& p : DataList) {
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
  if (!DataList.empty() || !ws.PointsOnDemand) DataList.resize(size_t(rows));
  numbers_.resize(size_t(rows));
  if (!yFit_.empty()) yFit_.resize(size_t(rows));
  sortValid_ = false;
  if (OnRowsAdded) OnRowsAdded(old, rows);
}

void Series::ShrinkRows(int rows) {
  rows = std::max(rows, 0);
  if (rows >= MaxIndex) return;
  const int old = MaxIndex;
  MaxIndex = rows;
  if (DataList.size() > size_t(rows)) DataList.resize(size_t(rows));
  numbers_.resize(size_t(rows));
  if (!yFit_.empty()) yFit_.resize(size_t(rows));
  const size_t endSlot = size_t(rows) * 3;
  auto cut = std::lower_bound(own_.begin(), own_.end(), endSlot,
                              [](const OwnText& t, size_t s) { return t.slot < s; });
  for (auto it = cut; it != own_.end(); ++it)
    ownGarbage_ += it->length;
  own_.erase(cut, own_.end());
  CompactOwn();
  sortValid_ = false;
  if (OnRowsRemoved) OnRowsRemoved(old, rows);
}

size_t Series::Rows::Bytes() const {
  size_t bytes = sizeof(Rows) + numbers_.capacity() * sizeof(RowNumbers) +
                 yFit_.capacity() * sizeof(RealBytes) + own_.capacity() * sizeof(OwnText) +
                 chars_.capacity() * sizeof(char16_t);
  // The fit is shared by the blocks taken together; each counts it.
  if (fit_) bytes += sizeof(Fit) + size_t(fit_->heading.capacity()) * sizeof(QChar);
  return bytes;
}

Series::Rows Series::TakeRows(int first, int last) const {
  Rows rows;
  rows.first_ = std::max(first, 1);
  rows.last_ = std::max(last, rows.first_ - 1);
  rows.maxIndex_ = MaxIndex;
  const int end = std::min(rows.last_, MaxIndex);  // last row held
  if (end >= rows.first_) {
    rows.numbers_.assign(numbers_.begin() + (rows.first_ - 1), numbers_.begin() + end);
    if (!yFit_.empty()) rows.yFit_.assign(yFit_.begin() + (rows.first_ - 1), yFit_.begin() + end);
    const size_t from = Slot(ColX, rows.first_), to = size_t(end) * 3;
    auto it = std::lower_bound(own_.begin(), own_.end(), from,
                               [](const OwnText& t, size_t s) { return t.slot < s; });
    for (; it != own_.end() && it->slot < to; ++it) {
      rows.own_.push_back(
          {std::uint32_t(it->slot - from), std::uint32_t(rows.chars_.size()), it->length});
      rows.chars_.insert(rows.chars_.end(), ownChars_.begin() + it->offset,
                         ownChars_.begin() + it->offset + it->length);
    }
  }
  auto fit = std::make_shared<Rows::Fit>();
  fit->obj = FitObj;
  fit->shown = FitShown;
  fit->graphType = GraphType;
  fit->heading = yFitHeading_;
  rows.fit_ = std::move(fit);
  return rows;
}

void Series::PutRows(const Rows& rows) {
  if (rows.maxIndex_ > MaxIndex) GrowRows(rows.maxIndex_);
  if (rows.maxIndex_ < MaxIndex) ShrinkRows(rows.maxIndex_);
  const int first = rows.first_;
  const int end = std::min(rows.last_, MaxIndex);
  if (end >= first) {
    std::copy(rows.numbers_.begin(), rows.numbers_.end(), numbers_.begin() + (first - 1));
    if (!rows.yFit_.empty()) {
      if (yFit_.empty()) yFit_.resize(size_t(MaxIndex));
      std::copy(rows.yFit_.begin(), rows.yFit_.end(), yFit_.begin() + (first - 1));
    } else if (!yFit_.empty()) {
      std::fill(yFit_.begin() + (first - 1), yFit_.begin() + end, RealBytes{});
    }
    // The block's held texts replace those of its cells.
    const size_t from = Slot(ColX, first), to = size_t(end) * 3;
    auto lo = std::lower_bound(own_.begin(), own_.end(), from,
                               [](const OwnText& t, size_t s) { return t.slot < s; });
    auto hi =
        std::lower_bound(lo, own_.end(), to, [](const OwnText& t, size_t s) { return t.slot < s; });
    for (auto it = lo; it != hi; ++it)
      ownGarbage_ += it->length;
    std::vector<OwnText> put;
    put.reserve(rows.own_.size());
    for (const OwnText& t : rows.own_) {
      put.push_back({std::uint32_t(t.slot + from), std::uint32_t(ownChars_.size()), t.length});
      ownChars_.insert(ownChars_.end(), rows.chars_.begin() + t.offset,
                       rows.chars_.begin() + t.offset + t.length);
    }
    lo = own_.erase(lo, hi);
    own_.insert(lo, put.begin(), put.end());
    CompactOwn();
  }
  if (rows.fit_) {
    const int number = SeriesNumber;
    FitObj = rows.fit_->obj;
    // A series opened again may have another number.
    FitObj.SeriesNumber = number;
    FitObj.Ws = &ws;
    FitShown = rows.fit_->shown;
    GraphType = rows.fit_->graphType;
    // The usual heading names the series' own number, which may be another now.
    const QString& heading = rows.fit_->heading;
    SetYFitHeading(heading.endsWith(QLatin1String(" Fit")) ? DefaultYFitHeading() : heading);
  }
  sortValid_ = false;
  if (!DataList.empty()) GridToData();
  if (end >= first) NotifyCells(first, end);
}

namespace {

bool SameFit(const TFitObj& a, const TFitObj& b) {
  return a.FitKind == b.FitKind && a.Coef == b.Coef && a.FitOK == b.FitOK;
}

}  // namespace

std::optional<Series::Rows> Series::ChangedSince(const Rows& before) const {
  const int common = std::min(before.maxIndex_, MaxIndex);
  const int beforeEnd = std::min(before.last_, before.maxIndex_);
  auto beforeText = [&](size_t slot) -> QStringView {
    auto it = std::lower_bound(before.own_.begin(), before.own_.end(), slot,
                               [](const OwnText& t, size_t s) { return t.slot < s; });
    if (it == before.own_.end() || it->slot != slot) return {};
    return QStringView(before.chars_.data() + it->offset, qsizetype(it->length));
  };
  auto nowText = [&](size_t slot) -> QStringView {
    const OwnText* t = FindOwn(slot);
    return t ? QStringView(ownChars_.data() + t->offset, qsizetype(t->length)) : QStringView();
  };
  auto rowDiffers = [&](int r) {
    if (r < before.first_ || r > beforeEnd) return false;  // outside the block: as it was
    const RowNumbers& a = before.numbers_[size_t(r - before.first_)];
    const RowNumbers& b = numbers_[size_t(r - 1)];
    if (std::memcmp(&a, &b, sizeof a) != 0) return true;
    static const RealBytes zero{};
    const RealBytes& fa = before.yFit_.empty() ? zero : before.yFit_[size_t(r - before.first_)];
    const RealBytes& fb = yFit_.empty() ? zero : yFit_[size_t(r - 1)];
    if (std::memcmp(&fa, &fb, sizeof fa) != 0) return true;
    for (int c = ColX; c <= ColYFit; ++c) {
      if (!(a.flags & OwnBit(c))) continue;
      const size_t slot = Slot(c, r);
      if (beforeText(slot - Slot(ColX, before.first_)) != nowText(slot)) return true;
    }
    return false;
  };
  int first = 0, last = 0;
  for (int r = 1; r <= common; ++r)
    if (rowDiffers(r)) {
      first = r;
      break;
    }
  if (first) {
    for (int r = common; r >= first; --r)
      if (rowDiffers(r)) {
        last = r;
        break;
      }
  }
  // Rows that one side has and the other has not are changes.
  if (before.maxIndex_ != MaxIndex) {
    if (!first) first = common + 1;
    last = std::max(before.maxIndex_, MaxIndex);
  }
  const bool fitSame = before.fit_ && SameFit(before.fit_->obj, FitObj) &&
                       before.fit_->shown == FitShown && before.fit_->graphType == GraphType &&
                       before.fit_->heading == yFitHeading_;
  if (!first && fitSame) return std::nullopt;
  Rows rows;
  rows.maxIndex_ = before.maxIndex_;
  rows.fit_ = before.fit_;
  if (!first) return rows;  // the fit alone
  rows.first_ = first;
  rows.last_ = last;
  const int end = std::min(last, beforeEnd);
  if (end >= first) {
    const size_t a = size_t(first - before.first_), b = size_t(end - before.first_) + 1;
    rows.numbers_.assign(before.numbers_.begin() + a, before.numbers_.begin() + b);
    if (!before.yFit_.empty())
      rows.yFit_.assign(before.yFit_.begin() + a, before.yFit_.begin() + b);
    const size_t from = Slot(ColX, first) - Slot(ColX, before.first_);
    const size_t to = size_t(end) * 3 - Slot(ColX, before.first_);
    for (const OwnText& t : before.own_) {
      if (t.slot < from || t.slot >= to) continue;
      rows.own_.push_back(
          {std::uint32_t(t.slot - from), std::uint32_t(rows.chars_.size()), t.length});
      rows.chars_.insert(rows.chars_.end(), before.chars_.begin() + t.offset,
                         before.chars_.begin() + t.offset + t.length);
    }
  }
  return rows;
}

void Series::BeginEdit(int col, int row) {
  EditOldText = CellText(col, row);
  EditRow = row;
  EditCol = col;
  editOld_ = CellContent{};
  if (col < ColX || col > ColYFit || row < 1 || row > MaxIndex) return;
  const unsigned char flags = numbers_[size_t(row - 1)].flags;
  editOld_.bits = flags & (ValidBit(col) | OwnBit(col));
  const Real value = Number(col, row);
  std::memcpy(editOld_.value, &value, sizeof editOld_.value);
  if (flags & OwnBit(col)) editOld_.own = Cell(col, row);
}

void Series::PutBackEditCell() {
  if (EditCol < ColX || EditCol > ColYFit || EditRow < 1 || EditRow > MaxIndex) return;
  if (editOld_.bits & OwnBit(EditCol)) {
    StoreText(EditCol, EditRow, QStringView(editOld_.own));
  } else {
    ShowValue(EditCol, EditRow, LoadReal(editOld_.value), (editOld_.bits & ValidBit(EditCol)) != 0);
  }
  sortValid_ = false;
}

void Series::CommitEdit() {
  if (EditCol == 0 || EditRow == 0) return;
  if (EditCol < ColX || EditCol > ColYFit || EditRow > MaxIndex) return;
  EditNewText = Cell(EditCol, EditRow);
  if (EditNewText == EditOldText) return;
  // The editor has written the typed text into the cell already: the history takes the cell
  // as it was when the editor opened. The typed text, a number with all its digits or not, is
  // what the cell holds now.
  std::optional<UndoStep> step;
  if (ws.History()) {
    PutBackEditCell();
    step.emplace(*this, QStringLiteral("Typing"));
    StoreText(EditCol, EditRow, QStringView(EditNewText));
  }
  if (EditNewText.isEmpty()) return;
  if (!CheckNumber(QStringView(EditNewText), LastValue)) {
    PutBackEditCell();
    NotifyCells(EditRow, EditRow);
    ws.prompter.Beep();
    return;
  }
  SetValue(EditCol, EditRow, LastValue);
  if (EditCol == ColX) {
    if (!CellEmpty(ColY, EditRow)) {
      ClearFit();
    } else if (FitObj.FitKind != 0) {
      const Real y = FitObj.YFIT(LastValue);
      // A fitted value beyond the range of a real is no number a cell can hold.
      if (FitObj.EvalOK && std::isfinite(y)) SetValue(ColY, EditRow, y);
    }
  } else {
    ClearFit();
  }
  ws.RedrawGraph();
}

}  // namespace zel
