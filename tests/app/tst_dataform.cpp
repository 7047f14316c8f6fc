// The data window as a user works it: every key and click goes to the widget that has the
// focus, the open cell editor included, so the menus' shortcuts and the grid's editing rules are
// tested through the widget tree that really receives them.
#include <QtTest>

#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>

#include "AppFixture.h"
#include "app/data/SpreadModel.h"
#include "app/graph/GraphF.h"

using namespace zel;

namespace {

// Presses Ctrl, then Shift, and lets both go, as a hand does.
void CtrlShift() {
  QWidget* w = FocusWidget();
  QTest::keyPress(w, Qt::Key_Control, Qt::ControlModifier);
  QTest::keyPress(FocusWidget(), Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);
  QTest::keyRelease(FocusWidget(), Qt::Key_Shift, Qt::ControlModifier);
  QTest::keyRelease(FocusWidget(), Qt::Key_Control, Qt::NoModifier);
}

QRect ViewSelection(TSpreadF* f) {
  const QModelIndexList sel = f->StringGrid1()->selectionModel()->selectedIndexes();
  QRect r;
  for (const QModelIndex& i : sel)
    r = r.united(QRect(i.column() + 1, i.row() + 1, 1, 1));
  return r;
}

}  // namespace

class TestDataForm : public QObject {
  Q_OBJECT

 private slots:
  void init() { QGuiApplication::clipboard()->clear(); }

  // With the editor closed, Page Up and Page Down move a page, as in a spreadsheet, without
  // opening the editor. (The other grid keys are rows of the grid key table.)
  void pageKeysMoveTheCurrentCell() {
    AppFixture a;
    a.ws.MaxDataIndex = 10000;
    Series* s = a.NewSeries();
    QCOMPARE(s->MaxIndex, 10000);
    s->SetCell(ColX, 3, "1");
    s->SetCell(ColY, 3, "2");
    s->SetCell(ColY, 7000, "5");
    TSpreadF* f = a.Form(s->SeriesNumber);
    QTableView* grid = f->StringGrid1();
    grid->setFocus();
    QCOMPARE(FocusWidget(), grid);
    grid->setCurrentIndex(f->Model()->index(2, 0));
    QCOMPARE(f->Edit().Row, 3);

    QTest::keyClick(FocusWidget(), Qt::Key_PageDown);
    const int paged = f->Edit().Row;
    QVERIFY2(paged > 5, qPrintable(QString::number(paged)));
    QVERIFY(!f->Edit().EditorShown);
    QCOMPARE(grid->currentIndex().row(), paged - 1);
    QTest::keyClick(FocusWidget(), Qt::Key_PageUp);
    QVERIFY(f->Edit().Row < paged);
    QVERIFY(!f->Edit().EditorShown);
    QCOMPARE(s->Cell(ColX, 3), QString("1"));  // nothing was typed anywhere
  }

