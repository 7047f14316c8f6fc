// The data window's grid keys as a table: each row starts from cells and a current cell, sends
// its keys one by one to whichever widget has the focus at that moment (the first key typed
// opens the cell editor, which takes the focus for the rest), and names the current cell, the
// editor's state, the selection, the beeps and every cell's text it ends with.
#include <QtTest>

#include <QClipboard>
#include <QLineEdit>

#include "AppFixture.h"
#include "app/data/SpreadModel.h"

using namespace zel;

namespace {

// Ctrl pressed, then Shift, both let go: the switch between editing and selecting.
void AddCtrlShift(QTestEventList& keys) {
  keys.addKeyPress(Qt::Key_Control, Qt::ControlModifier);
  keys.addKeyPress(Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);
  keys.addKeyRelease(Qt::Key_Shift, Qt::ControlModifier);
  keys.addKeyRelease(Qt::Key_Control, Qt::NoModifier);
}

// The selected block as columns and rows counted from 1.
QRect Selection(TSpreadF* f) {
  QRect r;
  for (const QModelIndex& i : f->StringGrid1()->selectionModel()->selectedIndexes())
    r = r.united(QRect(i.column() + 1, i.row() + 1, 1, 1));
  return r;
}

}  // namespace

class TestGridKeys : public QObject {
  Q_OBJECT

 private slots:
  void keyRules_data() {
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<QString>("cells");
    QTest::addColumn<QPoint>("start");  // column, row
    QTest::addColumn<QTestEventList>("keys");
    QTest::addColumn<QPoint>("cell");
    QTest::addColumn<bool>("editor");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<QRect>("selection");
    QTest::addColumn<int>("beeps");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("clipboard");

    const QString four = "1:1|10 2:2|20 3:3|30 4:4|40";
    QTestEventList keys;

    QTest::newRow("typing opens the editor, Enter takes the value")
        << 10 << "" << QPoint(1, 1) << Typed("2.50", Qt::Key_Return) << QPoint(1, 1) << true << true
        << QRect(1, 1, 1, 1) << 0 << "1:2.5|" << QString();
    keys.clear();
    AddTyped(keys, "2.50", Qt::Key_Return);
    keys.addKeyClick(Qt::Key_Tab);
    QTest::newRow("Tab goes on to the Y cell")
        << 10 << "" << QPoint(1, 1) << keys << QPoint(2, 1) << true << true << QRect(2, 1, 1, 1)
        << 0 << "1:2.5|" << QString();
    QTest::newRow("a refused text beeps and keeps the old one")
        << 10 << "1:2.5|" << QPoint(2, 1) << Typed("1,5", Qt::Key_Return) << QPoint(2, 1) << true
        << true << QRect(2, 1, 1, 1) << 1 << "1:2.5|" << QString();
    QTest::newRow("Tab from Y takes the value and goes to X of the next row")
        << 10 << "1:2.5|" << QPoint(2, 1) << Typed("-.5E2", Qt::Key_Tab) << QPoint(1, 2) << true
        << true << QRect(1, 2, 1, 1) << 0 << "1:2.5|-50" << QString();
    keys.clear();
    keys.addKeyClick(Qt::Key_Tab, Qt::ShiftModifier);
    QTest::newRow("Shift+Tab goes back a cell")
        << 10 << "1:2.5|-50" << QPoint(1, 2) << keys << QPoint(2, 1) << false << false
        << QRect(2, 1, 1, 1) << 0 << "1:2.5|-50" << QString();
    keys.addKeyClick(Qt::Key_Delete);
    QTest::newRow("Delete empties the cell")
        << 10 << "1:2.5|-50" << QPoint(1, 2) << keys << QPoint(2, 1) << true << true
        << QRect(2, 1, 1, 1) << 0 << "1:2.5|" << QString();
    QTest::newRow("the YFit cell takes no typing")
        << 10 << "" << QPoint(3, 3) << Typed("7", Qt::Key_Return) << QPoint(3, 3) << false << false
        << QRect(3, 3, 1, 1) << 0 << "" << QString();

    keys.clear();
    AddTyped(keys, "9", Qt::Key_Return);
    AddCtrlShift(keys);
    QTest::newRow("Ctrl+Shift closes the editor and switches editing off")
        << 10 << four << QPoint(1, 1) << keys << QPoint(1, 1) << false << false << QRect(1, 1, 1, 1)
        << 0 << "1:9|10 2:2|20 3:3|30 4:4|40" << QString();
    keys.addKeyClick(Qt::Key_Down, Qt::ShiftModifier);
    keys.addKeyClick(Qt::Key_Down, Qt::ShiftModifier);
    keys.addKeyClick(Qt::Key_Right, Qt::ShiftModifier);
    QTest::newRow("editing off, Shift and arrows select a block")
        << 10 << four << QPoint(1, 1) << keys << QPoint(2, 3) << false << false << QRect(1, 1, 2, 3)
        << 0 << "1:9|10 2:2|20 3:3|30 4:4|40" << QString();
    QTestEventList copy = keys;  // a copy has events of its own
    copy.addKeyClick(Qt::Key_C, Qt::ControlModifier);
    QTest::newRow("Ctrl+C copies the selected block")
        << 10 << four << QPoint(1, 1) << copy << QPoint(2, 3) << false << false << QRect(1, 1, 2, 3)
        << 0 << "1:9|10 2:2|20 3:3|30 4:4|40"
        << "9\t10\r\n2\t20\r\n3\t30\r\n";
    QTestEventList cut = keys;
    cut.addKeyClick(Qt::Key_X, Qt::ControlModifier);
    QTest::newRow("Ctrl+X empties the block and makes its top-left cell current")
        << 10 << four << QPoint(1, 1) << cut << QPoint(1, 1) << false << false << QRect(1, 1, 1, 1)
        << 0 << "4:4|40"
        << "9\t10\r\n2\t20\r\n3\t30\r\n";
    cut.addKeyClick(Qt::Key_V, Qt::ControlModifier);
    QTest::newRow("Ctrl+X then Ctrl+V puts the block back where it was")
        << 10 << four << QPoint(1, 1) << cut << QPoint(1, 1) << false << false << QRect(1, 1, 1, 1)
        << 0 << "1:9|10 2:2|20 3:3|30 4:4|40"
        << "9\t10\r\n2\t20\r\n3\t30\r\n";
    keys.addKeyClick(Qt::Key_Delete);
    QTest::newRow("Delete empties the whole block and opens the editor")
        << 10 << four << QPoint(1, 1) << keys << QPoint(1, 1) << true << true << QRect(1, 1, 1, 1)
        << 0 << "4:4|40" << QString();
    AddCtrlShift(keys);
    QTest::newRow("Ctrl+Shift closes the editor Delete opened")
        << 10 << four << QPoint(1, 1) << keys << QPoint(1, 1) << false << false << QRect(1, 1, 1, 1)
        << 0 << "4:4|40" << QString();

    const QString far = "3:1|2 7000:|5";
    keys.clear();
    keys.addKeyClick(Qt::Key_End, Qt::ControlModifier);
    QTest::newRow("Ctrl+End goes to the last row holding a value")
        << 10000 << far << QPoint(1, 1) << keys << QPoint(1, 7000) << false << false
        << QRect(1, 7000, 1, 1) << 0 << far << QString();
    keys.addKeyClick(Qt::Key_Home, Qt::ControlModifier);
    QTest::newRow("Ctrl+Home goes to the first row holding a value")
        << 10000 << far << QPoint(1, 1) << keys << QPoint(1, 3) << false << false
        << QRect(1, 3, 1, 1) << 0 << far << QString();
    keys.addKeyClick(Qt::Key_9);
    keys.addKeyClick(Qt::Key_End, Qt::ControlModifier);
    QTest::newRow("with the editor open Ctrl+End stays in the cell's text")
        << 10000 << far << QPoint(1, 1) << keys << QPoint(1, 3) << true << true << QRect(1, 3, 1, 1)
        << 0 << "3:9|2 7000:|5" << QString();
  }

