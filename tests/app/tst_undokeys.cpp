// Undo and Redo as a user reaches them: the keys go to the widget that has the focus (the grid
// or its open cell editor), the Edit menu's entries follow the history, and undo brings back
// the cells, the rows, the graph and closed windows.
#include <QtTest>

#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>

#include "AppFixture.h"
#include "EngineFixture.h"
#include "app/data/SpreadModel.h"
#include "app/graph/GraphF.h"
#include "engine/data/UndoHistory.h"

using namespace zel;

namespace {

QAction* EditEntry(TSpreadF* f, const char* name) {
  for (QMenu* m : f->findChildren<QMenu*>())
    if (m->title() == QStringLiteral("&Edit"))
      for (QAction* a : m->actions())
        if (a->objectName() == QLatin1String(name)) return a;
  return nullptr;
}

}  // namespace

class TestUndoKeys : public QObject {
  Q_OBJECT

 private slots:
  void init() { QGuiApplication::clipboard()->clear(); }

  // Undo and Redo by key as rows: each row starts from cells and a current cell (the clipboard
  // holding a text, the graph window open when asked), sends its keys one by one to whichever
  // widget has the focus at that moment, and names the rows, the values kept whole, the editor's
  // state, the Edit menu's Undo and Redo entries (empty when disabled) and whether the graph
  // changed. Rows that go on from another repeat its keys and add some.
  void undoKeys_data() {
    QTest::addColumn<QString>("cells");
    QTest::addColumn<QPoint>("start");  // column, row
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<bool>("graph");
    QTest::addColumn<QTestEventList>("keys");
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("held");  // "column,row=text": the cell's value is the text's
    QTest::addColumn<bool>("editor");
    QTest::addColumn<QString>("undo");
    QTest::addColumn<QString>("redo");
    QTest::addColumn<bool>("graphChanged");
    QTest::addColumn<QPoint>("cell");  // the current cell at the end

    const QString none;
    const QString typing = "&Undo Typing", redoTyping = "&Redo Typing";

    // Typed values taken back from the open cell editor and brought back by either Redo key.
    const struct {
      const char* name;
      Qt::Key key;
      Qt::KeyboardModifiers modifiers;
    } redoKeys[] = {{"Ctrl+Y", Qt::Key_Y, Qt::ControlModifier},
                    {"Ctrl+Shift+Z", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier}};
    for (const auto& r : redoKeys) {
      QTestEventList keys;
      AddTyped(keys, "1", Qt::Key_Tab);
      AddTyped(keys, "2", Qt::Key_Return);
      QTest::addRow("%s: two values typed, the editor open", r.name)
          << none << QPoint(1, 1) << none << false << keys << 10 << "1:1|2" << none << true
          << typing << none << false << QPoint(2, 1);
      keys.addKeyClick(Qt::Key_Z, Qt::ControlModifier);
      QTest::addRow("%s: Ctrl+Z in the editor takes back the last value", r.name)
          << none << QPoint(1, 1) << none << false << keys << 10 << "1:1|" << none << false
          << typing << redoTyping << false << QPoint(2, 1);
      keys.addKeyClick(Qt::Key_Z, Qt::ControlModifier);
      QTest::addRow("%s: Ctrl+Z again takes back the first", r.name)
          << none << QPoint(1, 1) << none << false << keys << 10 << "" << none << false << none
          << redoTyping << false << QPoint(2, 1);
      keys.addKeyClick(r.key, r.modifiers);
      QTest::addRow("%s brings back the first value", r.name)
          << none << QPoint(1, 1) << none << false << keys << 10 << "1:1|" << none << false
          << typing << redoTyping << false << QPoint(2, 1);
      keys.addKeyClick(r.key, r.modifiers);
      QTest::addRow("%s again brings back the second", r.name)
          << none << QPoint(1, 1) << none << false << keys << 10 << "1:1|2" << none << false
          << typing << none << false << QPoint(2, 1);
    }

    // A value typed with more digits than the cell shows keeps them; moving onto the cell and
    // pressing Enter changes nothing; undo of a later edit brings the whole value back.
    const QString e = "2.718281828459045", shown = "1:2.71828182846|";
    QTestEventList keys;
    AddTyped(keys, e, Qt::Key_Tab);
    QTest::newRow("typed digits are kept behind the shown text")
        << none << QPoint(1, 1) << none << false << keys << 10 << shown << "1,1=" + e << true
        << typing << none << false << QPoint(2, 1);
    keys.addKeyClick(Qt::Key_Tab, Qt::ShiftModifier);
    keys.addKeyClick(Qt::Key_Return);
    keys.addKeyClick(Qt::Key_Return);
    QTest::newRow("back on the cell, Enter twice commits nothing new")
        << none << QPoint(1, 1) << none << false << keys << 10 << shown << "1,1=" + e << true
        << typing << none << false << QPoint(1, 1);
    keys.addKeyClick(Qt::Key_A, Qt::ControlModifier);
    AddTyped(keys, "5", Qt::Key_Return);
    QTest::newRow("a new value typed over the shown text")
        << none << QPoint(1, 1) << none << false << keys << 10 << "1:5|"
        << "1,1=5" << true << typing << none << false << QPoint(1, 1);
    keys.addKeyClick(Qt::Key_Z, Qt::ControlModifier);
    QTest::newRow("Ctrl+Z brings back the old value with all its digits")
        << none << QPoint(1, 1) << none << false << keys << 10 << shown << "1,1=" + e << false
        << typing << redoTyping << false << QPoint(1, 1);

    // Ctrl+Z while a value is being typed takes that value back and closes the editor.
    keys.clear();
    keys.addKeyClick(Qt::Key_7);
    keys.addKeyClick(Qt::Key_7);
    QTest::newRow("typing opens the editor and writes through")
        << "1:1|10" << QPoint(2, 1) << none << false << keys << 10 << "1:1|77" << none << true
        << "&Undo" << none << false << QPoint(2, 1);
    keys.addKeyClick(Qt::Key_Z, Qt::ControlModifier);
    QTest::newRow("Ctrl+Z while typing takes back the typed value")
        << "1:1|10" << QPoint(2, 1) << none << false << keys << 10 << "1:1|10" << none << false
        << none << redoTyping << false << QPoint(2, 1);

    // Undo of a paste takes back the rows it added, and the graph is drawn as before.
    QString pasted, pastedRows;
    for (int i = 1; i <= 25; ++i) {
      pasted += QStringLiteral("%1\t%2\r\n").arg(i).arg(i * i);
      pastedRows += QStringLiteral("%1%2:%2|%3").arg(i == 1 ? "" : " ").arg(i).arg(i * i);
    }
    keys.clear();
    keys.addKeyClick(Qt::Key_V, Qt::ControlModifier);
    QTest::newRow("Ctrl+V pastes rows past the end")
        << none << QPoint(1, 1) << pasted << true << keys << 25 << pastedRows << none << false
        << "&Undo Paste" << none << true << QPoint(1, 1);
    keys.addKeyClick(Qt::Key_End, Qt::ControlModifier);
    QTest::newRow("Ctrl+End goes to the last pasted row")
        << none << QPoint(1, 1) << pasted << true << keys << 25 << pastedRows << none << false
        << "&Undo Paste" << none << true << QPoint(1, 25);
    keys.addKeyClick(Qt::Key_Z, Qt::ControlModifier);
    QTest::newRow("Ctrl+Z on the last pasted row takes the rows back")
        << none << QPoint(1, 1) << pasted << true << keys << 10 << "" << none << false << none
        << "&Redo Paste" << false << QPoint(1, 10);
  }

