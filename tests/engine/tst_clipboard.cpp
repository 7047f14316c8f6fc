/*
 * Exercises copying, cutting, pasting, duplicating and sorting the cells of a series, with the
 * clipboard's content passed as plain strings, so no desktop clipboard is needed. A typical case
 * writes its cells from a short row notation, runs one operation, and reads the cells back in the
 * same notation to compare. Cells and the points in DataList are two separate copies of the data:
 * GridToData and DataToGrid carry values from one to the other, and several cases check which of
 * the two an operation has touched. The fixture also counts redraws and cell notifications, and
 * its prompter records beeps and messages, so the side effects of an operation are pinned along
 * with its result.
 */
#include <QtTest>

#include "EngineFixture.h"
#include "ScriptedPrompter.h"
#include "engine/core/NumText.h"
#include "engine/core/Workspace.h"
#include "engine/data/Clipboard.h"
#include "engine/data/GridEdit.h"
#include "engine/data/Series.h"

using namespace zel;

namespace {

// A workspace with one series of ten rows and its grid, counting redraws and notifications.
struct Fixture {
  // The order of these members matters: ws is built from p, so p has to be declared first, and as
  // members are destroyed in reverse order it also outlives ws.
  ScriptedPrompter p;
  Workspace ws{p};
  Series* s;
  GridEdit* g;
  int redraws = 0;
  int notifications = 0;
  explicit Fixture(int rows = 10) {
    ws.NewRowCount = rows;
    s = ws.CreateSeries();
    g = new GridEdit(*s);
    // The hooks are set after the series and its grid exist, so nothing done while creating them
    // is counted. Both lambdas hold the address of this fixture, which therefore must not be
    // copied or moved.
    ws.RedrawHook = [this] { ++redraws; };
    s->OnCellsChanged = [this](int, int) { ++notifications; };
  }
  // The body of a destructor runs before the members are destroyed, so the grid goes while the
  // series it refers to and the workspace still exist.
  ~Fixture() { delete g; }

  // Rows given as "row:X|Y" separated by blanks; YFit may follow after a second "|".
  void Fill(const QString& rows) {
    // "2:3|" gives row 2 and the cells "3" and "", so X becomes 3 and Y is written as empty;
    // "2:|4" likewise leaves X empty. Blanks separate the rows and cannot stand inside a cell. An
    // empty string gives no items, so no cell is written.
    for (const QString& item : rows.split(' ', Qt::SkipEmptyParts)) {
      const int colon = item.indexOf(':');
      const int r = item.left(colon).toInt();
      const QStringList cells = item.mid(colon + 1).split('|');
      for (int c = 0; c < cells.size(); ++c)
        s->SetCell(c + 1, r, cells[c]);
    }
    // The cells were written one at a time; reading them into the points once at the end makes
    // DataList agree with them before a test begins.
    s->GridToData();
  }
  // The non-empty rows as "row:X|Y", in the form Fill reads.
  QString Rows() const { return RowsOf(*s); }
  // Static, so that a series other than the fixture's own, such as a duplicate, can be listed in
  // the same form. YFit is left out, and a row holding nothing but a YFit does not appear; tests
  // that care about that column read it with Cell.
  static QString RowsOf(const Series& s) {
    QStringList out;
    for (int r = 1; r <= s.MaxIndex; ++r) {
      const QString x = s.Cell(ColX, r), y = s.Cell(ColY, r);
      if (!x.isEmpty() || !y.isEmpty()) out << QStringLiteral("%1:%2|%3").arg(r).arg(x, y);
    }
    return out.join(' ');
  }
  // The qualification is needed because the plain name would find this member, which takes no
  // argument. The expectations below rest on what the call sets up: row 1 holds 1|5 with a YFit of
  // 5, and the fitted line is Y = 2 + 3X, so X = 7 reads 23.
  void ShowLineFit() { zel::ShowLineFit(*s); }
  void Paste(int col, int row, const QString& text) {
    // PasteCells is not given a start cell; it takes the grid's current one, so Col and Row have
    // to be set before the call.
    g->Col = col;
    g->Row = row;
    PasteCells(*s, *g, text);
  }
};

// A point with all six fields set from the arguments; an absent value is empty.
Tdata Point(Real x, Real y, Real yfit, bool fit = true) {
  // With fit false the yfit argument is ignored and YFit keeps the default of Tdata, so Point(1,
  // 5, 50, false) and Point(1, 5, 0, false) are the same point.
  Tdata p;
  p.X = x;
  p.Y = y;
  p.XValid = p.YValid = true;
  if (fit) {
    p.YFit = yfit;
    p.YFitValid = true;
  }
  return p;
}

// The numbers are compared even where their valid flag is false, so a value left behind an invalid
// flag makes two points differ.
bool Same(const Tdata& a, const Tdata& b) {
  return a.X == b.X && a.Y == b.Y && a.YFit == b.YFit && a.XValid == b.XValid &&
         a.YValid == b.YValid && a.YFitValid == b.YFitValid;
}

}  // namespace

// Qt Test runs a slot ending in _data first and then the slot it belongs to, once for each row of
// the table. A new table row has to stream its values in the order and with the types of the
// columns added above it. The cases build their own fixtures, so no cells carry over from one to
// the next.
class TestClipboard : public QObject {
  Q_OBJECT

 private slots:
  // --- Copy and cut ---

  void copy_data() {
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QRect>("block");
    QTest::addColumn<QString>("text");
    // In a block, x is the column and y is the row, both counted from 1. The form with two points
    // includes both corners, so this is columns 1 to 2 of rows 1 to 2.
    QTest::newRow("X and Y of rows 1-2")
        << "1:1|2 2:3|" << QRect(QPoint(1, 1), QPoint(2, 2)) << "1\t2\r\n3\t\r\n";
    QTest::newRow("YFit included")
        << "1:1|2|2.5 2:|4|" << QRect(QPoint(1, 1), QPoint(3, 2)) << "1\t2\t2.5\r\n\t4\t\r\n";
    // The form with four numbers is column, row, width and height: column 2 of row 3, one cell,
    // which holds the 8.
    QTest::newRow("one cell") << "3:7|8" << QRect(2, 3, 1, 1) << "8\r\n";
    QTest::newRow("empty rows give empty fields")
        << "" << QRect(QPoint(1, 9), QPoint(2, 10)) << "\t\r\n\t\r\n";
    // Columns 0 to 5 and rows 10 to 14 are asked for; what exists of them is columns 1 to 3 of row
    // 10, hence three fields with the empty YFit last.
    QTest::newRow("cut to the data cells")
        << "10:5|6" << QRect(QPoint(0, 10), QPoint(5, 14)) << "5\t6\t\r\n";
    QTest::newRow("outside the grid") << "1:1|2" << QRect(1, 11, 2, 2) << "";
  }
  void copy() {
    QFETCH(QString, rows);
    QFETCH(QRect, block);
    QFETCH(QString, text);
    Fixture f;
    f.Fill(rows);
    QCOMPARE(CopyCells(*f.s, block), text);
    QCOMPARE(f.Rows(), Fixture::RowsOf(*f.s));  // nothing changed
    QCOMPARE(f.redraws, 0);
  }

