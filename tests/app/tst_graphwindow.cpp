#include <QtTest>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include "AppFixture.h"
#include "app/data/SeriesDialogLoop.h"
#include "app/data/SpreadF.h"
#include "app/dialogs/FitF.h"
#include "app/dialogs/RadioGroup.h"
#include "app/graph/GraphF.h"
#include "engine/core/NumText.h"
#include "engine/data/Series.h"
#include "engine/files/GraphFile.h"
#include "engine/graph/Bitmap.h"

using namespace zel;

namespace {

struct App : AppFixture {
  QRgb Pixel(int x, int y) const { return ws.GraphBitmap.pixel(x, y) & 0xFFFFFF; }
};

}  // namespace

class TestGraphWindow : public QObject {
  Q_OBJECT

 private slots:
  void noGraphWithoutData() {
    App a;
    a.main.ShowGraph();
    a.main.ViewGraph();
    QVERIFY(a.main.GraphF == nullptr);
    QVERIFY(a.main.MdiArea()->subWindowList().isEmpty());
  }

  void viewGraphOpensAndDraws() {
    App a;
    a.NewSeries({{1, 1}, {2, 4}, {3, 9}});
    a.main.CurrentSpread()->View1Click();
    TGraphF* g = a.main.GraphF;
    QVERIFY(g);
    QCOMPARE(g->windowTitle(), QString("Graph"));
    QCOMPARE(g->Outer()->geometry(), QRect(100, 100, 350, 300));
    QCOMPARE(a.ws.GraphWidth, 350);
    QCOMPARE(a.ws.GraphHeight, 300);
    QVERIFY(!a.ws.GraphOpening);
    QCOMPARE(a.main.CurrentChild, g);
    // The frame of the plot is white at its top-left corner.
    const GraphFrame& f = g->LastFrame();
    QCOMPARE(f.PageWidth, 350);
    QCOMPARE(f.PageHeight, 300 - 2 * a.main.MenuBarHeight());
    QCOMPARE(a.Pixel(f.PlotLeft, f.PlotTop()), QRgb(0xFFFFFF));
    QCOMPARE(a.Pixel(1, 1), QRgb(0));
    // The graph's File menu takes the bar's first place.
    QCOMPARE(a.main.BarMenus().first()->parent(), g);
  }

  void editsRedraw() {
    App a;
    Series* s = a.NewSeries({{0, 0}, {10, 10}});
    a.main.ViewGraph();
    int draws = 0;
    auto hook = a.ws.RedrawHook;
    a.ws.RedrawHook = [&] {
      ++draws;
      hook();
    };
    s->BeginEdit(ColY, 2);
    s->SetCell(ColY, 2, "20");
    s->CommitEdit();
    QCOMPARE(draws, 1);
    QCOMPARE(double(s->SeriesYMax), 20.0);
  }

  void closesWithTheLastDataWindowAndReopensInPlace() {
    App a;
    a.NewSeries({{0, 0}, {1, 1}});
    a.main.ViewGraph();
    a.main.GraphF->Outer()->setGeometry(20, 30, 400, 320);
    a.p.answers.push_back(mbYes);
    a.main.SpreadFormOf(a.ws.SpreadList.front())->Close1Click();
    App::Settle();
    QVERIFY(a.main.GraphF == nullptr);
    QCOMPARE(a.ws.GraphLeft, 20);
    QCOMPARE(a.ws.GraphWidth, 400);
    a.NewSeries({{0, 0}, {1, 1}});
    a.main.ViewGraph();
    QCOMPARE(a.main.GraphF->Outer()->geometry(), QRect(20, 30, 400, 320));
    a.main.GraphF->Close1Click();
    App::Settle();
    QVERIFY(a.main.GraphF == nullptr);
    QVERIFY(!a.ws.RedrawHook);
  }

