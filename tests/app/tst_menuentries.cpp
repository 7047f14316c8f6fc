// Every entry of every menu, in each kind of window, reached the way a user reaches it: the
// menu opened from the bar with Alt and its letter, then the entry's letter (an entry without a
// letter of its own in its menu is triggered from the open menu instead). Each row names the
// window, the menu, the entry and what the entry must visibly do; a dialog it opens is closed
// with Esc. An entry that is missing or renamed fails its row.
#include <QtTest>

#include <QClipboard>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "AppFixture.h"
#include "app/data/SpreadModel.h"
#include "app/graph/GraphF.h"
#include "app/text/TextF.h"
#include "platform/Help.h"

using namespace zel;

namespace {

// The window in front when the menu is opened: the main window alone, or a data, graph or
// text window in it.
struct Scene : AppFixture {
  // A failed QVERIFY here returns from this constructor alone, and the caller carries on with a
  // half-built scene. That is why both tests ask QTest::currentTestFailed() right after creating
  // one.
  explicit Scene(const QString& window) {
    QVERIFY(exposed && active);
    // The points are out of order, and each y is ten times its x, so a sort either way must move
    // rows and a y that lost its x would show. Row 1 holds x = 3, the value the undo, cut and copy
    // checks expect.
    if (window == "data" || window == "graph") NewSeries({{3, 30}, {1, 10}, {2, 20}});
    if (window == "graph") {
      main.ViewGraph();
      QVERIFY(main.GraphF);
      Activate(main.GraphF);
    }
    if (window == "text") {
      main.NewText1Click();
      QCOMPARE(main.TextList.size(), 1);
      Text()->Memo1->setPlainText(QStringLiteral("abc"));
      // With everything selected, Cut and Copy take the whole text, and Paste replaces it instead
      // of adding to it.
      Text()->Memo1->selectAll();
    }
    QCoreApplication::processEvents();
  }
  void Activate(QWidget* child) {
    // The MDI area knows its sub-windows, not the forms inside them, so the one that holds `child`
    // is looked up. If none does, the active window stays as it was.
    for (QMdiSubWindow* w : main.MdiArea()->subWindowList())
      if (w->widget() == child) main.MdiArea()->setActiveSubWindow(w);
    QCoreApplication::processEvents();
  }
  TTextF* Text() const { return main.TextList.isEmpty() ? nullptr : main.TextList.front(); }
  Series* First() const { return ws.SpreadList.empty() ? nullptr : ws.SpreadList.front(); }
  // Reads rows 1 to 3, one for each point of the scene. A series must exist, since First() is used
  // without a null check.
  QStringList Column(int col) const {
    QStringList texts;
    for (int r = 1; r <= 3; ++r)
      texts << First()->Cell(col, r);
    return texts;
  }
};

// Compares the whole caption, ampersand included, and looks at one level only. A sub-menu is found
// by a second call with its parent's actions.
QMenu* FindMenu(const QList<QAction*>& actions, const QString& title) {
  for (QAction* a : actions)
    if (a->menu() && a->text() == title) return a->menu();
  return nullptr;
}

QAction* FindEntry(QMenu* menu, const QString& text) {
  for (QAction* a : menu->actions())
    if (!a->menu() && a->text() == text) return a;
  return nullptr;
}

// The letter after the "&" of a caption ("&&" is a plain ampersand), or 0.
QChar Mnemonic(const QString& text) {
  // The loop stops one character early because it reads text[i + 1], so an "&" at the very end
  // marks nothing. "Cu&t" gives 'T', and "Preferences Dialog...." gives the null character.
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      // Together with the loop's own step this passes both ampersands. Otherwise the second one in
      // "&& Y" would count as a mark and give the space after it.
      ++i;
      continue;
    }
    return text[i + 1].toUpper();
  }
  return QChar();
}

// Whether `letter` picks one entry alone in `menu`.
bool OnlyLetter(QMenu* menu, QChar letter) {
  // Sub-menus are counted too, since their letters compete with those of the entries. The null
  // test matters when a menu has exactly one entry without a letter: its null mnemonic would match
  // a null `letter` and make the count 1.
  int count = 0;
  for (QAction* a : menu->actions())
    if (!a->isSeparator() && a->isVisible() && Mnemonic(a->text()) == letter) ++count;
  return !letter.isNull() && count == 1;
}

