// What the main window keeps between runs (its place, the tool bar, the recent files, the file
// choosers' folders) in the user's settings file, the recent files of the File menus, and the
// File menus' keys. Every test points XDG_CONFIG_HOME at a folder of its own, so the user's own
// settings are never read or written.
#include <QtTest>

#include <QMenuBar>
#include <QScreen>
#include <QTemporaryDir>

#include "AppFixture.h"
#include "app/core/UserSettings.h"
#include "app/graph/GraphF.h"
#include "engine/files/DataFile.h"
#include "engine/files/FileReplace.h"
#include "engine/files/GraphFile.h"

using namespace zel;

namespace {

// XDG_CONFIG_HOME points into a fresh folder while this lives.
struct TempConfig {
  // Declared first, so the folder exists before the constructor body takes its path and is deleted
  // only after the destructor body has put the variable back.
  QTemporaryDir dir;
  QByteArray old;
  // Kept apart from old because qgetenv returns an empty array both for an unset variable and for
  // one set to nothing; the destructor needs to know which it was.
  bool had;
  TempConfig()
      : old(qgetenv("XDG_CONFIG_HOME")), had(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")) {
    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
  }
  ~TempConfig() {
    if (had)
      qputenv("XDG_CONFIG_HOME", old);
    else
      qunsetenv("XDG_CONFIG_HOME");
  }
};

// A main window as the program makes it, over its own workspace.
struct Program {
  // The order matters: ws is built on p and main on ws, and destruction runs backwards, so the
  // window goes before the workspace and prompter it uses.
  ScriptedPrompter p;
  Workspace ws{p};
  TMDIMainF main{ws, {}};
  explicit Program(const QString& settings) {
    main.RememberUserSettings(settings);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
  }
};

// Walks depth first: an entry that opens a submenu is listed itself, directly before the entries
// of that submenu.
QList<QAction*> AllActions(QMenu* menu) {
  QList<QAction*> out;
  for (QAction* a : menu->actions()) {
    out << a;
    if (a->menu()) out << AllActions(a->menu());
  }
  return out;
}

// The actions of the bar's menus that a key triggers.
QList<QAction*> ActionsOfKey(TMDIMainF& main, const QKeySequence& key) {
  // Collects every match instead of stopping at the first, so that fileMenuKeys can tell one owner
  // of a key from two. It asks shortcuts(), since an entry may carry several keys, as Open is
  // expected to answer to both Ctrl+O and F3.
  QList<QAction*> found;
  for (QMenu* m : main.BarMenus())
    for (QAction* a : AllActions(m))
      if (a->shortcuts().contains(key)) found << a;
  return found;
}

// Finds the entries by object name, as their captions change with the files. Hidden ones are
// skipped, so an empty result means that no recent file is on show.
QStringList RecentCaptions(QMenu* file) {
  QStringList out;
  for (QAction* a : file->actions())
    if (a->objectName().startsWith("Recent") && a->isVisible()) out << a->text();
  return out;
}

// Counts n from 1, as the captions do: 3 finds the object "Recent3", whose caption starts with "&3
// ". Visibility is not checked, and the result is null when no entry has that name.
QAction* RecentEntry(QMenu* file, int n) {
  for (QAction* a : file->actions())
    if (a->objectName() == QStringLiteral("Recent%1").arg(n)) return a;
  return nullptr;
}

}  // namespace

class TestMainSettings : public QObject {
  Q_OBJECT

 private slots:
  void settingsFileLivesInTheUsersConfigFolder() {
    TempConfig config;
    const QString path = UserSettingsPath();
    // The added slash keeps a sibling folder whose name merely begins with the same letters from
    // passing.
    QVERIFY(path.startsWith(config.dir.path() + "/"));
    QVERIFY(!path.startsWith(QCoreApplication::applicationDirPath() + "/"));
    for (const char* ext : {".cfg", ".gra", ".prn"})
      QVERIFY(!path.endsWith(QLatin1String(ext)));
  }

  void firstStartIsAsAlways() {
    TempConfig config;
    const QString path = UserSettingsPath();
    {
      // The inner block destroys the window before the settings file is looked for, so a file
      // written as late as the window's end still counts.
      Program run(path);
      // The height depends on the menu bar's font and style: a bar 22 pixels high, for instance,
      // gives 596 by 421.
      QCOMPARE(run.main.size(), QSize(596, 399 + run.main.menuBar()->sizeHint().height()));
      const QPoint centre = run.main.screen()->availableGeometry().center();
      // Halving odd sizes can shift the centre by a pixel each way, which adds up to a Manhattan
      // length of 2.
      QVERIFY((run.main.frameGeometry().center() - centre).manhattanLength() <= 2);
      QVERIFY(run.main.ToolBarShown());
      QVERIFY(RecentCaptions(run.main.BarMenus().first()).isEmpty());
    }
    QVERIFY(QFileInfo::exists(path));
  }

