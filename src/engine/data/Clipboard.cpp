#include "engine/data/Clipboard.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include <QLocale>

#include "engine/core/CommaNumber.h"
#include "engine/core/NumText.h"
#include "engine/core/Workspace.h"
#include "engine/data/GridEdit.h"
#include "engine/data/Series.h"
#include "engine/data/UndoHistory.h"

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

}  // namespace

QString CopyCells(const Series& s, const QRect& block) {
  const QRect b = DataBlock(s, block);
  QString text;
  if (b.isEmpty()) return text;
  text.reserve(qsizetype(b.height()) * (b.width() * 15 + 2));
  for (int r = b.top(); r <= b.bottom(); ++r) {
    for (int c = b.left(); c <= b.right(); ++c) {
      if (c > b.left()) text += QLatin1Char('\t');
      s.AppendCopyText(c, r, text);
    }
    text += QLatin1String("\r\n");
  }
  return text;
}

QString CutCells(Series& s, GridEdit& g) {
  const UndoStep step(s, QStringLiteral("Cut"));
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
  // The selection shrinks to its top-left cell, which becomes the current cell, so that a
  // paste puts the block back where it was.
  g.Selection = QRect(sel.left(), sel.top(), 1, 1);
  g.Col = sel.left();
  g.Row = sel.top();
  s.GridToData();
  s.ws.RedrawGraph();
  return text;
}

namespace {

bool IsDigit(char16_t c) {
  return c >= '0' && c <= '9';
}

// Blanks and other control characters between fields.
bool IsBlank(char16_t c) {
  return c <= ' ' && !IsLineEnd(c);
}

// Index just past the line end at i (CR, LF or CR LF), which must be on one.
qsizetype PastLineEnd(QStringView text, qsizetype i) {
  if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
  return i + 1;
}

// The lines from `from` on: how many there are up to the last one that holds something a number
// may begin with, and how many hold such a character at all.
struct LineCount {
  int lastFilled = 0;  // 1-based; 0 when no line holds anything
  int filled = 0;
};
LineCount CountLines(QStringView text, qsizetype from) {
  LineCount count;
  int line = 1;
  bool filled = false;
  for (qsizetype i = from; i < text.size();) {
    const char16_t c = text[i].unicode();
    if (IsLineEnd(c)) {
      if (filled) ++count.filled, count.lastFilled = line;
      filled = false;
      ++line;
      i = PastLineEnd(text, i);
      continue;
    }
    filled = filled || MayBeginNumber(c);
    ++i;
  }
  if (filled) ++count.filled, count.lastFilled = line;
  return count;
}

// Writes a number that passed the check into a cell, with the paste's rules for the fit: a Y,
// or an X beside a Y, clears it; an X without Y reads its Y off the fit when `fillFromFit`.
void PutNumber(Series& s, int col, int row, Real value, bool fillFromFit, ChangedRows& changed) {
  s.LastValue = value;
  if (s.SetValueQuiet(col, row, value)) changed.Note(row);
  if (col != ColX) {
    s.ClearFit();
    return;
  }
  if (!s.CellEmpty(ColY, row)) {
    s.ClearFit();
  } else if (fillFromFit && s.FitObj.FitKind != 0) {
    // An X without Y reads its Y off the fit, which stays. A curve value too large for a real
    // has no cell text and leaves the Y empty.
    const Real y = s.FitObj.YFIT(value);
    if (s.FitObj.EvalOK && std::isfinite(y) && s.SetValueQuiet(ColY, row, y)) changed.Note(row);
  }
}

// The number in a field: from its first character that may begin a number on, the number
// characters and the commas that stand between two digits. Empty when the field holds none.
QStringView NumberOfField(QStringView field) {
  qsizetype i = 0;
  while (i < field.size() && !MayBeginNumber(field[i].unicode()))
    ++i;
  qsizetype end = i;
  for (; end < field.size(); ++end) {
    const char16_t c = field[end].unicode();
    const bool betweenDigits = c == ',' && end > 0 && end + 1 < field.size() &&
                               IsDigit(field[end - 1].unicode()) &&
                               IsDigit(field[end + 1].unicode());
    if (!betweenDigits && !IsNumberChar(c)) break;
  }
  return field.sliced(i, end - i);
}

// A number of a field as the comma rule reads it: only ASCII characters make it up.
std::string Ascii(QStringView number) {
  std::string text(size_t(number.size()), '\0');
  for (qsizetype i = 0; i < number.size(); ++i)
    text[size_t(i)] = char(number[i].unicode());
  return text;
}

CommaKind KindOf(QStringView number) {
  return KindOfCommas(Ascii(number));
}

// How the commas of a pasted block are read. A comma that can only be a decimal mark ("0,5")
// makes the block's commas decimal; one beside a point ("1,234.5") makes them thousands
// separators. When the block shows neither, or both, a number like "1,234" is read as the
// desktop's locale writes numbers, and the user is told what was assumed.
struct CommaReading {
  bool decimalComma = false;  // for the numbers that may be read either way
  bool assumed = false;       // such a number was read by the locale's rule
  QString example;            // the first of them
  Real exampleValue = 0;
  CommaEvidence evidence;

