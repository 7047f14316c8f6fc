// Undo and Redo as a user reaches them: the keys go to the widget that has the focus (the grid
// or its open cell editor), the Edit menu's entries follow the history, and undo brings back
// the cells, the rows, the graph and closed windows.
#include <QtTest>

#include <QClipboard>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>

#include "AppFixture.h"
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

  void redoKeys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Ctrl+Y") << int(Qt::Key_Y) << int(Qt::ControlModifier);
    QTest::newRow("Ctrl+Shift+Z") << int(Qt::Key_Z) << int(Qt::ControlModifier | Qt::ShiftModifier);
  }

  void redoKeys() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    AppFixture a;
    Series* s = a.NewSeries();
    TSpreadF* f = a.Form(1);
    f->StringGrid1()->setFocus();
    TypeInFocus("1", Qt::Key_Tab);
    TypeInFocus("2");
    QCOMPARE(s->Cell(ColY, 1), QString("2"));

    // From the open cell editor: the typed value is a step, Ctrl+Z takes it back.
    QVERIFY(qobject_cast<QLineEdit*>(FocusWidget()));
    QTest::keyClick(FocusWidget(), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(s->Cell(ColY, 1).isEmpty());
    QCOMPARE(s->Cell(ColX, 1), QString("1"));
    QTest::keyClick(FocusWidget(), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(s->Cell(ColX, 1).isEmpty());
    QCOMPARE(f->Model()->data(f->Model()->index(0, 0), Qt::DisplayRole).toString(), QString());

    QTest::keyClick(FocusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(s->Cell(ColX, 1), QString("1"));
    QTest::keyClick(FocusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(s->Cell(ColY, 1), QString("2"));
    QCOMPARE(f->Model()->data(f->Model()->index(0, 1), Qt::DisplayRole).toString(), QString("2"));
  }

  void typedDigitsStayBehindTheShownText() {
    // A value typed with more digits than the cell shows keeps them; moving onto the cell and
    // pressing Enter changes nothing; undo of a later edit brings the whole value back.
    AppFixture a;
    Series* s = a.NewSeries();
    TSpreadF* f = a.Form(1);
    f->StringGrid1()->setFocus();
    TypeInFocus("2.718281828459045", Qt::Key_Tab);
    Real typed = 0, held = 0;
    QVERIFY(CheckNumber(QStringView(u"2.718281828459045"), typed));
    QVERIFY(s->CellValue(ColX, 1, held));
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(&held), 10),
             QByteArray(reinterpret_cast<const char*>(&typed), 10));
    QCOMPARE(s->Cell(ColX, 1), QString("2.71828182846"));
    QCOMPARE(f->Model()->data(f->Model()->index(0, 0), Qt::DisplayRole).toString(),
             QString("2.71828182846"));

    // Back on the cell, the editor opens with the shown text; Enter commits nothing new.
    QTest::keyClick(FocusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    QTest::keyClick(FocusWidget(), Qt::Key_Return);
    QTest::keyClick(FocusWidget(), Qt::Key_Return);
    QVERIFY(s->CellValue(ColX, 1, held));
    QVERIFY(held == typed);
    QVERIFY(!a.ws.History()->CanRedo());

    // A new value typed over the shown text, then Ctrl+Z: the old value with all its digits,
    // not its shown text.
    QVERIFY(qobject_cast<QLineEdit*>(FocusWidget()));
    QTest::keyClick(FocusWidget(), Qt::Key_A, Qt::ControlModifier);
    TypeInFocus("5");
    QVERIFY2(s->CellValue(ColX, 1, held) && held == 5, qPrintable(s->Cell(ColX, 1)));
    QTest::keyClick(FocusWidget(), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(s->CellValue(ColX, 1, held));
    QVERIFY(held == typed);
  }

  void ctrlZWhileTypingTakesBackTheTypedValue() {
    AppFixture a;
    Series* s = a.NewSeries({{1, 10}});
    TSpreadF* f = a.Form(1);
    f->StringGrid1()->setFocus();
    f->StringGrid1()->setCurrentIndex(f->Model()->index(0, 1));
    QTest::keyClick(FocusWidget(), Qt::Key_7);
    QTest::keyClick(FocusWidget(), Qt::Key_7);
    QVERIFY(f->Edit().EditorShown);
    QTest::keyClick(FocusWidget(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(s->Cell(ColY, 1), QString("10"));
    QVERIFY(!f->Edit().EditorShown);
    QVERIFY(a.ws.History()->CanRedo());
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

  void undoOfAPasteTakesBackTheRowsItAdded() {
    AppFixture a;
    Series* s = a.NewSeries();
    TSpreadF* f = a.Form(1);
    a.main.ViewGraph();
    ActivateSeriesWindow(a.main, 1);
    f->StringGrid1()->setFocus();
    QTRY_VERIFY(f->StringGrid1()->hasFocus());
    const QImage empty = a.ws.GraphBitmap.copy();
    QString text;
    for (int i = 1; i <= 25; ++i)
      text += QStringLiteral("%1\t%2\r\n").arg(i).arg(i * i);
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(FocusWidget(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(s->MaxIndex, 25);
    QCOMPARE(f->Model()->rowCount(), 25);
    QVERIFY(a.ws.GraphBitmap != empty);

    f->StringGrid1()->setCurrentIndex(f->Model()->index(24, 0));
    QTest::keyClick(FocusWidget(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(s->MaxIndex, 10);
    QCOMPARE(f->Model()->rowCount(), 10);
    QVERIFY(f->Edit().Row <= 10);
    QCOMPARE(f->StringGrid1()->currentIndex().row(), f->Edit().Row - 1);
    QVERIFY(s->Cell(ColX, 1).isEmpty());
    QCOMPARE(a.ws.GraphBitmap, empty);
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
