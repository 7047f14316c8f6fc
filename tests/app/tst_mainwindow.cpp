/*
 * Drives a complete main window and its data windows in-process and checks what the user would
 * see: menus, tool bar, titles, questions, files and the clipboard. A test that needs the program
 * builds its own App, so main window, workspace and scripted prompter start afresh there and die
 * with it. Control runs from a click handler, menu action or mouse click through the workspace and
 * comes back as windows, series and prompter records. Replies to questions and file dialogs must
 * be queued in the prompter before the command that asks, because the command consumes them while
 * it runs. After a data window closes, Settle() is called before the window or series lists are
 * checked.
 */
#include <QtTest>

#include <QClipboard>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include "EngineFixture.h"
#include "ModalDialog.h"
#include "app/dialogs/PreferF.h"

#include "AppFixture.h"
#include "app/core/QtPrompter.h"
#include "app/data/SeriesDialogLoop.h"
#include "app/data/SpreadF.h"
#include "app/data/SpreadModel.h"
#include "engine/data/Series.h"
#include "engine/files/GraphFile.h"

using namespace zel;

namespace {

// Passes an empty QSize, so these tests ask for no particular main window size; a test that
// depends on geometry resizes the window itself. The exposure check comes first because tests here
// read visibility and layout.
struct App : AppFixture {
  App() : AppFixture(QSize()) { QVERIFY(exposed); }
  // Reads the bar afresh on each call, so the same helper shows the titles before a data window
  // opens, while its menus are merged, and after it closes.
  QStringList BarTitles() const {
    QStringList t;
    for (QMenu* m : main.BarMenus())
      t << m->title();
    return t;
  }
};

}  // namespace

// Each private slot is run by Qt Test as one test function, except openDataFile_data, which
// supplies the rows for openDataFile.
class TestMainWindow : public QObject {
  Q_OBJECT

 private slots:
  void startsWithItsOwnMenusAndToolBar() {
    App a;
    QCOMPARE(a.main.windowTitle(), QString("Zelvo Graphics"));
    QCOMPARE(a.BarTitles(), (QStringList{"&File", "&Preferences", "&Window", "&Help"}));
    QCOMPARE(a.main.SpeedButtons().size(), 8);
    QStringList hints;
    // Tool tips are gathered in button order, which fixes the positions as well as the texts:
    // other tests pick a button by its index.
    for (auto* b : a.main.SpeedButtons())
      hints << b->toolTip();
    QCOMPARE(hints, (QStringList{"New Data", "Open File", "Tile Windows", "View Graph",
                                 "Graph Scale", "Save Graph", "Graph Grid", "Cascade Windows"}));
    QCOMPARE(a.main.ToolBarPanel()->height(), 34);
    // The expected class is computed from the screen the test runs on, so the check holds on any
    // display width.
    QCOMPARE(a.ws.ScreenSize, ScreenSizeClass(QGuiApplication::primaryScreen()->size().width()));
    QVERIFY(!a.ws.GraphBitmap.isNull());
    QVERIFY(a.ws.LogExpFormat);
  }