  void Note(QStringView number) {
    const CommaKind kind = KindOf(number);
    evidence.Note(kind);
    if (kind == CommaKind::Either && example.isEmpty()) example = number.toString();
  }
  void Decide(const QLocale& locale) {
    decimalComma = evidence.DecimalComma(locale.decimalPoint() == QStringLiteral(","));
    if (evidence.Decided() || example.isEmpty()) return;
    assumed = true;
    ReadCommaNumber(Ascii(example), CommaKind::Either, decimalComma, exampleValue);
  }
  QString Status() const {
    return QStringLiteral(
               "Numbers such as %1 were pasted with the comma read as %2 (%3), as "
               "this desktop's language setting writes numbers.")
        .arg(example,
             decimalComma ? QStringLiteral("the decimal mark")
                          : QStringLiteral("a thousands separator"),
             NumToText(exampleValue, 14));
  }
};

// A field of tab-separated text into its cell. Blank: the cell is emptied, as the copy that
// wrote the empty field had it. Otherwise the field's first number goes in, its commas read as
// the block decided; a field without a number (a column heading), or whose number fails the
// check, leaves the cell alone.
void PutField(Series& s, int col, int row, QStringView field, bool fillFromFit,
              const CommaReading& commas, ChangedRows& changed) {
  const QStringView number = NumberOfField(field);
  if (number.isEmpty()) {
    const bool blank =
        std::all_of(field.begin(), field.end(), [](QChar c) { return IsBlank(c.unicode()); });
    if (!blank || s.CellEmpty(col, row)) return;
    s.SetCellQuiet(col, row, QString());
    changed.Note(row);
    s.ClearFit();
    return;
  }
  Real value;
  if (ReadCommaNumber(Ascii(number), KindOf(number), commas.decimalComma, value))
    PutNumber(s, col, row, value, fillFromFit, changed);
}

// The fields of tab-separated text that a paste from `startCol` on `row` writes: each line's
// fields from the current column up to Y, one row per line, while rows last. `put` receives the
// column, the row, the field and whether the line has a Y field. Returns where the reading
// stopped; `row` is then the row after the last one read.
template <typename Put>
qsizetype ForEachField(QStringView text, int startCol, int& row, int lastRow, bool writes,
                       Put put) {
  const qsizetype n = text.size();
  qsizetype i = 0;
  while (i < n && row <= lastRow) {
    qsizetype end = i;
    while (end < n && !IsLineEnd(text[end].unicode()))
      ++end;
    const QStringView line = text.sliced(i, end - i);
    const bool empty =
        std::all_of(line.begin(), line.end(), [](QChar c) { return IsBlank(c.unicode()); }) &&
        !line.contains(u'\t');
    if (writes && !empty) {
      const bool hasY = startCol == ColX && line.contains(u'\t');
      qsizetype from = 0;
      for (int col = startCol; col <= ColY; ++col) {
        qsizetype to = line.indexOf(u'\t', from);
        if (to < 0) to = line.size();
        put(col, row, line.sliced(from, to - from), hasY);
        if (to == line.size()) break;
        from = to + 1;
      }
    }
    i = end < n ? PastLineEnd(text, end) : n;
    ++row;
  }
  return i;
}

}  // namespace

