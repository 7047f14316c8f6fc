#include "data/Clipboard.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "core/NumText.h"
#include "core/Workspace.h"
#include "data/GridEdit.h"
#include "data/Series.h"

namespace zel {

namespace {

// The block's part that lies on data cells; an empty rectangle when none does.
QRect DataBlock(const Series& s, const QRect& block) {
  return block.normalized() & QRect(QPoint(ColX, 1), QPoint(ColYFit, s.MaxIndex));
}

bool MayBeginNumber(char16_t c) {
  return c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9');
}

bool IsNumberChar(char16_t c) {
  return MayBeginNumber(c) || c == 'E' || c == 'e';
}

bool IsLineEnd(char16_t c) {
  return c == '\r' || c == '\n';
}

// Rows whose cells changed, so that the window hears of them once.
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

}  // namespace

QString CopyCells(const Series& s, const QRect& block) {
  const QRect b = DataBlock(s, block);
  QString text;
  if (b.isEmpty()) return text;
  text.reserve(qsizetype(b.height()) * (b.width() * 15 + 2));
  for (int r = b.top(); r <= b.bottom(); ++r) {
    for (int c = b.left(); c <= b.right(); ++c) {
      if (c > b.left()) text += QLatin1Char('\t');
      text += s.Cell(c, r);
    }
    text += QLatin1String("\r\n");
  }
  return text;
}

QString CutCells(Series& s, GridEdit& g) {
  const QRect sel = g.Selection.normalized();
  const QRect b = DataBlock(s, sel);
  QString text = CopyCells(s, b);
  ChangedRows changed;
  if (!b.isEmpty()) {
    for (int r = b.top(); r <= b.bottom(); ++r)
      for (int c = b.left(); c <= b.right(); ++c)
        if (s.SetCellQuiet(c, r, QString())) changed.Note(r);
  }
  changed.Tell(s);
  s.ClearFit();
  g.Selection = QRect(sel.left(), sel.top(), 1, 1);
  s.GridToData();
  s.ws.RedrawGraph();
  return text;
}

void PasteCells(Series& s, GridEdit& g, QStringView text) {
  // Closing the editor commits the cell it was opened on. Done after the paste, that commit
  // would take a pasted cell for a typed one and clear a fit the paste keeps; done first, a
  // pending edit is checked before the paste writes over it.
  g.SetEditing(false);

  text = text.first(std::min(text.size(), MaxPasteChars));
  const qsizetype n = text.size();
  qsizetype i = 0;
  // Letters, blanks, tabs and commas separate numbers but are no fields.
  auto skip = [&] {
    while (i < n && !IsLineEnd(text[i].unicode()) && !MayBeginNumber(text[i].unicode()))
      ++i;
  };

  const int startCol = g.Col;
  int row = g.Row;
  int col = startCol;
  int count = startCol;
  ChangedRows changed;
  skip();
  for (;;) {
    const qsizetype start = i;
    while (i < n && IsNumberChar(text[i].unicode()))
      ++i;
    if (count < 3 && col >= ColX && row >= 1 && row <= s.MaxIndex) {
      // A token that fails the check still takes its field.
      Real value;
      if (CheckNumber(text.sliced(start, i - start), value)) {
        s.LastValue = value;
        if (s.SetCellQuiet(col, row, NumToText(value, 14))) changed.Note(row);
        if (col == ColX) {
          if (!s.Cell(ColY, row).isEmpty()) {
            s.ClearFit();
          } else if (s.FitObj.FitKind != 0) {
            // An X without Y reads its Y off the fit, which stays. A curve value too large
            // for a real has no cell text and leaves the Y empty.
            const Real y = s.FitObj.YFIT(value);
            if (s.FitObj.EvalOK && std::isfinite(y) && s.SetCellQuiet(ColY, row, NumToText(y, 14)))
              changed.Note(row);
          }
        } else {
          s.ClearFit();
        }
      }
    }
    if (col < ColY) ++col;
    ++count;
    skip();
    if (i >= n) break;
    if (IsLineEnd(text[i].unicode())) {
      // CR, LF and CR LF each end one line: clipboards of other systems end lines with LF.
      if (text[i] == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
      ++i;
      col = startCol;
      count = startCol;
      ++row;
      if (row > s.MaxIndex) break;  // the grid never grows
      skip();
    }
  }
  changed.Tell(s);
  s.ws.RedrawGraph();
}

QString DuplicateText(const Series& s) {
  QString text;
  text.reserve(qsizetype(s.MaxIndex) * 32);
  for (int r = 1; r <= s.MaxIndex; ++r) {
    text += s.Cell(ColX, r);
    text += QLatin1Char('\t');
    text += s.Cell(ColY, r);
    text += QLatin1String("\r\n");
  }
  return text;
}

Series* DuplicateData(Series& s, QString& clipboardText) {
  Workspace& ws = s.ws;
  clipboardText = DuplicateText(s);
  if (int(ws.SpreadList.size()) >= Workspace::MaxSeries) {
    ws.prompter.Beep();
    ws.prompter.Message(
        MsgType::Error,
        QStringLiteral("Sorry the number of series is LIMITED to %1.").arg(Workspace::MaxSeries),
        mbOK);
    return nullptr;
  }
  const int rowCount = ws.NewRowCount;
  ws.NewRowCount = s.MaxIndex;
  Series* copy = ws.CreateSeries();
  ws.NewRowCount = rowCount;
  ws.SortSpreadList();

  // Column by column rather than through the paste scanner: tabs are no fields there, so the Y
  // of a row without X would land in the X column. Each cell gets what a paste would write.
  ChangedRows changed;
  const int rows = std::min(s.MaxIndex, copy->MaxIndex);
  for (int r = 1; r <= rows; ++r) {
    for (int c : {int(ColX), int(ColY)}) {
      Real value;
      if (CheckNumber(QStringView(s.Cell(c, r)), value)) {
        copy->LastValue = value;
        if (copy->SetCellQuiet(c, r, NumToText(value, 14))) changed.Note(r);
      }
    }
  }
  changed.Tell(*copy);
  ws.RedrawGraph();
  return copy;
}

void SortCommand(Series& s, bool ascending) {
  s.SortData(ascending);
  s.DataToGrid();
  // Rows moved under an open editor are no edit of its cell.
  if (s.EditCol >= ColX && s.EditCol <= ColYFit && s.EditRow >= 1 && s.EditRow <= s.MaxIndex)
    s.BeginEdit(s.EditCol, s.EditRow);
}

}  // namespace zel