  void smallWindowIsEnlarged() {
    App a;
    a.NewSeries({{0, 0}, {1, 1}});
    a.ws.GraphWidth = 100;
    a.ws.GraphHeight = 100;
    a.main.ViewGraph();
    QCOMPARE(a.main.GraphF->Outer()->size(), QSize(160, 120));
    // The saved picture is the enlarged window's, all of the page drawn.
    QCOMPARE(QSize(a.ws.GraphWidth, a.ws.GraphHeight), QSize(160, 120));
    QCOMPARE(BitmapPicture(a.ws).size(), QSize(160, 120));
  }

  // While a graph file opens a resize does not redraw; the window enlarged by its own redraw
  // still gives the picture of the enlarged size.
  void smallWindowEnlargedWhileOpening() {
    App a;
    a.NewSeries({{0, 0}, {1, 1}});
    a.main.ViewGraph();
    QWidget* outer = a.main.GraphF->Outer();
    a.ws.GraphOpening = true;
    outer->resize(100, 100);
    QVERIFY(outer->width() < 160);
    a.main.GraphF->DrawGraph();
    a.ws.GraphOpening = false;
    QCOMPARE(outer->size(), QSize(160, 120));
    QCOMPARE(QSize(a.ws.GraphWidth, a.ws.GraphHeight), QSize(160, 120));
    QCOMPARE(BitmapPicture(a.ws).size(), QSize(160, 120));
    QCOMPARE(a.main.GraphF->LastFrame().PageWidth, 160);
  }

  void saveBitmapWritesTheWindowSize() {
    QTemporaryDir dir;
    App a;
    a.NewSeries({{0, 0}, {1, 1}});
    a.main.ViewGraph();
    const QString path = dir.filePath("RUN1.bmp");
    a.p.files.push_back({true, path, 0});
    a.main.GraphF->SaveBitmap1Click();
    QCOMPARE(a.p.fileRequests.back().FileName, QString("NoName"));
    QCOMPARE(a.p.fileRequests.back().Filter, QString("Bitmap File|*.bmp"));
    QImage saved(path);
    QCOMPARE(saved.size(), QSize(350, 300));
    const GraphFrame& f = a.main.GraphF->LastFrame();
    QCOMPARE(saved.pixel(f.PlotLeft, f.PlotTop()) & 0xFFFFFF, 0xFFFFFFu);
    // An existing file asks first; No shows the dialog again.
    a.ws.GraFileName = dir.filePath("RUN1.GRA");
    a.p.files.push_back({true, path, 0});
    a.p.files.push_back({false, {}, 0});
    a.p.answers.push_back(mbNo);
    a.p.Clear();
    a.main.GraphF->SaveBitmap1Click();
    QCOMPARE(a.p.log, (QStringList{"save", "beep",
                                   QString("The File  %1  already exists overwrite it?").arg(path),
                                   "save"}));
    QCOMPARE(a.p.fileRequests.front().FileName, dir.filePath("RUN1"));
  }

  void graphFilesOpenIntoTheGraphWindow() {
    QTemporaryDir dir;
    const QString path = dir.filePath("run1.gra");
    {
      App a;
      a.NewSeries({{0, 1}, {1, 3}, {2, 5}});
      a.NewSeries({{0, 2}, {1, 2}, {2, 7}});
      a.ws.MainTitle1 = "Title";
      QVERIFY(WriteGraph(a.ws, path));
    }
    App a;
    a.NewSeries({{5, 5}, {6, 6}});
    // With data open, the question comes first; Abort keeps everything.
    a.p.answers.push_back(mbAbort);
    a.main.OpenFile(path, 2);
    QCOMPARE(a.ws.SpreadList.size(), size_t(1));
    a.p.answers.push_back(mbYes);
    a.main.OpenFile(path, 2);
    App::Settle();
    QCOMPARE(a.ws.SpreadList.size(), size_t(2));
    QCOMPARE(a.ws.MainTitle1, QString("Title"));
    QCOMPARE(a.ws.GraFileName, path);
    QVERIFY(a.main.GraphF);
    QCOMPARE(a.main.GraphF->windowTitle(), QString("Graph   -   RUN1.GRA"));
    QVERIFY(!a.ws.GraphOpening);
    QCOMPARE(a.ws.FindSeries(2)->Cell(ColY, 3), QString("7"));
    // Children are tiled side by side.
    const auto frames = a.main.MdiArea()->subWindowList();
    QCOMPARE(frames.size(), 3);
    QCOMPARE(frames[0]->geometry().top(), frames[1]->geometry().top());
  }