  void menuShortcutsWinOverTheCellEditor() {
    AppFixture a;
    Series* s = a.NewSeries();
    TSpreadF* f = a.Form(1);
    f->StringGrid1()->setFocus();
    TypeInFocus("1", Qt::Key_Tab);
    TypeInFocus("2");
    QVERIFY(f->Edit().EditorShown);
    QVERIFY(qobject_cast<QLineEdit*>(FocusWidget()));

    // Ctrl+C copies the cell as the Copy command does, line end included.
    QTest::keyClick(FocusWidget(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("2\r\n"));

    // Ctrl+V pastes rows into cells, not the raw text into the editor.
    QGuiApplication::clipboard()->setText("5\t6\r\n7\t8\r\n");
    QTest::keyClick(FocusWidget(), Qt::Key_Tab);  // X of row 2
    QCOMPARE(QPoint(f->Edit().Col, f->Edit().Row), QPoint(1, 2));
    QTest::keyClick(FocusWidget(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(s->Cell(ColX, 2), QString("5"));
    QCOMPARE(s->Cell(ColY, 2), QString("6"));
    QCOMPARE(s->Cell(ColX, 3), QString("7"));
    QCOMPARE(s->Cell(ColY, 3), QString("8"));

    // Ctrl+X empties the cell and puts it on the clipboard.
    f->StringGrid1()->setFocus();
    f->StringGrid1()->setCurrentIndex(f->Model()->index(2, 1));
    QTest::keyClick(FocusWidget(), Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("8\r\n"));
    QVERIFY(s->Cell(ColY, 3).isEmpty());
    QCOMPARE(s->Cell(ColX, 3), QString("7"));
  }

  void mouseRangeSelectionAfterEditing() {
    AppFixture a;
    a.NewSeries({{1, 10}, {2, 20}, {3, 30}});
    TSpreadF* f = a.Form(1);
    SpreadGrid* grid = f->StringGrid1();
    grid->setFocus();
    TypeInFocus("5");
    CtrlShift();
    QVERIFY(!f->Edit().EditorShown);
    const QRect first = grid->visualRect(f->Model()->index(0, 0));
    const QRect last = grid->visualRect(f->Model()->index(2, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, last.center());
    QCOMPARE(ViewSelection(f), QRect(1, 1, 2, 3));
    QVERIFY(!f->Edit().EditorShown);
    QTest::keyClick(FocusWidget(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("5\t10\r\n2\t20\r\n3\t30\r\n"));
  }

  void doubleClickTogglesEditing() {
    AppFixture a;
    a.NewSeries({{1, 10}, {2, 20}});
    TSpreadF* f = a.Form(1);
    SpreadGrid* grid = f->StringGrid1();
    grid->setFocus();
    const QPoint cell = grid->visualRect(f->Model()->index(1, 1)).center();
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
    QVERIFY(f->Edit().EditorShown);
    QCOMPARE(QPoint(f->Edit().Col, f->Edit().Row), QPoint(2, 2));
    // The editor now covers the cell: a double click on it switches editing off.
    QWidget* editor = FocusWidget();
    QVERIFY(qobject_cast<QLineEdit*>(editor));
    QTest::mouseDClick(editor, Qt::LeftButton, Qt::NoModifier, editor->rect().center());
    QVERIFY(!f->Edit().EditorShown);
    QVERIFY(!f->Edit().EditingAllowed);
    QCOMPARE(f->series()->Cell(ColY, 2), QString("20"));
  }

  void graphFollowsTypingAndDelete() {
    AppFixture a;
    Series* s = a.NewSeries({{1, 1}, {2, 2}, {3, 3}, {4, 4}});
    s->FitObj.FitKind = 1;
    s->FitObj.RunFit();
    s->GraphType = 6;  // Line & Fit
    QVERIFY(s->FitShown);
    a.main.ViewGraph();
    QVERIFY(a.main.GraphF);
    ActivateSeriesWindow(a.main, 1);
    TSpreadF* f = a.Form(1);
    f->StringGrid1()->setFocus();
    QTRY_VERIFY(f->StringGrid1()->hasFocus());
    const QImage before = a.ws.GraphBitmap.copy();

    // A new Y in row 4 clears the fit; the picture on screen changes at once.
    f->StringGrid1()->setCurrentIndex(f->Model()->index(3, 1));
    TypeInFocus("40");
    QCOMPARE(s->Cell(ColY, 4), QString("40"));
    QVERIFY(!s->FitShown);
    const QImage typed = a.ws.GraphBitmap.copy();
    QVERIFY(typed != before);

    // Delete of that cell redraws again: the point at 40 is gone.
    QTest::keyClick(FocusWidget(), Qt::Key_Delete);
    QVERIFY(s->Cell(ColY, 4).isEmpty());
    QVERIFY(a.ws.GraphBitmap != typed);
  }

  void graphFollowsEditsAfterAGraphFileReplacedTheWorkspace() {
    // Opening a graph file closes the graph window and makes a new one; the old window, freed
    // later, must not take the new one's redraw with it.
    AppFixture a;
    a.NewSeries({{1, 1}, {2, 2}});
    a.main.ViewGraph();
    a.p.answers.push_back(mbYes);
    a.main.OpenFile(QStringLiteral(ZEL_BIN_DIR "/demo12.gra"), 2);
    AppFixture::Settle();
    QVERIFY(a.main.GraphF);
    QVERIFY(a.ws.RedrawHook);
    Series* s = a.ws.SpreadList.front();
    ActivateSeriesWindow(a.main, s->SeriesNumber);
    TSpreadF* f = a.main.SpreadFormOf(s);
    f->StringGrid1()->setFocus();
    f->StringGrid1()->setCurrentIndex(f->Model()->index(0, 1));
    const QImage before = a.ws.GraphBitmap.copy();
    TypeInFocus("1e6");
    QCOMPARE(s->Cell(ColY, 1), QString("1000000"));
    QVERIFY(a.ws.GraphBitmap != before);
  }

  void headingTextReadsOnDarkSeriesColours_data() {
    QTest::addColumn<int>("series");
    QTest::addColumn<QColor>("text");
    QTest::newRow("green") << 1 << QColor(Qt::black);
    QTest::newRow("purple") << 6 << QColor(Qt::white);
    QTest::newRow("dark red") << 10 << QColor(Qt::white);
    QTest::newRow("blue") << 17 << QColor(Qt::white);
  }
  void headingTextReadsOnDarkSeriesColours() {
    QFETCH(int, series);
    QFETCH(QColor, text);
    AppFixture a;
    for (int i = 0; i < series; ++i)
      a.main.NewData1Click();
    QHeaderView* header = a.Form(series)->StringGrid1()->horizontalHeader();
    const QImage img = header->grab().toImage();
    int found = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (QColor(img.pixel(x, y)) == text) ++found;
    QVERIFY2(found > 10, qPrintable(QString::number(found)));
  }
};

QTEST_MAIN(TestDataForm)
#include "tst_dataform.moc"