  void undoKeys() {
    QFETCH(QString, cells);
    QFETCH(QPoint, start);
    QFETCH(QString, clipboard);
    QFETCH(bool, graph);
    QFETCH(QTestEventList, keys);
    QFETCH(int, rowCount);
    QFETCH(QString, rows);
    QFETCH(QString, held);
    QFETCH(bool, editor);
    QFETCH(QString, undo);
    QFETCH(QString, redo);
    QFETCH(bool, graphChanged);
    QFETCH(QPoint, cell);
    if (!clipboard.isEmpty()) QGuiApplication::clipboard()->setText(clipboard);

    AppFixture a;
    Series* s = a.NewSeries();
    Fill(*s, cells);
    TSpreadF* f = a.Form(s->SeriesNumber);
    if (graph) {
      a.main.ViewGraph();
      ActivateSeriesWindow(a.main, s->SeriesNumber);
    }
    SpreadGrid* grid = f->StringGrid1();
    grid->setFocus();
    QTRY_VERIFY(grid->hasFocus());
    grid->setCurrentIndex(f->Model()->index(start.y() - 1, start.x() - 1));
    const QImage before = a.ws.GraphBitmap.copy();

    SendToFocus(keys);

    QCOMPARE(s->MaxIndex, rowCount);
    QCOMPARE(f->Model()->rowCount(), rowCount);
    QCOMPARE(Rows(*s), rows);
    for (const QString& item : held.split(' ', Qt::SkipEmptyParts)) {
      const QStringList place = item.section('=', 0, 0).split(',');
      Real want = 0, got = 0;
      QVERIFY(CheckNumber(QStringView(item.section('=', 1)), want));
      QVERIFY(s->CellValue(place[0].toInt(), place[1].toInt(), got));
      QVERIFY2(SameBits(got, want), qPrintable(item + " holds " + Txt(got)));
    }
    QCOMPARE(f->Edit().EditorShown, editor);
    QCOMPARE(qobject_cast<QLineEdit*>(FocusWidget()) != nullptr, editor);
    if (!editor) QCOMPARE(FocusWidget(), grid);
    // The current cell is one the grid has, shown as current and in view.
    QCOMPARE(QPoint(f->Edit().Col, f->Edit().Row), cell);
    QVERIFY(cell.y() <= rowCount);
    QCOMPARE(grid->currentIndex(), f->Model()->index(cell.y() - 1, cell.x() - 1));
    QVERIFY(grid->viewport()->rect().contains(grid->visualRect(grid->currentIndex())));
    QAction* undoEntry = EditEntry(f, "Undo1");
    QAction* redoEntry = EditEntry(f, "Redo1");
    QVERIFY(undoEntry && redoEntry);
    QCOMPARE(undoEntry->isEnabled() ? undoEntry->text() : QString(), undo);
    QCOMPARE(redoEntry->isEnabled() ? redoEntry->text() : QString(), redo);
    // The history holds the steps the entries name; while a value is being typed, Undo is
    // offered for it (unnamed) before the history holds it.
    QCOMPARE(a.ws.History()->CanUndo(), undo.startsWith(QLatin1String("&Undo ")));
    QCOMPARE(a.ws.History()->CanRedo(), redo.startsWith(QLatin1String("&Redo ")));
    if (graph) QCOMPARE(a.ws.GraphBitmap != before, graphChanged);
    QCOMPARE(a.p.beeps, 0);
    // The grid shows what the cells hold.
    for (int r = 1; r <= 8; ++r)
      for (int c = ColX; c <= ColY; ++c)
        QCOMPARE(f->Model()->data(f->Model()->index(r - 1, c - 1), Qt::DisplayRole).toString(),
                 s->Cell(c, r));
  }