  void cutEmptiesTheBlockAndClearsTheFit() {
    Fixture f;
    f.ShowLineFit();
    // Written after the fit is shown, so that these rows carry YFit texts of their own; row 1
    // keeps the 1|5 that came with the fit.
    f.Fill("2:3|11|11 3:4|14|14 4:6|20");
    f.g->Col = 1;
    f.g->Row = 2;
    f.g->Selection = QRect(QPoint(1, 2), QPoint(3, 3));
    // Filling the cells may have raised the counter; from here on it counts what the cut itself
    // causes.
    f.notifications = 0;
    const QString text = CutCells(*f.s, *f.g);
    QCOMPARE(text, QString("3\t11\t11\r\n4\t14\t14\r\n"));
    QCOMPARE(f.Rows(), QString("1:1|5 4:6|20"));
    QVERIFY(!f.s->FitShown);
    QCOMPARE(f.s->FitObj.FitKind, 0);
    QCOMPARE(f.s->Heading(ColYFit), f.s->DefaultYFitHeading());
    // Row 1 lies outside the cut block, yet its YFit is gone as well: clearing the fit empties the
    // whole column, not just the selected rows.
    QVERIFY(f.s->Cell(ColYFit, 1).isEmpty());
    // The selection shrinks to the single cell at the top left of the block that was cut.
    QCOMPARE(f.g->Selection, QRect(1, 2, 1, 1));
    // The points were re-read from the emptied cells.
    QVERIFY(!f.s->DataList[1].XValid && !f.s->DataList[2].YValid);
    // DataList counts from 0 and rows from 1, so index 3 is row 4, the first row below the block.
    QVERIFY(f.s->DataList[3].XValid && f.s->DataList[3].X == 6);
    QCOMPARE(f.redraws, 1);
    QCOMPARE(f.notifications, 2);  // the cut block once, the fit's column once
  }

  void cutWithoutFitKeepsOtherCells() {
    Fixture f;
    f.Fill("1:1|2 2:3|4");
    // Column 2, row 1, one wide and two high: the Y cells of rows 1 and 2. Their X cells must
    // survive the cut.
    f.g->Selection = QRect(2, 1, 1, 2);
    QCOMPARE(CutCells(*f.s, *f.g), QString("2\r\n4\r\n"));
    QCOMPARE(f.Rows(), QString("1:1| 2:3|"));
    QCOMPARE(f.g->Selection, QRect(2, 1, 1, 1));
    QCOMPARE(f.redraws, 1);
  }

  // --- Paste ---

