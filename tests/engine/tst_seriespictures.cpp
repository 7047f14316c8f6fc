// A redraw writes again the pixels a series drew before when nothing that decides them changed.
// Every kind of change is made between two redraws of one workspace; the second picture must be
// the one a fresh workspace with the same change draws with nothing kept.
#include <QImage>
#include <QPainter>
#include <QtTest>
#include <cmath>
#include <functional>

#include "ScriptedPrompter.h"
#include "engine/core/NumText.h"
#include "engine/core/Workspace.h"
#include "engine/data/Clipboard.h"
#include "engine/data/DataMath.h"
#include "engine/data/GridEdit.h"
#include "engine/data/Series.h"
#include "engine/graph/DrawGraph.h"
#include "engine/graph/PrintGraph.h"
#include "engine/graph/SeriesPictures.h"

using namespace zel;

namespace {

// Draws a fixed scene into images through DrawGraph or PrintGraph and compares them pixel by
// pixel. Each row of changeBetweenRedraws carries its change as a function, which is run on two
// scenes: one that has already been drawn, and a new one drawn after DropSeriesPictures. The order
// matters, because the drop takes no workspace and so must wait until the first scene has made its
// second picture. twoWorkspaces instead draws two differing scenes in turn.
struct Scene {
  ScriptedPrompter prompter;
  Workspace ws{prompter};

  // Four series of 200 points: line with markers and a fit, bars with a fit, markers only, line
  // and bars; fixed scales.
  Scene() {
    const int types[] = {6, 7, 4, 5};
    ws.NewRowCount = 200;
    for (int n = 0; n < 4; ++n) {
      Series* s = ws.CreateSeries();
      for (int r = 1; r <= 200; ++r) {
        // X runs from 0.05 to 10 and Y stays between 2 and 11, so all points lie inside the fixed
        // scales set below.
        const double x = r * 0.05;
        s->SetCell(ColX, r, NumToText(x));
        s->SetCell(ColY, r, NumToText(5 + n + 3 * std::sin(x * (n + 1))));
      }
      s->GraphType = types[n];
      s->ShowPoints = n != 3;
      s->SeriesTitle = QStringLiteral("Series %1").arg(n + 1);
      if (n < 2) {
        // The two fits get different kinds, 2 and 3, and run only after all the cells are filled.
        s->FitObj.FitKind = n + 2;
        s->FitObj.RunFit();
      }
    }
    ws.MultiScaleX = ws.MultiScaleYL = ws.MultiScaleYR = false;
    ws.XMin = 0;
    ws.XMax = 10;
    ws.YLMin = ws.YRMin = 0;
    ws.YLMax = ws.YRMax = 12;
  }
  // Counts from 0, so At(1) is the second series created.
  Series& At(int i) { return *ws.SpreadList[size_t(i)]; }
};

using Change = std::function<void(Scene&)>;

QImage Draw(Scene& sc, QSize size, bool printer) {
  QImage image(size, QImage::Format_RGB32);
  // A new QImage holds undefined pixels; the fill makes any spot left unpainted equal in both
  // pictures.
  image.fill(Qt::magenta);
  QPainter p(&image);
  if (printer) {
    PrinterPage page;
    page.Width = size.width();
    page.Height = size.height();
    PrintGraph(p, sc.ws, page);
  } else {
    DrawGraph(p, sc.ws, size.width(), size.height(), 1280);
  }
  return image;
}

}  // namespace

// Lets QTest keep the function in a data column and QFETCH read it back. The macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(Change)

class TestSeriesPictures : public QObject {
  Q_OBJECT

