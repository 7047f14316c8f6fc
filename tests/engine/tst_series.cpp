#include <QRandomGenerator>
#include <QtTest>
#include <algorithm>
#include <cstring>

#include "EngineFixture.h"
#include "ScriptedPrompter.h"
#include "engine/core/NumText.h"
#include "engine/core/Workspace.h"
#include "engine/data/GridEdit.h"
#include "engine/data/Series.h"

using namespace zel;

namespace {

// A workspace with one series of ten rows, and a counter of graph redraws.
struct Fixture {
  ScriptedPrompter p;
  Workspace ws{p};
  Series* s;
  int redraws = 0;
  Fixture() {
    ws.NewRowCount = 10;
    s = ws.CreateSeries();
    ws.RedrawHook = [this] { ++redraws; };
  }
  // Types a text into a cell the way the grid does: editor opens, text goes in, Enter.
  void Type(int col, int row, const QString& text) {
    s->BeginEdit(col, row);
    s->SetCell(col, row, text);
    s->CommitEdit();
  }
  void ShowLineFit() { zel::ShowLineFit(*s); }
};

// The rows of a series as read straight from its cell texts, the complete points first in a
// stable order by X (std::stable_sort), then empty points: what SortData must leave in DataList.
std::vector<Tdata> ReferenceOrder(const Series& s, bool ascending) {
  auto read = [](const QString& text, Real& value) {
    value = 0;
    const bool valid = !text.isEmpty() && CheckNumber(text, value);
    if (!valid) value = 0;
    return valid;
  };
  std::vector<Tdata> rows(size_t(s.MaxIndex));
  for (int r = 1; r <= s.MaxIndex; ++r) {
    Tdata& p = rows[size_t(r - 1)];
    p.XValid = read(s.Cell(ColX, r), p.X);
    p.YValid = read(s.Cell(ColY, r), p.Y);
    p.YFitValid = read(s.Cell(ColYFit, r), p.YFit);
  }
  const auto end = std::stable_partition(rows.begin(), rows.end(),
                                         [](const Tdata& p) { return p.XValid && p.YValid; });
  std::stable_sort(rows.begin(), end, [ascending](const Tdata& a, const Tdata& b) {
    return ascending ? a.X < b.X : a.X > b.X;
  });
  std::fill(end, rows.end(), Tdata{});
  return rows;
}

// The same extended real to the bit (so -0 differs from 0).
bool SamePoint(const Tdata& a, const Tdata& b) {
  return SameBits(a.X, b.X) && SameBits(a.Y, b.Y) && SameBits(a.YFit, b.YFit) &&
         a.XValid == b.XValid && a.YValid == b.YValid && a.YFitValid == b.YFitValid;
}

}  // namespace

class TestSeries : public QObject {
  Q_OBJECT

 private slots:
  void creationLaysOutTheGrid() {
    Fixture f;
    Series& s = *f.s;
    QCOMPARE(s.SeriesNumber, 1);
    QCOMPARE(s.MaxIndex, 10);
    QCOMPARE(int(s.DataList.size()), 10);
    QCOMPARE(s.Caption(), QString("Series Number: 1"));
    QCOMPARE(s.DataFileName, QString("NoName.prn"));
    QCOMPARE(s.Heading(0), QString(" Index"));
    QCOMPARE(s.Heading(1), QString("             X1"));
    QCOMPARE(s.Heading(2), QString("             Y1"));
    QCOMPARE(s.Heading(3), QString("          Y1 Fit"));
    QCOMPARE(s.CellText(0, 1), QString("      1"));
    QCOMPARE(s.CellText(0, 10), QString("     10"));
    QVERIFY(s.LeftAxis && s.ShowPoints && !s.FitShown);
    QCOMPARE(s.GraphType, 1);
    QCOMPARE(s.PrintColor, 2);
    QCOMPARE(s.FitObj.FitKind, 0);
    QCOMPARE(s.FitObj.SeriesNumber, 1);
    QVERIFY(!s.FitObj.FitOK && s.FitObj.EvalOK);
    for (int r = 1; r <= 10; ++r)
      for (int c = 1; c <= 3; ++c)
        QVERIFY(s.Cell(c, r).isEmpty());
    QVERIFY(f.ws.SeriesUsed[1]);
    QCOMPARE(f.ws.SpreadList.size(), size_t(1));
  }