  void restartRestoresTheWindow_data() {
    QTest::addColumn<bool>("maximised");
    QTest::addColumn<bool>("toolBar");
    QTest::newRow("moved and resized") << false << true;
    QTest::newRow("tool bar hidden") << false << false;
    QTest::newRow("maximised") << true << true;
  }

  void restartRestoresTheWindow() {
    QFETCH(bool, maximised);
    QFETCH(bool, toolBar);
    TempConfig config;
    const QString path = UserSettingsPath();
    // This file is never created, yet the restarted window must list it: a missing file leaves the
    // list only when it is chosen.
    const QString data = config.dir.filePath("kept.prn");
    QRect normal;
    {
      Program run(path);
      run.main.setGeometry(QRect(40, 50, 700, 520));
      QTRY_COMPARE(run.main.geometry(), QRect(40, 50, 700, 520));
      // Taken before maximising, because this is the place that showNormal() must return to after
      // the restart.
      normal = run.main.geometry();
      if (maximised) {
        run.main.showMaximized();
        QTRY_VERIFY(run.main.isMaximized());
      }
      // The click toggles, and a first start shows the tool bar, so a single click hides it.
      if (!toolBar) run.main.ToolBar1Click();
      run.main.NoteRecentFile(data, RecentKind::Data);
    }
    Program again(path);
    QCOMPARE(again.main.ToolBarShown(), toolBar);
    // The caption names what the next click will do, so a shown bar reads "Hide" and a hidden one
    // "Show".
    QCOMPARE(again.main.ToolBarCaption(),
             toolBar ? QString("&Hide Tool Bar") : QString("&Show Tool Bar"));
    if (maximised) {
      QTRY_VERIFY(again.main.isMaximized());
      again.main.showNormal();
    }
    QTRY_COMPARE(again.main.geometry(), normal);
    QCOMPARE(RecentCaptions(again.main.BarMenus().first()), QStringList{"&1 " + data});
  }

  void damagedSettingsStartAsTheFirstTime() {
    TempConfig config;
    const QString path = UserSettingsPath();
    // QFile creates a missing file but not a missing folder, and in a fresh config folder nothing
    // has made this one yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[MainWindow]\nGeometry=@ByteArray(garbage)\nToolBar=maybe\nRecentFiles=nothing\n");
    // Closing writes out the buffered text, which has to be on disk before the window below reads
    // its settings.
    f.close();
    Program run(path);
    QCOMPARE(run.main.size(), QSize(596, 399 + run.main.menuBar()->sizeHint().height()));
    QVERIFY(RecentCaptions(run.main.BarMenus().first()).isEmpty());
  }

  void dialogFoldersAreRemembered() {
    TempConfig config;
    const DialogFolders folders(UserSettingsPath());
    FileDialogRequest open;
    open.Title = "Open";
    open.Filter = "Data File|*.prn|Graph File|*.gra";
    open.MustExist = true;  // as Open asks: the file chosen is there to be read
    FileDialogRequest save;
    // MustExist keeps its default here, unlike in the Open request; the two requests must also
    // keep their folders apart, a for open and b for save.
    save.Filter = "Graph File|*.gra";
    QVERIFY(folders.Folder(open).isEmpty());
    QDir(config.dir.path()).mkpath("a/b");
    const QString a = config.dir.filePath("a"), b = config.dir.filePath("a/b");
    folders.Remember(open, a + "/x.prn");
    folders.Remember(save, b + "/y.gra");
    // A save dialog's folder is kept once a save into it has worked.
    QVERIFY(ReplaceFile(b + "/y.gra", "saved"));
    // Newly made objects are asked, which shows that the folders come back through the settings
    // path and not from members of the object that remembered them.
    QCOMPARE(DialogFolders(UserSettingsPath()).Folder(open), a);
    QCOMPARE(DialogFolders(UserSettingsPath()).Folder(save), b);
    // A folder that is gone is not offered.
    QDir(b).removeRecursively();
    QVERIFY(folders.Folder(save).isEmpty());
  }