  void paste_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("after");
    QTest::newRow("two CR LF lines at row 5") << "" << 1 << 5 << "1\t2\r\n3\t4\r\n"
                                              << "5:1|2 6:3|4";
    // Texts without a tab are scanned for numbers, which fill the columns from the start column up
    // to Y. Here 1 goes to X and 2 to Y, and no column is left for the 3.
    QTest::newRow("third number ignored") << "" << 1 << 1 << "1 2 3"
                                          << "1:1|2";
    QTest::newRow("start column Y fills Y only") << "" << 2 << 1 << "1 2 3"
                                                 << "1:|1";
    QTest::newRow("start column Y on every line") << "" << 2 << 3 << "1 2\r\n3"
                                                  << "3:|1 4:|3";
    // A word is passed over without using up a column, so the 5 is the first field and lands in X.
    // Compare the next row, where a token that begins like a number does use one up.
    QTest::newRow("words are no fields") << "" << 1 << 1 << "abc 5"
                                         << "1:5|";
    // "1e" starts as a number but does not read as one. It still takes the X field, where the old
    // 9 stays, and the 5 goes to Y.
    QTest::newRow("a failing token takes its field") << "1:9|" << 1 << 1 << "1e 5"
                                                     << "1:9|5";
    QTest::newRow("1-2 takes its field") << "" << 1 << 1 << "1-2 3"
                                         << "1:|3";
    // The sign and the point each take a field and fail, which uses up X and Y; the 4 is then a
    // third field and is dropped.
    QTest::newRow("lone sign and point take fields") << "" << 1 << 1 << "+ . 4"
                                                     << "";
    QTest::newRow("reformatted") << "" << 1 << 1 << "-.5E2"
                                 << "1:-50|";
    QTest::newRow("number texts") << "" << 1 << 1 << "0.1\t1E10"
                                  << "1:.1|1.00000E+0010";
    QTest::newRow("long token") << "" << 1 << 1 << "1" + QString(500, '0') + " 9"
                                << "1:1.00000E+0500|9";
    // A 1 followed by 6000 zeros is 1E6000, beyond the range of a Real, so X stays empty while its
    // field counts as taken. The row above, with 500 zeros, still fits.
    QTest::newRow("token too large for a real") << "" << 1 << 1 << "1" + QString(6000, '0') + " 9"
                                                << "1:|9";
    QTest::newRow("overwrites") << "1:1|2 2:3|4" << 1 << 1 << "7\t8"
                                << "1:7|8 2:3|4";
    QTest::newRow("YFit column writes nothing") << "1:1|2" << 3 << 1 << "5\t6\r\n7\t8"
                                                << "1:1|2";
    QTest::newRow("rows beyond the last grow the window")
        << "" << 1 << 9 << "1\t1\r\n2\t2\r\n3\t3\r\n4\t4"
        << "9:1|1 10:2|2 11:3|3 12:4|4";
    QTest::newRow("empty text") << "1:1|2" << 1 << 1 << ""
                                << "1:1|2";
    QTest::newRow("line ends only") << "" << 1 << 1 << "\r\n\r\n"
                                    << "";
    QTest::newRow("CR LF is one line end") << "" << 1 << 1 << "1\t2\r\n3\t4\r\n"
                                           << "1:1|2 2:3|4";
    QTest::newRow("LF ends a line") << "" << 1 << 1 << "1\t2\n3\t4\n"
                                    << "1:1|2 2:3|4";
    QTest::newRow("CR ends a line") << "" << 1 << 1 << "1\t2\r3\t4"
                                    << "1:1|2 2:3|4";
    // The first CR LF ends row 1, the second passes over row 2, and the 2 lands in row 3. If CR
    // and LF counted separately here, it would land in row 5.
    QTest::newRow("empty CR LF line moves one row") << "" << 1 << 1 << "1\r\n\r\n2"
                                                    << "1:1| 3:2|";
    QTest::newRow("empty LF line moves one row") << "" << 1 << 1 << "1\n\n2"
                                                 << "1:1| 3:2|";
    // Only CR followed by LF forms a pair. In the reverse order each ends a line of its own, so
    // the 2 lands in row 3 rather than row 2.
    QTest::newRow("LF CR is two line ends") << "" << 1 << 1 << "1\n\r2"
                                            << "1:1| 3:2|";
    QTest::newRow("leading line end") << "" << 1 << 1 << "\r\n5 6"
                                      << "2:5|6";
    // The tab switches the paste from scanning for numbers to reading fields by position, so the
    // empty first field keeps the 7 out of X. With blanks instead of the tab, as in the next row,
    // the 7 goes to X.
    QTest::newRow("an empty field keeps its column") << "" << 1 << 1 << "\t7\r\n"
                                                     << "1:|7";
    QTest::newRow("blanks are no fields without tabs") << "" << 1 << 1 << "  7\r\n"
                                                       << "1:7|";
    QTest::newRow("commas separate") << "" << 1 << 1 << "1,5"
                                     << "1:1|5";
    QTest::newRow("text around numbers") << "" << 1 << 1 << "x=3; y=4"
                                         << "1:3|4";
    QTest::newRow("letters after a line") << "" << 1 << 1 << "1 2 three\r\n4 5"
                                          << "1:1|2 2:4|5";
    QTest::newRow("other alphabets separate")
        << "" << 1 << 1 << QString::fromUtf8("2\u00b73") << "1:2|3";
  }
  void paste() {
    QFETCH(QString, before);
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(QString, text);
    QFETCH(QString, after);
    Fixture f;
    f.Fill(before);
    f.Paste(col, row, text);
    QCOMPARE(f.Rows(), after);
    // Editing ends and the graph is redrawn, whatever the text held.
    QVERIFY(!f.g->EditingAllowed && !f.g->EditorShown);
    QCOMPARE(f.redraws, 1);
    // Tokens that fail and numbers that find no column are dropped silently: no row of this table
    // expects a beep or a message.
    QCOMPARE(f.p.beeps, 0);
    QVERIFY(f.p.messages.empty());
  }

  // What lies beyond the characters a paste reads is not pasted, and said so.
  void pasteReadsAtMostMaxPasteChars_data() {
    QTest::addColumn<qsizetype>("blanks");
    QTest::addColumn<QString>("x");
    // The pasted text is this many blanks followed by "1234567". With five characters left before
    // the limit, "12345" is read and "67" is lost; the lost rest of that one line is reported as
    // one row.
    QTest::newRow("ends at the limit") << MaxPasteChars - 5 << "12345";
    QTest::newRow("cut at the limit") << MaxPasteChars - 4 << "1234";
    QTest::newRow("all beyond the limit") << MaxPasteChars << "";
  }
  void pasteReadsAtMostMaxPasteChars() {
    QFETCH(qsizetype, blanks);
    QFETCH(QString, x);
    Fixture f;
    f.Paste(1, 1, QString(blanks, ' ') + "1234567");
    QCOMPARE(f.s->Cell(ColX, 1), x);
    QVERIFY(f.s->Cell(ColY, 1).isEmpty());
    QCOMPARE(f.p.log, (QStringList{"beep",
                                   "1 row was not pasted: a data window holds at most "
                                   "10000 rows."}));
  }

  // A window grows to hold the rows the text fills, up to 10000 rows (or the rows it already
  // has); rows beyond are counted in one message. Trailing empty lines add no rows.
  void pasteGrowsTheWindow_data() {
    QTest::addColumn<int>("rows");  // of the window
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("lines");     // "i\t-i" lines, i = 1..lines
    QTest::addColumn<QString>("tail");  // after the lines
    QTest::addColumn<int>("grown");     // MaxIndex afterwards
    QTest::addColumn<int>("lost");      // rows told as not pasted
    QTest::newRow("100 rows into 10") << 10 << 1 << 1 << 100 << "" << 100 << 0;
    // Four lines starting at row 9 fill rows 9 to 12, so the window grows to 12 and not by four
    // rows.
    QTest::newRow("from row 9") << 10 << 1 << 9 << 4 << "" << 12 << 0;
    QTest::newRow("column Y") << 10 << 2 << 5 << 20 << "" << 24 << 0;
    QTest::newRow("fits without growing") << 10 << 1 << 1 << 10 << "" << 10 << 0;
    QTest::newRow("trailing empty lines") << 10 << 1 << 10 << 1 << "\r\n\r\n  \r\n" << 10 << 0;
    QTest::newRow("YFit column") << 10 << 3 << 1 << 30 << "" << 10 << 0;
    QTest::newRow("up to the limit") << 10 << 1 << 1 << 10005 << "" << 10000 << 5;
    // Starting at row 2, the 10000 lines would end at row 10001, so one row is lost. The limit
    // applies to the row number reached, not to the number of lines pasted.
    QTest::newRow("one row beyond") << 10 << 1 << 2 << 10000 << "\r\n" << 10000 << 1;
    QTest::newRow("empty lines beyond are no rows") << 10 << 1 << 1 << 10000 << "\r\n\r\n"
                                                    << 10000 << 0;
    // A window that already has more than 10000 rows keeps them but does not grow: five lines from
    // row 10001 would reach row 10005, so two fit and three are lost.
    QTest::newRow("window larger than the limit") << 10002 << 1 << 10001 << 5 << "" << 10002 << 3;
  }
  void pasteGrowsTheWindow() {
    QFETCH(int, rows);
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(int, lines);
    QFETCH(QString, tail);
    QFETCH(int, grown);
    QFETCH(int, lost);
    // Both ways of reading a text, by tab-separated fields and by scanning for numbers, must grow
    // the window and count lost rows alike.
    for (bool tabs : {true, false}) {
      Fixture f(rows);
      QList<std::pair<int, int>> added;
      f.s->OnRowsAdded = [&](int a, int b) { added.push_back({a, b}); };
      QString text;
      for (int i = 1; i <= lines; ++i)
        text += QStringLiteral("%1%2%3\r\n").arg(i).arg(tabs ? "\t" : " ").arg(-i);
      f.Paste(col, row, text + tail);
      QCOMPARE(f.s->MaxIndex, grown);
      QCOMPARE(f.s->DataList.size(), size_t(grown));
      using Added = QList<std::pair<int, int>>;
      // The window grows in one step: a single call carrying the old and the new row count,
      // however many rows are added, and no call when the text fits.
      const Added expectedAdded = grown > rows ? Added{{rows, grown}} : Added{};
      QCOMPARE(added, expectedAdded);
      if (col <= ColY) {
        const int last = std::min(grown, row + lines - 1);
        QCOMPARE(f.s->Cell(col, last), QString::number(last - row + 1));
        if (col == ColX) QCOMPARE(f.s->Cell(ColY, last), QString::number(-(last - row + 1)));
      }
      if (lost == 0) {
        QVERIFY(f.p.log.isEmpty());
      } else {
        QCOMPARE(f.p.beeps, 1);
        QCOMPARE(f.p.messages.size(), size_t(1));
        QCOMPARE(f.p.messages[0].type, MsgType::Error);
        // The limit named in the message is the window's own row count where that is above 10000,
        // so the window of 10002 rows is told 10002.
        QCOMPARE(f.p.messages[0].text,
                 (lost == 1 ? QStringLiteral("1 row was not pasted")
                            : QStringLiteral("%1 rows were not pasted").arg(lost)) +
                     QStringLiteral(": a data window holds at most %1 rows.")
                         .arg(std::max(rows, 10000)));
      }
      QCOMPARE(f.redraws, 1);
    }
  }

  // Copy, then Paste into another window, gives back every cell, empty ones included. (A block
  // of one column holds no tab: its text is scanned for numbers, and empty lines pass a row.)
  void copyThenPasteGivesBackTheCells_data() {
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QRect>("block");
    // The block reaches down to row 6 although rows 4 and 6 are empty, so that the copy has to
    // carry empty rows, one of them at its very end.
    QTest::newRow("X and Y") << "1:1|2 2:|4 3:5| 5:-7.5|1.00000E+0010"
                             << QRect(QPoint(1, 1), QPoint(2, 6));
    QTest::newRow("with YFit") << "1:1|2|3 2:|4|5 4:6||7" << QRect(QPoint(1, 1), QPoint(3, 4));
  }
  void copyThenPasteGivesBackTheCells() {
    QFETCH(QString, rows);
    QFETCH(QRect, block);
    Fixture from;
    from.Fill(rows);
    const QString text = CopyCells(*from.s, block);
    Fixture to;
    // Cells in the way are replaced, empty ones emptied, as the copy had them.
    to.Fill("1:9|9 2:9|9 3:9|9 4:9|9 5:9|9 6:9|9");
    to.Paste(block.left(), block.top(), text);
    // A paste does not write YFit, so the comparison ends at column Y even where the block
    // includes the fit's column.
    for (int r = block.top(); r <= block.bottom(); ++r)
      for (int c = block.left(); c <= std::min(block.right(), int(ColY)); ++c)
        QCOMPARE(to.s->Cell(c, r), from.s->Cell(c, r));
    QVERIFY(to.p.log.isEmpty());
  }

  // Tab-separated fields: a blank field empties its cell, a comma between digits is a decimal
  // point, a field without a number (a heading) leaves its cell alone.
  void pasteTabSeparatedFields_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("after");
    QTest::newRow("empty X field") << "1:9|8" << 1 << "\t5"
                                   << "1:|5";
    QTest::newRow("empty Y field") << "1:9|8" << 1 << "5\t"
                                   << "1:5|";
    // The blank first field empties X and the 4 loses its blanks. The second line is a lone tab,
    // two empty fields, which empties both cells of row 2.
    QTest::newRow("blank fields") << "1:9|8 2:7|6" << 1 << " \t 4 \r\n\t"
                                  << "1:|4";
    QTest::newRow("decimal commas") << "" << 1 << "0,5\t-1,25E2"
                                    << "1:.5|-125";
    QTest::newRow("comma not between digits") << "" << 1 << ",5\t5,"
                                              << "1:5|5";
    // The commas fit neither reading: two of them cannot both be decimal marks, and the single
    // digit after the last is no group of three. The field is treated as holding no number, and X
    // stays as it was.
    QTest::newRow("thousands are no decimals") << "" << 1 << "1,234,5\t2"
                                               << "1:|2";
    QTest::newRow("headings leave their row") << "1:9|8" << 1 << "X\tY\r\n1\t2"
                                              << "1:9|8 2:1|2";
    QTest::newRow("number with a unit") << "" << 1 << "3 m\t4 s"
                                        << "1:3|4";
    QTest::newRow("failing field leaves its cell") << "1:9|8" << 1 << "1e\t5"
                                                   << "1:9|5";
    QTest::newRow("empty line moves one row") << "2:5|6" << 1 << "1\t2\r\n\r\n3\t4"
                                              << "1:1|2 2:5|6 3:3|4";
    // A missing field differs from an empty one. The first line has no tab and thus no Y field, so
    // the 8 stays; a line of "7" and a tab would have emptied it.
    QTest::newRow("line without a tab") << "1:9|8" << 1 << "7\r\n1\t2"
                                        << "1:7|8 2:1|2";
    // Fields are counted from the start column, not from X. The empty first field empties Y of row
    // 1, the 5 has no column left, and on the next line it is the 3 that goes to Y.
    QTest::newRow("column Y takes the first field") << "1:9|8" << 2 << "\t5\r\n3\t4"
                                                    << "1:9| 2:|3";
    QTest::newRow("fields beyond Y") << "" << 1 << "1\t2\t3\t4"
                                     << "1:1|2";
  }
  void pasteTabSeparatedFields() {
    QFETCH(QString, before);
    QFETCH(int, col);
    QFETCH(QString, text);
    QFETCH(QString, after);
    Fixture f;
    f.Fill(before);
    f.Paste(col, 1, text);
    QCOMPARE(f.Rows(), after);
    QVERIFY(f.p.log.isEmpty());
  }

  // The commas of a tab-separated block are read one way for the whole block: as decimal marks
  // when one number can only mean that, as thousands separators when one stands before a point
  // or several group the digits, and otherwise as the desktop's locale writes numbers, which is
  // then told once.
  void pasteCommasPerBlock_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("told");  // the number the message names; empty: no message
    // One comma before exactly three digits can be read both ways, and nothing else in the block
    // decides it. The locale does, and the message names the number as it was read: 1234 here,
    // 1.234 in the next row.
    QTest::newRow("English desktop, 1,234 alone") << "en_US"
                                                  << "1,234\t5"
                                                  << "1:1234|5"
                                                  << "1234";
    QTest::newRow("German desktop, 1,234 alone") << "de_DE"
                                                 << "1,234\t5"
                                                 << "1:1.234|5"
                                                 << "1.234";
    QTest::newRow("0,5 makes the block decimal") << "en_US"
                                                 << "1,234\t0,5\r\n2\t3"
                                                 << "1:1.234|.5 2:2|3"
                                                 << "";
    // Five digits after the comma cannot be a group of three, so the comma is a decimal mark, and
    // 1,500 in the same block is then read as 1.5.
    QTest::newRow("1,23456 makes the block decimal") << "en_US"
                                                     << "1,23456\t1,500"
                                                     << "1:1.23456|1.5"
                                                     << "";
    QTest::newRow("1234,567 cannot group thousands") << "en_US"
                                                     << "1234,567\t2,000"
                                                     << "1:1234.567|2"
                                                     << "";
    QTest::newRow("1,234.5 makes the block thousands") << "de_DE"
                                                       << "1,234.5\t1,234"
                                                       << "1:1234.5|1234"
                                                       << "";
    QTest::newRow("1,234,567 makes the block thousands") << "de_DE"
                                                         << "1,234,567\t2,500"
                                                         << "1:1234567|2500"
                                                         << "";
    // The first line is ambiguous on its own, so the whole block has to be examined before any
    // number is converted. The comma before the point on line two settles it: 4567.25 times 10
    // with its sign is -45672.5, and 1,234 becomes 1234.
    QTest::newRow("evidence on a later line") << "de_DE"
                                              << "1,234\t2\r\n3\t-4,567.25E1"
                                              << "1:1234|2 2:3|-45672.5"
                                              << "";
    QTest::newRow("points grouping before a decimal comma") << "en_US"
                                                            << "1.234,5\t7"
                                                            << "1:1234.5|7"
                                                            << "";
    // 0,5 and 1,234.5 contradict each other, so neither decides for the block. Both are still read
    // in the one way each allows, while 2,000 falls back to the locale and is the number told.
    QTest::newRow("both kinds: each its own, the rest by locale") << "en_US"
                                                                  << "0,5\t1,234.5\r\n2,000\t1"
                                                                  << "1:.5|1234.5 2:2000|1"
                                                                  << "2000";
    QTest::newRow("no grouping either way") << "en_US"
                                            << "1,23.4\t5"
                                            << "1:|5"
                                            << "";
    // The 0,5 stands in a third field, which is not pasted, so it is no evidence for the block;
    // 4,000 is left to the locale and told.
    QTest::newRow("a column beyond Y does not count") << "en_US"
                                                      << "1\t2\t0,5\r\n3\t4,000"
                                                      << "1:1|2 2:3|4000"
                                                      << "4000";
    QTest::newRow("once per paste") << "en_US"
                                    << "1,000\t2,000\r\n3,000\t4,000"
                                    << "1:1000|2000 2:3000|4000"
                                    << "1000";
    QTest::newRow("without tabs commas separate") << "en_US"
                                                  << "1,234"
                                                  << "1:1|234"
                                                  << "";
  }
  void pasteCommasPerBlock() {
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(QString, after);
    QFETCH(QString, told);
    // A default-constructed QLocale is a copy of the current default, which belongs to the whole
    // process. It is put back right after the paste and ahead of the checks, because a failing
    // QCOMPARE returns from the slot at once and would leave the changed locale to later tests.
    const QLocale saved;
    QLocale::setDefault(QLocale(locale));
    Fixture f;
    f.Paste(1, 1, text);
    QLocale::setDefault(saved);
    QCOMPARE(f.Rows(), after);
    if (told.isEmpty()) {
      QVERIFY(f.p.messages.empty());
    } else {
      QCOMPARE(f.p.messages.size(), size_t(1));
      QCOMPARE(f.p.messages[0].type, MsgType::Information);
      QVERIFY2(f.p.messages[0].text.contains("(" + told + ")"), qPrintable(f.p.messages[0].text));
      // Told after the cells are in, so the user sees what was read.
      QCOMPARE(f.p.log.size(), 1);
    }
  }

  // With a fit shown: an X whose line has an (empty) Y field keeps the Y empty, as copied; an X
  // alone on its line reads its Y off the fit; emptying a cell that held a value clears the fit.
  void pasteTabSeparatedFieldsAndTheFit_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("fitStays");
    // The leading line end passes over row 1, so the row that came with the fit stays untouched
    // and the 7 goes to row 2.
    QTest::newRow("X with an empty Y field") << "\r\n7\t"
                                             << "1:1|5 2:7|" << true;
    // The lone tab on the last line makes the whole text a tab-separated block. The 7 still stands
    // alone on its line, so its Y is read off the fit as 2 + 3 * 7 = 23; the tab then empties
    // cells of row 3 that are empty already, which does not count as a change.
    QTest::newRow("X alone") << "\r\n7\r\n\t"
                             << "1:1|5 2:7|23" << true;
    QTest::newRow("emptying an empty cell") << "\r\n\t"
                                            << "1:1|5" << true;
    QTest::newRow("emptying a value") << "\t5"
                                      << "1:|5" << false;
  }
  void pasteTabSeparatedFieldsAndTheFit() {
    QFETCH(QString, text);
    QFETCH(QString, after);
    QFETCH(bool, fitStays);
    Fixture f;
    f.ShowLineFit();
    f.Paste(1, 1, text);
    QCOMPARE(f.Rows(), after);
    QCOMPARE(f.s->FitShown, fitStays);
  }

  void pasteXWithoutYReadsTheFit() {
    Fixture f;
    f.ShowLineFit();
    // The editor is open on the cell pasted into: its closing must not count as typing there.
    f.g->Col = 1;
    f.g->Row = 2;
    f.g->SetEditing(true);
    QVERIFY(f.g->EditorShown);
    f.Paste(1, 2, "7");
    QCOMPARE(f.Rows(), QString("1:1|5 2:7|23"));
    QVERIFY(f.s->FitShown);
    QCOMPARE(f.s->FitObj.FitKind, 1);
    QCOMPARE(f.s->Cell(ColYFit, 1), QString("5"));
    QCOMPARE(f.s->Heading(ColYFit), QString("   % Error YFit"));
    QVERIFY(!f.g->EditingAllowed && !f.g->EditorShown);
    QCOMPARE(f.redraws, 1);
    // The value remembered is the number that was pasted, not the 23 worked out from the fit.
    QCOMPARE(f.s->LastValue, Real(7));
    // Reopening and closing the editor there is no edit either.
    f.g->SetEditing(true);
    f.g->SetEditing(false);
    QVERIFY(f.s->FitShown);
  }

  void pasteAndTheFit_data() {
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("fitStays");
    QTest::newRow("X and Y: the Y clears it") << 1 << 2 << "7\t1"
                                              << "1:1|5 2:7|1" << false;
    // Row 1 already has a Y, so the new X makes a different data point instead of asking the fit
    // for a value. The 5 is kept and the fit is cleared.
    QTest::newRow("X into a row with Y") << 1 << 1 << "4"
                                         << "1:4|5" << false;
    QTest::newRow("Y column") << 2 << 3 << "4"
                              << "1:1|5 3:|4" << false;
    // With no Y on the lines or in the rows, each Y comes from the line: 2 + 3 * 0 = 2 and 2 + 3 *
    // -1 = -1. Values taken from the fit do not clear it.
    QTest::newRow("X lines without Y") << 1 << 2 << "0\r\n-1\r\n"
                                       << "1:1|5 2:0|2 3:-1|-1" << true;
    QTest::newRow("failing tokens") << 1 << 2 << "abc 1e\r\n--"
                                    << "1:1|5" << true;
    QTest::newRow("YFit column") << 3 << 2 << "1\t2"
                                 << "1:1|5" << true;
    QTest::newRow("empty text") << 1 << 2 << ""
                                << "1:1|5" << true;
  }
  void pasteAndTheFit() {
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(QString, text);
    QFETCH(QString, after);
    QFETCH(bool, fitStays);
    Fixture f;
    f.ShowLineFit();
    f.Paste(col, row, text);
    QCOMPARE(f.Rows(), after);
    QCOMPARE(f.s->FitShown, fitStays);
    QCOMPARE(f.s->Cell(ColYFit, 1), fitStays ? QString("5") : QString());
    QCOMPARE(f.s->FitObj.FitKind, fitStays ? 1 : 0);
  }

  void pasteXWhereTheFitIsUndefinedLeavesY() {
    Fixture f;
    f.ShowLineFit();
    // Just the kind is changed and no new fit is run, so the line's coefficients 2 and 3 now serve
    // the logarithm.
    f.s->FitObj.FitKind = 8;  // natural log: no value at X <= 0
    f.Paste(1, 2, "-1\r\n1");
    QCOMPARE(f.s->Cell(ColX, 2), QString("-1"));
    QVERIFY(f.s->Cell(ColY, 2).isEmpty());
    QCOMPARE(f.s->Cell(ColY, 3), QString("2"));  // 2 + 3 ln 1
    QVERIFY(f.s->FitShown);
  }

  void pasteXWhereTheFitOverflowsLeavesY() {
    Fixture f;
    f.ShowLineFit();
    // At X = 1E10 the exponent is 3E10, far past what a Real can hold. The X is still written; its
    // Y is left empty instead of showing an infinite value.
    f.s->FitObj.FitKind = 7;  // exponential: 2 e^(3X) overflows a real for large X
    f.Paste(1, 2, "1E10");
    QCOMPARE(f.s->Cell(ColX, 2), QString("1.00000E+0010"));
    QVERIFY(f.s->Cell(ColY, 2).isEmpty());
    QVERIFY(f.s->FitShown);
  }

  void pasteCommitsAPendingEditFirst() {
    Fixture f;
    f.Fill("1:1|2");
    f.g->Col = 2;
    f.g->Row = 1;
    f.g->SetEditing(true);
    f.s->SetCell(ColY, 1, "1,5");  // typed, not yet checked
    f.Paste(2, 1, "8");
    QCOMPARE(f.Rows(), QString("1:1|8"));
    // The beep proves the order of steps. The editor is closed, and "1,5" checked and refused,
    // before the 8 is written; were the cell written first, the check would find a valid 8 and
    // stay silent.
    QCOMPARE(f.p.beeps, 1);  // the typed text failed when the editor closed
    QVERIFY(!f.g->EditingAllowed && !f.g->EditorShown);
  }

  void pasteTellsTheWindowOnce() {
    Fixture f;
    QString text;
    for (int r = 1; r <= 10; ++r)
      text += QStringLiteral("%1\t%2\r\n").arg(r).arg(r * r);
    f.notifications = 0;
    f.Paste(1, 1, text);
    // Twenty cells were written, but the window hears of them in one notification for the whole
    // paste.
    QCOMPARE(f.notifications, 1);
    QCOMPARE(f.s->Cell(ColY, 10), QString("100"));
    // The points are not re-read by a paste; the next computation reads the cells.
    QVERIFY(!f.s->DataList[0].XValid);
  }

  void pasteIntoASeriesWithoutRows() {
    Fixture f(0);
    f.Paste(1, 1, "1\t2\r\n3\t4");
    // The growing of a window does not extend to a series without rows: it stays at zero and the
    // text goes nowhere, though the redraw still happens.
    QCOMPARE(f.s->MaxIndex, 0);
    QCOMPARE(f.redraws, 1);
  }

  // --- Duplicate ---

  void duplicateCopiesTheCells() {
    Fixture f;
    f.Fill("1:1|2 2:5| 4:.5|-50 5:|7 7:2.50000E+0010|3 10:-1|1");
    f.s->SeriesTitle = "source";
    f.s->GraphType = 4;
    // Set to differ from the source's ten rows. The copy must take its size from the source, and
    // the user's setting for new series must read 4 again afterwards.
    f.ws.NewRowCount = 4;
    QString text;
    Series* copy = DuplicateData(*f.s, text);
    QVERIFY(copy);
    // The clipboard gets each value as the shortest text that reads back as it, as Copy does.
    QCOMPARE(text, QString("1\t2\r\n5\t\r\n\t\r\n0.5\t-50\r\n\t7\r\n\t\r\n2.5e+10\t3\r\n"
                           "\t\r\n\t\r\n-1\t1\r\n"));
    QCOMPARE(text, DuplicateText(*f.s));
    QCOMPARE(copy->MaxIndex, 10);
    QCOMPARE(f.ws.NewRowCount, 4);
    QCOMPARE(copy->SeriesNumber, 2);
    // Same texts in the same rows, a row with Y alone included.
    QCOMPARE(Fixture::RowsOf(*copy), f.Rows());
    // Cells are all that is copied: the title and graph type set on the source above do not
    // follow, and the copy has the values of a new series.
    QCOMPARE(copy->SeriesTitle, QString());
    QCOMPARE(copy->GraphType, 1);
    QVERIFY(!copy->FitShown);
    QCOMPARE(f.ws.SpreadList.size(), size_t(2));
    QCOMPARE(f.ws.SpreadList[1], copy);
    QCOMPARE(f.redraws, 1);
    QVERIFY(f.p.messages.empty());
  }

  void duplicateKeepsSpreadListInOrder() {
    Fixture f;
    Series* second = f.ws.CreateSeries();
    Series* third = f.ws.CreateSeries();
    // Destroying the second series leaves number 2 free between 1 and 3. The duplicate takes that
    // number and its place in the middle of SpreadList, not the end, so that the list stays sorted
    // by number.
    f.ws.DestroySeries(second);
    third->SetCell(ColX, 1, "3");
    QString text;
    Series* copy = DuplicateData(*third, text);
    QVERIFY(copy);
    QCOMPARE(copy->SeriesNumber, 2);
    QCOMPARE(copy->Cell(ColX, 1), QString("3"));
    QCOMPARE(f.ws.SpreadList.size(), size_t(3));
    for (int i = 0; i < 3; ++i)
      QCOMPARE(f.ws.SpreadList[size_t(i)]->SeriesNumber, i + 1);
  }

  void duplicateWithAllSeriesOpen() {
    Fixture f;
    f.Fill("1:1|2");
    // The fixture has made the first series already, so counting starts at 2 and ends with every
    // number in use.
    for (int i = 2; i <= Workspace::MaxSeries; ++i)
      f.ws.CreateSeries();
    QCOMPARE(int(f.ws.SpreadList.size()), 21);
    f.ws.NewRowCount = 3;
    QString text;
    // No series can be made, yet the text is still filled in, so the user has the data on the
    // clipboard even when the duplicate is refused. The row setting, the list and the graph stay
    // as they were.
    QVERIFY(!DuplicateData(*f.s, text));
    QCOMPARE(text, DuplicateText(*f.s));
    QVERIFY(text.startsWith("1\t2\r\n\t\r\n"));
    QCOMPARE(f.p.log, QStringList({"beep", "Sorry the number of series is LIMITED to 21."}));
    QCOMPARE(f.p.messages[0].type, MsgType::Error);
    QCOMPARE(f.p.messages[0].buttons, MsgButtons(mbOK));
    QCOMPARE(int(f.ws.SpreadList.size()), 21);
    QCOMPARE(f.ws.NewRowCount, 3);
    QCOMPARE(f.redraws, 0);
  }

  // --- Sorting ---

  void sortCommand_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("ascending");
    QTest::addColumn<QString>("after");
    // Row 2 has an X without a Y, so it is no point and is gone after the sort; the remaining
    // points close up from row 1.
    QTest::newRow("ascending drops incomplete rows") << "1:3|1 2:5| 3:1|2" << true << "1:1|2 2:3|1";
    QTest::newRow("descending") << "1:1|2 2:3|1" << false << "1:3|1 2:1|2";
    QTest::newRow("Y alone and gaps") << "2:|4 4:2|2 6:-1|0 9:0|9" << true << "1:-1|0 2:0|9 3:2|2";
    QTest::newRow("equal X keep their order")
        << "1:2|1 2:1|5 3:2|2 4:2|3" << true << "1:1|5 2:2|1 3:2|2 4:2|3";
    // Descending is not the ascending result turned round: the points 2|1 and 2|2 keep the order
    // they had, so the sort has to be stable in both directions.
    QTest::newRow("equal X descending") << "1:2|1 2:1|5 3:2|2" << false << "1:2|1 2:2|2 3:1|5";
    QTest::newRow("one point moves to row 1") << "5:4|4 6:7|" << true << "1:4|4";
  }
  void sortCommand() {
    QFETCH(QString, before);
    QFETCH(bool, ascending);
    QFETCH(QString, after);
    Fixture f;
    f.Fill(before);
    SortCommand(*f.s, ascending);
    QCOMPARE(f.Rows(), after);
    QCOMPARE(f.redraws, 0);  // the sort commands leave the graph alone
  }

  void sortMovesAllSixFields() {
    Fixture f;
    f.s->DataList[0] = Point(2, 1, 10);
    f.s->DataList[1] = Point(1, 5, 50, false);
    f.s->DataList[2] = Point(2, 2, 20, false);
    f.s->DataList[3] = Point(2, 3, 30);
    // The points were set directly, so they are written to the cells too; cells and points then
    // agree, whichever of them the sort starts from.
    f.s->DataToGrid();
    f.s->SortData(true);
    QCOMPARE(f.s->NumPoints, 4);
    QVERIFY(Same(f.s->DataList[0], Point(1, 5, 0, false)));
    QVERIFY(Same(f.s->DataList[1], Point(2, 1, 10)));
    QVERIFY(Same(f.s->DataList[2], Point(2, 2, 0, false)));
    QVERIFY(Same(f.s->DataList[3], Point(2, 3, 30)));
    // The slots after the four points hold default points, with no remains of moved ones.
    for (size_t i = 4; i < 10; ++i)
      QVERIFY(Same(f.s->DataList[i], Tdata{}));
    f.s->SortData(false);
    // The three points with X = 2 still stand in the order of their Y, 1, 2, 3, after being sorted
    // up and then down.
    QVERIFY(Same(f.s->DataList[0], Point(2, 1, 10)));
    QVERIFY(Same(f.s->DataList[1], Point(2, 2, 0, false)));
    QVERIFY(Same(f.s->DataList[2], Point(2, 3, 30)));
    QVERIFY(Same(f.s->DataList[3], Point(1, 5, 0, false)));
    // The command writes YFit back with the rest.
    SortCommand(*f.s, true);
    QCOMPARE(f.s->Cell(ColYFit, 2), QString("10"));
    QVERIFY(f.s->Cell(ColYFit, 3).isEmpty());
  }

  void extents_data() {
    QTest::addColumn<QString>("rows");
    QTest::addColumn<bool>("ascending");
    QTest::addColumn<bool>("logX");
    QTest::addColumn<bool>("logY");
    QTest::addColumn<double>("xMin");
    QTest::addColumn<double>("xMax");
    QTest::addColumn<double>("yMin");
    QTest::addColumn<double>("yMax");
    QTest::newRow("linear") << "1:3|-1 2:1|4 3:2|0" << true << false << false << 1.0 << 3.0 << -1.0
                            << 4.0;
    // The X extents are the first and last point after sorting, not a smallest and a largest, so a
    // descending sort gives 3 and 1. The Y extents are searched for and do not depend on the
    // direction.
    QTest::newRow("descending: XMin holds the largest X")
        << "1:3|-1 2:1|4 3:2|0" << false << false << false << 3.0 << 1.0 << -1.0 << 4.0;
    // A logarithmic axis needs a positive minimum. With none among 0, -3 and -0.5, YMin falls back
    // to 0.1, while YMax remains the true largest value, 0, so here the minimum lies above the
    // maximum.
    QTest::newRow("LogY, no positive Y")
        << "1:1|0 2:2|-3 3:3|-0.5" << true << false << true << 1.0 << 3.0 << 0.1 << 0.0;
    QTest::newRow("LogY, smallest positive Y")
        << "1:1|-2 2:2|0.25 3:3|8" << true << false << true << 1.0 << 3.0 << 0.25 << 8.0;
    // Sorted, the X values are -2, 0, 0.5, 4; the search for XMin skips those that have no
    // logarithm and stops at 0.5.
    QTest::newRow("LogX, first positive X")
        << "1:-2|1 2:0|1 3:0.5|1 4:4|1" << true << true << false << 0.5 << 4.0 << 1.0 << 1.0;
    // Sorted, the values are -2, -1, 0. The search finds nothing positive and ends on the last
    // one, so XMin is 0 and code using it cannot rely on a positive value.
    QTest::newRow("LogX, no positive X: the last X")
        << "1:-2|1 2:0|1 3:-1|1" << true << true << false << 0.0 << 0.0 << 1.0 << 1.0;
    // Sorted down, the values are 5, 3, -2. The first is positive already and becomes XMin; XMax
    // is simply the last point, even though -2 has no logarithm.
    QTest::newRow("LogX descending")
        << "1:-2|1 2:3|1 3:5|1" << false << true << false << 5.0 << -2.0 << 1.0 << 1.0;
  }
  void extents() {
    QFETCH(QString, rows);
    QFETCH(bool, ascending);
    QFETCH(bool, logX);
    QFETCH(bool, logY);
    QFETCH(double, xMin);
    QFETCH(double, xMax);
    QFETCH(double, yMin);
    QFETCH(double, yMax);
    Fixture f;
    f.ws.LogX = logX;
    f.ws.LogY = logY;
    f.Fill(rows);
    f.s->SortData(ascending);
    // The extents are Real and the table's columns are double; QCOMPARE wants both sides of one
    // type.
    QCOMPARE(double(f.s->SeriesXMin), xMin);
    QCOMPARE(double(f.s->SeriesXMax), xMax);
    QCOMPARE(double(f.s->SeriesYMin), yMin);
    QCOMPARE(double(f.s->SeriesYMax), yMax);
  }

  void fewerThanTwoPointsChangeNoExtent_data() {
    QTest::addColumn<QString>("rows");
    QTest::newRow("one complete point") << "3:5|6 4:7|";
    QTest::newRow("none") << "1:|2";
  }
  void fewerThanTwoPointsChangeNoExtent() {
    QFETCH(QString, rows);
    Fixture f;
    f.Fill(rows);
    // Marker values that do not occur in either row of the table, so an extent that was written
    // despite too few points would show.
    f.s->SeriesXMin = -11;
    f.s->SeriesXMax = 11;
    f.s->SeriesYMin = -22;
    f.s->SeriesYMax = 22;
    f.s->SortData(true);
    QVERIFY(f.s->NumPoints < 2);
    QCOMPARE(double(f.s->SeriesXMin), -11.0);
    QCOMPARE(double(f.s->SeriesXMax), 11.0);
    QCOMPARE(double(f.s->SeriesYMin), -22.0);
    QCOMPARE(double(f.s->SeriesYMax), 22.0);
  }

  void sortUnderAnOpenEditorIsNoEdit() {
    Fixture f;
    f.ShowLineFit();
    f.Fill("1:3|11|11 2:1|5|5");
    f.g->Col = 1;
    f.g->Row = 1;
    // The editor opens while the cell holds 3, and the sort then puts a 1 beneath it. Closing must
    // not take that difference for something typed, which would clear the fit. The rows lie on the
    // fitted line: 2 + 3 * 3 = 11 and 2 + 3 * 1 = 5.
    f.g->SetEditing(true);
    SortCommand(*f.s, true);
    QCOMPARE(f.Rows(), QString("1:1|5 2:3|11"));
    f.g->SetEditing(false);
    QVERIFY(f.s->FitShown);
    QCOMPARE(f.redraws, 0);
  }
};

// Runs the slots under a QCoreApplication, so no display is needed. The moc output is included
// below because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestClipboard)
#include "tst_clipboard.moc"