void PressLetter(QWidget* w, QChar letter) {
  // The Qt::Key values of A to Z are the codes of the capital letters, which is why Mnemonic
  // returns upper case.
  QTest::keyClick(w, Qt::Key(letter.unicode()), Qt::NoModifier);
}

// A menu entry, the window whose bar shows it, and what choosing it must visibly do.
struct Entry {
  QString window;  // "main" (no other window), "data", "graph" or "text"
  QString menu;    // "Title" or "Title > Sub-menu"
  // The exact caption, with its ampersand, dots and double spaces, as in "&New  Data".
  QString entry;
  // Selects the preparation and the final check in entryDoesItsCommand. "dialog " is followed by
  // the class name of the dialog expected.
  QString effect;
};

// Serves both as the rows of entryDoesItsCommand and as the list that everyEntryHasARow holds the
// real menus against, so a changed caption has to be changed here as well.
QList<Entry> Entries() {
  QList<Entry> rows;
  const auto add = [&rows](const char* window, const char* menu, const char* entry,
                           const char* effect) {
    rows.push_back({window, menu, entry, effect});
  };
  // What every window's bar offers: the File menu's common entries, Preferences, Window and
  // Help.
  for (const char* w : {"main", "data", "graph", "text"}) {
    add(w, "&File", "&New  Data", "new data window");
    add(w, "&File", "New  &Text", "new text window");
    add(w, "&File", "&Open", "open chooser");
    add(w, "&File", "&Import Data...", "open chooser");
    add(w, "&File", "E&xit", "program ends");
    add(w, "&Preferences", "&Hide Tool Bar", "tool bar hidden");
    add(w, "&Preferences", "Preferences Dialog....", "dialog TPreferF");
    add(w, "&Help", "&Overview", "help shown");
    add(w, "&Help", "&Getting Started", "help shown");
    add(w, "&Help", "&Contents", "help shown");
    add(w, "&Help", "&About", "dialog TAboutF");
  }
  // The Window menu arranges the windows there are.
  for (const char* w : {"data", "graph", "text"}) {
    add(w, "&Window", "Tile &Vert.", "windows arranged");
    add(w, "&Window", "Tile &Horz.", "windows arranged");
    add(w, "&Window", "&Cascade", "windows arranged");
    add(w, "&Window", "C&lose All", "windows closed");
    add(w, "&Window", "Clear  &All", "everything closed");
  }
  add("main", "&Window", "Tile &Vert.", "no window to arrange");
  add("main", "&Window", "Tile &Horz.", "no window to arrange");
  add("main", "&Window", "&Cascade", "no window to arrange");
  // With nothing open these two still pass through the full closing check: no windows are left,
  // and the title is either kept or emptied.
  add("main", "&Window", "C&lose All", "windows closed");
  add("main", "&Window", "Clear  &All", "everything closed");

  add("data", "&File", "&Save Data", "save chooser");
  add("data", "&File", "Save &Graph", "save chooser");
  add("data", "&File", "Save &Bitmap", "save chooser");
  add("data", "&File", "&Close Data", "data window closed");
  add("data", "&File", "Print &Data", "print dialog");
  add("data", "&File", "&Print Graph", "print dialog");
  add("data", "&File", "P&rint Setup...", "print setup dialog");
  // The captions of Undo and Redo depend on the last step, so these two rows only find their
  // entries after the test has typed a value.
  add("data", "&Edit", "&Undo Typing", "typed value taken back");
  add("data", "&Edit", "&Redo Typing", "typed value again");
  add("data", "&Edit", "Cu&t", "cell cut");
  add("data", "&Edit", "&Copy", "cell copied");
  add("data", "&Edit", "&Paste", "cell pasted");
  add("data", "&Math", "&Operate on Cells", "dialog TMathF");
  add("data", "&Math", "&Fill Cells", "dialog TFillF");
  add("data", "&Math", "&X && Y Operations", "dialog TMath_XYF");
  add("data", "&Math", "Sort X &Ascending", "sorted up");
  add("data", "&Math", "Sort X &Descending", "sorted down");
  add("data", "&Regression", "&Fit", "dialog TFitF");
  add("data", "&Regression", "&Clear Fit", "fit cleared");
  add("data", "&Regression", "Fit &Error %", "fit errors shown");
  // Shares its effect with New Text, so the fit it needs is prepared by the entry's name and not
  // by its effect.
  add("data", "&Regression", "Fit &Report", "new text window");
  add("data", "&Graph", "&View", "graph shown");
  add("data", "&Graph", "&Auto Scale", "scaled to the points");
  add("data", "&Graph", "&Scale", "dialog TScaleF");
  add("data", "&Graph", "&Grid", "dialog TGridF");
  add("data", "&Graph", "&Log Scale", "dialog TLogScaleF");
  add("data", "&Graph", "Graph &Type", "dialog TGTypeF");
  add("data", "&Graph > L&egend", "&Main", "dialog TTitleTF");
  add("data", "&Graph > L&egend", "&X Axis", "dialog TTitleXF");
  add("data", "&Graph > L&egend", "&Y Axis", "dialog TTitleYF");
  add("data", "&Graph > L&egend", "&Series", "dialog TTitleSerF");

  add("graph", "&File", "&Save Graph", "save chooser");
  add("graph", "&File", "Save &Bitmap", "save chooser");
  add("graph", "&File", "&Export Graph...", "dialog TExportF");
  add("graph", "&File", "Cop&y Graph", "graph copied");
  add("graph", "&File", "&Close Graph", "graph closed");
  add("graph", "&File", "Print &Data", "print dialog");
  add("graph", "&File", "&Print Graph", "print dialog");
  add("graph", "&File", "P&rint Setup...", "print setup dialog");
  add("graph", "&Graph", "&Auto Scale", "scaled to the points");
  add("graph", "&Graph", "&Scale", "dialog TScaleF");
  add("graph", "&Graph", "&Grid", "dialog TGridF");
  add("graph", "&Graph", "&Log Scale", "dialog TLogScaleF");
  add("graph", "&Graph", "Graph &Type", "dialog TGTypeF");
  add("graph", "&Graph > L&egend", "&Main", "dialog TTitleTF");
  add("graph", "&Graph > L&egend", "&X Axis", "dialog TTitleXF");
  add("graph", "&Graph > L&egend", "&Y Axis", "dialog TTitleYF");
  add("graph", "&Graph > L&egend", "&Series", "dialog TTitleSerF");

  add("text", "&File", "&Save Text", "save chooser");
  add("text", "&File", "&Close Text", "text window closed");
  add("text", "&File", "&Print Text", "print dialog");
  add("text", "&File", "P&rint Setup...", "print setup dialog");
  add("text", "&Edit", "Cu&t", "text cut");
  add("text", "&Edit", "&Copy", "text copied");
  add("text", "&Edit", "&Paste", "text pasted");
  return rows;
}

}  // namespace