  void recentFilesInEveryFileMenu() {
    TempConfig config;
    AppFixture a;
    QTemporaryDir dir;
    const QString prn = dir.filePath("one.prn"), gra = dir.filePath("two.gra"),
                  txt = dir.filePath("three.txt");
    {
      Series* s = a.NewSeries({{1, 2}, {3, 4}});
      QVERIFY(WriteDataFile(*s, prn));
      QVERIFY(WriteGraph(a.ws, gra));
      // The destructor of t closes the file at the end of this block, so the text is on disk
      // before OpenFile reads it.
      QFile t(txt);
      QVERIFY(t.open(QIODevice::WriteOnly));
      t.write("notes\n");
    }
    a.main.CloseAll(true);
    AppFixture::Settle();
    a.main.OpenFile(prn, 1);
    a.main.OpenFile(txt, 3);
    a.main.OpenGraphFile(gra);
    AppFixture::Settle();
    // Newest first: the files were opened in the order prn, txt, gra, so gra is entry 1 and prn
    // entry 3.
    const QStringList expected{"&1 " + gra, "&2 " + txt, "&3 " + prn};
    // The File menu in the bar is the active child's; each child's and the main window's list the
    // same files.
    QCOMPARE(RecentCaptions(a.main.BarMenus().first()), expected);
    for (Series* s : a.ws.SpreadList) {
      for (QMenu* m : a.main.SpreadFormOf(s)->findChildren<QMenu*>())
        if (m->title() == "&File") QCOMPARE(RecentCaptions(m), expected);
    }
    QVERIFY(a.main.GraphF);

    // Choosing the data file opens it as Open does: new series beside the open ones.
    const size_t before = a.ws.SpreadList.size();
    QMenu* file = a.main.BarMenus().first();
    RecentEntry(file, 3)->trigger();
    AppFixture::Settle();
    QCOMPARE(a.ws.SpreadList.size(), before + 1);
    // A file opened again moves to the front instead of being listed twice. The order is now prn,
    // gra, txt, which is why the graph file is entry 2 below.
    QCOMPARE(RecentCaptions(a.main.BarMenus().first()).first(), "&1 " + prn);

    // The graph file asks first, as Open does.
    a.p.answers.push_back(mbAbort);
    RecentEntry(a.main.BarMenus().first(), 2)->trigger();
    QCOMPARE(a.p.log.last(), QString("Possible data loss. Continue?"));
    QCOMPARE(a.ws.SpreadList.size(), before + 1);

    // A file that is gone is taken off the list with a message.
    QVERIFY(QFile::remove(txt));
    const QStringList now = RecentCaptions(a.main.BarMenus().first());
    // Captions are indexed from 0 and entries from 1: txt at index 2 gives entry 3. If the caption
    // is not found, -1 becomes 0 and the next check stops the test before RecentEntry could return
    // null.
    const int at = int(now.indexOf("&3 " + txt)) + 1;
    QVERIFY(at > 0);
    RecentEntry(a.main.BarMenus().first(), at)->trigger();
    QVERIFY(a.p.log.last().contains(txt));
    QVERIFY(a.p.log.last().contains("no longer exists"));
    QCOMPARE(RecentCaptions(a.main.BarMenus().first()).size(), 2);
    // The one text window is the one opened earlier; choosing the missing file opened no second
    // one, and deleting the file did not close the first.
    QCOMPARE(int(a.main.TextList.size()), 1);
  }

  void savedFilesJoinTheList() {
    TempConfig config;
    AppFixture a;
    QTemporaryDir dir;
    Series* s = a.NewSeries({{1, 2}});
    // Answers are queued before the command that asks for them, because the scripted prompter
    // stands in for the file chooser while the command runs.
    a.p.files.push_back({true, dir.filePath("saved.prn")});
    a.main.SpreadFormOf(s)->SaveData1Click();
    a.p.files.push_back({true, dir.filePath("saved.gra")});
    a.main.SaveGraph();
    // A cancelled save adds nothing.
    a.p.files.push_back({false, {}});
    a.main.SaveGraph();
    QCOMPARE(RecentCaptions(a.main.BarMenus().first()),
             (QStringList{"&1 " + dir.filePath("saved.gra"), "&2 " + dir.filePath("saved.prn")}));
  }

