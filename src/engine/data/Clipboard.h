#pragma once

#include <QRect>
#include <QString>
#include <QStringView>

namespace zel {

class GridEdit;
class Series;

// The most clipboard text a paste reads: room for every row a window can hold, copied with all
// three columns. Rows of the text that are not pasted, beyond it or beyond the row limit, are
// counted in a message.
inline constexpr qsizetype MaxPasteChars = qsizetype(16) * 1024 * 1024;

// Text of a block of cells (columns 1..3, rows 1..MaxIndex; the block is cut to that range):
// each row's cells joined by tabs and ended by CR LF. Empty cells give empty fields.
QString CopyCells(const Series& s, const QRect& block);

// Copy of the grid's selection, then the copied cells emptied, the fit cleared, the selection
// shrunk to its top-left cell, the points re-read and the graph redrawn. Returns the text for
// the clipboard.
QString CutCells(Series& s, GridEdit& g);

// Reads numbers from the text into the X and Y cells from the grid's current cell on; each line
// end (CR, LF or CR LF) moves on one row. Text holding tabs is read as fields, as Copy writes
// them: the first field of a line goes to the current column, the next to the next one up to Y;
// a blank field empties its cell and a field without a number leaves its cell alone. Commas
// between digits are read one way for the whole text: as decimal marks when a number can only
// mean that ("0,5"), as thousands separators when a number can only mean that ("1,234.5"), and
// otherwise as the desktop's locale writes numbers; a number such as "1,234" read by the locale
// is told in one message after the paste. Other text is scanned for numbers: the first number of
// a line goes to the current column, the second to the next one up to Y, the rest of the line is
// ignored. The window grows to hold the rows the text fills, up to Workspace::MaxDataIndexLimit
// rows (or the rows it already has, if more); rows beyond are counted in an error box.
// `g` is the grid of `s`. Editing ends before anything is written, so a pending edit is committed
// first and the pasted cells are never taken for an edit afterwards.
void PasteCells(Series& s, GridEdit& g, QStringView text);

// The Duplicate Data text: one line per row, the X text, a tab, the Y text, CR LF.
QString DuplicateText(const Series& s);

// Duplicate Data: `clipboardText` receives the text for the clipboard in every case. With all
// series numbers taken: a beep and a message, and null. Otherwise a new series with as many
// rows, holding the X and Y of every row in the same cells; its other settings are those of a
// new series. The new window starts with editing forbidden, as every new window does.
Series* DuplicateData(Series& s, QString& clipboardText);

// Sort X Ascending / Descending: the complete points sorted into the grid from row 1 on, the
// rest of the rows empty.
void SortCommand(Series& s, bool ascending);

}  // namespace zel
