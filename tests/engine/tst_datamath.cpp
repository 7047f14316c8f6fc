// Cell operations with a constant, their statistics, the X and Y column operations and the fill,
// on a series without any window.
#include <QtTest>

#include <climits>

#include "ScriptedPrompter.h"
#include "engine/core/NumText.h"
#include "engine/core/Workspace.h"
#include "engine/data/DataMath.h"
#include "engine/data/GridEdit.h"
#include "engine/data/Series.h"

using namespace zel;

namespace {

using Rows = QList<QStringList>;  // each row: X text, Y text

// A scripted prompter, a workspace and one series of empty rows, built afresh in each test that
// needs a grid. The prompter is declared before the workspace because the workspace is constructed
// from it. RedrawHook captures this, so a Fixture must not be copied or moved: the hook would go
// on counting in the old object.
struct Fixture {
  ScriptedPrompter p;
  Workspace ws{p};
  // Obtained from ws.CreateSeries() and not deleted here, so use it only while ws lives.
  Series* s;
  int redraws = 0;
  // Ten rows is the size the fill table counts on: its default stop is 10 and a start of 11 is
  // refused.
  explicit Fixture(int rows = 10) {
    // The row count has to be set before CreateSeries, which takes no size of its own. The hook
    // follows afterwards, so redraws starts from zero for the operation under test.
    ws.NewRowCount = rows;
    s = ws.CreateSeries();
    ws.RedrawHook = [this] { ++redraws; };
  }
  // Grid rows count from 1 while the list counts from 0, hence i + 1. QStringList::value gives an
  // empty text for a missing column, and rows past the end of the list are left as they were.
  void SetRows(const Rows& rows) {
    for (int i = 0; i < rows.size(); ++i) {
      s->SetCell(ColX, i + 1, rows[i].value(0));
      s->SetCell(ColY, i + 1, rows[i].value(1));
    }
  }
  // Reads back in the same shape SetRows takes, so a table's before and after can be compared
  // directly. Asking for more rows than hold data yields empty pairs, which is how vacated rows
  // are checked.
  Rows GetRows(int count) const {
    Rows rows;
    for (int r = 1; r <= count; ++r)
      rows << QStringList{s->Cell(ColX, r), s->Cell(ColY, r)};
    return rows;
  }
  QStringList Column(int col, int count) const {
    QStringList cells;
    for (int r = 1; r <= count; ++r)
      cells << s->Cell(col, r);
    return cells;
  }
  // A fit that every operation must clear.
  void ShowFit() {
    // Together these imitate a finished fit without running one. ExpectFitCleared looks at
    // FitShown, FitKind and the YFit text; GraphType is set but not checked there.
    s->FitShown = true;
    s->FitObj.FitKind = 1;
    s->GraphType = 6;
    s->SetCell(ColYFit, 1, "5");
  }
  // QVERIFY and QCOMPARE return from the function they stand in. A failure here is recorded, but
  // the calling test carries on with its next line.
  void ExpectFitCleared() {
    QVERIFY(!s->FitShown);
    QCOMPARE(s->FitObj.FitKind, 0);
    QVERIFY(s->Cell(ColYFit, 1).isEmpty());
  }
};

// Fills in nothing but the mode, which is enough for the whole-column modes. A test of
// SelectedCells needs a grid with a selection and goes through CellsUsed::Of instead.
CellsUsed Column(OperateOn mode) {
  CellsUsed used;
  used.Mode = mode;
  return used;
}

}  // namespace

// QtTest runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data. Renaming one of a pair without the other leaves the test with no rows to fetch.
class TestDataMath : public QObject {
  Q_OBJECT

