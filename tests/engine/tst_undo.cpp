// Undo and Redo of the series data: every command that changes cells, rows or the fit is one
// step, and undoing it brings back the cells, the points, the fit and the graph as they were.
#include <QtTest>

#include <functional>

#include "ScriptedPrompter.h"
#include "engine/core/NumText.h"
#include "engine/core/Workspace.h"
#include "engine/data/Clipboard.h"
#include "engine/data/DataMath.h"
#include "engine/data/GridEdit.h"
#include "engine/data/Series.h"
#include "engine/data/UndoHistory.h"
#include "engine/fit/FitCommands.h"

using namespace zel;

namespace {

struct Fixture {
  ScriptedPrompter p;
  Workspace ws{p};
  Series* s;
  GridEdit* g;
  int redraws = 0;
  explicit Fixture(int rows = 10) {
    ws.KeepHistory();
    ws.NewRowCount = rows;
    s = ws.CreateSeries();
    g = new GridEdit(*s);
    ws.RedrawHook = [this] { ++redraws; };
    // Rows 1..5: (1, 5) (3, 11) (2, 8) (5, 17) and an X without Y.
    const char* cells[][2] = {{"1", "5"}, {"3", "11"}, {"2", "8"}, {"5", "17"}, {"4", ""}};
    for (int r = 1; r <= 5; ++r) {
      s->SetCell(ColX, r, cells[r - 1][0]);
      s->SetCell(ColY, r, cells[r - 1][1]);
    }
    s->GridToData();
  }
  ~Fixture() { delete g; }
  UndoHistory& h() { return *ws.History(); }

  // Everything a step must bring back: the cells (YFit included), the row count, the fit and
  // the graph type.
  static QString State(const Series& s) {
    QStringList out;
    out << QStringLiteral("rows %1 kind %2 shown %3 type %4 heading [%5] A %6 B %7")
               .arg(s.MaxIndex)
               .arg(s.FitObj.FitKind)
               .arg(s.FitShown)
               .arg(s.GraphType)
               .arg(s.Heading(ColYFit))
               .arg(NumToText(s.FitObj.Coef[1], 14), NumToText(s.FitObj.Coef[2], 14));
    for (int r = 1; r <= s.MaxIndex; ++r) {
      const QString x = s.Cell(ColX, r), y = s.Cell(ColY, r), f = s.Cell(ColYFit, r);
      if (!x.isEmpty() || !y.isEmpty() || !f.isEmpty())
        out << QStringLiteral("%1:%2|%3|%4").arg(r).arg(x, y, f);
    }
    return out.join(' ');
  }
  QString State() const { return State(*s); }

  // The points match the cells, as every command leaves them.
  bool PointsMatchCells() const {
    if (s->DataList.size() < size_t(s->MaxIndex)) return false;
    for (int r = 1; r <= s->MaxIndex; ++r) {
      const Tdata a = s->GridPoint(r), b = s->DataList[size_t(r - 1)];
      if (a.XValid != b.XValid || a.YValid != b.YValid || a.YFitValid != b.YFitValid ||
          (a.XValid && a.X != b.X) || (a.YValid && a.Y != b.Y))
        return false;
    }
    return true;
  }

  void Fit(int kind) {
    const UndoStep step(*s, QStringLiteral("Fit"));
    s->FitObj.FitKind = kind;
    ApplyGraphTypeForFit(*s, kind);
    s->FitObj.RunFit();
  }

  // Types a text into a cell the way the grid does: the editor opens, writes into the cell,
  // and Enter commits.
  void Type(int col, int row, const QString& text) {
    g->SelectCell(col, row);
    g->SetEditing(true);
    s->SetCellQuiet(col, row, text);
    g->KeyPress(vkReturn);
    g->SetEditing(false);
  }
};

using Command = std::function<void(Fixture&)>;

}  // namespace

Q_DECLARE_METATYPE(Command)

class TestUndo : public QObject {
  Q_OBJECT