  void loadingSeriesTakesTheHandedNumber() {
    Fixture f;
    f.ws.LoadingSeries = true;
    f.ws.LoadSeriesNumber = 12;
    f.ws.NewRowCount = 3;
    Series* s = f.ws.CreateSeries();
    QCOMPARE(s->SeriesNumber, 12);
    QVERIFY(!f.ws.LoadingSeries);
    QVERIFY(f.ws.SeriesUsed[12]);
    QCOMPARE(s->Heading(1), QString("             X12"));
    f.ws.DestroySeries(s);
    QVERIFY(!f.ws.SeriesUsed[12]);
  }

  void commitEdit_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("beeps");
    QTest::newRow("comma refused") << "1,5"
                                   << "7" << 1;
    QTest::newRow("leading blank") << " 2"
                                   << "2" << 0;
    QTest::newRow("trailing blank refused") << "2 "
                                            << "7" << 1;
    QTest::newRow("trailing point refused") << "1."
                                            << "7" << 1;
    QTest::newRow("signed exponent") << "-.5E2"
                                     << "-50" << 0;
    QTest::newRow("0.1") << "0.1"
                         << ".1" << 0;
    QTest::newRow("1E10") << "1E10"
                          << "1.00000E+0010" << 0;
    QTest::newRow("1E-9") << "1E-9"
                          << "1.00000E-0009" << 0;
    QTest::newRow("123.456") << "123.456"
                             << "123.456" << 0;
    QTest::newRow("2E9") << "2E9"
                         << "2.00000E+0009" << 0;
    QTest::newRow("below 2E9") << "1999999999"
                               << "1999999999" << 0;
    QTest::newRow("word refused") << "abc"
                                  << "7" << 1;
    QTest::newRow("unchanged") << "7"
                               << "7" << 0;
  }
  void commitEdit() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, beeps);
    Fixture f;
    f.s->SetCell(ColY, 3, "7");
    f.Type(ColY, 3, typed);
    QCOMPARE(f.s->Cell(ColY, 3), shown);
    QCOMPARE(f.p.beeps, beeps);
    // A refused or unchanged text redraws nothing.
    QCOMPARE(f.redraws, (beeps == 0 && typed != "7") ? 1 : 0);
  }

  void erasedCellStaysEmptyAndKeepsTheFit() {
    Fixture f;
    f.ShowLineFit();
    f.Type(ColY, 1, "");
    QVERIFY(f.s->Cell(ColY, 1).isEmpty());
    QVERIFY(f.s->FitShown);
    QCOMPARE(f.s->FitObj.FitKind, 1);
    QCOMPARE(f.redraws, 0);
  }

  void xIntoRowWithoutYReadsTheFit() {
    Fixture f;
    f.ShowLineFit();
    f.Type(ColX, 4, "4");
    QCOMPARE(f.s->Cell(ColX, 4), QString("4"));
    QCOMPARE(f.s->Cell(ColY, 4), QString("14"));
    QVERIFY(f.s->FitShown);
    QCOMPARE(f.s->Cell(ColYFit, 1), QString("5"));
    QCOMPARE(f.redraws, 1);
  }

  void xIntoRowWithYClearsTheFit() {
    Fixture f;
    f.ShowLineFit();
    f.Type(ColX, 1, "4");
    QVERIFY(!f.s->FitShown);
    QCOMPARE(f.s->FitObj.FitKind, 0);
    QCOMPARE(f.s->Cell(ColY, 1), QString("5"));
    QVERIFY(f.s->Cell(ColYFit, 1).isEmpty());
    QCOMPARE(f.s->Heading(ColYFit), QString("          Y1 Fit"));
    QCOMPARE(f.s->GraphType, 1);
    QCOMPARE(double(f.s->FitObj.Coef[1]), 0.0);
    QVERIFY(!f.s->DataList[0].YFitValid);
  }

  void yEntryClearsTheFit() {
    Fixture f;
    f.ShowLineFit();
    f.Type(ColY, 2, "8");
    QVERIFY(!f.s->FitShown);
  }

  void clearFitGraphTypes_data() {
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::newRow("line") << 1 << 1;
    QTest::newRow("bar") << 2 << 2;
    QTest::newRow("fit") << 3 << 1;
    QTest::newRow("none") << 4 << 4;
    QTest::newRow("line & bar") << 5 << 5;
    QTest::newRow("line & fit") << 6 << 1;
    QTest::newRow("bar & fit") << 7 << 2;
  }
  void clearFitGraphTypes() {
    QFETCH(int, before);
    QFETCH(int, after);
    Fixture f;
    f.ShowLineFit();
    f.s->GraphType = before;
    f.s->ClearFit();
    QCOMPARE(f.s->GraphType, after);
    // Without a fit shown, nothing changes.
    f.s->GraphType = 3;
    f.s->FitObj.FitKind = 2;
    f.s->ClearFit();
    QCOMPARE(f.s->GraphType, 3);
    QCOMPARE(f.s->FitObj.FitKind, 2);
  }

  // The order is that of a stable sort on the values, whatever their sign, size or zero.
  void sortOrdersEveryKindOfValue() {
    const QStringList xs{"3",       "-0",  "0",       "-1E-4940", "1E4000", "-2.5",    "0",
                         "-1E4000", "2.5", "1E-4940", "-2.5",     "3",      "1E-4940", "-0"};
    for (bool ascending : {true, false}) {
      Fixture f;
      f.ws.NewRowCount = int(xs.size());
      Series* s = f.ws.CreateSeries();
      std::vector<std::pair<Real, int>> expected;
      for (int i = 0; i < xs.size(); ++i) {
        s->SetCell(ColX, i + 1, xs[i]);
        s->SetCell(ColY, i + 1, QString::number(i));
        Real x = 0;
        QVERIFY(CheckNumber(xs[i], x));
        expected.push_back({x, i});
      }
      std::stable_sort(expected.begin(), expected.end(), [ascending](const auto& a, const auto& b) {
        return ascending ? a.first < b.first : a.first > b.first;
      });
      s->SortData(ascending);
      QCOMPARE(s->NumPoints, int(xs.size()));
      for (size_t i = 0; i < expected.size(); ++i)
        QCOMPARE(int(s->DataList[i].Y), expected[i].second);
    }
  }

  // Random grids with many equal X (both zeros among them, and values that differ only in the
  // last bits of an extended real), holes and fitted values: the sort gives exactly the order of
  // a stable sort of the points read from the texts, ascending and descending, also for grids
  // that are sorted already or reversed.
  void sortMatchesStableSortOfTheTexts_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("distinct");
    QTest::addColumn<int>("arrangement");  // 0 random, 1 ascending, 2 descending
    QTest::newRow("few values") << 3000 << 7 << 0;
    QTest::newRow("some values") << 3000 << 300 << 0;
    QTest::newRow("all different") << 3000 << 1000000 << 0;
    QTest::newRow("sorted") << 2000 << 50 << 1;
    QTest::newRow("reversed") << 2000 << 50 << 2;
    QTest::newRow("two rows") << 2 << 2 << 0;
  }
  void sortMatchesStableSortOfTheTexts() {
    QFETCH(int, rows);
    QFETCH(int, distinct);
    QFETCH(int, arrangement);
    const QStringList special{"0",
                              "-0",
                              "1E-4940",
                              "-1E4000",
                              "1E4000",
                              "-1E-4940",
                              "3",
                              "3.0000000000000000001",
                              "3.0000000000000000002",
                              "-3",
                              "-3.0000000000000000001",
                              "2.9999999999999999999"};
    QRandomGenerator rng(quint32(rows * 7919 + distinct + arrangement));
    std::vector<QString> xs;
    for (int r = 0; r < rows; ++r) {
      const int k = int(rng.bounded(distinct + int(special.size())));
      xs.push_back(k < special.size() ? special[k] : NumToText(Real(k - distinct / 2) * 0.37L, 14));
    }
    if (arrangement != 0) {
      std::vector<std::pair<Real, QString>> sorted;
      for (const QString& t : xs) {
        Real v = 0;
        QVERIFY(CheckNumber(t, v));
        sorted.push_back({v, t});
      }
      std::stable_sort(sorted.begin(), sorted.end(),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
      if (arrangement == 2) std::reverse(sorted.begin(), sorted.end());
      for (size_t i = 0; i < xs.size(); ++i)
        xs[i] = sorted[i].second;
    }
    for (bool ascending : {true, false}) {
      Fixture f;
      f.ws.NewRowCount = rows + 5;
      Series* s = f.ws.CreateSeries();
      for (int r = 1; r <= rows; ++r) {
        // Now and then a hole in X or Y; Y tells the rows apart.
        const quint32 hole = rng.bounded(20u);
        if (hole != 0) s->SetCell(ColX, r, xs[size_t(r - 1)]);
        if (hole != 1) s->SetCell(ColY, r, QString::number(r));
        if (hole < 4) s->SetCell(ColYFit, r, QString::number(-r));
      }
      s->SortData(ascending);
      const std::vector<Tdata> expected = ReferenceOrder(*s, ascending);
      QCOMPARE(s->NumPoints,
               int(std::count_if(expected.begin(), expected.end(),
                                 [](const Tdata& p) { return p.XValid && p.YValid; })));
      QCOMPARE(s->DataList.size(), expected.size());
      for (size_t i = 0; i < expected.size(); ++i)
        if (!SamePoint(s->DataList[i], expected[i]))
          QFAIL(qPrintable(QStringLiteral("point %1 differs: row %2 instead of row %3")
                               .arg(i)
                               .arg(double(s->DataList[i].Y))
                               .arg(double(expected[i].Y))));
    }
  }

  // The numbers the sort reads follow every way a cell changes: typing, a rewrite of the grid
  // from the data (which keeps every digit, whatever the cell shows), removing the fit and added
  // rows.
  void sortReadsTheCellsAsTheyAre() {
    Fixture f;
    f.ShowLineFit();
    f.s->SetCell(ColX, 2, "2");
    f.s->SetCell(ColY, 2, "1");
    f.s->SetCell(ColYFit, 2, "8");
    f.s->SortData(true);
    QCOMPARE(f.s->NumPoints, 2);
    QVERIFY(f.s->DataList[1].YFitValid);
    QCOMPARE(double(f.s->DataList[1].YFit), 8.0);
    // The grid written from the data shows 12 digits of 1/3 and holds all of them; the sort
    // reads the value, not the text.
    f.s->DataList[0].X = 1.0L / 3;
    f.s->DataToGrid();
    f.s->SortData(false);
    Real shown = 0;
    QVERIFY(CheckNumber(f.s->Cell(ColX, 1), shown));
    QVERIFY(shown != 1.0L / 3);
    QVERIFY(SameBits(f.s->DataList[1].X, 1.0L / 3));
    // Removing the fit empties the fitted values.
    f.s->ClearFit();
    f.s->SortData(true);
    QVERIFY(!f.s->DataList[0].YFitValid && !f.s->DataList[1].YFitValid);
    // An emptied cell leaves the point out; a text that is no number counts as empty.
    f.s->SetCell(ColY, 2, QString());
    f.s->SortData(true);
    QCOMPARE(f.s->NumPoints, 1);
    f.s->SetCell(ColY, 2, "abc");
    f.s->GridToData();
    QVERIFY(!f.s->DataList[1].YValid);
    QCOMPARE(double(f.s->DataList[1].Y), 0.0);
    // Rows added at the end are empty until written.
    f.s->GrowRows(12);
    f.s->SetCell(ColX, 12, "-4");
    f.s->SetCell(ColY, 12, "7");
    f.s->SortData(true);
    QCOMPARE(f.s->NumPoints, 2);
    QCOMPARE(double(f.s->DataList[0].X), -4.0);
    QCOMPARE(double(f.s->DataList[0].Y), 7.0);
    QCOMPARE(f.s->DataList.size(), size_t(12));
  }

  void sortFollowsEveryChange() {
    Fixture f;
    f.s->SetCell(ColX, 1, "3");
    f.s->SetCell(ColY, 1, "30");
    f.s->SetCell(ColX, 2, "1");
    f.s->SetCell(ColY, 2, "-10");
    f.s->SortData(true);
    QCOMPARE(f.s->NumPoints, 2);
    QCOMPARE(double(f.s->DataList[0].X), 1.0);
    // An edit is seen by the next sort.
    f.s->SetCell(ColX, 3, "2");
    f.s->SetCell(ColY, 3, "5");
    f.s->SortData(true);
    QCOMPARE(f.s->NumPoints, 3);
    QCOMPARE(double(f.s->DataList[1].X), 2.0);
    // A re-read of the grid puts the rows back; the next sort packs again.
    f.s->GridToData();
    QCOMPARE(double(f.s->DataList[0].X), 3.0);
    f.s->SortData(true);
    QCOMPARE(double(f.s->DataList[0].X), 1.0);
    // Logarithmic Y changes the extents.
    QCOMPARE(double(f.s->SeriesYMin), -10.0);
    f.ws.LogY = true;
    f.s->SortData(true);
    QCOMPARE(double(f.s->SeriesYMin), 5.0);
    // Descending after ascending.
    f.s->SortData(false);
    QCOMPARE(double(f.s->DataList[0].X), 3.0);
    QCOMPARE(double(f.s->SeriesXMin), 3.0);
  }

  void gridAndDataStayInStep() {
    Fixture f;
    f.s->SetCell(ColX, 2, "1.5");
    f.s->SetCell(ColY, 2, "-2.5E+0010");
    f.s->SetCell(ColY, 3, "4");
    f.s->GridToData();
    const Tdata& p = f.s->DataList[1];
    QVERIFY(p.XValid && p.YValid && !p.YFitValid);
    QCOMPARE(double(p.X), 1.5);
    QCOMPARE(double(p.Y), -2.5e10);
    QVERIFY(!f.s->DataList[2].XValid);
    QCOMPARE(double(f.s->DataList[2].X), 0.0);
    f.s->DataList[4].X = 1.0L / 3;
    f.s->DataList[4].XValid = true;
    f.s->DataToGrid();
    QCOMPARE(f.s->Cell(ColX, 5), QString(".") + QString(12, '3'));
    QCOMPARE(f.s->Cell(ColY, 2), QString("-2.50000E+0010"));
  }
};