 private slots:
  void changeBetweenRedraws_data() {
    QTest::addColumn<Change>("change");
    QTest::addColumn<QSize>("size");  // of the second picture
    QTest::addColumn<bool>("printer");
    // Guards against a change that shows nowhere, for which equal pictures would prove nothing.
    // Only the "nothing" row has false.
    QTest::addColumn<bool>("differs");  // from the first picture
    const QSize same(900, 700);
    QTest::newRow("nothing") << Change([](Scene&) {}) << same << false << false;
    // Row 40 has X 2 and a Y of about 3.73, so 11 moves the bar visibly.
    QTest::newRow("cell edit") << Change([](Scene& sc) {
      Series& s = sc.At(1);
      s.BeginEdit(ColY, 40);
      s.SetCell(ColY, 40, QStringLiteral("11"));
      s.CommitEdit();
    }) << same << false << true;
    QTest::newRow("paste") << Change([](Scene& sc) {
      GridEdit g(sc.At(0));
      g.Col = ColX;
      g.Row = 20;
      PasteCells(sc.At(0), g, u"1.5\t11\r\n2.5\t0.5\r\n");
    }) << same << false << true;
    // This series starts as markers only, so its graph type has to change as well for the fit to
    // show.
    QTest::newRow("fit") << Change([](Scene& sc) {
      sc.At(2).GraphType = 3;
      sc.At(2).FitObj.FitKind = 4;
      sc.At(2).FitObj.RunFit();
    }) << same << false << true;
    QTest::newRow("other fit kind") << Change([](Scene& sc) {
      sc.At(0).FitObj.FitKind = 5;
      sc.At(0).FitObj.RunFit();
    }) << same << false << true;
    QTest::newRow("clear fit") << Change([](Scene& sc) { sc.At(0).ClearFit(); }) << same << false
                               << true;
    QTest::newRow("math on Y") << Change([](Scene& sc) { XYOperate(sc.At(3), XYInverse); }) << same
                               << false << true;
    QTest::newRow("X scale") << Change([](Scene& sc) { sc.ws.XMax = 12; }) << same << false << true;
    QTest::newRow("Y scale") << Change([](Scene& sc) { sc.ws.YLMin = -1; }) << same << false
                             << true;
    // The lower limits rise from 0 to 1 because zero has no logarithm.
    QTest::newRow("log Y") << Change([](Scene& sc) {
      sc.ws.LogY = true;
      sc.ws.YLMin = sc.ws.YRMin = 1;
    }) << same << false << true;
    QTest::newRow("multi-scale X")
        << Change([](Scene& sc) { sc.ws.MultiScaleX = true; }) << same << false << true;
    QTest::newRow("right axis") << Change([](Scene& sc) { sc.At(1).LeftAxis = false; }) << same
                                << false << true;
    QTest::newRow("graph type") << Change([](Scene& sc) { sc.At(3).GraphType = 2; }) << same
                                << false << true;
    QTest::newRow("markers off") << Change([](Scene& sc) { sc.At(0).ShowPoints = false; }) << same
                                 << false << true;
    QTest::newRow("bar width") << Change([](Scene& sc) { sc.ws.BarWidth = 5; }) << same << false
                               << true;
    QTest::newRow("main title") << Change([](Scene& sc) {
      sc.ws.MainTitle1 = QStringLiteral("A title");
    }) << same << false << true;
    QTest::newRow("series title") << Change([](Scene& sc) {
      sc.At(3).SeriesTitle = QStringLiteral("Renamed");
    }) << same << false << true;
    QTest::newRow("picture size") << Change([](Scene&) {}) << QSize(1000, 650) << false << true;
    QTest::newRow("narrow pen") << Change([](Scene&) {}) << QSize(640, 480) << false << true;
    // The size is that of the first picture, so only the way of drawing differs: pixels kept from
    // the screen must not spoil the page.
    QTest::newRow("printer page") << Change([](Scene&) {}) << same << true << true;
    // NewRowCount is set first because CreateSeries takes its number of rows from it. The third
    // row stays empty.
    QTest::newRow("series added") << Change([](Scene& sc) {
      sc.ws.NewRowCount = 3;
      Series* s = sc.ws.CreateSeries();
      s->SetCell(ColX, 1, QStringLiteral("2"));
      s->SetCell(ColY, 1, QStringLiteral("2"));
      s->SetCell(ColX, 2, QStringLiteral("8"));
      s->SetCell(ColY, 2, QStringLiteral("10"));
    }) << same << false << true;
    // Whatever the removed bars covered must look as if they had never been there.
    QTest::newRow("series removed")
        << Change([](Scene& sc) { sc.ws.DestroySeries(&sc.At(1)); }) << same << false << true;
  }

  void changeBetweenRedraws() {
    QFETCH(Change, change);
    QFETCH(QSize, size);
    QFETCH(bool, printer);
    QFETCH(bool, differs);
    const QSize first(900, 700);

    Scene kept;
    const QImage before = Draw(kept, first, false);
    // A series is kept when a second redraw draws it the same.
    QVERIFY(Draw(kept, first, false) == before);
    // The change comes after the scene was drawn, so pixels kept from the old state are there to
    // be wrongly reused.
    change(kept);
    const QImage after = Draw(kept, size, printer);

    Scene fresh;
    change(fresh);
    // Without this the new scene might reuse pixels from the drawing just made, and a wrong
    // picture would be compared with itself.
    DropSeriesPictures();
    const QImage expected = Draw(fresh, size, printer);

    QCOMPARE(after.size(), expected.size());
    QVERIFY(after == expected);
    // Images of different sizes are unequal, so the rows that change the size differ by that
    // alone.
    QCOMPARE(after != before, differs);
    QVERIFY(kept.prompter.log.isEmpty());
  }

  // Two workspaces drawn in turn keep their series apart.
  void twoWorkspaces() {
    Scene a, b;
    // Only the X scale tells the two scenes apart; their series hold the same values.
    b.ws.XMax = 8;
    const QImage firstA = Draw(a, QSize(900, 700), false);
    const QImage firstB = Draw(b, QSize(900, 700), false);
    QVERIFY(firstA != firstB);
    // Each scene is redrawn right after the other, so a mix-up of kept pixels would show the other
    // one's curves.
    for (int round = 0; round < 2; ++round) {
      QVERIFY(Draw(a, QSize(900, 700), false) == firstA);
      QVERIFY(Draw(b, QSize(900, 700), false) == firstB);
    }
  }
};

// Drawing text with QPainter needs a GUI application object, which this macro creates when the
// test links Qt GUI.
QTEST_MAIN(TestSeriesPictures)
#include "tst_seriespictures.moc"
