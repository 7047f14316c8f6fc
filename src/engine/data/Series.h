#pragma once

#include <QString>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Real.h"
#include "engine/core/SaveName.h"
#include "engine/data/Tdata.h"
#include "engine/fit/FitObj.h"

namespace zel {

class Workspace;

// Grid columns of a data window.
enum SeriesColumn { ColIndex = 0, ColX = 1, ColY = 2, ColYFit = 3 };

// One series: the engine side of a data window. The cells are the master copy of the data;
// DataList is the working copy that computations rebuild from them (GridToData) and write back
// (DataToGrid). A cell is empty or holds a number: the value it was given, with every digit of
// the text it came from (a file, a paste, typing) or of the computation that made it. What the
// cell shows is NumToText of that value, made when asked for; the shown text is never read
// back into the value, so a value that passes through the grid loses nothing. A text that is
// not a number (while the editor has not yet committed it, or a result beyond a real) is held
// as it is. A row thus costs 21 bytes beside its point in DataList.
class Series {
 public:
  // Creation as a data window does it: joins SpreadList, takes its series number (the one the
  // graph-file reader hands over, or the lowest free one) and NewRowCount empty rows.
  explicit Series(Workspace& ws);
  ~Series();
  Series(const Series&) = delete;
  Series& operator=(const Series&) = delete;

  Workspace& ws;

  std::vector<Tdata> DataList;
  TFitObj FitObj;
  QString DataFileName = NoDataFileName;
  int MaxIndex = 0;
  int SeriesNumber = 0;
  int NumPoints = 0;
  Real SeriesXMax = 0, SeriesXMin = 0, SeriesYMax = 0, SeriesYMin = 0;
  bool LeftAxis = true;
  int PrintColor = 2;
  bool ShowPoints = true;
  int GraphType = 1;
  bool FitShown = false;
  QString SeriesTitle;

  // Editing bookkeeping of the grid.
  QString EditOldText;
  QString EditNewText;
  int EditCol = 0;
  int EditRow = 0;
  Real LastValue = 0;

  // Cells: col 1..3 (X, Y, YFit), row 1..MaxIndex. Column 0 and row 0 are the fixed texts.
  QString Cell(int col, int row) const;
  // The cell as Copy puts it on the clipboard, added to the end of `out` without a string of
  // its own: a number as the shortest text that reads back as its value (CopyText), any other
  // text as it is.
  void AppendCopyText(int col, int row, QString& out) const;
  bool CellEmpty(int col, int row) const;
  // The value of a cell; false (and 0) for an empty cell or a text that is not a number.
  bool CellValue(int col, int row, Real& value) const;
  // Stores a text: a number keeps the value of all its digits, whatever the cell shows; any
  // other text is held as it is (callers that take user input check it: CommitEdit). A text
  // equal to what the cell shows changes nothing, so that the shown text of a value with more
  // digits never replaces it.
  void SetCell(int col, int row, const QString& text);
  // The same without telling the window: commands that change many cells (paste, cut) tell it
  // once with NotifyCells afterwards. True when the cell changed.
  bool SetCellQuiet(int col, int row, const QString& text);
  // Stores a value as it is; the cell shows NumToText of it. A value beyond a real (an infinity
  // or NaN a computation gave) is no number a cell can hold: its text stands in the cell.
  void SetValue(int col, int row, Real value);
  bool SetValueQuiet(int col, int row, Real value);
  QString CellText(int col, int row) const;  // any cell, headings and Index included
  QString Heading(int col) const;
  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption);
  // Caption after the series was read from or written to the named file.
  void SetFileCaption(const QString& fileName);
  void SetYFitHeading(const QString& heading);
  QString DefaultYFitHeading() const;

  void DataToGrid();
  void GridToData();
  // The point of grid row `row` (1-based) as GridToData reads it, without touching DataList.
  Tdata GridPoint(int row) const;
  // Makes DataList hold MaxIndex points (a series made while PointsOnDemand was set has none
  // until a computation needs them).
  void EnsurePoints();

  // The file readers: a row's values as read, then, once all rows are in, the grid as
  // DataToGrid would write it from those values. Only the X of a row that the file gave this
  // series is stored (xRead); a point list that is held gets the point as well.
  void PutReadValues(int row, bool xRead, Real x, bool xValid, Real y, bool yValid);
  // Tells the window nothing: series may be filled side by side, and the caller tells each
  // window afterwards.
  void ReadValuesToGrid();

  // Bytes this series holds for its rows: points, cell numbers and cell texts.
  size_t RowBytes() const;
  // Re-reads the grid and moves the points with both X and Y to the front, in their order;
  // NumPoints counts them and empty points fill the rest.
  void PackData();
  // PackData, then a stable sort of the complete points by X and fresh extents. Fewer than two
  // points leave the extents as they were.
  void SortData(bool ascending);
  void FindYExtents();
  // SortData remembers that the list already holds the sorted cells; a redraw after an edit of
  // another series then sorts only what changed. Whatever changes DataList apart from the cells
  // calls DataToGrid or this.
  void InvalidateSort() { sortValid_ = false; }
  // Removes the fit: coefficients, YFit column and heading, fit kind, and the fit from the
  // graph type.
  void ClearFit();
  // Adds empty rows at the end up to `rows` in all (a paste that needs them); never removes any.
  void GrowRows(int rows);