  void editMenuEntriesFollowTheHistory() {
    AppFixture a;
    a.NewSeries({{1, 10}, {3, 30}, {2, 20}});
    TSpreadF* f = a.Form(1);
    QAction* undo = EditEntry(f, "Undo1");
    QAction* redo = EditEntry(f, "Redo1");
    QVERIFY(undo && redo);
    QCOMPARE(undo->text(), QString("&Undo"));
    QVERIFY(!undo->isEnabled());
    QVERIFY(!redo->isEnabled());
    // The entries stand first in the Edit menu, Cut, Copy and Paste after them.
    auto* edit = qobject_cast<QMenu*>(undo->parent());
    QVERIFY(edit);
    QCOMPARE(edit->actions().at(0), undo);
    QCOMPARE(edit->actions().at(1), redo);
    QCOMPARE(edit->actions().at(3)->text(), QString("Cu&t"));

    f->SortXAccending1Click();
    QCOMPARE(undo->text(), QString("&Undo Sort"));
    QVERIFY(undo->isEnabled());
    undo->trigger();
    QCOMPARE(f->series()->Cell(ColX, 2), QString("3"));
    QCOMPARE(redo->text(), QString("&Redo Sort"));
    QVERIFY(redo->isEnabled());
    QVERIFY(!undo->isEnabled());
  }