 private slots:
  // K is the number of decimals, and a negative K rounds to the left of the point: -1 means tens.
  // Values travel as texts because some, such as 1.00000E+4000, do not fit in a double.
  void roundCell_data() {
    QTest::addColumn<QString>("v");
    QTest::addColumn<double>("k");
    QTest::addColumn<QString>("expected");
    QTest::newRow("2.46 to one decimal") << "2.46" << 1.0 << "2.5";
    QTest::newRow("2.5 to whole") << "2.5" << 0.0 << "3";
    QTest::newRow("2.4 to whole") << "2.4" << 0.0 << "2";
    QTest::newRow("-2.46 half away from zero") << "-2.46" << 1.0 << "-2.5";
    QTest::newRow("-2.7 to whole") << "-2.7" << 0.0 << "-3";
    QTest::newRow("-2.5 to whole") << "-2.5" << 0.0 << "-3";
    QTest::newRow("-2.4 to whole") << "-2.4" << 0.0 << "-2";
    QTest::newRow("K truncated") << "2.46" << 1.9 << "2.5";
    // Truncation goes toward zero, so -1.7 becomes -1 and 1234 rounds to 1230. Rounding K down to
    // -2 would give 1200.
    QTest::newRow("negative K truncated") << "1234" << -1.7 << "1230";
    QTest::newRow("to tens") << "1235" << -1.0 << "1240";
    QTest::newRow("to hundreds, negative") << "-1250" << -2.0 << "-1300";
    QTest::newRow("hundredths") << "123.456" << 2.0 << "123.46";
    // .0625 is exact in binary, so this is a true half: 62.5 thousandths go to 63. A decimal such
    // as .0015 could not test the rule, being stored slightly off the half.
    QTest::newRow("exact half to thousandths") << ".0625" << 3.0 << ".063";
    QTest::newRow("exact negative half") << "-.0625" << 3.0 << "-.063";
    // A scale of 10 ^ 10000 is itself beyond the range of a real, so the value has to come back
    // unchanged rather than as infinity or nan.
    QTest::newRow("more decimals than the value has") << "1.5" << 10000.0 << "1.5";
    QTest::newRow("large value, few decimals") << "1.00000E+4000" << 2.0 << "1.00000E+4000";
    // The rounding unit would be 10 ^ 6000, and 5E4000 is far less than half of it, so the nearest
    // multiple is 0.
    QTest::newRow("unit beyond every real") << "5.00000E+4000" << -6000.0 << "0";
    QTest::newRow("absurd K") << "3.25" << 1e30 << "3.25";
    QTest::newRow("zero") << "0" << 3.0 << "0";
  }
  void roundCell() {
    QFETCH(QString, v);
    QFETCH(double, k);
    QFETCH(QString, expected);
    Real value;
    QVERIFY(CheckNumber(QStringView(v), value));
    const Real r = RoundCell(value, Real(k));
    // Checked before the text, so that an overflow in the scaling shows up as such and not as an
    // odd string.
    QVERIFY(std::isfinite(r));
    QCOMPARE(NumToText(r, 14), expected);
  }

  // The flag defined is false as soon as one cell of the row has no result. Such a cell keeps its
  // old text while its neighbours are still computed.
  void cellOperations_data() {
    QTest::addColumn<int>("op");
    QTest::addColumn<QString>("k");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<bool>("defined");
    const QStringList three = {"1", "2.5", "-3"};
    QTest::newRow("Cell + K") << int(OpAddK) << "2" << three << QStringList{"3", "4.5", "-1"}
                              << true;
    QTest::newRow("Cell - K") << int(OpSubtractK) << ".5" << three << QStringList{".5", "2", "-3.5"}
                              << true;
    QTest::newRow("Cell * K") << int(OpMultiplyK) << "3" << three << QStringList{"3", "7.5", "-9"}
                              << true;
    QTest::newRow("Cell / K") << int(OpDivideK) << "4" << three
                              << QStringList{".25", ".625", "-.75"} << true;
    QTest::newRow("Cell / 0 keeps every cell") << int(OpDivideK) << "0" << three << three << false;
    // A negative base counts as undefined even for a whole exponent: -2 stays -2 and does not
    // become 4. Zero to a positive power is fine and gives 0.
    QTest::newRow("Cell ^ K") << int(OpPowerK) << "2" << QStringList{"3", "0", "-2"}
                              << QStringList{"9", "0", "-2"} << false;
    QTest::newRow("0 ^ 0 undefined")
        << int(OpPowerK) << "0" << QStringList{"0", "4"} << QStringList{"0", "1"} << false;
    // 10 ^ 5000 is beyond the largest real, about 1.19E4932, so the cell keeps 5000. The constant
    // plays no part in this operation, but the command still gets a valid number.
    QTest::newRow("10 ^ Cell") << int(OpTenPower) << "0" << QStringList{"2", "-1", "5000"}
                               << QStringList{"100", ".1", "5000"} << false;
    QTest::newRow("Log10(Cell)") << int(OpLog10) << "0" << QStringList{"100", "0", "-5"}
                                 << QStringList{"2", "0", "-5"} << false;
    QTest::newRow("1 / Cell") << int(OpReciprocal) << "0" << QStringList{"4", "0", "-.5"}
                              << QStringList{".25", "0", "-2"} << false;
    QTest::newRow("Round(Cell)") << int(OpRound) << "1" << QStringList{"2.46", "-2.46", "7"}
                                 << QStringList{"2.5", "-2.5", "7"} << true;
    // 1E4932 + 1E4932 is too large, so the first cell is kept; 1 + 1E4932 can be computed and
    // prints as 1.00000E+4932. Both cells end with the same text for different reasons.
    QTest::newRow("sum beyond the range of a real")
        << int(OpAddK) << "1E4932" << QStringList{"1.00000E+4932", "1"}
        << QStringList{"1.00000E+4932", "1.00000E+4932"} << false;
    QTest::newRow("product beyond the range of a real")
        << int(OpMultiplyK) << "1E3000" << QStringList{"1.00000E+3000", "2"}
        << QStringList{"1.00000E+3000", "2.00000E+3000"} << false;
    // An empty cell is not a zero: it does not turn into 1, and it does not count as undefined
    // either.
    QTest::newRow("empty cells are skipped")
        << int(OpAddK) << "1" << QStringList{"", "1", ""} << QStringList{"", "2", ""} << true;
  }
  void cellOperations() {
    QFETCH(int, op);
    QFETCH(QString, k);
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(bool, defined);
    Fixture f;
    for (int i = 0; i < before.size(); ++i)
      f.s->SetCell(ColX, i + 1, before[i]);
    f.ShowFit();
    int shown = 0;
    // The command succeeds even when some or all cells are undefined, as in division by 0. True
    // means that the constant was accepted and the operation ran, not that each cell changed.
    QVERIFY(OperateCommand(*f.s, Column(XColumnCells), CellOperation(op), k,
                           [&shown](const CellStats&) { ++shown; }));
    QCOMPARE(f.Column(ColX, before.size()), after);
    QCOMPARE(shown, 1);
    // Undefined cells give one beep and one box after the statistics, however many there are.
    if (defined)
      QVERIFY(f.p.log.isEmpty());
    else
      QCOMPARE(f.p.log, (QStringList{"beep", UndefinedMathMessage}));
    f.ExpectFitCleared();
    QCOMPARE(f.redraws, 1);
    // No cell ever holds a text the number check refuses.
    for (const QString& text : f.Column(ColX, before.size())) {
      Real v;
      QVERIFY2(text.isEmpty() || CheckNumber(QStringView(text), v), qPrintable(text));
    }
  }