  void fileMenuKeys_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("caption");
    // Four windows with four common keys make sixteen rows; the rows after the loop cover keys
    // that only some windows have or that differ in caption.
    for (const char* w : {"main", "data", "graph", "text"}) {
      // A QString is needed for the row names, since + between two plain C strings does not
      // compile.
      const QString win = w;
      QTest::newRow(qPrintable(win + " Ctrl+N")) << win << QKeySequence("Ctrl+N") << "&New  Data";
      QTest::newRow(qPrintable(win + " Ctrl+O")) << win << QKeySequence("Ctrl+O") << "&Open";
      QTest::newRow(qPrintable(win + " F3")) << win << QKeySequence("F3") << "&Open";
      QTest::newRow(qPrintable(win + " Ctrl+Q")) << win << QKeySequence("Ctrl+Q") << "E&xit";
    }
    QTest::newRow("data Ctrl+S") << "data" << QKeySequence("Ctrl+S") << "Save &Graph";
    QTest::newRow("graph Ctrl+S") << "graph" << QKeySequence("Ctrl+S") << "&Save Graph";
    QTest::newRow("data Ctrl+P") << "data" << QKeySequence("Ctrl+P") << "&Print Graph";
    QTest::newRow("graph Ctrl+P") << "graph" << QKeySequence("Ctrl+P") << "&Print Graph";
    // The keys the windows had before stay theirs.
    QTest::newRow("data Alt+F3") << "data" << QKeySequence("Alt+F3") << "&Close Data";
    QTest::newRow("data Ctrl+X") << "data" << QKeySequence("Ctrl+X") << "Cu&t";
    QTest::newRow("data Ctrl+C") << "data" << QKeySequence("Ctrl+C") << "&Copy";
    QTest::newRow("data Ctrl+V") << "data" << QKeySequence("Ctrl+V") << "&Paste";
    QTest::newRow("data Ctrl+Z") << "data" << QKeySequence("Ctrl+Z") << "&Undo";
    QTest::newRow("data Ctrl+Y") << "data" << QKeySequence("Ctrl+Y") << "&Redo";
    QTest::newRow("text Alt+F3") << "text" << QKeySequence("Alt+F3") << "&Close Text";
    QTest::newRow("text Ctrl+V") << "text" << QKeySequence("Ctrl+V") << "&Paste";
    QTest::newRow("main Alt+F4") << "main" << QKeySequence("Alt+F4") << "E&xit";
  }

  // Each key belongs to exactly one entry of the menus in the bar, whichever window is active.
  void fileMenuKeys() {
    QFETCH(QString, window);
    QFETCH(QKeySequence, key);
    QFETCH(QString, caption);
    AppFixture a;
    // For "main" no child is opened, so the bar shows the main window's own menus. For the others
    // the wanted window is opened last, which makes it the active one.
    if (window != "main") {
      a.NewSeries({{1, 2}, {2, 3}});
      if (window == "graph") a.main.ViewGraph();
      if (window == "text") a.main.NewText1Click();
    }
    const QList<QAction*> actions = ActionsOfKey(a.main, key);
    // Two enabled actions sharing a key would make the shortcut ambiguous in Qt, and pressing it
    // would then trigger neither.
    QCOMPARE(actions.size(), 1);
    QVERIFY(actions.first()->text().startsWith(caption));
  }

  void keysReachTheirCommandsFromTheGrid() {
    AppFixture a;
    a.NewSeries({{1, 2}});
    TSpreadF* f = a.Form(1);
    f->StringGrid1()->setFocus();
    // Focus can arrive only after events are handled, and the key presses below go to whichever
    // widget has it.
    QTRY_VERIFY(f->StringGrid1()->hasFocus());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(a.ws.SpreadList.size(), size_t(2));

    // Ctrl+N has just opened a second series window, so the first one's grid and window are made
    // current again before the next key.
    a.Form(1)->StringGrid1()->setFocus();
    ActivateSeriesWindow(a.main, 1);
    // The chooser is answered as cancelled: the test needs only the request that the key caused,
    // and no file is opened.
    a.p.files.push_back({false, {}});
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(a.p.fileRequests.back().Title, QString("Open"));

    a.p.files.push_back({false, {}});
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    // The filter tells the commands apart: Ctrl+S in a data window must save the graph, not the
    // data file.
    QCOMPARE(a.p.fileRequests.back().Filter, QString("Graph File|*.gra"));

    // Exit asks first while windows are open; Abort keeps everything.
    ActivateSeriesWindow(a.main, 1);
    a.p.answers.push_back(mbAbort);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(a.p.log.last(), QString("Possible data loss. Continue?"));
    QVERIFY(a.main.isVisible());
    QCOMPARE(a.ws.SpreadList.size(), size_t(2));
  }
};

// Supplies main() with a QApplication. The moc output is included below because the Q_OBJECT class
// is defined in this source file and not in a header.
QTEST_MAIN(TestMainSettings)
#include "tst_mainsettings.moc"