void PasteCells(Series& s, GridEdit& g, QStringView text) {
  // Closing the editor commits the cell it was opened on. Done after the paste, that commit
  // would take a pasted cell for a typed one and clear a fit the paste keeps; done first, a
  // pending edit is checked before the paste writes over it.
  g.SetEditing(false);
  const UndoStep step(s, QStringLiteral("Paste"));

  const QStringView whole = text;
  text = text.first(std::min(text.size(), MaxPasteChars));
  const qsizetype n = text.size();
  const int startCol = g.Col;
  int row = g.Row;

  // The window grows to hold the rows the text fills, up to the row limit (a window read from a
  // graph file may already hold more).
  const bool writes = startCol >= ColX && startCol <= ColY && row >= 1 && row <= s.MaxIndex;
  const int rowLimit = std::max(s.MaxIndex, Workspace::MaxDataIndexLimit);
  if (writes) {
    const int lastRow = row - 1 + CountLines(text, 0).lastFilled;
    s.GrowRows(std::min(lastRow, rowLimit));
  }

  ChangedRows changed;
  qsizetype i = 0;
  QString status;  // what was assumed about the commas, told once the cells are in
  if (text.contains(u'\t')) {
    // Tab-separated text, as Copy and spreadsheets write it: each tab starts the next column's
    // field, so an empty field keeps its place. The commas of the whole block are read one way.
    CommaReading commas;
    int scanRow = row;
    ForEachField(text, startCol, scanRow, s.MaxIndex, writes,
                 [&](int, int, QStringView field, bool) { commas.Note(NumberOfField(field)); });
    commas.Decide(QLocale());
    i = ForEachField(text, startCol, row, s.MaxIndex, writes,
                     [&](int col, int r, QStringView field, bool hasY) {
                       PutField(s, col, r, field, !hasY, commas, changed);
                     });
    if (commas.assumed) status = commas.Status();
  } else {
    // Letters, blanks, tabs and commas separate numbers but are no fields.
    auto skip = [&] {
      while (i < n && !IsLineEnd(text[i].unicode()) && !MayBeginNumber(text[i].unicode()))
        ++i;
    };
    int col = startCol;
    int count = startCol;
    skip();
    for (;;) {
      const qsizetype start = i;
      while (i < n && IsNumberChar(text[i].unicode()))
        ++i;
      if (count < 3 && writes && row <= s.MaxIndex) {
        // A token that fails the check still takes its field.
        Real value;
        if (CheckNumber(text.sliced(start, i - start), value))
          PutNumber(s, col, row, value, true, changed);
      }
      if (col < ColY) ++col;
      ++count;
      skip();
      if (i >= n) break;
      if (IsLineEnd(text[i].unicode())) {
        // CR, LF and CR LF each end one line: clipboards of other systems end lines with LF.
        i = PastLineEnd(text, i);
        col = startCol;
        count = startCol;
        ++row;
        if (row > s.MaxIndex) break;
        skip();
      }
    }
  }
  changed.Tell(s);

  // Rows the window could not take (or the text that was not read) are told, not dropped
  // without a word.
  if (writes && (row > s.MaxIndex || i >= n) && i < whole.size()) {
    const int lost = CountLines(whole, i).filled;
    if (lost > 0) {
      s.ws.prompter.Beep();
      s.ws.prompter.Message(
          MsgType::Error,
          (lost == 1 ? QStringLiteral("1 row was not pasted")
                     : QStringLiteral("%1 rows were not pasted").arg(lost)) +
              QStringLiteral(": a data window holds at most %1 rows.").arg(rowLimit),
          mbOK);
    }
  }
  s.ws.RedrawGraph();
  if (!status.isEmpty()) s.ws.prompter.Message(MsgType::Information, status, mbOK);
}

QString DuplicateText(const Series& s) {
  QString text;
  text.reserve(qsizetype(s.MaxIndex) * 32);
  for (int r = 1; r <= s.MaxIndex; ++r) {
    s.AppendCopyText(ColX, r, text);
    text += QLatin1Char('\t');
    s.AppendCopyText(ColY, r, text);
    text += QLatin1String("\r\n");
  }
  return text;
}

Series* DuplicateData(Series& s, QString& clipboardText) {
  Workspace& ws = s.ws;
  clipboardText = DuplicateText(s);
  if (int(ws.SpreadList.size()) >= Workspace::MaxSeries) {
    ws.SaySeriesLimit();
    return nullptr;
  }
  const int rowCount = ws.NewRowCount;
  ws.NewRowCount = s.MaxIndex;
  Series* copy = ws.CreateSeries();
  ws.NewRowCount = rowCount;
  ws.SortSpreadList();

  // Cell by cell rather than through the text: each cell gets the value a paste of the text
  // would write, without reading the numbers back out of it.
  ChangedRows changed;
  const int rows = std::min(s.MaxIndex, copy->MaxIndex);
  for (int r = 1; r <= rows; ++r) {
    for (int c : {int(ColX), int(ColY)}) {
      Real value;
      if (s.CellValue(c, r, value)) {
        copy->LastValue = value;
        if (copy->SetValueQuiet(c, r, value)) changed.Note(r);
      }
    }
  }
  changed.Tell(*copy);
  ws.RedrawGraph();
  RecordSeriesCreated(*copy, QStringLiteral("Duplicate Data"));
  return copy;
}

void SortCommand(Series& s, bool ascending) {
  const UndoStep step(s, QStringLiteral("Sort"));
  s.SortData(ascending);
  s.DataToGrid();
  // Rows moved under an open editor are no edit of its cell.
  if (s.EditCol >= ColX && s.EditCol <= ColYFit && s.EditRow >= 1 && s.EditRow <= s.MaxIndex)
    s.BeginEdit(s.EditCol, s.EditRow);
}

}  // namespace zel