// The key rules of the grid, apart from any widget.
class TestGridEdit : public QObject {
  Q_OBJECT

 private slots:
  void keyDown_data() {
    QTest::addColumn<int>("col");
    QTest::addColumn<bool>("editorShown");
    QTest::addColumn<int>("shift");
    QTest::addColumn<bool>("editorAfter");
    QTest::newRow("any key starts editing") << 1 << false << int(ssNone) << true;
    QTest::newRow("Shift keeps selecting") << 1 << false << int(ssShift) << false;
    QTest::newRow("Ctrl starts editing") << 2 << false << int(ssCtrl) << true;
    QTest::newRow("Ctrl+Shift opens") << 1 << false << int(ssShift | ssCtrl) << true;
    QTest::newRow("Ctrl+Shift closes") << 1 << true << int(ssShift | ssCtrl) << false;
    QTest::newRow("editing stays") << 2 << true << int(ssNone) << true;
    QTest::newRow("YFit never edits") << 3 << false << int(ssNone) << false;
  }
  void keyDown() {
    QFETCH(int, col);
    QFETCH(bool, editorShown);
    QFETCH(int, shift);
    QFETCH(bool, editorAfter);
    Fixture f;
    GridEdit g(*f.s);
    g.Col = col;
    if (editorShown) g.SetEditing(true);
    g.KeyDown('A', shift);
    QCOMPARE(g.EditorShown, editorAfter);
    QCOMPARE(g.EditingAllowed, editorAfter);
  }