  // A block of rows as the series stores them, with the row count and the fit of that moment:
  // what undo keeps of a change. Only Series reads it.
  class Rows;
  // Rows first..last as they stand (those beyond MaxIndex are absent), with the row count and
  // the fit.
  Rows TakeRows(int first, int last) const;
  // Puts back what TakeRows took: the row count, the block's cells and the fit. Then the points
  // are re-read and the window hears of the changed rows and headings, as after any command.
  void PutRows(const Rows& rows);
  // The part of `before` (a TakeRows of every row) that differs from the series now, as a
  // block from the first to the last changed row, with the row count and fit of `before`.
  // Nothing when cells, row count and fit are all unchanged.
  std::optional<Rows> ChangedSince(const Rows& before) const;
  // Identifies the series for undo across its closing and opening again; never reused.
  std::uint64_t UndoId = 0;
  // Rows removed at the end, from oldRows down to newRows (undo of a paste that grew the grid).
  std::function<void(int oldRows, int newRows)> OnRowsRemoved;

  // The grid opened its editor on a cell: its text and its value are kept.
  void BeginEdit(int col, int row);
  // Validates and reformats the cell whose editor opened last: a typed number keeps the digits
  // it was typed with.
  void CommitEdit();
  // Puts back, without telling the window, the cell whose editor opened last as it was then
  // (its value with all its digits, not the text it showed): what the history takes of an edit.
  void PutBackEditCell();

  // Observers of the window that shows this series.
  std::function<void(int firstRow, int lastRow)> OnCellsChanged;
  std::function<void()> OnHeadingsChanged;
  std::function<void()> OnCaptionChanged;
  // Rows oldRows + 1 .. newRows were added at the end.
  std::function<void(int oldRows, int newRows)> OnRowsAdded;
  // The window that shows this series; opaque to the engine.
  void* Window = nullptr;

  void NotifyCells(int firstRow, int lastRow) {
    if (OnCellsChanged) OnCellsChanged(firstRow, lastRow);
  }

 private:
  // The cells of a row: the ten bytes of each extended real and two flags a cell, whether it
  // holds a number and whether a text is held as it is instead (a number typed or pasted in
  // another form than NumToText writes, until it is committed, or a text that is not a
  // number). 21 bytes a row; the YFit numbers, needed only while a fit is shown, apart.
  struct RowNumbers {
    unsigned char x[10] = {};
    unsigned char y[10] = {};
    unsigned char flags = 0;
  };
  static constexpr unsigned char ValidBit(int col) {
    return static_cast<unsigned char>(1 << (2 * (col - 1)));
  }
  static constexpr unsigned char OwnBit(int col) {
    return static_cast<unsigned char>(2 << (2 * (col - 1)));
  }
  // A row's X that the file reader has put in and ReadValuesToGrid has not yet made a cell.
  static constexpr unsigned char kXRead = 64;
  struct RealBytes {
    unsigned char b[10] = {};
  };
  // Texts held as they are, in cell order: the slot of the cell and where its characters lie.
  struct OwnText {
    std::uint32_t slot;
    std::uint32_t offset;
    std::uint32_t length;
  };

  size_t Slot(int col, int row) const { return size_t(row - 1) * 3 + size_t(col - 1); }
  Real Number(int col, int row) const;
  void PutNumber(int col, int row, Real value);
  // Writes a cell the way DataToGrid does: the value itself, or empty when not valid.
  void ShowValue(int col, int row, Real value, bool valid);
  // Writes a cell with the given text.
  void StoreText(int col, int row, QStringView text);
  const OwnText* FindOwn(size_t slot) const;
  void SetOwn(size_t slot, const char16_t* chars, size_t length);
  void DropOwn(size_t slot);
  // Forgets every held text of the columns in `cols` (bit col - 1 per column).
  void DropOwnColumns(unsigned cols);
  void CompactOwn();
  // Removes rows at the end down to `rows` in all.
  void ShrinkRows(int rows);
  // Fills DataList with the complete points in a stable order by X, then the empty points.
  void PackSorted(bool ascending);
  std::vector<RowNumbers> numbers_;  // one a row
  std::vector<RealBytes> yFit_;      // one a row while a YFit cell holds a number, else none
  std::vector<OwnText> own_;         // ascending slot
  std::vector<char16_t> ownChars_;
  size_t ownGarbage_ = 0;  // characters in ownChars_ no text uses any more
  // The cell the editor opened on, as it was then.
  struct CellContent {
    unsigned char value[10] = {};
    unsigned char bits = 0;  // its valid and own bits
    QString own;
  };
  CellContent editOld_;
  bool sortValid_ = false;
  bool sortAscending_ = true;
  bool sortLogX_ = false;
  bool sortLogY_ = false;
  QString caption_;
  QString yFitHeading_;
};

// Only Series reads a block's contents.
class Series::Rows {
 public:
  // Bytes the block holds.
  size_t Bytes() const;
  int FirstRow() const { return first_; }
  int LastRow() const { return last_; }

 private:
  friend class Series;
  struct Fit {
    TFitObj obj;
    bool shown = false;
    int graphType = 1;
    QString heading;
  };
  int first_ = 1;
  int last_ = 0;  // the block may reach beyond maxIndex_: those rows did not exist then
  int maxIndex_ = 0;
  std::vector<RowNumbers> numbers_;  // rows first_..min(last_, maxIndex_)
  std::vector<RealBytes> yFit_;      // the same rows; empty when none held a YFit number
  std::vector<OwnText> own_;         // slots counted from the block's first cell
  std::vector<char16_t> chars_;
  std::shared_ptr<const Fit> fit_;
};

// Rows whose cells changed during one command, so that the window hears of them once.
struct ChangedRows {
  int first = INT_MAX;
  int last = 0;
  void Note(int row) {
    first = std::min(first, row);
    last = std::max(last, row);
  }
  void Tell(Series& s) const {
    if (last >= first) s.NotifyCells(first, last);
  }
};

// " Index" text of a data row: the row number right-aligned in seven characters.
QString IndexText(int row);

}  // namespace zel