 private slots:
  void eachCommandIsOneStep_data() {
    QTest::addColumn<bool>("fitted");
    QTest::addColumn<Command>("command");
    QTest::addColumn<QString>("text");

    QTest::newRow("typing a Y") << false << Command([](Fixture& f) { f.Type(ColY, 2, "12"); })
                                << "Typing";
    QTest::newRow("typing a Y clears the fit")
        << true << Command([](Fixture& f) { f.Type(ColY, 2, "12"); }) << "Typing";
    QTest::newRow("typing an X reads its Y off the fit")
        << true << Command([](Fixture& f) { f.Type(ColX, 8, "10"); }) << "Typing";
    QTest::newRow("erasing a cell")
        << false << Command([](Fixture& f) { f.Type(ColX, 1, ""); }) << "Typing";
    QTest::newRow("Delete") << true << Command([](Fixture& f) {
      f.g->SelectCell(ColX, 2);
      f.g->SetEditing(true);
      f.s->SetCellQuiet(ColX, 2, "33");  // the editor's text, as typed so far
      f.g->Selection = QRect(QPoint(ColX, 2), QPoint(ColY, 3));
      f.g->KeyUp(vkDelete, ssNone);
    }) << "Delete";
    QTest::newRow("Cut") << true << Command([](Fixture& f) {
      f.g->Selection = QRect(QPoint(ColX, 1), QPoint(ColY, 2));
      CutCells(*f.s, *f.g);
    }) << "Cut";
    QTest::newRow("Paste that adds rows") << false << Command([](Fixture& f) {
      f.g->SelectCell(ColX, 9);
      QString text;
      for (int i = 0; i < 6; ++i)
        text += QStringLiteral("%1\t%2\r\n").arg(i).arg(i * 2);
      PasteCells(*f.s, *f.g, text);
    }) << "Paste";
    QTest::newRow("Paste over a fit") << true << Command([](Fixture& f) {
      f.g->SelectCell(ColY, 1);
      PasteCells(*f.s, *f.g, u"-.5E2");
    }) << "Paste";
    QTest::newRow("Sort X Descending")
        << false << Command([](Fixture& f) { SortCommand(*f.s, false); }) << "Sort";
    QTest::newRow("Operate on Cells") << true << Command([](Fixture& f) {
      CellsUsed used;
      used.Mode = YColumnCells;
      OperateCommand(*f.s, used, OpMultiplyK, u"2", nullptr);
    }) << "Operate on Cells";
    QTest::newRow("Switch X&Y") << false << Command([](Fixture& f) { XYOperate(*f.s, XYSwitch); })
                                << "X && Y Operations";
    QTest::newRow("Integral") << true << Command([](Fixture& f) { XYOperate(*f.s, XYIntegral); })
                              << "X && Y Operations";
    QTest::newRow("Fill Cells") << false << Command([](Fixture& f) {
      FillFields fields{"3", "9", "0.5", "2"};
      FillCommand(*f.s, ColX, fields);
    }) << "Fill Cells";
    QTest::newRow("Fit") << false << Command([](Fixture& f) { f.Fit(2); }) << "Fit";
    QTest::newRow("Clear Fit") << true << Command([](Fixture& f) { ClearFitCommand(*f.s); })
                               << "Clear Fit";
    QTest::newRow("Fit Error %") << true << Command([](Fixture& f) { FitErrorCommand(*f.s); })
                                 << "Fit Error %";
  }

  void eachCommandIsOneStep() {
    QFETCH(bool, fitted);
    QFETCH(Command, command);
    QFETCH(QString, text);
    Fixture f;
    if (fitted) {
      f.Fit(1);
      f.h().Clear();
    }
    const QString before = f.State();
    command(f);
    const QString after = f.State();
    QVERIFY(after != before);
    QCOMPARE(f.h().Stack().count(), 1);
    QVERIFY(f.h().CanUndo());
    QCOMPARE(f.h().UndoText(), text);

    f.redraws = 0;
    f.h().Undo();
    QCOMPARE(f.State(), before);
    QVERIFY(f.PointsMatchCells());
    QCOMPARE(f.redraws, 1);
    QVERIFY(!f.h().CanUndo());
    QVERIFY(f.h().CanRedo());

    f.h().Redo();
    QCOMPARE(f.State(), after);
    QVERIFY(f.PointsMatchCells());
    QCOMPARE(f.redraws, 2);

    f.h().Undo();
    QCOMPARE(f.State(), before);
    QCOMPARE(f.p.messages.size(), size_t(0));
  }

  void unchangedCommandsLeaveNoStep_data() {
    QTest::addColumn<Command>("command");
    QTest::newRow("typing the same text") << Command([](Fixture& f) { f.Type(ColX, 1, "1"); });
    QTest::newRow("a refused text") << Command([](Fixture& f) { f.Type(ColX, 1, "1,5"); });
    QTest::newRow("sorting sorted rows") << Command([](Fixture& f) {
      SortCommand(*f.s, true);
      f.h().Clear();
      SortCommand(*f.s, true);
    });
    QTest::newRow("a refused constant") << Command([](Fixture& f) {
      CellsUsed used;
      OperateCommand(*f.s, used, OpAddK, u"x", nullptr);
    });
  }