  void tabMoves_data() {
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("shift");
    QTest::addColumn<QPoint>("to");
    QTest::newRow("X to Y") << 1 << 3 << int(ssNone) << QPoint(2, 3);
    QTest::newRow("Y to next X") << 2 << 3 << int(ssNone) << QPoint(1, 4);
    QTest::newRow("last Y to same X") << 2 << 10 << int(ssNone) << QPoint(1, 10);
    QTest::newRow("back Y to X") << 2 << 3 << int(ssShift) << QPoint(1, 3);
    QTest::newRow("back X to Y above") << 1 << 3 << int(ssShift) << QPoint(2, 2);
    QTest::newRow("back X row 1") << 1 << 1 << int(ssShift) << QPoint(2, 1);
  }
  void tabMoves() {
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(int, shift);
    QFETCH(QPoint, to);
    Fixture f;
    GridEdit g(*f.s);
    g.SelectCell(col, row);
    g.KeyUp(vkTab, shift);
    QCOMPARE(QPoint(g.Col, g.Row), to);
  }

  void enterCommitsAndReopens() {
    Fixture f;
    GridEdit g(*f.s);
    g.SelectCell(1, 2);
    g.KeyDown('5', ssNone);
    QVERIFY(g.EditorShown);
    f.s->SetCell(1, 2, "0.50");
    g.KeyPress(vkReturn);
    QCOMPARE(f.s->Cell(1, 2), QString(".5"));
    QVERIFY(g.EditorShown);
    QCOMPARE(f.s->EditOldText, QString(".5"));
  }