  void keyRules() {
    QFETCH(int, rowCount);
    QFETCH(QString, cells);
    QFETCH(QPoint, start);
    QFETCH(QTestEventList, keys);
    QFETCH(QPoint, cell);
    QFETCH(bool, editor);
    QFETCH(bool, editing);
    QFETCH(QRect, selection);
    QFETCH(int, beeps);
    QFETCH(QString, rows);
    QFETCH(QString, clipboard);
    QGuiApplication::clipboard()->clear();

    AppFixture a;
    a.ws.MaxDataIndex = rowCount;
    Series* s = a.NewSeries();
    QCOMPARE(s->MaxIndex, rowCount);
    Fill(*s, cells);
    TSpreadF* f = a.Form(s->SeriesNumber);
    SpreadGrid* grid = f->StringGrid1();
    grid->setFocus();
    QCOMPARE(FocusWidget(), grid);
    grid->setCurrentIndex(f->Model()->index(start.y() - 1, start.x() - 1));

    SendToFocus(keys);

    QCOMPARE(QPoint(f->Edit().Col, f->Edit().Row), cell);
    QCOMPARE(grid->currentIndex(), f->Model()->index(cell.y() - 1, cell.x() - 1));
    QVERIFY(grid->viewport()->rect().contains(grid->visualRect(grid->currentIndex())));
    QCOMPARE(f->Edit().EditorShown, editor);
    QCOMPARE(qobject_cast<QLineEdit*>(FocusWidget()) != nullptr, editor);
    if (!editor) QCOMPARE(FocusWidget(), grid);
    QCOMPARE(f->Edit().EditingAllowed, editing);
    QCOMPARE(Selection(f), selection);
    QCOMPARE(a.p.beeps, beeps);
    QCOMPARE(Rows(*s), rows);
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
    // The grid shows what the cells hold.
    for (int r = 1; r <= 8; ++r)
      for (int c = ColX; c <= ColY; ++c)
        QCOMPARE(f->Model()->data(f->Model()->index(r - 1, c - 1), Qt::DisplayRole).toString(),
                 s->Cell(c, r));
  }
};

QTEST_MAIN(TestGridKeys)
#include "tst_gridkeys.moc"