  void unchangedCommandsLeaveNoStep() {
    QFETCH(Command, command);
    Fixture f;
    command(f);
    QCOMPARE(f.h().Stack().count(), 0);
    QVERIFY(!f.h().CanUndo());
  }

  void stepsUndoInOrder() {
    Fixture f;
    QStringList states{f.State()};
    f.Type(ColX, 7, "7");
    states << f.State();
    f.Type(ColY, 7, "70");
    states << f.State();
    f.Fit(1);
    states << f.State();
    SortCommand(*f.s, false);
    states << f.State();
    for (int i = states.size() - 2; i >= 0; --i) {
      f.h().Undo();
      QCOMPARE(f.State(), states[i]);
    }
    for (int i = 1; i < states.size(); ++i) {
      f.h().Redo();
      QCOMPARE(f.State(), states[i]);
    }
    // A new change after an undo drops what could be redone.
    f.h().Undo();
    f.Type(ColX, 10, "9");
    QVERIFY(!f.h().CanRedo());
  }

  void pendingEditIsItsOwnStepBeforeAPaste() {
    Fixture f;
    f.g->SelectCell(ColX, 6);
    f.g->SetEditing(true);
    f.s->SetCellQuiet(ColX, 6, "6");
    PasteCells(*f.s, *f.g, u"8\t9");
    QCOMPARE(f.h().Stack().count(), 2);
    QCOMPARE(f.h().UndoText(), QString("Paste"));
    f.h().Undo();
    QCOMPARE(f.s->Cell(ColX, 6), QString("6"));
    QCOMPARE(f.h().UndoText(), QString("Typing"));
    f.h().Undo();
    QCOMPARE(f.s->Cell(ColX, 6), QString());
  }

  void duplicateAndCloseBringWindowsBack() {
    Fixture f;
    f.Fit(1);
    f.s->SeriesTitle = "first";
    const QString original = f.State();
    QString clip;
    Series* copy = DuplicateData(*f.s, clip);
    QVERIFY(copy);
    QCOMPARE(copy->SeriesNumber, 2);
    QCOMPARE(f.h().UndoText(), QString("Duplicate Data"));
    f.h().Undo();
    QCOMPARE(f.ws.SpreadList.size(), size_t(1));
    f.h().Redo();
    QCOMPARE(f.ws.SpreadList.size(), size_t(2));
    copy = f.ws.FindSeries(2);
    QVERIFY(copy);

    // Closing the first series keeps its cells, fit and settings for undo.
    RecordSeriesClosing(*f.s);
    f.ws.DestroySeries(f.s);
    QCOMPARE(f.ws.SpreadList.size(), size_t(1));
    QCOMPARE(f.h().UndoText(), QString("Close Data"));
    f.h().Undo();
    Series* back = f.ws.FindSeries(1);
    QVERIFY(back);
    QCOMPARE(Fixture::State(*back), original);
    QCOMPARE(back->SeriesTitle, QString("first"));
    QCOMPARE(f.ws.SpreadList.front(), back);  // in series order again
    // Steps recorded before the close act on the series opened again.
    f.h().Undo();  // the duplicate
    QCOMPARE(f.ws.SpreadList.size(), size_t(1));
    f.h().Undo();  // the fit
    QCOMPARE(back->FitObj.FitKind, 0);
    QVERIFY(!f.h().CanUndo());
  }

  void reopenedSeriesTakesAnotherNumberWhenItsOwnIsTaken() {
    Fixture f;
    f.Type(ColX, 9, "9");
    RecordSeriesClosing(*f.s);
    f.ws.DestroySeries(f.s);
    f.ws.NewRowCount = 3;
    Series* other = f.ws.CreateSeries();
    QCOMPARE(other->SeriesNumber, 1);
    f.h().Undo();
    Series* back = f.ws.FindSeries(2);
    QVERIFY(back);
    QCOMPARE(back->Cell(ColX, 9), QString("9"));
    QCOMPARE(back->Heading(ColX).trimmed(), QString("X2"));
    f.h().Undo();
    QCOMPARE(back->Cell(ColX, 9), QString());
    // The window that took the number is left as it was: three empty rows.
    QCOMPARE(other->MaxIndex, 3);
    for (int r = 1; r <= other->MaxIndex; ++r)
      QVERIFY(other->CellEmpty(ColX, r) && other->CellEmpty(ColY, r));
  }

