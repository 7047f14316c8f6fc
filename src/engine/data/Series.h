#pragma once

#include <QString>
#include <algorithm>
#include <climits>
#include <functional>
#include <vector>

#include "engine/core/Real.h"
#include "engine/data/Tdata.h"
#include "engine/fit/FitObj.h"

namespace zel {

class Workspace;

// Grid columns of a data window.
enum SeriesColumn { ColIndex = 0, ColX = 1, ColY = 2, ColYFit = 3 };

// One series: the engine side of a data window. The cell texts are the master copy of the data;
// DataList is the working copy that computations rebuild from them (GridToData) and write back
// (DataToGrid). A cell is empty or holds a text that passed the number check. The numbers of
// the X and Y cells are read once, when a cell is written, so that rebuilding DataList and
// sorting never parse the texts again.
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
  QString DataFileName = QStringLiteral("NoName.prn");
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
  const QString& Cell(int col, int row) const { return cells_[Slot(col, row)]; }
  // Stores a text as it is; callers that take user input check it first (CommitEdit).
  void SetCell(int col, int row, const QString& text);
  // The same without telling the window: commands that change many cells (paste, cut) tell it
  // once with NotifyCells afterwards. True when the cell changed.
  bool SetCellQuiet(int col, int row, const QString& text);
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

  // The grid opened its editor on a cell.
  void BeginEdit(int col, int row);
  // Validates and reformats the cell whose editor opened last.
  void CommitEdit();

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
  // The X and Y of a row as read from their cells: the ten bytes of each extended real, whether
  // the cell holds a number, and whether the YFit cell holds a text (its number is read when
  // needed). Kept packed (21 bytes a row) beside the texts.
  struct RowNumbers {
    unsigned char x[10] = {};
    unsigned char y[10] = {};
    unsigned char flags = 0;  // kXValid | kYValid | kYFitText
  };
  static constexpr unsigned char kXValid = 1, kYValid = 2, kYFitText = 4;

  size_t Slot(int col, int row) const { return size_t(row - 1) * 3 + size_t(col - 1); }
  // Takes note of a cell's number after its text changed.
  void ReadNumber(int col, int row);
  // The point of grid row `row` (1-based) as GridToData reads it.
  Tdata RowData(int row) const;
  // Fills DataList with the complete points in a stable order by X, then the empty points.
  void PackSorted(bool ascending);
  std::vector<QString> cells_;
  std::vector<RowNumbers> numbers_;  // one a row
  bool sortValid_ = false;
  bool sortAscending_ = true;
  bool sortLogX_ = false;
  bool sortLogY_ = false;
  QString caption_;
  QString yFitHeading_;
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