  // Texts the constant must refuse. Blanks after the number and a decimal comma are errors, not
  // something to trim or convert.
  void badConstantChangesNothing_data() {
    QTest::addColumn<QString>("k");
    QTest::newRow("letters") << "abc";
    QTest::newRow("beyond the range of a real") << "1e99999";
    QTest::newRow("nan") << "nan";
    QTest::newRow("empty") << "";
    QTest::newRow("decimal comma") << "5,5";
    QTest::newRow("trailing blank") << "5 ";
  }
  void badConstantChangesNothing() {
    QFETCH(QString, k);
    Fixture f;
    f.SetRows({{"1", "2"}, {"3", "4"}});
    f.ShowFit();
    // A value that none of the texts could produce, so that any write to ConstantK by a refused
    // text is noticed.
    f.ws.ConstantK = 7;
    bool shown = false;
    // A bad constant stops the command before the cells: no statistics, no redraw, and the fit
    // stays. Compare an undefined cell, which lets the rest of the operation go on.
    QVERIFY(!OperateCommand(*f.s, Column(XColumnCells), OpMultiplyK, k,
                            [&shown](const CellStats&) { shown = true; }));
    QCOMPARE(f.GetRows(2), (Rows{{"1", "2"}, {"3", "4"}}));
    QCOMPARE(f.p.log, QStringList{"beep"});
    QVERIFY(!shown);
    QVERIFY(f.s->FitShown);
    QCOMPARE(f.redraws, 0);
    // K keeps the last number it held, also when the dialog loses the focus with that text.
    QCOMPARE(f.ws.ConstantK, Real(7));
    QVERIFY(!TakeConstantK(*f.s, k));
    QCOMPARE(f.ws.ConstantK, Real(7));
    // One beep from OperateCommand and one from TakeConstantK, since each reports the refused text
    // itself.
    QCOMPARE(f.p.beeps, 2);
    QVERIFY(TakeConstantK(*f.s, u"-2.5"));
    QCOMPARE(f.ws.ConstantK, Real(-2.5));
  }