  void windowsShowTheProgramsIcon() {
    App a;
    QVERIFY(!a.main.windowIcon().isNull());
    a.main.NewData1Click();
    QMdiSubWindow* frame = a.main.MdiArea()->subWindowList().first();
    // Equal cache keys mean both windows share the same icon data; two icons that merely look
    // alike would have different keys.
    QCOMPARE(frame->windowIcon().cacheKey(), a.main.windowIcon().cacheKey());
    // The picture itself: black ground with coloured lines, not an empty or default icon.
    const QImage img = a.main.windowIcon().pixmap(32, 32).toImage();
    QCOMPARE(img.size(), QSize(32, 32));
    // A set keeps each colour once, so its size is the number of distinct colours among the 1024
    // pixels. A blank icon would give 1.
    QSet<QRgb> colours;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x)
        colours.insert(img.pixel(x, y));
    QVERIFY(colours.size() > 8);
  }

  void toolBarToggles() {
    App a;
    QCOMPARE(a.main.ToolBarCaption(), QString("&Hide Tool Bar"));
    // One command works both ways: the first call hides the bar, the second shows it. The caption
    // names what the next call will do, so it reads Hide while the bar is visible.
    a.main.ToolBar1Click();
    QVERIFY(!a.main.ToolBarShown());
    QVERIFY(!a.main.ToolBarPanel()->isVisible());
    QCOMPARE(a.main.ToolBarCaption(), QString("&Show Tool Bar"));
    a.main.ToolBar1Click();
    QVERIFY(a.main.ToolBarPanel()->isVisible());
    QCOMPARE(a.main.ToolBarCaption(), QString("&Hide Tool Bar"));
  }

  void preferencesMenuOpensTheDialog() {
    App a;
    // Index 1 holds only while no data window is open, since a child's Edit menu would come in
    // before Preferences. The title check catches a shifted index before the search below.
    QMenu* prefs = a.main.BarMenus()[1];
    QCOMPARE(prefs->title(), QString("&Preferences"));
    QAction* entry = nullptr;
    for (QAction* act : prefs->actions())
      if (act->text() == "Preferences Dialog....") entry = act;
    QVERIFY(entry);
    bool shown = false;
    // The handler is set up before the entry is triggered, because trigger() does not return until
    // the dialog has closed. Escape inside the handler is what ends that wait.
    OnModal<QDialog>([&](QDialog* modal) {
      // Both sides are compared as the same widget address, which proves that the main window's
      // own PreferF was shown and not another dialog.
      shown = modal == static_cast<QWidget*>(a.main.PreferF);
      QTest::keyClick(modal, Qt::Key_Escape);
    });
    entry->trigger();
    QVERIFY(shown);
  }

  void saveGraphButtonWorks() {
    App a;
    // Index 5 is the button whose tool tip is "Save Graph" in the order checked by the first test.
    QToolButton* save = a.main.SpeedButtons()[5];
    QVERIFY(save->isEnabled());
    // Without a data window it does nothing.
    QTest::mouseClick(save, Qt::LeftButton);
    QVERIFY(a.p.fileRequests.empty());
    a.main.NewData1Click();
    // The first field false stands for a cancelled file dialog. The request is still recorded, so
    // the count of 1 below proves the save got as far as asking for a name, without writing a
    // file.
    a.p.files.push_back({false, {}, 0});
    QTest::mouseClick(save, Qt::LeftButton);
    QVERIFY(a.main.GraphF);
    QCOMPARE(a.p.fileRequests.size(), size_t(1));
  }

  void anyFileFilterShowsNamesWithoutADot() {
    const QStringList filters =
        QtFilters("Data File|*.prn|Graph File|*.gra|Text File|*.txt|Any File as Text|*.*");
    QCOMPARE(filters, (QStringList{"Data File (*.prn)", "Graph File (*.gra)", "Text File (*.txt)",
                                   "Any File as Text (*)"}));
    QCOMPARE(QtFilters("Pictures|*.png;*.bmp"), QStringList{"Pictures (*.png *.bmp)"});
  }

  void childMenusMergeByGroup() {
    App a;
    a.main.NewData1Click();
    // Waits with events running, because the new window need not be the current one as soon as the
    // command returns.
    QTRY_VERIFY(a.main.CurrentSpread() != nullptr);
    const QList<QMenu*> menus = a.main.BarMenus();
    // The child's menus join by group; Preferences, Window and Help stay the main window's.
    QCOMPARE(a.BarTitles(), (QStringList{"&File", "&Edit", "&Preferences", "&Math", "&Regression",
                                         "&Graph", "&Window", "&Help"}));
    // With the child's menus merged in, Preferences has moved from index 1 to 2 and Window stands
    // at 6. Parent and pointer checks show that these are still the main window's own menu
    // objects.
    QCOMPARE(menus[2]->parent(), &a.main);
    QCOMPARE(menus[6], a.main.WindowMenu());
    // The File menu is now the data window's own.
    QStringList entries;
    // Matching titles would not tell the two File menus apart, so the entries and the parent are
    // checked as well.
    for (QAction* act : menus[0]->actions())
      entries << act->text();
    QVERIFY(entries.contains("&Save Data"));
    QVERIFY(entries.contains("&Close Data"));
    QCOMPARE(menus[0]->parent(), a.main.CurrentSpread());
    // The close command asks before it closes, so the Yes must be waiting. Afterwards the File
    // menu at index 0 has to belong to the main window again.
    a.p.answers.push_back(mbYes);
    a.main.CurrentSpread()->Close1Click();
    App::Settle();
    QVERIFY(a.ws.SpreadList.empty());
    QCOMPARE(a.main.BarMenus()[0]->parent(), &a.main);
    QCOMPARE(a.BarTitles(), (QStringList{"&File", "&Preferences", "&Window", "&Help"}));
  }

  void newDataTakesRowsAndNumbers() {
    App a;
    // Set before the windows are made, because a new series takes its row count from this value:
    // 25 here gives MaxIndex 25 and 25 grid rows.
    a.ws.MaxDataIndex = 25;
    a.main.NewData1Click();
    a.main.NewData1Click();
    QCOMPARE(a.ws.SpreadList.size(), size_t(2));
    TSpreadF* f = a.Form(2);
    QVERIFY(f);
    QCOMPARE(f->series()->MaxIndex, 25);
    QCOMPARE(f->Model()->rowCount(), 25);
    QCOMPARE(f->windowTitle(), QString("Series Number: 2"));
    // Row captions are padded on the left to seven characters: six blanks and "1" here, four
    // blanks and "100" in pasteGrowsTheGrid. Model rows count from 0, captions from 1.
    QCOMPARE(f->Model()->headerData(0, Qt::Vertical, Qt::DisplayRole).toString(),
             QString("      1"));
    QCOMPARE(f->Model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
             QString("             Y2"));
    // Column 0 is X and column 1 is Y; the column at index 2 can be shown but not edited.
    QVERIFY(!(f->Model()->flags(f->Model()->index(0, 2)) & Qt::ItemIsEditable));
  }

  void seriesCapIsReported() {
    App a;
    // Three rows keep the 21 windows small; only their number matters here.
    a.ws.MaxDataIndex = 3;
    for (int i = 0; i < 21; ++i)
      a.main.NewData1Click();
    // The 21st window still opens silently. The 22nd request is the one refused, with the beep
    // logged ahead of the message and the list left at 21.
    QCOMPARE(a.p.beeps, 0);
    a.main.NewData1Click();
    QCOMPARE(a.ws.SpreadList.size(), size_t(21));
    QCOMPARE(a.p.log, (QStringList{"beep", "Sorry the number of series is LIMITED to 21."}));
    QCOMPARE(a.p.messages.back().type, MsgType::Error);
  }

  void closingAsksWhileWindowsAreOpen() {
    App a;
    a.main.close();  // nothing open: no question
    QVERIFY(a.p.messages.empty());
    // The unanswered close above succeeded and hid the window, so it is shown again before closing
    // is tried with data open.
    a.main.show();
    a.main.NewData1Click();
    a.p.answers.push_back(mbAbort);
    // close() returns false when the window rejects the close event, which is how Abort keeps both
    // the program and its series.
    QVERIFY(!a.main.close());
    QCOMPARE(a.p.log.last(), QString("Possible data loss. Continue?"));
    QCOMPARE(a.p.messages.back().buttons, MsgButtons(mbYes | mbAbort));
    QCOMPARE(a.ws.SpreadList.size(), size_t(1));
    a.p.answers.push_back(mbYes);
    QVERIFY(a.main.close());
    QVERIFY(a.ws.SpreadList.empty());
  }

  void dataWindowCloseAsks() {
    App a;
    a.main.NewData1Click();
    a.main.NewData1Click();
    TSpreadF* f = a.Form(1);
    // One reply is queued for each question. The first close is aborted and must leave both
    // series; the second is confirmed and removes only series 1.
    a.p.answers.push_back(mbAbort);
    f->Close1Click();
    App::Settle();
    QCOMPARE(a.ws.SpreadList.size(), size_t(2));
    a.p.answers.push_back(mbYes);
    f->Close1Click();
    App::Settle();
    QCOMPARE(a.ws.SpreadList.size(), size_t(1));
    QVERIFY(!a.ws.SeriesUsed[1]);
    a.main.NewData1Click();
    // The freed number 1 is given out again instead of 3, and the new series stands ahead of
    // series 2 in the list, so the front entry is the one to check.
    QCOMPARE(a.ws.SpreadList.front()->SeriesNumber, 1);
  }

  void closeAllAndClearAll() {
    App a;
    a.ws.XMax = 9;
    a.ws.MainTitle1 = "Title";
    // Clear All with nothing open resets without asking.
    a.main.WindowClearAll1Click();
    QVERIFY(a.p.messages.empty());
    QCOMPARE(double(a.ws.XMax), 0.0);
    QVERIFY(a.ws.MainTitle1.isEmpty());
    a.main.WindowCloseAll1Click();
    QVERIFY(a.p.messages.empty());

    // With windows open the command asks first. Abort must leave everything alone, the series as
    // well as the axis limit; only Yes closes the windows and resets the settings.
    a.main.NewData1Click();
    a.main.NewData1Click();
    a.ws.XMax = 9;
    a.ws.GraFileName = "x.gra";
    a.p.answers.push_back(mbAbort);
    a.main.WindowClearAll1Click();
    QCOMPARE(a.ws.SpreadList.size(), size_t(2));
    QCOMPARE(double(a.ws.XMax), 9.0);
    a.p.answers.push_back(mbYes);
    a.main.WindowClearAll1Click();
    App::Settle();
    QVERIFY(a.ws.SpreadList.empty());
    QCOMPARE(double(a.ws.XMax), 0.0);
    // The graph file name goes back to its default along with the limits, so a later save does not
    // offer the name of the cleared graph.
    QCOMPARE(a.ws.GraFileName, QString("NoName.gra"));
    QVERIFY(a.main.MdiArea()->subWindowList().isEmpty());

    a.main.NewData1Click();
    a.p.answers.push_back(mbYes);
    a.main.WindowCloseAll1Click();
    App::Settle();
    QVERIFY(a.ws.SpreadList.empty());
  }

  void clearAllRereadsThePreferences() {
    // The preferences file stands beside the program: here, beside this test.
    const QString cfg = QCoreApplication::applicationFilePath() + ".cfg";
    // A file left by an earlier run would be read at start-up and spoil the check for the default
    // of 10 rows, so it goes before App is built.
    QFile::remove(cfg);
    App a;
    QCOMPARE(a.ws.MaxDataIndex, 10);
    {
      // The inner block destroys the QFile, which flushes and closes it; without that, Clear All
      // could read an empty file.
      QFile f(cfg);
      QVERIFY(f.open(QIODevice::WriteOnly));
      // The first line becomes MaxDataIndex (50) and the second BarWidth (3); the third is not
      // checked here.
      f.write("50\r\n3\r\n0\r\n");
    }
    a.main.WindowClearAll1Click();
    // Removed before the checks, because a failing QCOMPARE leaves the function at once and the
    // file would then stay behind for other tests.
    QFile::remove(cfg);
    QCOMPARE(a.ws.MaxDataIndex, 50);
    QCOMPARE(a.ws.BarWidth, 3);
    a.main.NewData1Click();
    QCOMPARE(a.ws.SpreadList.front()->MaxIndex, 50);
  }

  void tileAndCascade() {
    App a;
    a.main.resize(800, 600);
    a.main.NewData1Click();
    a.main.NewData1Click();
    // The list is taken once and kept, so frames[0] and frames[1] mean the same two windows after
    // each rearrangement.
    auto frames = a.main.MdiArea()->subWindowList();
    QCOMPARE(frames.size(), 2);
    a.main.WindowTileHoz1Click();  // "Tile Vert.": side by side
    QCOMPARE(frames[0]->geometry().top(), frames[1]->geometry().top());
    // QRect's right() is left() + width() - 1. A frame 400 wide at x 0 ends at 399, so a neighbour
    // starting at 400 passes and an overlap of a single pixel fails.
    QVERIFY(frames[0]->geometry().right() < frames[1]->geometry().left());
    QCOMPARE(frames[0]->height(), a.main.MdiArea()->viewport()->height());
    a.main.WindowTileVert1Click();  // "Tile Horz.": stacked
    QCOMPARE(frames[0]->geometry().left(), frames[1]->geometry().left());
    QVERIFY(frames[0]->geometry().bottom() < frames[1]->geometry().top());
    QCOMPARE(frames[0]->width(), a.main.MdiArea()->viewport()->width());
    a.main.WindowCasade1Click();
    QVERIFY(frames[0]->geometry().topLeft() != frames[1]->geometry().topLeft());
    // Cascaded windows stay big enough to show their grid.
    for (QMdiSubWindow* frame : frames) {
      QVERIFY(frame->width() >= 480);
      QVERIFY(frame->height() >= 350);
      QVERIFY(a.main.MdiArea()->viewport()->rect().contains(frame->geometry()));
    }
  }

  void openDataFile_data() {
    // The columns must have the names and types that openDataFile fetches. "filter" is the 1-based
    // filter chosen in the file dialog, "created" counts new series, and "capBox" says whether the
    // series limit is reported.
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("alreadyOpen");
    QTest::addColumn<int>("created");
    QTest::addColumn<bool>("capBox");
    QTest::addColumn<QString>("refusal");  // the end of the message that refuses it, if any
    const QString noXY =
        "has no line with an X and a Y number. A data file holds on each line an "
        "X and one or more Y values: numbers with a decimal point, separated by "
        "blanks or tabs.";
    const QString notOpened =
        "was not opened: Open reads data files ending in .prn and graph "
        "files ending in .gra. Choose \"Any File as Text\" to see another "
        "file as text.";
    // Three columns are one X and two Y, hence two series sharing the X values.
    QTest::newRow("two series") << "data.prn" << 1 << QByteArray("1 2 3\r\n4 5 6\r\n") << 0 << 2
                                << false << "";
    QTest::newRow("mixed-case extension")
        << "data.PrN" << 1 << QByteArray("1 2\r\n") << 0 << 1 << false << "";
    // The extension decides how a file is read: a .prn opens as data although the graph filter was
    // chosen.
    QTest::newRow("under the graph filter")
        << "d.prn" << 2 << QByteArray("1 2\r\n") << 0 << 1 << false << "";
    QTest::newRow("one column") << "one.prn" << 1 << QByteArray("1\r\n2\r\n") << 0 << 0 << false
                                << noXY;
    QTest::newRow("empty") << "empty.prn" << 1 << QByteArray() << 0 << 0 << false << noXY;
    QTest::newRow("semicolons and decimal commas")
        << "eu.prn" << 1 << QByteArray("1,5;2,5\r\n3,5;4,5\r\n") << 0 << 0 << false << noXY;
    QTest::newRow("a heading, then semicolons")
        << "eu.prn" << 1 << QByteArray("X Y\r\n1;2\r\n") << 0 << 0 << false << noXY;
    QTest::newRow("words only") << "w.prn" << 1 << QByteArray("a b c\r\n") << 0 << 0 << false
                                << noXY;
    // Nineteen windows are open and the line holds three Y columns. Two of them fill the limit of
    // 21, so two series are created and the third brings up the limit message.
    QTest::newRow("cap") << "four.prn" << 1 << QByteArray("1 2 3 4\r\n") << 19 << 2 << true << "";
    // Not refused for its contents but for its ending: the message names the extensions that Open
    // reads, not the missing X and Y numbers.
    QTest::newRow("csv under the data filter")
        << "data.csv" << 1 << QByteArray("1,2\r\n3,4\r\n") << 0 << 0 << false << notOpened;
    QTest::newRow("text under graph filter")
        << "notes.txt" << 2 << QByteArray("1 2\r\n") << 0 << 0 << false << notOpened;
  }
  void openDataFile() {
    QFETCH(QString, name);
    QFETCH(int, filter);
    QFETCH(QByteArray, bytes);
    QFETCH(int, alreadyOpen);
    QFETCH(int, created);
    QFETCH(bool, capBox);
    QFETCH(QString, refusal);
    QTemporaryDir dir;
    const QString path = WriteFile(dir, name, bytes);
    App a;
    a.ws.MaxDataIndex = 2;
    for (int i = 0; i < alreadyOpen; ++i)
      a.main.NewData1Click();
    a.p.files.push_back({true, path, filter});
    a.main.Open1Click();
    // Windows opened beforehand are subtracted, so the comparison counts only what the file added:
    // in the "cap" row 21 - 19 = 2.
    QCOMPARE(int(a.ws.SpreadList.size()) - alreadyOpen, created);
    QCOMPARE(a.p.log.contains("Sorry the number of series is LIMITED to 21."), capBox);
    // Whatever Open cannot read is refused in one message that says why.
    QCOMPARE(a.p.messages.size(), size_t(capBox || !refusal.isEmpty() ? 1 : 0));
    if (!refusal.isEmpty()) {
      QCOMPARE(a.p.messages[0].type, MsgType::Error);
      QCOMPARE(a.p.messages[0].text, "The file " + path + " " + refusal);
    }
    // The very first request offers filter 2, the graph files, whatever the row is about to
    // choose.
    QCOMPARE(a.p.fileRequests.front().FilterIndex, 2);
    QCOMPARE(a.p.fileRequests.front().Filter,
             QString("Data File|*.prn|Graph File|*.gra|Text File|*.txt|Any File as Text|*.*"));
    if (name == "data.prn") {
      // Cells are addressed as column, then row, both from 1. "1 2 3" and "4 5 6" give series 1
      // the pairs (1, 2) and (4, 5), and series 2 the pairs (1, 3) and (4, 6).
      Series* s1 = a.ws.FindSeries(1);
      Series* s2 = a.ws.FindSeries(2);
      QCOMPARE(s1->MaxIndex, 2);
      QCOMPARE(s1->Cell(1, 2), QString("4"));
      QCOMPARE(s1->Cell(2, 2), QString("5"));
      QCOMPARE(s2->Cell(2, 1), QString("3"));
      // The title shows only the file name in capitals, while DataFileName keeps the full path as
      // it was given.
      QCOMPARE(a.main.SpreadFormOf(s2)->windowTitle(), QString("Series Number: 2   -   DATA.PRN"));
      QCOMPARE(s2->DataFileName, path);
    }
    // The chosen filter is offered again next time.
    a.p.files.push_back({false, {}, 0});
    // This second Open is cancelled; it is made only to record which filter the dialog offers
    // after the first choice.
    a.main.Open1Click();
    QCOMPARE(a.p.fileRequests.back().FilterIndex, filter);
  }

  // A binary file chosen as a data file is refused with one message before any window is made
  // (its NUL bytes would otherwise separate dozens of junk columns).
  void openBinaryDataFileMakesNoWindow() {
    QByteArray bytes;
    // Both pieces are built with an explicit length or count, since a NUL inside a plain C string
    // literal would end it early.
    for (int i = 0; i < 40; ++i)
      bytes += QByteArray("7", 1) + QByteArray(1, '\0');
    QTemporaryDir dir;
    const QString path = WriteFile(dir, "blob.prn", bytes + "\r\n");
    App a;
    a.p.files.push_back({true, path, 1});
    a.main.Open1Click();
    App::Settle();
    QVERIFY(a.ws.SpreadList.empty());
    QVERIFY(a.main.MdiArea()->subWindowList().isEmpty());
    // No beep shows that the series limit was never reached: the file was turned down before its
    // columns were made into series.
    QCOMPARE(a.p.beeps, 0);
    QCOMPARE(a.p.log, (QStringList{"open", QString("The file \"%1\" holds binary data (NUL bytes) "
                                                   "and cannot be opened as a data file.")
                                               .arg(path)}));
  }

  // Open of a damaged graph file, answered Yes to the data-loss question: the message, and the
  // open workspace, its windows and its graph file name as they were.
  void openDamagedGraphFileKeepsTheWorkspace() {
    QTemporaryDir dir;
    // The last line has a word where the line before it has a number, so the reader meets the
    // damage only after some of the file has been readable.
    const QString path = WriteFile(dir, "bad.gra", "1\r\n2\r\n3\r\n 1 2\r\n 3 abc\r\n");
    App a;
    a.main.NewData1Click();
    Series* s = a.ws.FindSeries(1);
    s->SetCell(ColX, 1, "5");
    a.ws.GraFileName = dir.filePath("mine.gra");
    a.ws.MainTitle1 = "Mine";
    a.p.answers.push_back(mbYes);
    a.p.files.push_back({true, path, 2});
    a.main.Open1Click();
    App::Settle();
    // The order matters: file choice, data-loss question, then the format message. The Yes was
    // already given when the file failed, and the workspace must still survive.
    QCOMPARE(a.p.log, (QStringList{"open", "Possible data loss. Continue?",
                                   QString("The file %1 has an incompatible format.").arg(path)}));
    QCOMPARE(a.ws.SpreadList.size(), size_t(1));
    // Compares addresses: the very same Series object must remain, not a copy rebuilt with equal
    // cells, because the open window still refers to it.
    QCOMPARE(a.ws.SpreadList[0], s);
    QVERIFY(a.Form(1));
    QCOMPARE(a.Form(1)->series(), s);
    QCOMPARE(s->Cell(ColX, 1), QString("5"));
    QCOMPARE(a.ws.GraFileName, dir.filePath("mine.gra"));
    QCOMPARE(a.ws.MainTitle1, QString("Mine"));
    QVERIFY(!a.ws.GraReadError);
  }

  void clipboardCommandsUseTheSystemClipboard() {
    App a;
    a.main.NewData1Click();
    TSpreadF* f = a.main.CurrentSpread();
    Series* s = f->series();
    s->SetCell(1, 1, "1");
    s->SetCell(2, 1, "2");
    s->SetCell(1, 2, "3");
    // Model indexes count from 0 and cells from 1, so (0, 0) to (1, 1) covers X and Y of rows 1
    // and 2.
    f->StringGrid1()->selectionModel()->select(
        QItemSelection(f->Model()->index(0, 0), f->Model()->index(1, 1)),
        QItemSelectionModel::ClearAndSelect);
    f->Copy1Click();
    // Cells are joined by a tab and every row ends in CR LF. The empty Y of row 2 still gets its
    // tab, so the columns stay aligned when the text is pasted back.
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("1\t2\r\n3\t\r\n"));
    // Lines that end in a line feed alone paste row by row.
    QGuiApplication::clipboard()->setText("7\t8\n9\t10\n");
    // The current cell is where the paste starts: model row 4 is row 5, so the second pasted line
    // lands in row 6.
    f->StringGrid1()->setCurrentIndex(f->Model()->index(4, 0));
    f->Paste1Click();
    QCOMPARE(s->Cell(1, 5), QString("7"));
    QCOMPARE(s->Cell(2, 6), QString("10"));
    // Duplicate makes a new series with the same cells and leaves its text on the clipboard.
    f->DuplicateData1Click();
    QCOMPARE(a.ws.SpreadList.size(), size_t(2));
    Series* copy = a.ws.FindSeries(2);
    for (int r = 1; r <= s->MaxIndex; ++r)
      for (int c = 1; c <= 2; ++c)
        QCOMPARE(copy->Cell(c, r), s->Cell(c, r));
    QVERIFY(QGuiApplication::clipboard()->text().startsWith("1\t2\r\n3\t\r\n"));
    // Cut empties the block.
    f->StringGrid1()->selectionModel()->select(
        QItemSelection(f->Model()->index(4, 0), f->Model()->index(5, 1)),
        QItemSelectionModel::ClearAndSelect);
    f->Cut1Click();
    QVERIFY(s->Cell(1, 5).isEmpty() && s->Cell(2, 6).isEmpty());
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("7\t8\r\n9\t10\r\n"));
    // Sorting descending puts the complete rows first.
    f->SortXDeccending1Click();
    QCOMPARE(s->Cell(1, 1), QString("1"));
    QVERIFY(s->Cell(1, 2).isEmpty());
  }

  // A paste of more rows than the window has grows it: the grid shows every pasted row, and the
  // graph file keeps the window's new row count.
  void pasteGrowsTheGrid() {
    App a;
    a.ws.MaxDataIndex = 10;
    a.main.NewData1Click();
    TSpreadF* f = a.main.CurrentSpread();
    Series* s = f->series();
    QString text;
    // Row i holds i and 2i, so the last row can be told by its Y of 200, both in the grid and
    // after the round trip through the graph file.
    for (int i = 1; i <= 100; ++i)
      text += QStringLiteral("%1\t%2\r\n").arg(i).arg(2 * i);
    QGuiApplication::clipboard()->setText(text);
    f->StringGrid1()->setCurrentIndex(f->Model()->index(0, 0));
    // Looked up in the merged bar and triggered as an action, so the test also covers the link
    // from the menu entry to the paste.
    QAction* paste = nullptr;
    for (QMenu* m : a.main.BarMenus())
      for (QAction* act : m->actions())
        if (act->text() == "&Paste") paste = act;
    QVERIFY(paste);
    paste->trigger();
    QCOMPARE(s->MaxIndex, 100);
    QCOMPARE(f->Model()->rowCount(), 100);
    QCOMPARE(f->StringGrid1()->verticalHeader()->count(), 100);
    QCOMPARE(f->Model()->data(f->Model()->index(99, 1), Qt::DisplayRole).toString(),
             QString("200"));
    QCOMPARE(f->Model()->headerData(99, Qt::Vertical, Qt::DisplayRole).toString(),
             QString("    100"));
    // The grid stays at the pasted block's first cell, its rows reaching past the window; Ctrl+End
    // then takes the current cell to the last of the new rows and scrolls the grid to show it.
    auto* grid = f->StringGrid1();
    QScrollBar* bar = grid->verticalScrollBar();
    QCOMPARE(grid->currentIndex().row(), 0);
    // The view lays out the new rows when the events are next handled.
    QTRY_VERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), 0);
    // Confirms that row 100 starts off screen; otherwise the check after Ctrl+End would pass
    // without any scrolling.
    QVERIFY(!grid->viewport()->rect().intersects(grid->visualRect(f->Model()->index(99, 0))));
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(grid->currentIndex().row(), 99);
    QCOMPARE(bar->value(), bar->maximum());
    QVERIFY(grid->viewport()->rect().contains(grid->visualRect(grid->currentIndex())));
    QVERIFY(a.p.log.isEmpty());
    // The graph file keeps the hundred rows.
    ScriptedPrompter p;
    // A second workspace with its own prompter shares nothing with the first, so its hundred rows
    // can only come from the bytes. The prompter is declared first and therefore outlives the
    // workspace built on it.
    Workspace back(p);
    QVERIFY(LoadGraphFromBytes(back, GraphFileBytes(a.ws), QStringLiteral("paste.gra")));
    QCOMPARE(back.SpreadList.size(), size_t(1));
    QCOMPARE(back.SpreadList[0]->MaxIndex, 100);
    QCOMPARE(back.SpreadList[0]->Cell(ColY, 100), QString("200"));
  }

  void twentyOneLargeWindowsOpen() {
    App a;
    a.ws.MaxDataIndex = Workspace::MaxDataIndexLimit;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 21; ++i)
      a.main.NewData1Click();
    QCOMPARE(a.ws.SpreadList.size(), size_t(21));
    QCOMPARE(a.Form(21)->Model()->rowCount(), 10000);
    // The time is only printed, not compared with a limit, so a slow machine cannot fail the test.
    qInfo() << "21 windows of 10000 rows opened in" << t.elapsed() << "ms";
  }

  void seriesDialogLoopVisitsSeriesInOrder() {
    App a;
    for (int i = 0; i < 4; ++i)
      a.main.NewData1Click();
    // Closing series 3 leaves a gap in the numbers, so Next has to look for the following open
    // series and not simply add 1.
    a.p.answers.push_back(mbYes);
    a.Form(3)->Close1Click();
    App::Settle();
    // Series 1, 2, 4 are open; start on 2 and press Next twice.
    ActivateSeriesWindow(a.main, 2);
    QDialog dialog;
    QList<int> seen;
    int nexts = 2;
    int redraws = 0;
    a.ws.RedrawHook = [&] { ++redraws; };
    // Stands in for the user. With nexts starting at 2, the showings see series 2, 4 and 1: the
    // first two ask for Next, and the third finds nexts at 0 and ends the loop. NextSeries is set
    // before reject(), because the finished handler reads it during that call.
    auto showOnce = [&] {
      seen << a.main.CurrentSpread()->series()->SeriesNumber;
      a.ws.NextSeries = nexts-- > 0;
      dialog.reject();
    };
    // A timer of 0 ms fires once the dialog's event loop runs, so showOnce acts on a dialog that
    // is already up.
    auto timerLoop = [&] { QTimer::singleShot(0, &dialog, showOnce); };
    QObject::connect(&dialog, &QDialog::finished, &dialog, [&] {
      if (a.ws.NextSeries) timerLoop();
    });
    // Must be armed before SeriesDialogLoop, which does not return until the last showing ends.
    // Later showings are armed by the finished handler.
    timerLoop();
    SeriesDialogLoop(a.main, dialog);
    QCOMPARE(seen, (QList<int>{2, 4, 1}));
    // Three showings cause a single redraw, so the graph is not redrawn for each series passed.
    QCOMPARE(redraws, 1);
    QVERIFY(!a.ws.NextSeries);
  }
};

// Supplies main() with a QApplication, which widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and has no header.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