  void closedWindowComesBackByKeyFromTheMainWindow() {
    AppFixture a;
    Series* s = a.NewSeries({{1, 10}, {2, 20}});
    s->SeriesTitle = "kept";
    TSpreadF* f = a.Form(1);
    a.p.answers.push_back(mbYes);
    f->Close1Click();
    AppFixture::Settle();
    QVERIFY(a.ws.SpreadList.empty());
    QCOMPARE(a.p.log.last(), QString("Possible data loss. Continue?"));

    // No data window is left, so no Edit menu: the main window takes the key.
    a.main.activateWindow();
    a.main.setFocus();
    QTest::keyClick(&a.main, Qt::Key_Z, Qt::ControlModifier);
    AppFixture::Settle();
    QCOMPARE(a.ws.SpreadList.size(), size_t(1));
    Series* back = a.ws.SpreadList.front();
    QCOMPARE(back->SeriesNumber, 1);
    QCOMPARE(back->Cell(ColY, 2), QString("20"));
    QCOMPARE(back->SeriesTitle, QString("kept"));
    TSpreadF* reopened = a.main.SpreadFormOf(back);
    QVERIFY(reopened);
    QCOMPARE(reopened->windowTitle(), QString("Series Number: 1"));

    // Redo closes it again without asking.
    const int questions = int(a.p.messages.size());
    a.main.Redo1Click();
    AppFixture::Settle();
    QVERIFY(a.ws.SpreadList.empty());
    QCOMPARE(int(a.p.messages.size()), questions);
  }

  void undoOfDuplicateClosesTheCopy() {
    AppFixture a;
    a.NewSeries({{1, 10}});
    TSpreadF* f = a.Form(1);
    f->DuplicateData1Click();
    QCOMPARE(a.ws.SpreadList.size(), size_t(2));
    a.main.Undo1Click();
    AppFixture::Settle();
    QCOMPARE(a.ws.SpreadList.size(), size_t(1));
    QVERIFY(!a.Form(2));
  }

  void clearAllAndGraphFilesStartAFreshHistory() {
    AppFixture a;
    a.NewSeries({{1, 10}});
    a.Form(1)->SortXDeccending1Click();
    a.Form(1)->clearFit1Click();
    a.Form(1)->DuplicateData1Click();
    QVERIFY(a.ws.History()->CanUndo());
    a.p.answers.push_back(mbYes);
    a.main.WindowClearAll1Click();
    AppFixture::Settle();
    QVERIFY(!a.ws.History()->CanUndo());

    const QString file = QDir(QDir::tempPath()).filePath("undo_fresh.gra");
    a.NewSeries({{1, 10}});
    a.Form(1)->DuplicateData1Click();
    a.p.files.push_back({true, file});
    a.main.SaveGraph();
    QVERIFY(a.ws.History()->CanUndo());
    a.main.OpenGraphFile(file);
    AppFixture::Settle();
    QVERIFY(!a.ws.History()->CanUndo());
    QFile::remove(file);
  }
};

QTEST_MAIN(TestUndoKeys)
#include "tst_undokeys.moc"