  // In the QRect, x is the column and y the row, both from 1, and both corners are included.
  // Columns 1, 2 and 3 are X, Y and YFit. The total is taken after the operation: the first block
  // gives 3 + 21 + 4 + 31 = 59.
  void cellsUsed_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QRect>("selection");
    QTest::addColumn<int>("currentCol");
    QTest::addColumn<Rows>("after");
    QTest::addColumn<QString>("yFit2");
    QTest::addColumn<QString>("total");
    // Rows (1, 10) (2, 20) (3, 30), YFit of row 2 holding 5; each used cell gets + 1.
    QTest::newRow("block X..Y of rows 2..3")
        << int(SelectedCells) << QRect(QPoint(1, 2), QPoint(2, 3)) << 1
        << Rows{{"1", "10"}, {"3", "21"}, {"4", "31"}} << "5"
        << "59";
    QTest::newRow("block over YFit includes it")
        << int(SelectedCells) << QRect(QPoint(2, 2), QPoint(3, 2)) << 2
        << Rows{{"1", "10"}, {"2", "21"}, {"3", "30"}} << "6"
        << "27";
    // The current column decides before the block does. With the current cell in YFit nothing is
    // used, although the selection also covers X and Y, and the statistics of no cells give a
    // total of 0.
    QTest::newRow("current cell in YFit: nothing")
        << int(SelectedCells) << QRect(QPoint(1, 1), QPoint(3, 3)) << 3
        << Rows{{"1", "10"}, {"2", "20"}, {"3", "30"}} << "5"
        << "0";
    QTest::newRow("block beyond the rows is cut")
        << int(SelectedCells) << QRect(QPoint(1, 3), QPoint(1, 99)) << 1
        << Rows{{"1", "10"}, {"2", "20"}, {"4", "30"}} << "5"
        << "4";
    QTest::newRow("X column whatever the selection")
        << int(XColumnCells) << QRect(QPoint(2, 2), QPoint(2, 2)) << 3
        << Rows{{"2", "10"}, {"3", "20"}, {"4", "30"}} << "5"
        << "9";
    QTest::newRow("Y column") << int(YColumnCells) << QRect(QPoint(1, 1), QPoint(1, 1)) << 1
                              << Rows{{"1", "11"}, {"2", "21"}, {"3", "31"}} << "5"
                              << "63";
  }
  void cellsUsed() {
    QFETCH(int, mode);
    QFETCH(QRect, selection);
    QFETCH(int, currentCol);
    QFETCH(Rows, after);
    QFETCH(QString, yFit2);
    QFETCH(QString, total);
    // ShowFit is left out on purpose of the comparison: clearing a shown fit would also empty the
    // YFit cell that yFit2 checks.
    Fixture f;
    f.SetRows({{"1", "10"}, {"2", "20"}, {"3", "30"}});
    f.s->SetCell(ColYFit, 2, "5");
    GridEdit g(*f.s);
    g.Col = currentCol;
    g.Row = 2;
    g.Selection = selection;
    // Of reads the grid's current column and selection, so these must be set first.
    const CellsUsed used = CellsUsed::Of(OperateOn(mode), g);
    QString shownTotal;
    QVERIFY(OperateCommand(*f.s, used, OpAddK, u"1", [&shownTotal](const CellStats& st) {
      shownTotal = StatsTexts(st).Total;
    }));
    QCOMPARE(f.GetRows(3), after);
    QCOMPARE(f.s->Cell(ColYFit, 2), yFit2);
    QCOMPARE(shownTotal, total);
  }

  // Sigma divides by the count less one. For 1 2 3 4 the mean is 2.5, the squared distances add up
  // to 5, and the root of 5 / 3 is 1.29099444874.
  void statistics_data() {
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("average");
    QTest::addColumn<QString>("sigma");
    QTest::newRow("1 2 3 4") << QStringList{"1", "2", "3", "4"} << "10"
                             << "2.5"
                             << "1.29099444874";
    // With one number the divisor would be 0, so sigma is defined as 0 here. The same holds for
    // the average when there are no numbers.
    QTest::newRow("one number") << QStringList{"7"} << "7"
                                << "7"
                                << "0";
    QTest::newRow("no numbers") << QStringList{} << "0"
                                << "0"
                                << "0";
    // The empty cell is left out of the count: 6 / 2 = 3, not 6 / 3 = 2.
    QTest::newRow("empty cells between") << QStringList{"2", "", "4"} << "6"
                                         << "3"
                                         << "1.41421356237";
    QTest::newRow("near 1E9") << QStringList{"1000000001", "1000000002", "1000000003"}
                              << "3.00000E+0009"
                              << "1000000002"
                              << "1";
    // The sum of squares of these needs more digits than an 80-bit real has; the distances to
    // the mean do not.
    QTest::newRow("near 2E9 in halves")
        << QStringList{"1999999998.5", "1999999999", "1999999999.5"} << "6.00000E+0009"
        << "1999999999"
        << ".5";
    // 123456.789 has no exact binary form, so a rounded mean could leave a tiny remainder; sigma
    // must still print as a plain 0.
    QTest::newRow("all alike, large")
        << QStringList{"123456.789", "123456.789", "123456.789"} << "370370.367"
        << "123456.789"
        << "0";
    // The distances to the mean are 1E4900, and their squares would overflow to infinity. Sigma
    // has to be found by scaling: the root of 2 times 1E4900. The tiny case below is the mirror
    // image, where the squares would vanish to 0.
    QTest::newRow("near the top of the range")
        << QStringList{"1.00000E+4900", "3.00000E+4900"} << "4.00000E+4900"
        << "2.00000E+4900"
        << "1.41421E+4900";
    QTest::newRow("tiny") << QStringList{"1.00000E-4900", "3.00000E-4900"} << "4.00000E-4900"
                          << "2.00000E-4900"
                          << "1.41421E-4900";
  }
  void statistics() {
    QFETCH(QStringList, cells);
    QFETCH(QString, total);
    QFETCH(QString, average);
    QFETCH(QString, sigma);
    Fixture f;
    for (int i = 0; i < cells.size(); ++i)
      f.s->SetCell(ColX, i + 1, cells[i]);
    const CellStatsTexts t = StatsTexts(CellStatistics(*f.s, Column(XColumnCells)));
    QCOMPARE(t.Total, total);
    QCOMPARE(t.Average, average);
    QCOMPARE(t.Sigma, sigma);
  }

  // The separator is a bare carriage return, with none after the last value.
  void statisticsClipboardText() {
    const CellStatsTexts t{"10", "2.5", "1.29099444874"};
    QCOMPARE(StatsClipboardText(t), QString("10\r2.5\r1.29099444874"));
  }

  // The names are looked up by the enum value, so the lists must have one entry per operation in
  // the enum's order. The blank at the end of "Round(Cell) " is part of the expected text.
  void operationNames() {
    QCOMPARE(CellOperationNames().size(), int(CellOperationCount));
    QCOMPARE(CellOperationNames().at(OpRound), QString("Round(Cell) "));
    QCOMPARE(XYOperationNames().size(), int(XYOperationCount));
    QCOMPARE(XYOperationNames().at(XYIntegral), QString("Y= Integral of f(x) dx"));
  }

  // An empty Y beside a filled X counts as 0 when adding, subtracting or multiplying, so X = 2
  // gives 2, -2 and 0. A row without X is left alone by the addition.
  void xyOperations_data() {
    QTest::addColumn<int>("op");
    QTest::addColumn<Rows>("before");
    QTest::addColumn<Rows>("after");
    QTest::newRow("switch, X only")
        << int(XYSwitch) << Rows{{"3", ""}, {"1", "2"}} << Rows{{"", "3"}, {"2", "1"}};
    QTest::newRow("Y + X, no Y") << int(XYAdd) << Rows{{"2", ""}, {"", "5"}, {"1", "1"}}
                                 << Rows{{"2", "2"}, {"", "5"}, {"1", "2"}};
    QTest::newRow("Y - X") << int(XYSubtract) << Rows{{"2", "5"}, {"2", ""}}
                           << Rows{{"2", "3"}, {"2", "-2"}};
    QTest::newRow("Y * X") << int(XYMultiply) << Rows{{"2", "5"}, {"2", ""}, {"", ""}, {"3", "3"}}
                           << Rows{{"2", "10"}, {"2", "0"}, {"", ""}, {"3", "9"}};
    // Division differs from the other three: with no Y the cell stays empty instead of becoming 0,
    // and a zero divisor leaves the row as it was.
    QTest::newRow("Y / X, X = 0 kept") << int(XYDivide) << Rows{{"0", "4"}, {"2", "5"}, {"2", ""}}
                                       << Rows{{"0", "4"}, {"2", "2.5"}, {"2", ""}};
    QTest::newRow("X / Y, Y = 0 kept")
        << int(XYInverse) << Rows{{"4", "0"}, {"5", "2"}} << Rows{{"4", "0"}, {"5", "2.5"}};
    // The sum runs in order of X, and the sorted rows are written back: Y 2, 4, 1 at X 1, 2, 3
    // gives 2, 6, 7.
    QTest::newRow("running sum") << int(XYSum) << Rows{{"3", "1"}, {"1", "2"}, {"2", "4"}}
                                 << Rows{{"1", "2"}, {"2", "6"}, {"3", "7"}};
    // Trapezoids between neighbouring points: 0 at the first point, then (0 + 2) / 2 = 1, then 1 +
    // (2 + 2) / 2 = 3.
    QTest::newRow("integral") << int(XYIntegral) << Rows{{"0", "0"}, {"1", "2"}, {"2", "2"}}
                              << Rows{{"0", "0"}, {"1", "1"}, {"2", "3"}};
    QTest::newRow("integral, unsorted")
        << int(XYIntegral) << Rows{{"2", "2"}, {"0", "0"}, {"1", "2"}}
        << Rows{{"0", "0"}, {"1", "1"}, {"2", "3"}};
    // The integral starts at 0 at the lowest X, so a single point loses its Y of 7.
    QTest::newRow("integral of one point")
        << int(XYIntegral) << Rows{{"5", "7"}} << Rows{{"5", "0"}};
    // Only rows with both X and Y take part. The complete points move up and the rows left over at
    // the end are emptied.
    QTest::newRow("integral drops an X-only row")
        << int(XYIntegral) << Rows{{"0", "0"}, {"4", ""}, {"1", "2"}, {"", "9"}}
        << Rows{{"0", "0"}, {"1", "1"}, {"", ""}, {"", ""}};
    QTest::newRow("sum drops a Y-only row") << int(XYSum) << Rows{{"", "9"}, {"1", "1"}, {"2", "1"}}
                                            << Rows{{"1", "1"}, {"2", "2"}, {"", ""}};
  }
  void xyOperations() {
    QFETCH(int, op);
    QFETCH(Rows, before);
    QFETCH(Rows, after);
    Fixture f;
    f.SetRows(before);
    f.ShowFit();
    QVERIFY(XYOperate(*f.s, XYOperation(op)));
    QCOMPARE(f.GetRows(after.size()), after);
    f.ExpectFitCleared();
    QCOMPARE(f.redraws, 1);
    // Rows kept because of a zero divisor pass without a beep or a box, unlike undefined cells in
    // OperateCommand.
    QVERIFY(f.p.log.isEmpty());
  }

  void integralOfAFullSeries() {
    // The last point is also the last row: nothing is read beyond the list.
    Fixture f(3);
    f.SetRows({{"0", "0"}, {"1", "2"}, {"2", "2"}});
    QVERIFY(XYOperate(*f.s, XYIntegral));
    QCOMPARE(f.GetRows(3), (Rows{{"0", "0"}, {"1", "1"}, {"2", "3"}}));
  }

  // Operations on the columns are all or nothing. In the first row of the table, 2 * 3 could be
  // stored but 1E3000 * 1E3000 could not, so neither row may change. The running sum lists X in
  // falling order, which also shows that the grid is not left sorted.
  void xyResultBeyondTheRangeKeepsTheGrid_data() {
    QTest::addColumn<int>("op");
    QTest::addColumn<Rows>("before");
    QTest::newRow("Y * X") << int(XYMultiply)
                           << Rows{{"2", "3"}, {"1.00000E+3000", "1.00000E+3000"}};
    QTest::newRow("Y / X") << int(XYDivide) << Rows{{"2", "3"}, {"1.00000E-3000", "1.00000E+3000"}};
    QTest::newRow("running sum") << int(XYSum)
                                 << Rows{{"2", "1.00000E+4932"}, {"1", "1.00000E+4932"}};
    // The interval is 2E3000 wide and the height 1E3000, so the area of 2E6000 is beyond the
    // range.
    QTest::newRow("integral") << int(XYIntegral)
                              << Rows{{"1.00000E+3000", "1.00000E+3000"},
                                      {"-1.00000E+3000", "1.00000E+3000"}};
  }
  void xyResultBeyondTheRangeKeepsTheGrid() {
    QFETCH(int, op);
    QFETCH(Rows, before);
    Fixture f;
    f.SetRows(before);
    f.ShowFit();
    QVERIFY(!XYOperate(*f.s, XYOperation(op)));
    QCOMPARE(f.GetRows(before.size()), before);
    QCOMPARE(f.p.log, (QStringList{"beep", XYRangeMessage}));
    QVERIFY(f.s->FitShown);
    QCOMPARE(f.redraws, 0);
    // The working list holds the grid again, not the half-done results.
    f.s->SortData(true);
    for (int i = 0; i < f.s->NumPoints; ++i)
      QVERIFY(std::isfinite(f.s->DataList[size_t(i)].Y));
    Real y;
    // The first row's original Y must be in the list again. It is searched for rather than indexed
    // because sorting may have moved it, and YValid skips entries that have no Y.
    QVERIFY(CheckNumber(QStringView(before[0][1]), y));
    bool found = false;
    for (const Tdata& p : f.s->DataList)
      found |= p.YValid && p.Y == y;
    QVERIFY(found);
  }

  // The value column counts only where ok is true; refused texts carry 0 as a filler. Leading
  // blanks are allowed, trailing ones are not.
  void checkInteger_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << "10" << true << 10;
    QTest::newRow("leading blanks") << "  7" << true << 7;
    QTest::newRow("plus") << "+5" << true << 5;
    QTest::newRow("minus") << "-3" << true << -3;
    QTest::newRow("hex") << "$A" << true << 10;
    QTest::newRow("hex lower case") << "$ff" << true << 255;
    QTest::newRow("hex after blanks") << " $10" << true << 16;
    QTest::newRow("hex, eight digits") << "$7FFFFFFF" << true << INT_MAX;
    // Up to eight hex digits are taken as a 32-bit pattern, so the top bit makes the result
    // negative. Decimal texts do not wrap: 2147483648 is refused.
    QTest::newRow("hex, 32-bit pattern") << "$FFFFFFFF" << true << -1;
    QTest::newRow("largest") << "2147483647" << true << INT_MAX;
    QTest::newRow("smallest") << "-2147483648" << true << INT_MIN;
    // The limit is on the value, not on the number of decimal digits.
    QTest::newRow("leading zeros") << "000000000012" << true << 12;
    QTest::newRow("too large") << "2147483648" << false << 0;
    QTest::newRow("too small") << "-2147483649" << false << 0;
    QTest::newRow("huge") << "99999999999999999999999" << false << 0;
    QTest::newRow("letters") << "abc" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("blanks only") << "   " << false << 0;
    QTest::newRow("sign only") << "-" << false << 0;
    QTest::newRow("dollar only") << "$" << false << 0;
    QTest::newRow("nine hex digits") << "$123456789" << false << 0;
    QTest::newRow("bad hex digit") << "$1G" << false << 0;
    QTest::newRow("signed hex") << "-$A" << false << 0;
    QTest::newRow("trailing blank") << "10 " << false << 0;
    QTest::newRow("decimal") << "1.5" << false << 0;
    QTest::newRow("exponent") << "1E3" << false << 0;
  }
  void checkInteger() {
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, value);
    // Start from a value no row expects, so that a success which forgets to store its result fails
    // the comparison.
    int v = 12345;
    QCOMPARE(CheckInteger(text, v), ok);
    if (ok) QCOMPARE(v, value);
  }

  // Each filled row holds the value plus the step times its distance from the start row: .5, .75
  // and 1 for a step of 0.25. A refused field is replaced by a message, and the fields are checked
  // in the order start, stop, value, step.
  void fill_data() {
    QTest::addColumn<QStringList>("fields");  // start, stop, value, step
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("cells");  // the column's 10 cells after the fill
    QTest::addColumn<QStringList>("fieldsAfter");
    const QStringList empty(10, QString());
    QTest::newRow("defaults") << QStringList{"", "", "", ""} << 1
                              << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}
                              << QStringList{"1", "10", "1", "1"};
    QTest::newRow("rows 3 to 5 of Y") << QStringList{"3", "5", "0.5", "0.25"} << 2
                                      << QStringList{"", "", ".5", ".75", "1", "", "", "", "", ""}
                                      << QStringList{"3", "5", "0.5", "0.25"};
    // The start is raised to row 1 for the filling alone; the field keeps its 0.
    QTest::newRow("start 0 fills from row 1")
        << QStringList{"0", "2", "7", "0"} << 1
        << QStringList{"7", "7", "", "", "", "", "", "", "", ""} << QStringList{"0", "2", "7", "0"};
    QTest::newRow("stop below start fills the start row")
        << QStringList{"5", "2", "1", "1"} << 1
        << QStringList{"", "", "", "", "1", "", "", "", "", ""} << QStringList{"5", "2", "1", "1"};
    QTest::newRow("start $A is row 10") << QStringList{"$A", "10", "-1", "1"} << 1
                                        << QStringList{"", "", "", "", "", "", "", "", "", "-1"}
                                        << QStringList{"$A", "10", "-1", "1"};
    // A stop past the end is cut to the last row without complaint, whereas a start past the end
    // is refused, as the next case shows.
    QTest::newRow("stop beyond the rows") << QStringList{"9", "2000000000", "1", "1"} << 1
                                          << QStringList{"", "", "", "", "", "", "", "", "1", "2"}
                                          << QStringList{"9", "2000000000", "1", "1"};
    QTest::newRow("start too large") << QStringList{"11", "12", "1", "1"} << 1 << empty
                                     << QStringList{"Too Large", "12", "1", "1"};
    QTest::newRow("start not an integer") << QStringList{"abc", "5", "1", "1"} << 1 << empty
                                          << QStringList{"Enter integer", "5", "1", "1"};
    QTest::newRow("stop not an integer") << QStringList{"1", "2.5", "1", "1"} << 1 << empty
                                         << QStringList{"1", "Enter integer", "1", "1"};
    QTest::newRow("value not a number") << QStringList{"1", "5", "1e99999", "1"} << 1 << empty
                                        << QStringList{"1", "5", "Enter value", "1"};
    QTest::newRow("step empty") << QStringList{"1", "5", "1", ""} << 2 << empty
                                << QStringList{"1", "5", "1", "Enter value"};
    // Checking ends at the first bad field, so the others keep their texts although they are wrong
    // too.
    QTest::newRow("first failure only") << QStringList{"x", "y", "z", ""} << 1 << empty
                                        << QStringList{"Enter integer", "y", "z", ""};
  }
  void fill() {
    QFETCH(QStringList, fields);
    QFETCH(int, column);
    QFETCH(QStringList, cells);
    QFETCH(QStringList, fieldsAfter);
    Fixture f;
    f.ShowFit();
    FillFields ff{fields[0], fields[1], fields[2], fields[3]};
    const bool defaults = fields == QStringList{"", "", "", ""};
    if (defaults) FillDefaults(*f.s, ff);
    // A refusal shows as a changed field, because the message is written into it. The defaults
    // case also changes its fields, but through FillDefaults, so it has to be excluded.
    const bool refused = fieldsAfter != fields && !defaults;
    QCOMPARE(FillCommand(*f.s, column, ff), !refused);
    QCOMPARE(f.Column(column, 10), cells);
    QCOMPARE((QStringList{ff.Start, ff.Stop, ff.Value, ff.Step}), fieldsAfter);
    // A refused fill beeps without a box and touches nothing, so the fit stays and nothing is
    // redrawn.
    if (refused) {
      QCOMPARE(f.p.log, QStringList{"beep"});
      QVERIFY(f.s->FitShown);
      QCOMPARE(f.redraws, 0);
    } else {
      QVERIFY(f.p.log.isEmpty());
      f.ExpectFitCleared();
      QCOMPARE(f.redraws, 1);
    }
  }

  // Defaults go into empty fields alone. A message left by a refused fill counts as text and stays
  // until it is replaced.
  void fillDefaultsKeepTexts() {
    Fixture f;
    FillFields ff{"3", "", "Enter value", ""};
    FillDefaults(*f.s, ff);
    QCOMPARE((QStringList{ff.Start, ff.Stop, ff.Value, ff.Step}),
             (QStringList{"3", "10", "Enter value", "1"}));
  }

  void fillBeyondTheRangeStopsAtThatRow() {
    Fixture f;
    f.ShowFit();
    FillFields ff{"2", "6", "3E4931", "3E4931"};
    // This failure comes halfway, unlike a refused field. Rows 2 to 4 stay filled, so the fit must
    // be cleared and the grid redrawn even though the command returns false.
    QVERIFY(!FillCommand(*f.s, ColY, ff));
    // 3, 6 and 9 (E4931) are reals; 12E4931 is beyond the largest.
    QCOMPARE(f.Column(ColY, 6),
             (QStringList{"", "3.00000E+4931", "6.00000E+4931", "9.00000E+4931", "", ""}));
    QCOMPARE(f.p.log.size(), 2);
    QCOMPARE(f.p.log[0], QString("beep"));
    QVERIFY(f.p.log[1].contains("row 5"));
    f.ExpectFitCleared();
    QCOMPARE(f.redraws, 1);
  }

  void largeSeriesAtOnce() {
    // 10,000 rows: a stop of two thousand million is cut before the loop, and an operation
    // takes the whole block (its speed is measured in bench/).
    Fixture f(10000);
    FillFields ff{"1", "2000000000", "0", "0.5"};
    QVERIFY(FillCommand(*f.s, ColX, ff));
    // Row 10000 is 9999 steps from the start: 9999 * 0.5 = 4999.5.
    QCOMPARE(f.s->Cell(ColX, 10000), QString("4999.5"));
    GridEdit g(*f.s);
    g.Selection = QRect(QPoint(1, 1), QPoint(2, 10000));
    CellStats stats;
    QVERIFY(OperateCommand(*f.s, CellsUsed::Of(SelectedCells, g), OpMultiplyK, u"2",
                           [&stats](const CellStats& st) { stats = st; }));
    QCOMPARE(f.s->Cell(ColX, 10000), QString("9999"));
    // The block spans 20,000 cells, but the Y column is empty and is not counted. Doubled, X runs
    // from 0 to 9999, which adds up to 9999 * 10000 / 2 = 49995000.
    QCOMPARE(stats.Count, 10000);
    QCOMPARE(NumToText(stats.Total, 14), QString("49995000"));
  }
};

// Supplies main and runs the slots. The moc output has to be included after it because the
// Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestDataMath)
#include "tst_datamath.moc"