  void commandLineOpensAGraphFile_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("series");
    QTest::addColumn<bool>("incompatible");
    QTest::newRow("graph file") << "a.gra" << QByteArray() << 1 << false;
    // A data file opens as one; a file of another name that reads as a data file opens as one
    // too, and one that reads as nothing goes to the graph file reader, which says so.
    QTest::newRow("data file") << "d.prn" << QByteArray("1 2\r\nabc\r\n") << 1 << false;
    QTest::newRow("reads as a data file") << "d.xyz" << QByteArray("1 2\r\nabc\r\n") << 1 << false;
    QTest::newRow("neither") << "d.xyz" << QByteArray("abc\r\n") << 0 << true;
    QTest::newRow("missing file") << "" << QByteArray() << 0 << false;
    QTest::newRow("folder") << "folder.gra/" << QByteArray() << 0 << false;
  }
  void commandLineOpensAGraphFile() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(int, series);
    QFETCH(bool, incompatible);
    QTemporaryDir dir;
    QString path = dir.filePath(name.isEmpty() ? "absent.gra" : name);
    if (name == "a.gra") {
      App a;
      a.NewSeries({{0, 1}, {1, 2}});
      QVERIFY(WriteGraph(a.ws, path));
    } else if (name.endsWith('/')) {
      QVERIFY(QDir().mkpath(path));
    } else if (!bytes.isEmpty()) {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(bytes);
    }
    // Notes whether the main window was already on the screen when a message came up.
    struct WatchingPrompter : ScriptedPrompter {
      const QWidget* window = nullptr;
      bool windowFirst = true;
      MsgButton Message(MsgType type, const QString& text, MsgButtons buttons, int help) override {
        const QWindow* handle = window ? window->windowHandle() : nullptr;
        windowFirst = windowFirst && handle && handle->isExposed();
        return ScriptedPrompter::Message(type, text, buttons, help);
      }
    } p;
    Workspace ws(p);
    TMDIMainF main(ws, {path});
    p.window = &main;
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QTRY_VERIFY(main.CommandLineDone());
    QVERIFY(p.windowFirst);
    QCOMPARE(int(ws.SpreadList.size()), series);
    QCOMPARE(p.log.contains(QString("The file %1 has an incompatible format.").arg(path)),
             incompatible);
    QVERIFY(!ws.GraReadError);
    if (!incompatible && series == 0) QVERIFY(p.log.isEmpty());
  }

  void popupFitStartsAtTheLowestSeries() {
    App a;
    a.NewSeries({{0, 1}, {1, 3}, {2, 5}});
    a.NewSeries({{0, 2}, {1, 2}, {2, 2}});
    a.main.ViewGraph();
    QList<int> shown;
    QTimer::singleShot(20, [&] {
      shown << a.main.CurrentSpread()->series()->SeriesNumber;
      a.main.FitF->RadioFit1->Button(1)->click();
      a.main.FitF->OKBtn->click();
    });
    a.main.GraphF->FitPopClick();
    QCOMPARE(shown, QList<int>{1});
    QVERIFY(a.ws.FindSeries(1)->FitShown);
    QCOMPARE(a.main.CurrentChild, a.main.GraphF);
  }
};

QTEST_MAIN(TestGraphWindow)
#include "tst_graphwindow.moc"