  void leavingACellCommitsIt() {
    Fixture f;
    GridEdit g(*f.s);
    g.SelectCell(2, 1);
    g.KeyDown('x', ssNone);
    f.s->SetCell(2, 1, "x1");
    g.SelectCell(2, 2);
    QVERIFY(f.s->Cell(2, 1).isEmpty());
    QCOMPARE(f.p.beeps, 1);
    QVERIFY(g.EditorShown);
    QCOMPARE(QPoint(g.Col, g.Row), QPoint(2, 2));
  }

  void closingTheEditorChecksTheText() {
    // Double click and Ctrl+Shift close the editor; a bad text must not stay in the cell.
    Fixture f;
    GridEdit g(*f.s);
    g.SelectCell(1, 1);
    g.DblClick();
    QVERIFY(g.EditorShown);
    f.s->SetCell(1, 1, "1,5");
    g.DblClick();
    QVERIFY(!g.EditorShown);
    QVERIFY(f.s->Cell(1, 1).isEmpty());
    QCOMPARE(f.p.beeps, 1);
  }

  void deleteEmptiesTheSelection() {
    Fixture f;
    f.ShowLineFit();
    f.s->SetCell(1, 2, "2");
    f.s->SetCell(2, 2, "3");
    GridEdit g(*f.s);
    // A block selected from its top-left cell down to the current cell at its bottom right.
    g.SelectCell(2, 2);
    g.SetEditing(true);
    g.Selection = QRect(QPoint(1, 1), QPoint(2, 2));
    g.KeyUp(vkDelete, ssNone);
    for (int r = 1; r <= 2; ++r)
      for (int c = 1; c <= 2; ++c)
        QVERIFY(f.s->Cell(c, r).isEmpty());
    QVERIFY(!f.s->FitShown);
    // The selection shrinks to the top-left cell, and the current cell with its editor goes there.
    QCOMPARE(g.Selection, QRect(1, 1, 1, 1));
    QCOMPARE(QPoint(g.Col, g.Row), QPoint(1, 1));
    QVERIFY(g.EditorShown);
    QVERIFY(!f.s->DataList[0].XValid);
    QCOMPARE(f.redraws, 1);
    QCOMPARE(f.p.beeps, 0);
    // Without an open editor, Delete leaves the cells alone.
    f.s->SetCell(1, 3, "9");
    g.SetEditing(false);
    g.SelectCell(1, 3);
    g.KeyUp(vkDelete, ssNone);
    QCOMPARE(f.s->Cell(1, 3), QString("9"));
  }

  void yfitColumnClosesTheEditor() {
    Fixture f;
    GridEdit g(*f.s);
    g.SelectCell(2, 1);
    g.SetEditing(true);
    g.SelectCell(3, 1);
    QVERIFY(!g.EditorShown);
    g.KeyDown('7', ssNone);
    QVERIFY(!g.EditorShown && !g.EditingAllowed);
    g.DblClick();
    QVERIFY(!g.EditorShown);
  }
};

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  int status = 0;
  TestSeries series;
  status |= QTest::qExec(&series, argc, argv);
  TestGridEdit grid;
  status |= QTest::qExec(&grid, argc, argv);
  return status;
}

#include "tst_series.moc"