  void refusedWhenAllSeriesNumbersAreInUse() {
    Fixture f;
    RecordSeriesClosing(*f.s);
    f.ws.DestroySeries(f.s);
    f.ws.NewRowCount = 2;
    for (int i = 0; i < Workspace::MaxSeries; ++i)
      f.ws.CreateSeries();
    f.h().Undo();
    QCOMPARE(f.p.beeps, 1);
    QCOMPARE(f.p.log.last(), QString("Sorry the number of series is LIMITED to 21."));
    QVERIFY(f.h().CanUndo());  // still there once a window is closed
    f.ws.DestroySeries(f.ws.SpreadList.back());
    f.h().Undo();
    QCOMPARE(f.ws.SpreadList.size(), size_t(Workspace::MaxSeries));
  }

  void stepOfAWindowClosedWithoutHistoryIsRefused() {
    Fixture f;
    f.Type(ColX, 9, "9");
    f.ws.DestroySeries(f.s);
    f.h().Undo();
    QCOMPARE(f.p.beeps, 1);
    QVERIFY(f.p.log.last().contains("no longer open"));
  }

  void keepsAtMostHundredSteps() {
    Fixture f(200);
    for (int i = 1; i <= 120; ++i)
      f.Type(ColX, i, QString::number(i));
    QCOMPARE(f.h().Stack().count(), UndoHistory::Steps);
    int undone = 0;
    while (f.h().CanUndo()) {
      f.h().Undo();
      ++undone;
    }
    QCOMPARE(undone, 100);
    // The twenty oldest stay as they were typed.
    QCOMPARE(f.s->Cell(ColX, 20), QString("20"));
    QCOMPARE(f.s->Cell(ColX, 21), QString());
  }

  void oldestStepsGoBeyondTheByteBudget() {
    Fixture f(2000);
    f.h().SetByteBudget(100 * 1024);
    QString text;
    for (int i = 0; i < 2000; ++i)
      text += QStringLiteral("%1\t%2\r\n").arg(i).arg(i + 1);
    for (int k = 0; k < 10; ++k) {
      f.g->SelectCell(k % 2 ? ColX : ColY, 1);
      PasteCells(*f.s, *f.g, text);
      f.Type(ColX, 1, QString::number(k + 100));
    }
    QVERIFY(f.h().Bytes() <= 100 * 1024 + 64 * 1024);
    int undone = 0;
    while (f.h().CanUndo()) {
      f.h().Undo();
      ++undone;
    }
    QVERIFY(undone >= 1);
    QVERIFY(undone < 20);
    QVERIFY(f.h().CanRedo());
  }

  // What the history of 100 pastes of 10,000 rows holds: one copy of the changed rows each.
  void hundredLargePastesStayBounded() {
    Fixture f(10000);
    QString text;
    for (int i = 0; i < 10000; ++i)
      text += QStringLiteral("%1.25\t%2.5\r\n").arg(i).arg(i * 3);
    for (int k = 0; k < 100; ++k) {
      f.g->SelectCell(k % 2 ? ColX : ColY, 1);
      PasteCells(*f.s, *f.g, text);
    }
    QCOMPARE(f.h().Stack().count(), 100);
    const size_t bytes = f.h().Bytes();
    qInfo("100 steps of 10,000-row pastes hold %zu bytes (%.1f MB)", bytes, bytes / 1048576.0);
    QVERIFY(bytes < size_t(100) * 10000 * 40);
  }

  void clearStartsAFreshHistory() {
    Fixture f;
    f.Type(ColX, 9, "9");
    f.h().Clear();
    QVERIFY(!f.h().CanUndo());
    f.h().Undo();
    QCOMPARE(f.s->Cell(ColX, 9), QString("9"));
  }

  void noHistoryRecordsNothing() {
    ScriptedPrompter p;
    Workspace ws(p);
    ws.NewRowCount = 5;
    Series* s = ws.CreateSeries();
    GridEdit g(*s);
    PasteCells(*s, g, u"1\t2");
    QCOMPARE(ws.History(), nullptr);
    QCOMPARE(s->Cell(ColY, 1), QString("2"));
  }
};

QTEST_GUILESS_MAIN(TestUndo)
#include "tst_undo.moc"