class TestMenuEntries : public QObject {
  Q_OBJECT

 private slots:
  // The help file the program ships, in place of one beside this test.
  void initTestCase() { SetHelpFile(QStringLiteral(ZEL_RESOURCES "/zel32.hlp")); }
  // Several rows expect the same clipboard text, for example "3\r\n" after both Cut and Copy. What
  // one row leaves there must not satisfy the next.
  void init() { QGuiApplication::clipboard()->clear(); }

  void entryDoesItsCommand_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("menu");  // "Title" or "Title > Sub-menu"
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("effect");

    for (const Entry& r : Entries())
      QTest::addRow("%s: %s | %s", qPrintable(r.window), qPrintable(r.menu), qPrintable(r.entry))
          << r.window << r.menu << r.entry << r.effect;
  }

  // Every entry the bars show has its row above: a new entry comes with its check.
  void everyEntryHasARow() {
    QStringList tested;
    for (const Entry& r : Entries()) {
      // The keys have the form "data: &Edit | Cu&t", the same that the walk below builds. For
      // "&Undo Typing" the bare "&Undo" is added too, because nothing has been typed in the scenes
      // walked here.
      tested << r.window + ": " + r.menu + " | " + r.entry;
      // Undo and Redo name the step they take back; with none, the verb stands alone.
      if (r.effect.startsWith("typed value"))
        tested << r.window + ": " + r.menu + " | " + r.entry.section(' ', 0, 0);
    }
    QStringList shown;
    for (const char* window : {"main", "data", "graph", "text"}) {
      Scene a(QString::fromLatin1(window));
      if (QTest::currentTestFailed()) return;
      // A std::function, since the lambda calls itself for sub-menus, extending the path to
      // "&Graph > L&egend" as the rows spell it. Checkable entries directly in the Window menu are
      // left out; checkable ones elsewhere still need a row.
      const std::function<void(QMenu*, const QString&)> walk = [&](QMenu* m, const QString& path) {
        for (QAction* act : m->actions()) {
          if (act->isSeparator()) continue;
          if (act->menu())
            walk(act->menu(), path + " > " + act->text());
          else if (!a.main.WindowMenu()->actions().contains(act) || !act->isCheckable())
            shown << QString::fromLatin1(window) + ": " + path + " | " + act->text();
        }
      };
      for (QMenu* m : a.main.BarMenus())
        walk(m, m->title());
    }
    // Only entries without a row are collected here. The opposite case, a row without an entry,
    // fails in entryDoesItsCommand when FindEntry returns null.
    QStringList missing;
    for (const QString& s : shown)
      if (!tested.contains(s)) missing << s;
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join('\n')));
    // If the walk found no menus, `missing` would be empty and the check above would pass; this
    // bound rules that out.
    QVERIFY(shown.size() > 100);
  }

  void entryDoesItsCommand() {
    QFETCH(QString, window);
    QFETCH(QString, menu);
    QFETCH(QString, entry);
    QFETCH(QString, effect);
    Scene a(window);
    if (QTest::currentTestFailed()) return;

    // What the entry acts on, and what it started from.
    if (effect.startsWith("typed value")) {
      // The typed 7 replaces the 3 in row 1. The Undo row starts from 7 and must return to 3; the
      // Redo row first undoes the typing, so it starts from 3 and must return to 7.
      TSpreadF* f = a.Form(a.First()->SeriesNumber);
      f->StringGrid1()->setFocus();
      TypeInFocus("7");
      QCOMPARE(a.First()->Cell(ColX, 1), QString("7"));
      if (effect == "typed value again") a.main.Undo1Click();
      QCOMPARE(a.First()->Cell(ColX, 1), QString(effect == "typed value again" ? "3" : "7"));
    }
    if (effect.startsWith("fit") || entry == "Fit &Report") {
      a.First()->FitObj.FitKind = 1;
      a.First()->FitObj.RunFit();
      // Without a fit on show, "fit cleared" would hold before the entry was even chosen.
      QVERIFY(a.First()->FitShown);
    }
    if (effect == "cell pasted" || effect == "text pasted")
      QGuiApplication::clipboard()->setText("9\r\n");
    // Far above the largest x, which is 3, so scaling to the points has to bring it down.
    if (effect == "scaled to the points") a.ws.XMax = 1000;
    // A marker that tells the two closing commands apart: Close All must leave it, and Clear All
    // must empty it.
    a.ws.MainTitle1 = QStringLiteral("Kept?");
    QMdiSubWindow* sub = a.main.MdiArea()->activeSubWindow();
    if (effect == "windows arranged") {
      QVERIFY(sub);
      // An arbitrary place and size, so that tiling or cascading shows up as a changed geometry.
      sub->setGeometry(QRect(37, 41, 211, 157));
    }
    const int series = int(a.ws.SpreadList.size());
    const int texts = int(a.main.TextList.size());
    // Read after RunFit above, so a later difference in this cell comes from the menu entry and
    // not from the fit itself.
    const QString fitBefore = a.First() ? a.First()->Cell(ColYFit, 1) : QString();
    const bool toolBar = a.main.ToolBarShown();
    if (effect == "program ends") a.p.answers.assign(4, mbYes);
    // Yes is ready for up to four questions about closing. Whether they are all used is not
    // checked.
    if (effect.endsWith("closed")) a.p.answers.assign(4, mbYes);

    // The menu in the bar, and the entry in it.
    const QStringList path = menu.split(" > ");
    QMenu* top = FindMenu(a.main.menuBar()->actions(), path[0]);
    QVERIFY2(top, qPrintable("no menu " + path[0]));
    QMenu* in = top;
    if (path.size() > 1) {
      in = FindMenu(top->actions(), path[1]);
      QVERIFY2(in, qPrintable("no sub-menu " + path[1]));
    }
    // Looked up only after the preparation, because captions and the enabled state can depend on
    // it.
    QAction* act = FindEntry(in, entry);
    QVERIFY2(act, qPrintable("no entry " + entry));
    QVERIFY(act->isVisible());
    QVERIFY(act->isEnabled());

    // A dialog the entry opens is closed with Esc as soon as it is up; a dialog that keeps its
    // window on Esc (it has no Cancel) is closed with its default button.
    QStringList dialogs;
    // The dialog that has already been sent Esc. If it is still up at the next tick, it goes on to
    // the default button and is not listed twice.
    QWidget* escaped = nullptr;
    // A modal dialog started by the key press runs its own event loop and holds this function
    // until it closes. The timer goes on firing inside that loop, so it can close the dialog from
    // there.
    QTimer closer;
    closer.setInterval(10);
    connect(&closer, &QTimer::timeout, [&dialogs, &escaped] {
      QWidget* m = QApplication::activeModalWidget();
      if (!m) return;
      if (m != escaped) {
        dialogs << QString::fromLatin1(m->metaObject()->className());
        escaped = m;
        QTest::keyClick(m, Qt::Key_Escape);
        return;
      }
      // The first usable default button ends the tick; with none, the dialog is rejected directly
      // so that the test cannot hang.
      for (QPushButton* b : m->findChildren<QPushButton*>())
        if (b->isDefault() && b->isVisible() && b->isEnabled()) return b->click();
      if (auto* d = qobject_cast<QDialog*>(m)) d->reject();
    });
    closer.start();

    // Alt and the menu's letter opens it from the bar.
    a.main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&a.main));
    QTest::keyClick(&a.main, Qt::Key(Mnemonic(top->title()).unicode()), Qt::AltModifier);
    // Waits until this very menu is the open popup, so the next letter cannot go to the wrong one.
    QTRY_COMPARE(QApplication::activePopupWidget(), static_cast<QWidget*>(top));
    if (in != top) {
      PressLetter(top, Mnemonic(in->title()));
      QTRY_COMPARE(QApplication::activePopupWidget(), static_cast<QWidget*>(in));
    }
    const QChar letter = Mnemonic(entry);
    // When several entries share a letter, pressing it only moves the highlight, so such an entry
    // is made active and confirmed with Return.
    if (OnlyLetter(in, letter)) {
      PressLetter(in, letter);
    } else {
      // No letter of its own: chosen in the open menu.
      in->setActiveAction(act);
      QTest::keyClick(in, Qt::Key_Return);
    }
    QTRY_VERIFY(!QApplication::activePopupWidget());
    // The closer is still running here, so a dialog that comes up late is closed and recorded as
    // well.
    AppFixture::Settle();
    closer.stop();

    if (effect.startsWith("dialog ")) {
      // mid(7) drops "dialog ", so "dialog TMathF" becomes "zel::TMathF", the name with its
      // namespace that className() reports. Comparing whole lists also fails if a second dialog
      // appeared.
      QCOMPARE(dialogs, QStringList{"zel::" + effect.mid(7)});
      return;
    }
    if (effect == "print dialog" || effect == "print setup dialog") {
      // The system's own dialogs, before anything is printed.
      QCOMPARE(dialogs,
               QStringList{effect == "print dialog" ? "QPrintDialog" : "QPageSetupDialog"});
      QVERIFY(a.p.log.isEmpty());
      return;
    }
    // No other effect may bring up a dialog. The file choosers go through the scripted prompter,
    // which notes them in its log as "open" or "save".
    QVERIFY2(dialogs.isEmpty(), qPrintable(dialogs.join(", ")));
    if (effect == "new data window") {
      QCOMPARE(int(a.ws.SpreadList.size()), series + 1);
    } else if (effect == "new text window") {
      QCOMPARE(int(a.main.TextList.size()), texts + 1);
    } else if (effect == "open chooser") {
      QCOMPARE(a.p.log, QStringList{"open"});
    } else if (effect == "save chooser") {
      QCOMPARE(a.p.log, QStringList{"save"});
    } else if (effect == "program ends") {
      QTRY_VERIFY(!a.main.isVisible());
    } else if (effect == "tool bar hidden") {
      // The bar must have been showing at the start, or the next check would prove nothing.
      QVERIFY(toolBar);
      QVERIFY(!a.main.ToolBarShown());
    } else if (effect == "help shown") {
      QVERIFY(ActiveHelpViewer());
      QVERIFY(ActiveHelpViewer()->isVisible());
      // The viewer is reached through a global function and not through the scene, so it is hidden
      // here; otherwise the next help row could pass on this one's window.
      ActiveHelpViewer()->hide();
    } else if (effect == "windows arranged") {
      QVERIFY(sub->geometry() != QRect(37, 41, 211, 157));
    } else if (effect == "no window to arrange") {
      QVERIFY(a.main.MdiArea()->subWindowList().isEmpty());
      QVERIFY(a.p.log.isEmpty());
    } else if (effect == "windows closed" || effect == "everything closed") {
      QVERIFY(a.ws.SpreadList.empty());
      QVERIFY(!a.main.GraphF);
      QVERIFY(a.main.TextList.isEmpty());
      QVERIFY(a.main.MdiArea()->subWindowList().isEmpty());
      // Clear All also starts the graph afresh; Close All keeps its settings.
      QCOMPARE(a.ws.MainTitle1, QString(effect == "windows closed" ? "Kept?" : ""));
    } else if (effect == "data window closed") {
      QCOMPARE(int(a.ws.SpreadList.size()), series - 1);
    } else if (effect == "text window closed") {
      QCOMPARE(int(a.main.TextList.size()), texts - 1);
    } else if (effect == "graph closed") {
      QVERIFY(!a.main.GraphF);
    } else if (effect == "graph shown") {
      QVERIFY(a.main.GraphF);
      QVERIFY(a.main.GraphF->isVisible());
    } else if (effect == "typed value taken back") {
      QCOMPARE(a.First()->Cell(ColX, 1), QString("3"));
    } else if (effect == "typed value again") {
      QCOMPARE(a.First()->Cell(ColX, 1), QString("7"));
    } else if (effect == "cell cut") {
      // The test selects no cell, so the cell rows rely on a new data window starting at row 1 of
      // the X column. A copied cell ends with a line break.
      QCOMPARE(QGuiApplication::clipboard()->text(), QString("3\r\n"));
      QVERIFY(a.First()->Cell(ColX, 1).isEmpty());
    } else if (effect == "cell copied") {
      QCOMPARE(QGuiApplication::clipboard()->text(), QString("3\r\n"));
      QCOMPARE(a.First()->Cell(ColX, 1), QString("3"));
    } else if (effect == "cell pasted") {
      QCOMPARE(a.First()->Cell(ColX, 1), QString("9"));
    } else if (effect == "sorted up") {
      QCOMPARE(a.Column(ColX), (QStringList{"1", "2", "3"}));
      // Checking y as well shows that whole points moved: 10, 20, 30 must follow 1, 2, 3.
      QCOMPARE(a.Column(ColY), (QStringList{"10", "20", "30"}));
    } else if (effect == "sorted down") {
      QCOMPARE(a.Column(ColX), (QStringList{"3", "2", "1"}));
      QCOMPARE(a.Column(ColY), (QStringList{"30", "20", "10"}));
    } else if (effect == "fit cleared") {
      QVERIFY(!a.First()->FitShown);
    } else if (effect == "fit errors shown") {
      QVERIFY(a.First()->Cell(ColYFit, 1) != fitBefore);
    } else if (effect == "scaled to the points") {
      QVERIFY(a.ws.XMax < 1000);
      QVERIFY(a.ws.XMax >= 3);
    } else if (effect == "graph copied") {
      QVERIFY(!QGuiApplication::clipboard()->image().isNull());
    } else if (effect == "text cut") {
      QCOMPARE(QGuiApplication::clipboard()->text(), QString("abc"));
      QCOMPARE(a.Text()->Memo1->toPlainText(), QString());
    } else if (effect == "text copied") {
      QCOMPARE(QGuiApplication::clipboard()->text(), QString("abc"));
      QCOMPARE(a.Text()->Memo1->toPlainText(), QString("abc"));
    } else if (effect == "text pasted") {
      // The selected "abc" is gone, and the "\r\n" from the clipboard reads back as a single "\n".
      QCOMPARE(a.Text()->Memo1->toPlainText(), QString("9\n"));
    } else {
      // An effect that no branch knows, such as a misspelt one in Entries(), fails its row instead
      // of passing unchecked.
      QFAIL(qPrintable("no check for " + effect));
    }
  }
};

QTEST_MAIN(TestMenuEntries)
#include "tst_menuentries.moc"
