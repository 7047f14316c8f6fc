/*
 * Tests how a graph's axes are laid out, scaled, labelled and painted. ComputeLayout turns a
 * Workspace and a picture size into a GraphFrame, PrepareAxisRanges then fills in its origins,
 * spans and decade counts, and DrawAxes and DrawPlotFrame paint from that frame, so the calls have
 * to run in this order. The Workspace is both input and output: preparing a logarithmic axis
 * widens its limits, and drawing can lower its decimals, tick and grid counts. The layout, range
 * and label tests compare numbers and texts, while the drawing tests read single pixels of an
 * in-memory image or the Workspace values left behind.
 */
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QtTest>
#include <cmath>

#include "EngineFixture.h"
#include "ScriptedPrompter.h"
#include "engine/core/NumText.h"
#include "engine/core/Workspace.h"
#include "engine/data/Series.h"
#include "engine/graph/AxisLabels.h"
#include "engine/graph/DrawGraph.h"
#include "engine/graph/GraphText.h"
#include "engine/graph/Layout.h"
#include "engine/graph/RangeSearch.h"

using namespace zel;

namespace {

// The default GraphStyle is expected to give these: black background, white major lines, numbers
// and frame, grey minor lines. qRgb sets full alpha, as pixel() returns for an RGB32 image, so the
// values compare directly.
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kGrey = qRgb(128, 128, 128);

// An 800 x 600 picture on the background, with the painter the drawing works on.
struct Canvas {
  QImage image{800, 600, QImage::Format_RGB32};
  // A new QImage has uninitialised pixels; without the fill, the checks for untouched background
  // would read garbage.
  Canvas() { image.fill(kBlack); }
  QRgb at(int x, int y) const { return image.pixel(x, y); }
};

// Fixed linear axes with a left series: the usual state after a scale dialog.
struct Fixture {
  // Declared before ws because ws is constructed with it; members are also destroyed in reverse
  // order, so the prompter outlives the workspace.
  ScriptedPrompter p;
  Workspace ws{p};
  Fixture() {
    ws.MultiScaleX = ws.MultiScaleYL = ws.MultiScaleYR = false;
    ws.XMin = 0;
    ws.XMax = 100;
    ws.YLMin = 0;
    ws.YLMax = 10;
  }
  // The frame is a snapshot of the workspace. After a change to series, limits, log or multi-scale
  // flags a new one has to be taken. With a logarithmic axis the call also rewrites the limits in
  // ws.
  GraphFrame Frame(int w = 800, int h = 600, int screenClass = 1024) {
    GraphFrame f = ComputeLayout(ws, w, h, screenClass);
    PrepareAxisRanges(ws, f);
    return f;
  }
  // The frame goes on last so that it lies over the ends of the grid lines. The painter is local
  // and has ended when the caller reads pixels. Drawing may change counts and decimals in ws, so a
  // second Draw does not necessarily start from the same settings.
  void Draw(Canvas& c, const GraphFrame& f) {
    QPainter painter(&c.image);
    DrawAxes(painter, ws, f, GraphStyle{});
    DrawPlotFrame(painter, f, GraphStyle{});
  }
};

// The tolerance is absolute up to 1 and relative above it: 1E-15 for b = 0.01, 1E-12 for b = 1000.
// A NaN on either side compares as not near.
bool Near(Real a, Real b) {
  return std::fabs(a - b) <= 1E-15L * std::max<Real>(1, std::fabs(b));
}

// No pixel of the plot's inside (frame excluded) differs from the background.
bool InsideEmpty(const Canvas& c, const GraphFrame& f) {
  // Starts one pixel inside the left and top frame lines and stops before the right and bottom
  // ones. A plot less than two pixels wide or high has no inside and counts as empty.
  for (int y = f.PlotTop() + 1; y < f.PlotBottom; ++y)
    for (int x = f.PlotLeft + 1; x < f.PlotRight(); ++x)
      if (c.at(x, y) != kBlack) return false;
  return true;
}

}  // namespace

// Qt Test runs the private slots in the order of declaration and calls a slot ending in _data
// first to fill the table for the test of the same name. The class has no data members: each test
// builds its own Workspace, so no test depends on what another left behind.
class TestGraphAxes : public QObject {
  Q_OBJECT

 private slots:
  // ---- layout ----
  void layout_data();
  void layout();
  void layoutPlotHeight_data();
  void layoutPlotHeight();
  void layoutNumberSizeAndFont_data();
  void layoutNumberSizeAndFont();
  void layoutCounts();
  void minimumWindow();

  // ---- range searches ----
  void findX();
  void findYSides();
  void findWithoutSeries();

  // ---- axis ranges ----
  void logRange_data();
  void logRange();
  // An ordinary test, not a table: Qt Test looks for the suffix "_data" with the underscore.
  void logRangeSearchesData();
  void linearRanges();
  void rightLogFollowsLeft();
  void rightLogAlone();
  void rightLinear();

  // ---- label texts and forms ----
  void powerLabel_data();
  void powerLabel();
  void linearLabel_data();
  void linearLabel();
  void xLabelForm_data();
  void xLabelForm();
  void yLabelForm_data();
  void yLabelForm();

  // ---- write-backs of the drawing ----
  void xTicksOnSmallScreens_data();
  void xTicksOnSmallScreens();
  void decimalsWrittenBack();
  void minorGridReduced();

  // ---- pixels ----
  void frameCorners();
  void linearGridPixels();
  void labelHidesGridLine();
  void logGridPixels();
  void multiScaleXHasNoVerticals();
  void zeroCountsSkip_data();
  void zeroCountsSkip();
  void hugeCountsSkipQuickly();
  void zeroDecadesSkip();
  void wholeGraph();

  // ---- fonts ----
  void graphFont();
};

// ---------------------------------------------------------------------------------------------

void TestGraphAxes::layout_data() {
  // The values of a row are streamed in the order of these columns, and their types have to match.
  // The series column is a bit mask, 1 for left and 2 for right, which the test takes apart with
  // &.
  QTest::addColumn<int>("width");
  QTest::addColumn<int>("height");
  QTest::addColumn<int>("series");  // 0 none, 1 left, 2 right, 3 both
  QTest::addColumn<bool>("multiScale");
  QTest::addColumn<QString>("ylTitle");
  QTest::addColumn<int>("sideUnit");
  QTest::addColumn<int>("plotLeft");
  QTest::addColumn<int>("plotWidth");
  QTest::addColumn<int>("plotBottom");
  QTest::addColumn<int>("plotHeight");
  QTest::addColumn<int>("rowUnit");
  QTest::addColumn<int>("barUnit");

  // 800 x 600: SideUnit 48, RowUnit 5, PlotBottom 600 - 72, PlotHeight 600 - 188 * 600 / 1000.
  QTest::newRow("no series") << 800 << 600 << 0 << false << "" << 48 << 48 << 704 << 528 << 488 << 5
                             << 3;
  // Fixed left numbers take a second side unit: the plot starts at 2 * 48 = 96 and is 800 - 96 -
  // 48 = 656 wide. The bar unit follows the width: 656 * 30 / 10000 + 1 = 2, against 3 for a width
  // of 704.
  QTest::newRow("left fixed") << 800 << 600 << 1 << false << "" << 48 << 96 << 656 << 528 << 488
                              << 5 << 2;
  QTest::newRow("left multi-scale")
      << 800 << 600 << 1 << true << "" << 48 << 48 << 704 << 528 << 488 << 5 << 3;
  // A title needs the second side unit even without fixed numbers. It also takes a row above the
  // plot, 32 per mille more: 188 + 32 = 220 per mille of 600 is 132, which leaves 468.
  QTest::newRow("left multi-scale titled")
      << 800 << 600 << 1 << true << "Y" << 48 << 96 << 656 << 528 << 468 << 5 << 2;
  // Right-hand numbers cost width but do not move the left edge: 800 - 48 - 2 * 48 = 656.
  QTest::newRow("right fixed") << 800 << 600 << 2 << false << "" << 48 << 48 << 656 << 528 << 488
                               << 5 << 2;
  QTest::newRow("right multi-scale")
      << 800 << 600 << 2 << true << "" << 48 << 48 << 704 << 528 << 488 << 5 << 3;
  // Two side units on each side: 800 - 96 - 96 = 608.
  QTest::newRow("both fixed") << 800 << 600 << 3 << false << "" << 48 << 96 << 608 << 528 << 488
                              << 5 << 2;
  // 350 x 300 less two menu bars: SideUnit 21.
  QTest::newRow("small window") << 350 << 262 << 3 << false << "" << 21 << 42 << 266 << 231 << 213
                                << 3 << 1;
}

void TestGraphAxes::layout() {
  QFETCH(int, width);
  QFETCH(int, height);
  QFETCH(int, series);
  QFETCH(bool, multiScale);
  QFETCH(QString, ylTitle);
  ScriptedPrompter p;
  Workspace ws(p);
  // Both sides get the same flag, so a row describes either a fixed or a multi-scaled graph, not a
  // mixture.
  ws.MultiScaleYL = ws.MultiScaleYR = multiScale;
  ws.YLTitle = ylTitle;
  if (series & 1) AddSeries(ws, {{1, 1}, {2, 2}}, true);
  if (series & 2) AddSeries(ws, {{1, 1}, {2, 2}}, false);
  const GraphFrame f = ComputeLayout(ws, width, height, 1024);
  QCOMPARE(f.HasLeft, bool(series & 1));
  QCOMPARE(f.HasRight, bool(series & 2));
  // QTEST compares with the column of the given name in the current row, which is why these
  // columns are not fetched above.
  QTEST(f.SideUnit, "sideUnit");
  QTEST(f.PlotLeft, "plotLeft");
  QTEST(f.PlotWidth, "plotWidth");
  QTEST(f.PlotBottom, "plotBottom");
  QTEST(f.PlotHeight, "plotHeight");
  QTEST(f.RowUnit, "rowUnit");
  QTEST(f.BarUnit, "barUnit");
  // Both edges carry a frame line, so the plot covers PlotWidth + 1 pixel columns. Y grows
  // downwards, hence the top is the bottom minus the height.
  QCOMPARE(f.PlotRight(), f.PlotLeft + f.PlotWidth);
  QCOMPARE(f.PlotTop(), f.PlotBottom - f.PlotHeight);
  // The plot ends one side unit from the right edge, or two with right-hand numbers.
  const bool rightNumbers = (series & 2) && !multiScale;
  QCOMPARE(width - f.PlotRight(), rightNumbers ? 2 * f.SideUnit : f.SideUnit);
}

void TestGraphAxes::layoutPlotHeight_data() {
  // Plot heights below 80 are compressed to 80 - (80 - h) * 25 / 20 and kept at 3 or more. The
  // rows lie on both sides of these two limits.
  QTest::addColumn<int>("height");
  QTest::addColumn<bool>("crowded");
  QTest::addColumn<int>("plotHeight");
  // The plot is 704 wide: numbers min(height / 25 + 1, 704 / 83 + 1), marks a third of them + 1.
  QTest::addColumn<int>("numberSize");
  QTest::addColumn<int>("markSize");
  // Three main and three X titles, a Y title and four titled series: 114 - 54 = 60 -> 55.
  QTest::newRow("60 becomes 55") << 114 << true << 55 << 3 << 2;
  // 188 per mille of 120 is 22 in integer arithmetic, and 120 - 22 = 98 is above the limit of 80.
  QTest::newRow("98 stays") << 120 << false << 98 << 4 << 2;
  QTest::newRow("81 stays") << 99 << false << 81 << 4 << 2;
  // 79 -> 80 - 1 * 25 / 20 = 79.
  QTest::newRow("79 stays 79") << 97 << false << 79 << 4 << 2;
  // 24 - 4 = 20, then 80 - 60 * 25 / 20 = 5. The number size follows the compressed height: 5 / 25
  // + 1 = 1.
  QTest::newRow("20 becomes 5") << 24 << false << 5 << 1 << 1;
  // The formula gives 80 - 80 * 25 / 20 = -20 here, so the lower limit of 3 takes over. Later
  // steps can rely on a positive plot height even for an empty window.
  QTest::newRow("0 becomes 3") << 0 << false << 3 << 1 << 1;
  // -12 - (188 * -12 / 1000) = -10.
  QTest::newRow("-10 becomes 3") << -12 << false << 3 << 1 << 1;
}

void TestGraphAxes::layoutPlotHeight() {
  QFETCH(int, height);
  QFETCH(bool, crowded);
  ScriptedPrompter p;
  Workspace ws(p);
  // Fills the title rows so that little height remains: the share outside the plot grows from 188
  // to 476 per mille.
  if (crowded) {
    ws.MainTitle1 = ws.MainTitle2 = ws.MainTitle3 = "M";
    ws.XTitle1 = ws.XTitle2 = ws.XTitle3 = "X";
    ws.YRTitle = "R";
    for (int i = 0; i < 4; ++i)
      AddSeries(ws, {{1, 1}})->SeriesTitle = "S";
  }
  const GraphFrame f = ComputeLayout(ws, 800, height, 1024);
  if (crowded) {
    // These four counts make up the share: 32 * (2 + 2 - 2 + 3 + 3) + 220 = 476 per mille, 54
    // pixels of 114. Checking them first shows whether a wrong height comes from the counting or
    // from the formula.
    QCOMPARE(f.LegendRows, 2);
    QCOMPARE(f.MainCount, 3);
    QCOMPARE(f.XTitleCount, 3);
    QCOMPARE(f.YTitleRows, 2);
  }
  QTEST(f.PlotHeight, "plotHeight");
  QTEST(f.NumberSize, "numberSize");
  QTEST(f.MarkSize, "markSize");
}

void TestGraphAxes::layoutNumberSizeAndFont_data() {
  QTest::addColumn<int>("screenClass");
  QTest::addColumn<bool>("abadi");
  QTest::addColumn<int>("numberSize");
  QTest::addColumn<QString>("font");
  QTest::addColumn<int>("markSize");  // a third of the numbers, plus 1
  // 1500 x 1000 page without series: plot 1320 x 812.
  // Small classes: min(812 / 25 + 1, 1320 / 83 + 1) = min(33, 16).
  // Class 1600: min(812 / 40 + 1 + 812² / 50000, 1320 / 80 + 1 + 1320² / 750000) = min(34, 19).
  const QString times = "Times New Roman Bold", abadi = "Abadi MT Condensed Extra Bold";
  // Class 640 gets the Times font although the other one is present; from class 800 on the flag
  // decides. The font does not influence the sizes.
  QTest::newRow("640 abadi") << 640 << true << 16 << times << 6;
  QTest::newRow("800 abadi") << 800 << true << 16 << abadi << 6;
  QTest::newRow("1024 no abadi") << 1024 << false << 16 << times << 6;
  QTest::newRow("1280 abadi") << 1280 << true << 16 << abadi << 6;
  // The larger formula applies here, while 1280 still uses the small one. The width term is the
  // smaller in both: 19 for this class, 16 for the others, which gives marks of 19 / 3 + 1 = 7 and
  // 16 / 3 + 1 = 6.
  QTest::newRow("1600 abadi") << 1600 << true << 19 << abadi << 7;
  QTest::newRow("1600 no abadi") << 1600 << false << 19 << times << 7;
}

void TestGraphAxes::layoutNumberSizeAndFont() {
  QFETCH(int, screenClass);
  QFETCH(bool, abadi);
  ScriptedPrompter p;
  Workspace ws(p);
  ws.AbadiFontPresent = abadi;
  const GraphFrame f = ComputeLayout(ws, 1500, 1000, screenClass);
  // Six per cent of 1500 is a side unit of 90, so 1500 - 180 = 1320; the height is 1000 - 188 =
  // 812. The expected sizes in the table hold for this plot only.
  QCOMPARE(f.PlotWidth, 1320);
  QCOMPARE(f.PlotHeight, 812);
  QTEST(f.NumberSize, "numberSize");
  QTEST(f.MarkSize, "markSize");
  QTEST(f.FontName, "font");
  QCOMPARE(f.ScreenClass, screenClass);
}

void TestGraphAxes::layoutCounts() {
  ScriptedPrompter p;
  Workspace ws(p);
  ws.BarWidth = 3;
  // The first main title stays empty, and so does the second X title below. The counts go by
  // filled titles, not by the position of the last one.
  ws.MainTitle2 = "Main";
  ws.XTitle1 = "X1";
  ws.XTitle3 = "X3";
  // Titled series: 1 -> one legend row, 4 -> two rows; untitled ones do not count.
  AddSeries(ws, {{1, 1}})->SeriesTitle = "a";
  AddSeries(ws, {{1, 1}}, true);
  GraphFrame f = ComputeLayout(ws, 800, 600, 1024);
  QCOMPARE(f.LegendRows, 1);
  QCOMPARE(f.MainCount, 1);
  QCOMPARE(f.XTitleCount, 2);
  QCOMPARE(f.YTitleRows, 1);
  // 32 * (1 + 2) + 120 = 216 per mille of 600 is 129; 32 * (1 + 1 - 2 + 1 + 2) + 220 = 316
  // per mille is 189.
  QCOMPARE(f.PlotBottom, 471);
  // 600 - 189 = 411. The rows are rounded down separately for bottom and height, so the two values
  // are checked separately as well.
  QCOMPARE(f.PlotHeight, 411);
  // A bar unit of 704 * 30 / 10000 + 1 = 3 pixels, three of them for a bar width of 3.
  QCOMPARE(f.BarUnit, 3);
  // Half the bar is BarWidth times the bar unit, 3 * 3 = 9. The unit of 3 needs the full width of
  // 704, which shows that a new workspace has its left axis multi-scaled.
  QCOMPARE(f.BarHalf, 9);
  for (int i = 0; i < 3; ++i)
    AddSeries(ws, {{1, 1}})->SeriesTitle = "t";
  // The earlier frame does not follow the workspace, so the layout is computed again after the
  // three new series.
  f = ComputeLayout(ws, 800, 600, 1024);
  QCOMPARE(f.LegendRows, 2);
  ws.YLTitle = "L";
  // A left title raises the count from 1 to 2; the right title did the same in layoutPlotHeight.
  QCOMPARE(ComputeLayout(ws, 800, 600, 1024).YTitleRows, 2);
}

void TestGraphAxes::minimumWindow() {
  QCOMPARE(MinimumGraphWindow(), QSize(160, 120));
}

// ---------------------------------------------------------------------------------------------

void TestGraphAxes::findX() {
  ScriptedPrompter p;
  Workspace ws(p);
  // The points are unsorted, and the two extremes lie in different series, one on each side: -2
  // here and 10 in the next. The pointer refers to the series held by the workspace, so the
  // sorting done by FindX shows through it.
  Series* a = AddSeries(ws, {{5, 1}, {-2, 7}, {3, 2}});
  AddSeries(ws, {{10, -4}, {1, 3}}, false);
  FindX(ws);
  // The cast gives both sides of QCOMPARE the same type, which its template requires.
  QCOMPARE(double(ws.XMax), 10.0);
  QCOMPARE(double(ws.XMin), -2.0);
  // Every series was sorted ascending.
  QCOMPARE(double(a->DataList[0].X), -2.0);
  QCOMPARE(double(a->DataList[2].X), 5.0);
  // With LogX the smallest positive X counts.
  ws.LogX = true;
  // Of -2, 3, 5, 1 and 10 the value -2 has no logarithm and is passed over, which leaves 1 as the
  // minimum.
  FindX(ws);
  QCOMPARE(double(ws.XMin), 1.0);
  QCOMPARE(double(ws.XMax), 10.0);
}

void TestGraphAxes::findYSides() {
  ScriptedPrompter p;
  Workspace ws(p);
  // Set on purpose to show that a search leaves the flags alone. PrepareAxisRanges, by contrast,
  // clears them for a logarithmic axis.
  ws.MultiScaleYL = ws.MultiScaleYR = true;
  AddSeries(ws, {{1, 5}, {2, -3}});
  AddSeries(ws, {{1, 40}, {2, 20}}, false);
  // Its 100 and the 20 of the series before are the right-hand limits, so FindYR has to combine
  // both series.
  Series* r = AddSeries(ws, {{3, 100}, {1, 30}}, false);
  FindYL(ws);
  QCOMPARE(double(ws.YLMax), 5.0);
  QCOMPARE(double(ws.YLMin), -3.0);
  QCOMPARE(double(ws.YRMax), 0.0);  // untouched
  FindYR(ws);
  QCOMPARE(double(ws.YRMax), 100.0);
  QCOMPARE(double(ws.YRMin), 20.0);
  // Sorting reached every series; the multi-scale flags stay.
  QCOMPARE(double(r->DataList[0].X), 1.0);
  QVERIFY(ws.MultiScaleYL && ws.MultiScaleYR);
}

void TestGraphAxes::findWithoutSeries() {
  ScriptedPrompter p;
  Workspace ws(p);
  // 7 is a marker: a later 0 must have been written by a search and cannot be a starting value.
  ws.XMax = ws.XMin = ws.YLMax = ws.YLMin = ws.YRMax = ws.YRMin = 7;
  AddSeries(ws, {{1, 2}, {3, 4}});  // left only
  FindX(ws);
  // There are series, but none on the right, and that alone gives the limits 0 and 0.
  FindYR(ws);
  QCOMPARE(double(ws.YRMax), 0.0);
  QCOMPARE(double(ws.YRMin), 0.0);
  QCOMPARE(double(ws.XMax), 3.0);
  // The X limits now hold 1 and 3 from the search above. Without any series the next search has to
  // reset them instead of keeping the old result.
  ws.DestroyAllSeries();
  FindX(ws);
  FindYL(ws);
  QCOMPARE(double(ws.XMax), 0.0);
  QCOMPARE(double(ws.XMin), 0.0);
  QCOMPARE(double(ws.YLMax), 0.0);
  QCOMPARE(double(ws.YLMin), 0.0);
}

// ---------------------------------------------------------------------------------------------

void TestGraphAxes::logRange_data() {
  // A logarithmic axis runs between whole powers of ten: the minimum is rounded down, the maximum
  // up. For 0.05..70 the exponents are -2 and 2, so the axis goes from 0.01 to 100 in 2 - (-2) = 4
  // decades.
  QTest::addColumn<double>("min");
  QTest::addColumn<double>("max");
  QTest::addColumn<double>("newMin");
  QTest::addColumn<double>("newMax");
  QTest::addColumn<int>("decades");
  QTest::addColumn<int>("exponent");
  QTest::newRow("0.05..70") << 0.05 << 70.0 << 0.01 << 100.0 << 4 << -2;
  // An exact power must not be pushed one decade further by a rounding error in its logarithm. The
  // next row tests the same with 0.001 and 0.1, which have no exact binary form.
  QTest::newRow("10..1000 stays") << 10.0 << 1000.0 << 10.0 << 1000.0 << 2 << 1;
  QTest::newRow("0.001..0.1 stays") << 0.001 << 0.1 << 0.001 << 0.1 << 2 << -3;
  QTest::newRow("1..1E6 stays") << 1.0 << 1e6 << 1.0 << 1e6 << 6 << 0;
  // Both limits lie inside one decade. Rounding them apart gives 1..10, so the axis still has a
  // decade to draw.
  QTest::newRow("2..3") << 2.0 << 3.0 << 1.0 << 10.0 << 1 << 0;
  QTest::newRow("0.3..0.5") << 0.3 << 0.5 << 0.1 << 1.0 << 1 << -1;
  QTest::newRow("0.02..0.03") << 0.02 << 0.03 << 0.01 << 0.1 << 1 << -2;
  // The exponents are 1 for 15 and 6 for 2E5, so five decades start at 10.
  QTest::newRow("15..2E5") << 15.0 << 2e5 << 10.0 << 1e6 << 5 << 1;
}

void TestGraphAxes::logRange() {
  QFETCH(double, min);
  QFETCH(double, max);
  QFETCH(double, newMin);
  QFETCH(double, newMax);
  QFETCH(int, decades);
  QFETCH(int, exponent);
  ScriptedPrompter p;
  Workspace ws(p);
  ws.LogX = true;
  // Set so that the check below can see it cleared: after the preparation the logarithmic axis has
  // fixed limits.
  ws.MultiScaleX = true;
  ws.XMin = min;
  ws.XMax = max;
  GraphFrame f = ComputeLayout(ws, 800, 600, 1024);
  PrepareAxisRanges(ws, f);
  QVERIFY(!ws.MultiScaleX);
  QVERIFY2(Near(ws.XMin, newMin), qPrintable(NumToText(ws.XMin)));
  QVERIFY2(Near(ws.XMax, newMax), qPrintable(NumToText(ws.XMax)));
  QCOMPARE(f.XDecades, decades);
  QCOMPARE(f.XExponent, exponent);
  // Origin and span are natural logarithms while the exponent counts powers of ten. For 0.05..70
  // the origin is ln 0.01 = -4.605 and the span 4 * ln 10 = 9.210.
  QVERIFY(Near(f.XOrigin, std::log(Real(newMin))));
  QVERIFY(std::fabs(f.XSpan - decades * std::log(Real(10))) < 1E-12L);
  // A second redraw leaves the widened range as it is.
  GraphFrame g = ComputeLayout(ws, 800, 600, 1024);
  // The limits written back are the input of the next redraw. If an exact power were widened
  // again, the axis would grow with each repaint.
  PrepareAxisRanges(ws, g);
  QCOMPARE(g.XDecades, decades);
  QVERIFY(Near(ws.XMin, newMin));
  QVERIFY(Near(ws.XMax, newMax));
}

void TestGraphAxes::logRangeSearchesData() {
  ScriptedPrompter p;
  Workspace ws(p);
  ws.LogX = true;
  // XMax 0 without series: the search finds nothing, the defaults 0.1 .. 10 take over.
  GraphFrame f = ComputeLayout(ws, 800, 600, 1024);
  PrepareAxisRanges(ws, f);
  // The search sets both limits to 0, and neither has a logarithm. The defaults have the exponents
  // -1 and 1, hence two decades.
  QVERIFY(Near(ws.XMax, 10));
  QVERIFY(Near(ws.XMin, 0.1L));
  QCOMPARE(f.XDecades, 2);
  QCOMPARE(f.XExponent, -1);

  // With data the search supplies the limits: 2..300 becomes 1..1000.
  AddSeries(ws, {{2, 1}, {300, 2}, {-5, 3}});
  // A maximum that is not positive starts the search. The 50 in the minimum is overwritten as
  // well: 2 is the smallest positive X, since -5 does not count.
  ws.XMax = 0;
  ws.XMin = 50;
  f = ComputeLayout(ws, 800, 600, 1024);
  PrepareAxisRanges(ws, f);
  QVERIFY(Near(ws.XMin, 1));
  QVERIFY(Near(ws.XMax, 1000));
  QCOMPARE(f.XDecades, 3);

  // A minimum not below the maximum is searched too.
  ws.XMin = 500;
  // The search replaces 500 and 400 by 2 and 300, and 300 rounds up to 1000.
  ws.XMax = 400;
  f = ComputeLayout(ws, 800, 600, 1024);
  PrepareAxisRanges(ws, f);
  QVERIFY(Near(ws.XMax, 1000));

  // Only non-positive X: the maximum is still not positive and becomes 10, the minimum 0.1.
  ws.DestroyAllSeries();
  AddSeries(ws, {{-2, 1}, {-1, 2}});
  ws.XMax = 0;
  f = ComputeLayout(ws, 800, 600, 1024);
  PrepareAxisRanges(ws, f);
  QVERIFY(Near(ws.XMax, 10));
  QVERIFY(Near(ws.XMin, 0.1L));

  // Equal found limits leave a linear mapping without decades rather than dividing by zero.
  ws.DestroyAllSeries();
  AddSeries(ws, {{5, 1}, {5, 2}});
  ws.XMax = 0;
  // Limits of 5 and 5 are not widened to 1..10. The decade count of -1 marks an axis without a
  // logarithmic mapping, which differs from 0, a logarithmic axis whose two limits round to the
  // same power.
  f = ComputeLayout(ws, 800, 600, 1024);
  PrepareAxisRanges(ws, f);
  QCOMPARE(f.XDecades, -1);
  QCOMPARE(double(f.XSpan), 0.0);
}

void TestGraphAxes::linearRanges() {
  // The fixture switches multi-scaling off, so the limits set here are taken as they are: origin
  // -3, span 7 - (-3) = 10.
  Fixture fx;
  fx.ws.XMin = -3;
  fx.ws.XMax = 7;
  fx.ws.YLMin = 2;
  fx.ws.YLMax = 12;
  AddSeries(fx.ws, {{1, 1}, {2, 2}});
  const GraphFrame f = fx.Frame();
  QCOMPARE(double(f.XOrigin), -3.0);
  QCOMPARE(double(f.XSpan), 10.0);
  QCOMPARE(f.XDecades, -1);
  QCOMPARE(double(f.YLOrigin), 2.0);
  QCOMPARE(double(f.YLSpan), 10.0);
  QCOMPARE(f.YLDecades, -1);
  // There is no right series here, and -1 is also the value for a side that is not in use.
  QCOMPARE(f.YRDecades, -1);
  QCOMPARE(double(fx.ws.XMin), -3.0);  // linear limits are not touched
}

void TestGraphAxes::rightLogFollowsLeft() {
  ScriptedPrompter p;
  Workspace ws(p);
  // LogY covers both sides. Their decade counts have to agree, since the horizontal decade lines
  // are common to both Y axes.
  ws.LogY = true;
  ws.MultiScaleYL = ws.MultiScaleYR = true;
  AddSeries(ws, {{1, 1}, {2, 2}}, true);
  AddSeries(ws, {{1, 1}, {2, 2}}, false);
  ws.XMin = 0;
  ws.XMax = 10;
  ws.YLMin = 0.05L;
  ws.YLMax = 70;
  ws.YRMin = 3;
  ws.YRMax = 500;
  GraphFrame f = ComputeLayout(ws, 800, 600, 1024);
  PrepareAxisRanges(ws, f);
  QCOMPARE(f.YLDecades, 4);
  QCOMPARE(f.YLExponent, -2);
  // The right axis keeps its upper power, 1000, and takes four decades: 0.1 .. 1000.
  QCOMPARE(f.YRDecades, 4);
  // On its own, 3..500 would become 1..1000 with three decades. The left axis has four, so the
  // lower end drops by one decade, from exponent 0 to -1.
  QCOMPARE(f.YRExponent, -1);
  QVERIFY(Near(ws.YRMax, 1000));
  QVERIFY(Near(ws.YRMin, 0.1L));
  QVERIFY(!ws.MultiScaleYL);
  QVERIFY(!ws.MultiScaleYR);
  // The origin is the logarithm of the new lower limit, ln 0.1 = -ln 10, and not that of the 3 set
  // above.
  QVERIFY(Near(f.YROrigin, -std::log(Real(10))));
  QVERIFY(Near(f.YRSpan, 4 * std::log(Real(10))));
}

void TestGraphAxes::rightLogAlone() {
  ScriptedPrompter p;
  Workspace ws(p);
  ws.LogY = true;
  AddSeries(ws, {{1, 1}, {2, 2}}, false);
  ws.YRMin = 3;
  ws.YRMax = 500;
  ws.YLMin = -5;  // no left series: the left limits are not looked at
  GraphFrame f = ComputeLayout(ws, 800, 600, 1024);
  PrepareAxisRanges(ws, f);
  QCOMPARE(f.YLDecades, -1);
  QCOMPARE(double(ws.YLMin), -5.0);
  // With no left axis to follow, the right one is rounded by its own limits: 3 down to 1 and 500
  // up to 1000.
  QCOMPARE(f.YRExponent, 0);
  QCOMPARE(f.YRDecades, 3);
  QVERIFY(Near(ws.YRMin, 1));
  QVERIFY(Near(ws.YRMax, 1000));
  // An exact upper power stays.
  ws.YRMin = 0.02L;
  // 0.02 rounds down to 0.01 and 100 is already a power, so the exponents run from -2 to 2, four
  // decades.
  ws.YRMax = 100;
  f = ComputeLayout(ws, 800, 600, 1024);
  PrepareAxisRanges(ws, f);
  QCOMPARE(f.YRExponent, -2);
  QCOMPARE(f.YRDecades, 4);
  QCOMPARE(double(ws.YRMax), 100.0);
}

void TestGraphAxes::rightLinear() {
  ScriptedPrompter p;
  Workspace ws(p);
  AddSeries(ws, {{1, 1}, {2, 2}}, false);
  ws.YRMin = -4;
  ws.YRMax = 6;
  GraphFrame f = ComputeLayout(ws, 800, 600, 1024);
  PrepareAxisRanges(ws, f);
  // The linear right axis maps like the others: the origin is the minimum and the span is 6 - (-4)
  // = 10.
  QCOMPARE(double(f.YROrigin), -4.0);
  QCOMPARE(double(f.YRSpan), 10.0);
  QCOMPARE(f.YRDecades, -1);
}

// ---------------------------------------------------------------------------------------------

void TestGraphAxes::powerLabel_data() {
  // The left axis uses the compact form 1E-3. The X and right axes put a blank into the exponent,
  // before a minus but after a plus: "1E -3" and "1E+ 2". Exponent 0 is written as a plain 1 in
  // both forms.
  QTest::addColumn<int>("e");
  QTest::addColumn<bool>("left");
  QTest::addColumn<bool>("expFormat");
  QTest::addColumn<QString>("text");
  QTest::newRow("left -3") << -3 << true << true << "1E-3";
  QTest::newRow("x -3") << -3 << false << true << "1E -3";
  QTest::newRow("left 0") << 0 << true << true << "1";
  QTest::newRow("x 0") << 0 << false << true << "1";
  QTest::newRow("left 2") << 2 << true << true << "1E+2";
  QTest::newRow("x 2") << 2 << false << true << "1E+ 2";
  QTest::newRow("x 12") << 12 << false << true << "1E+ 12";
  // The exponents -2..1 of a logarithmic Y axis on both sides.
  QTest::newRow("left -2") << -2 << true << true << "1E-2";
  QTest::newRow("left -1") << -1 << true << true << "1E-1";
  QTest::newRow("left 1") << 1 << true << true << "1E+1";
  QTest::newRow("right -2") << -2 << false << true << "1E -2";
  QTest::newRow("right -1") << -1 << false << true << "1E -1";
  QTest::newRow("right 1") << 1 << false << true << "1E+ 1";
  // Without the exponent format: the number as the cells show it.
  QTest::newRow("number -2") << -2 << true << false << ".01";
  // Outside the exponent format the side makes no difference to the text of the power 1. The cell
  // format drops the zero before the point, as in .01, and changes to an exponent of its own for
  // large numbers, as in the last row.
  QTest::newRow("number 0") << 0 << false << false << "1";
  QTest::newRow("number 3") << 3 << false << false << "1000";
  QTest::newRow("number 10") << 10 << true << false << "1.00000E+0010";
}

void TestGraphAxes::powerLabel() {
  QFETCH(int, e);
  QFETCH(bool, left);
  QFETCH(bool, expFormat);
  QTEST(PowerLabel(e, left, expFormat), "text");
}

void TestGraphAxes::linearLabel_data() {
  // Two forms are tested. The fixed form shows exactly the given number of decimals; the general
  // form has a mantissa with one digit after the point, a leading blank where a minus would stand,
  // and an exponent where the number needs one.
  QTest::addColumn<double>("v");
  QTest::addColumn<bool>("general");
  QTest::addColumn<int>("decimals");
  QTest::addColumn<QString>("text");
  QTest::newRow("2.5 / 2") << 2.5 << false << 2 << "2.50";
  // This and the next two values have an exact binary form, so they are true ties. They round away
  // from zero; rounding to the even digit would give -3.2, 0.2 and 2.
  QTest::newRow("-3.25 / 1 half up") << -3.25 << false << 1 << "-3.3";
  QTest::newRow("0.25 / 1 half up") << 0.25 << false << 1 << "0.3";
  QTest::newRow("2.5 / 0 half up") << 2.5 << false << 0 << "3";
  QTest::newRow("0.6 / 0") << 0.6 << false << 0 << "1";
  QTest::newRow("0.4 / 0") << 0.4 << false << 0 << "0";
  // Rounding can add a digit before the point: 9.96 becomes 10.0 and not 9.10 or 9.0.
  QTest::newRow("9.96 / 1 carries") << 9.96 << false << 1 << "10.0";
  QTest::newRow("0.00042 / 5") << 0.00042 << false << 5 << "0.00042";
  QTest::newRow("1E12 / 1") << 1e12 << false << 1 << "1000000000000.0";
  QTest::newRow("1234.5678 / 0") << 1234.5678 << false << 0 << "1235";
  QTest::newRow("0 / 3") << 0.0 << false << 3 << "0.000";
  // The value rounds to zero, and a zero carries no minus sign, so an axis never shows "-0.00".
  QTest::newRow("-0.001 / 2 no sign") << -0.001 << false << 2 << "0.00";
  QTest::newRow("12345 / 8") << 12345.0 << false << 8 << "12345.00000000";
  // A negative number of decimals is taken as 0.
  QTest::newRow("negative decimals") << 7.4 << false << -3 << "7";
  QTest::newRow("12345 general") << 12345.0 << true << 2 << " 1.2E+4";
  QTest::newRow("0.00042 general") << 0.00042 << true << 2 << " 4.2E-4";
  QTest::newRow("1 general") << 1.0 << true << 2 << " 1.0";
  QTest::newRow("-12345 general") << -12345.0 << true << 2 << "-1.2E+4";
  QTest::newRow("0 general") << 0.0 << true << 2 << " 0.0";
  QTest::newRow("1E12 general") << 1e12 << true << 2 << " 1.0E+12";
  QTest::newRow("5E-11 general") << 5e-11 << true << 2 << " 5.0E-11";
  QTest::newRow("2.5E-300 general") << 2.5e-300 << true << 2 << " 2.5E-300";
  // The carry changes the exponent here: 9.96 rounds to 10, written as 1.0E+1 and not as 10.0.
  QTest::newRow("9.96 general carries") << 9.96 << true << 2 << " 1.0E+1";
  // Values that are not finite give an empty text, NaN in the fixed form and infinity in the
  // general one.
  QTest::newRow("nan") << qQNaN() << false << 2 << "";
  QTest::newRow("inf") << qInf() << true << 2 << "";
}

void TestGraphAxes::linearLabel() {
  QFETCH(double, v);
  QFETCH(bool, general);
  QFETCH(int, decimals);
  QTEST(LinearLabel(v, general, decimals), "text");
}

void TestGraphAxes::xLabelForm_data() {
  // The X numbers share a budget of 80 characters. One number is estimated as the power of ten of
  // the limit plus the decimals plus 2, and this width times the tick count has to stay within 80.
  // If it does not, decimals are dropped first, and the general form is used when even that is not
  // enough.
  QTest::addColumn<double>("max");
  QTest::addColumn<double>("min");
  QTest::addColumn<int>("decimals");
  QTest::addColumn<int>("ticks");
  QTest::addColumn<bool>("general");
  QTest::addColumn<int>("newDecimals");
  // (4 + 8 + 2) * 5 = 70 fits.
  QTest::newRow("12345 ticks 5") << 12345.0 << 0.0 << 8 << 5 << false << 8;
  // 14 * 10 > 80: 80 div 10 - 4 - 2 = 2.
  QTest::newRow("12345 ticks 10") << 12345.0 << 0.0 << 8 << 10 << false << 2;
  // 80 div 20 - 12 - 2 < 0.
  QTest::newRow("1E12 ticks 20") << 1e12 << 0.0 << 2 << 20 << true << 2;
  // The maximum fits, the minimum does not: 80 div 10 - 5 - 2 = 1.
  QTest::newRow("min too wide") << 1.0 << -123456.0 << 2 << 10 << false << 1;
  // Both fit, but the numbers are very large or very small.
  QTest::newRow("1E10 ticks 1") << 1e10 << 0.0 << 0 << 1 << true << 0;
  // A very small limit asks for the general form even when the widths fit, because fixed decimals
  // would show it as 0.00. A limit of exactly 0 does not count as very small, as the rows above
  // with a minimum of 0 show.
  QTest::newRow("min 1E-10") << 10.0 << 1e-10 << 2 << 5 << true << 2;
  QTest::newRow("max 5E-10") << 5e-10 << 0.0 << 2 << 5 << true << 2;
  // The wider limit needs (2 + 2 + 2) * 10 = 60, so nothing changes.
  QTest::newRow("plain") << 100.0 << -50.0 << 2 << 10 << false << 2;
  // The limit that does not fit is checked first even when it is the general one.
  QTest::newRow("exactly 80") << 12345.0 << 0.0 << 10 << 5 << false << 10;
  // With no ticks the product is 0 and fits. The decimals stay, and no share of the 80 has to be
  // worked out by dividing by the tick count.
  QTest::newRow("no ticks") << 5.0 << 0.0 << 2 << 0 << false << 2;
}

void TestGraphAxes::xLabelForm() {
  QFETCH(double, max);
  QFETCH(double, min);
  QFETCH(int, decimals);
  QFETCH(int, ticks);
  const LabelForm f = ChooseXLabelForm(max, min, decimals, ticks);
  QTEST(f.general, "general");
  QTEST(f.decimals, "newDecimals");
}

void TestGraphAxes::yLabelForm_data() {
  // A Y number has a budget of its own, independent of the ticks: the power of ten plus the
  // decimals may be 9 at most. For 123456789 that is 8 + 2 = 10, so the decimals drop to 9 - 8 =
  // 1.
  QTest::addColumn<double>("max");
  QTest::addColumn<double>("min");
  QTest::addColumn<int>("decimals");
  QTest::addColumn<bool>("general");
  QTest::addColumn<int>("newDecimals");
  QTest::newRow("123456789 / 2") << 123456789.0 << 0.0 << 2 << false << 1;
  QTest::newRow("min 5E-11") << 10.0 << 5e-11 << 2 << true << 2;
  QTest::newRow("max 1E11") << 1e11 << 0.0 << 2 << true << 2;
  QTest::newRow("max 2E10 fits digits") << 2e10 << 0.0 << 0 << true << 0;
  // The maximum fits exactly with 4 + 5 = 9. The minimum would need 6 + 5 = 11, so the decimals
  // fall to 9 - 6 = 3; both limits have to be looked at.
  QTest::newRow("min reduces further") << 12345.0 << -1234567.0 << 5 << false << 3;
  QTest::newRow("plain") << 10.0 << 0.0 << 2 << false << 2;
  // 6 + 3 = 9 uses up the budget and is still accepted.
  QTest::newRow("exactly nine") << 1234567.0 << 0.0 << 3 << false << 3;
  QTest::newRow("max 1E-11") << 1e-11 << 0.0 << 2 << true << 2;
}

void TestGraphAxes::yLabelForm() {
  QFETCH(double, max);
  QFETCH(double, min);
  QFETCH(int, decimals);
  const LabelForm f = ChooseYLabelForm(max, min, decimals);
  QTEST(f.general, "general");
  QTEST(f.decimals, "newDecimals");
}

// ---------------------------------------------------------------------------------------------

void TestGraphAxes::xTicksOnSmallScreens_data() {
  // The tick count is cut only if two things meet: the numbers need the general form, and the
  // screen class is small. With 20 ticks 1E12 does not fit, while 10 without decimals needs (1 + 0
  // + 2) * 20 = 60 of the 80 and stays fixed.
  QTest::addColumn<int>("screenClass");
  QTest::addColumn<double>("xMax");
  QTest::addColumn<int>("ticks");
  QTest::newRow("1E12 class 800") << 800 << 1e12 << 10;
  QTest::newRow("1E12 class 640") << 640 << 1e12 << 10;
  QTest::newRow("1E12 class 1024") << 1024 << 1e12 << 20;
  QTest::newRow("fixed class 800") << 800 << 10.0 << 20;
}

void TestGraphAxes::xTicksOnSmallScreens() {
  QFETCH(int, screenClass);
  QFETCH(double, xMax);
  Fixture fx;
  fx.ws.XMax = xMax;
  fx.ws.XTicks = 20;
  fx.ws.XDecimals = 0;
  Canvas c;
  // The screen class reaches the drawing through the frame, so it is given to Frame and not to
  // Draw.
  fx.Draw(c, fx.Frame(800, 600, screenClass));
  QTEST(fx.ws.XTicks, "ticks");
}

void TestGraphAxes::decimalsWrittenBack() {
  Fixture fx;
  // One series on each side, so that both Y axes are numbered and their decimals are worked on.
  AddSeries(fx.ws, {{1, 1}, {2, 2}}, true);
  AddSeries(fx.ws, {{1, 1}, {2, 2}}, false);
  fx.ws.XMax = 12345;
  fx.ws.XTicks = 10;
  fx.ws.XDecimals = 8;
  fx.ws.YLMax = 123456789;
  fx.ws.YLDecimals = 2;
  fx.ws.YRMax = 1234567;
  fx.ws.YRMin = 0;
  fx.ws.YRDecimals = 8;
  Canvas c;
  fx.Draw(c, fx.Frame());
  // X: 80 div 10 - 4 - 2 = 2. Left: 9 - 8 = 1. Right: 9 - 6 = 3. The results land in the
  // workspace, so they are also what a later drawing starts from.
  QCOMPARE(fx.ws.XDecimals, 2);
  QCOMPARE(fx.ws.YLDecimals, 1);
  QCOMPARE(fx.ws.YRDecimals, 3);
  // Five ticks keep eight decimals.
  fx.ws.XTicks = 5;
  // The first drawing lowered this to 2, so it has to be set again. Five ticks need (4 + 8 + 2) *
  // 5 = 70 of the 80.
  fx.ws.XDecimals = 8;
  fx.Draw(c, fx.Frame());
  QCOMPARE(fx.ws.XDecimals, 8);
  // A multi-scaled left axis keeps its decimals.
  fx.ws.MultiScaleYL = true;
  // With the maximum of 123456789 still set, a fixed axis would cut these five decimals to 1.
  fx.ws.YLDecimals = 5;
  fx.Draw(c, fx.Frame());
  QCOMPARE(fx.ws.YLDecimals, 5);
}

void TestGraphAxes::minorGridReduced() {
  Fixture fx;
  // More than 100 minor divisions on an axis are too many: 20 * 10 = 200 and 11 * 10 = 110 both
  // exceed that, and the drawing then sets the minor count to 5.
  fx.ws.XMajorGrid = 20;
  fx.ws.XMinorGrid = 10;
  fx.ws.YMajorGrid = 11;
  fx.ws.YMinorGrid = 10;
  Canvas c;
  const GraphFrame f = fx.Frame();
  fx.Draw(c, f);
  QCOMPARE(fx.ws.XMinorGrid, 5);
  QCOMPARE(fx.ws.YMinorGrid, 5);
  // 100 minor divisions: the first minor line lies W / 100 right of the left edge.
  const int y = f.PlotBottom - f.PlotHeight / 3;
  // The plot is 704 wide, so this is the column 7 pixels from the left edge. It can only be grey
  // if the lines were drawn with the reduced count.
  QCOMPARE(c.at(f.PlotLeft + f.PlotWidth / 100, y), kGrey);
  // A product of exactly 100 stays.
  fx.ws.XMajorGrid = 10;
  fx.ws.XMinorGrid = 10;
  fx.Draw(c, fx.Frame());
  QCOMPARE(fx.ws.XMinorGrid, 10);
}

// ---------------------------------------------------------------------------------------------

void TestGraphAxes::frameCorners() {
  Fixture fx;
  fx.ws.MultiScaleX = fx.ws.MultiScaleYL = fx.ws.MultiScaleYR = true;
  Canvas c;
  const GraphFrame f = fx.Frame();
  {
    // The block ends the painter before the pixels are read and before the second painter starts
    // on the same image; a paint device takes one active painter at a time.
    QPainter painter(&c.image);
    DrawPlotFrame(painter, f, GraphStyle{});
  }
  const int L = f.PlotLeft, R = f.PlotRight(), B = f.PlotBottom, T = f.PlotTop();
  QCOMPARE(c.at(L, B), kWhite);
  QCOMPARE(c.at(R, B), kWhite);
  QCOMPARE(c.at(R, T), kWhite);
  QCOMPARE(c.at(L, T), kWhite);
  QCOMPARE(c.at((L + R) / 2, B), kWhite);
  QCOMPARE(c.at(L, (T + B) / 2), kWhite);
  QCOMPARE(c.at((L + R) / 2, (T + B) / 2), kBlack);
  // The pen is one pixel wide and the lines stop at the corners, so the pixel diagonally outside
  // is untouched.
  QCOMPARE(c.at(L - 1, B + 1), kBlack);
  // A printer style draws the frame in its own colour.
  GraphStyle print;
  print.Major = QColor(1, 2, 3);
  {
    QPainter painter(&c.image);
    DrawPlotFrame(painter, f, print);
  }
  QCOMPARE(c.at(R, T), qRgb(1, 2, 3));
}

void TestGraphAxes::linearGridPixels() {
  Fixture fx;
  AddSeries(fx.ws, {{1, 1}, {2, 2}});
  // Four major divisions with two minor ones each give a line every eighth of the width,
  // alternately grey and white.
  fx.ws.XMajorGrid = 4;
  fx.ws.XMinorGrid = 2;
  fx.ws.XTicks = 4;
  fx.ws.YMajorGrid = 5;
  fx.ws.YMinorGrid = 2;
  fx.ws.YLTicks = 5;
  Canvas c;
  const GraphFrame f = fx.Frame();
  fx.Draw(c, f);
  // With fixed left numbers these are L = 96, W = 656, B = 528 and H = 488. The row unit is 5 and
  // the mark size 8 / 3 + 1 = 3.
  const int L = f.PlotLeft, W = f.PlotWidth, B = f.PlotBottom, H = f.PlotHeight;
  const int t = f.RowUnit, s = f.MarkSize;
  const int midY = B - H / 3 - 1;  // away from the horizontal lines
  // Major vertical line at d = 1, minor one halfway into the first division.
  QCOMPARE(c.at(W / 4 + L, midY), kWhite);
  // Column 96 + 82 = 178 is grey and the next one black, so the line is exactly one pixel wide and
  // in its place.
  QCOMPARE(c.at(L + W / 8, midY), kGrey);
  QCOMPARE(c.at(L + W / 8 + 1, midY), kBlack);
  // Horizontal major at d = 1 and minor halfway below it.
  const int midX = L + W / 8 + 5;
  QCOMPARE(c.at(midX, B - H / 5), kWhite);
  QCOMPARE(c.at(midX, B - H / 10), kGrey);
  // X tick below the axis, from B to B + t div 2 + 1; none between the ticks.
  QCOMPARE(c.at(W / 4 + L, B + t / 2), kWhite);
  QCOMPARE(c.at(W / 8 + L, B + 1), kBlack);
  // Left tick from L - s to L at each number.
  QCOMPARE(c.at(L - s, B - H / 5), kWhite);
  QCOMPARE(c.at(L - s, B - H / 10), kBlack);
  // Some number pixels lie left of the ticks (text ending at L - 2s) and below the X axis.
  bool leftText = false, bottomText = false;
  // One white pixel in the area is enough. The shapes of the digits depend on the installed fonts,
  // so the test checks where text appears and not what it looks like.
  for (int x = 0; x < L - 2 * s; ++x)
    for (int y = B - H / 5 - 5; y <= B - H / 5 + 5; ++y)
      leftText |= c.at(x, y) == kWhite;
  // The numbers are centred 3.5 row units below the axis, 5 * 35 / 10 = 17 pixels; the area is
  // that row with 4 pixels above and below, around the first tick.
  for (int x = W / 4 + L - 20; x <= W / 4 + L + 20; ++x)
    for (int y = B + t * 35 / 10 - 4; y <= B + t * 35 / 10 + 4; ++y)
      bottomText |= c.at(x, y) == kWhite;
  QVERIFY(leftText);
  QVERIFY(bottomText);
  // Nothing right of the plot without a right series.
  for (int x = f.PlotRight() + 1; x < 800; ++x)
    QCOMPARE(c.at(x, B - H / 5), kBlack);
}

void TestGraphAxes::labelHidesGridLine() {
  Fixture fx;
  fx.ws.XMajorGrid = 4;
  fx.ws.XMinorGrid = 1;
  fx.ws.XTicks = 4;
  fx.ws.MultiScaleYL = fx.ws.MultiScaleYR = true;
  // Not const, because the row unit is changed by hand below, between preparing the frame and
  // drawing from it.
  GraphFrame f = fx.Frame();
  // Without row offset the X numbers sit on the axis, over the ends of the grid lines.
  f.RowUnit = 0;
  Canvas c;
  {
    QPainter painter(&c.image);
    DrawAxes(painter, fx.ws, f, GraphStyle{});
  }
  // The metrics are taken for the image, since the pixel height of a font given in points depends
  // on the resolution of the device.
  const QFontMetrics fm(GraphFont(f.FontName, f.NumberSize), &c.image);
  const int x = f.PlotWidth / 4 + f.PlotLeft;
  // The number is centred on the axis, so its cell reaches half a text height up into the plot.
  const int cellTop = f.PlotBottom - fm.height() / 2;
  QCOMPARE(c.at(x, cellTop - 2), kWhite);  // the major line above the number
  // This works only if the grid is drawn before the numbers and each number clears its cell with
  // the background colour.
  QCOMPARE(c.at(x, cellTop), kBlack);      // hidden by the number's cell
}

void TestGraphAxes::logGridPixels() {
  Fixture fx;
  AddSeries(fx.ws, {{1, 1}, {2, 2}}, true);
  AddSeries(fx.ws, {{1, 1}, {2, 2}}, false);
  fx.ws.LogX = fx.ws.LogY = true;
  fx.ws.XMin = 0.05L;
  fx.ws.XMax = 70;
  fx.ws.YLMin = 0.01L;
  fx.ws.YLMax = 10;
  // 1..50 alone would round to 1..100, two decades. The left axis has three, so the right one is
  // stretched down to 0.1.
  fx.ws.YRMin = 1;
  fx.ws.YRMax = 50;
  Canvas c;
  const GraphFrame f = fx.Frame();
  QCOMPARE(f.XDecades, 4);
  QCOMPARE(f.YLDecades, 3);
  QCOMPARE(f.YRDecades, 3);
  fx.Draw(c, f);
  // Numbers on both sides give L = 96, W = 608, B = 528 and H = 488. One X decade is 152 pixels
  // wide and one Y decade 162 high.
  const int L = f.PlotLeft, W = f.PlotWidth, B = f.PlotBottom, H = f.PlotHeight;
  const int R = f.PlotRight(), s = f.MarkSize, t = f.RowUnit;
  const int y0 = B - H / 6 - 1;
  // Decade lines and the minor line at 2 in the second decade.
  QCOMPARE(c.at(W / 4 + L, y0), kWhite);
  // The logarithm is scaled by the whole width and truncated before the division by the decades:
  // trunc(0.30103 * 608) = 183, 183 / 4 = 45, so the column is 96 + 152 + 45 = 293. Dividing first
  // could land one pixel off.
  QCOMPARE(c.at(L + W / 4 + int(std::trunc(std::log10(2.0L) * W)) / 4, y0), kGrey);
  QCOMPARE(c.at(L + W / 4 + int(std::trunc(std::log10(5.0L) * W)) / 4, y0), kGrey);
  // The decade line reaches below the axis by half a row unit (its tick).
  QCOMPARE(c.at(W / 4 + L, B + t / 2), kWhite);
  // Horizontal decade line and minor line at 2 of the first decade.
  const int x0 = L + W / 8 + 3;
  QCOMPARE(c.at(x0, B - H / 3), kWhite);
  QCOMPARE(c.at(x0, B - int(std::trunc(std::log10(2.0L) * H)) / 3), kGrey);
  // Left and right ticks at the decades.
  QCOMPARE(c.at(L - s, B - H / 3), kWhite);
  // The right ticks mirror the left ones and run outwards from the right edge, here to 704 + 3 =
  // 707. Halfway through a decade there is none.
  QCOMPARE(c.at(R + s, B - H / 3), kWhite);
  QCOMPARE(c.at(R + s, B - H / 6), kBlack);
}

void TestGraphAxes::multiScaleXHasNoVerticals() {
  Fixture fx;
  AddSeries(fx.ws, {{1, 1}, {2, 2}});
  fx.ws.MultiScaleX = true;
  fx.ws.XMajorGrid = 4;
  fx.ws.XMinorGrid = 2;
  fx.ws.XTicks = 4;
  // A single division has its lines on the frame only. With no horizontal lines inside, any pixel
  // found there would come from a vertical one.
  fx.ws.YMajorGrid = 1;
  fx.ws.YMinorGrid = 1;
  Canvas c;
  const GraphFrame f = fx.Frame();
  fx.Draw(c, f);
  QVERIFY(InsideEmpty(c, f));
  // No X numbers either, but the frame.
  for (int x = f.PlotLeft; x <= f.PlotRight(); ++x)
    for (int y = f.PlotBottom + 2; y < 600; ++y)
      QCOMPARE(c.at(x, y), kBlack);
  // The empty area could also mean that nothing was drawn at all; the frame corner rules that out.
  QCOMPARE(c.at(f.PlotLeft, f.PlotBottom), kWhite);
}

void TestGraphAxes::zeroCountsSkip_data() {
  QTest::addColumn<bool>("logX");
  QTest::addColumn<bool>("logY");
  QTest::addColumn<int>("count");
  QTest::newRow("linear zeros") << false << false << 0;
  QTest::newRow("linear negatives") << false << false << -7;
  QTest::newRow("log zeros") << true << true << 0;
}

void TestGraphAxes::zeroCountsSkip() {
  QFETCH(bool, logX);
  QFETCH(bool, logY);
  QFETCH(int, count);
  Fixture fx;
  AddSeries(fx.ws, {{1, 1}, {2, 2}}, true);
  AddSeries(fx.ws, {{1, 1}, {2, 2}}, false);
  fx.ws.LogX = logX;
  fx.ws.LogY = logY;
  // Limits that suit both kinds of axis: on a logarithmic one they give three decades, so the
  // search is not started.
  fx.ws.XMin = fx.ws.YLMin = fx.ws.YRMin = 1;
  fx.ws.XMax = fx.ws.YLMax = fx.ws.YRMax = 1000;
  fx.ws.XMajorGrid = fx.ws.XMinorGrid = fx.ws.YMajorGrid = fx.ws.YMinorGrid = count;
  fx.ws.XTicks = fx.ws.YLTicks = fx.ws.YRTicks = count;
  // Taken before the decade counts are overwritten, because the preparation would set them to 3
  // again.
  GraphFrame f = fx.Frame();
  // Decade counts of 0 as a logarithmic axis whose rounded limits coincide would give.
  if (logX) f.XDecades = f.YLDecades = f.YRDecades = 0;
  Canvas c;
  fx.Draw(c, f);
  QVERIFY(InsideEmpty(c, f));
  // Skipping the grid and the ticks must not skip the frame.
  QCOMPARE(c.at(f.PlotLeft, f.PlotBottom), kWhite);
}

void TestGraphAxes::hugeCountsSkipQuickly() {
  const auto huge = [](Fixture& fx) {
    AddSeries(fx.ws, {{1, 1}, {2, 2}}, true);
    AddSeries(fx.ws, {{1, 1}, {2, 2}}, false);
    // The largest 32-bit int. Multiplying two of these overflows an int, so the test for more than
    // 100 divisions has to cope with that as well as with the sheer number of lines.
    fx.ws.XMajorGrid = fx.ws.YMajorGrid = 2147483647;
    fx.ws.XMinorGrid = fx.ws.YMinorGrid = 2147483647;
    fx.ws.XTicks = fx.ws.YLTicks = fx.ws.YRTicks = 2147483647;
    fx.ws.XDecimals = fx.ws.YLDecimals = fx.ws.YRDecimals = 2147483647;
  };
  // The drawing's commands as a recording: its size grows with every line drawn.
  const auto recorded = [](Fixture& fx) {
    // A QPicture stores the paint commands instead of pixels, so lines that fall on top of each
    // other still count. The painter is ended before the size is read, so that the recording is
    // complete.
    QPicture picture;
    QPainter painter(&picture);
    const GraphFrame f = fx.Frame();
    DrawAxes(painter, fx.ws, f, GraphStyle{});
    DrawPlotFrame(painter, f, GraphStyle{});
    painter.end();
    return qsizetype(picture.size());
  };
  Fixture fx;
  huge(fx);
  Canvas c;
  // Besides painting, this leaves the reduced counts in fx, which serves as the ordinary graph
  // further down.
  fx.Draw(c, fx.Frame());
  QCOMPARE(fx.ws.XMinorGrid, 5);
  QVERIFY(InsideEmpty(c, fx.Frame()));
  // Two thousand million lines would not end: the counts must be skipped, not drawn. The huge
  // counts draw no more than the counts the drawing leaves behind, an ordinary graph's.
  const qsizetype ordinary = recorded(fx);
  // A fresh fixture is needed because the drawing has already changed the counts in fx.
  Fixture again;
  huge(again);
  const qsizetype drawn = recorded(again);
  // Two conditions: the huge counts record no more than the ordinary graph, and that graph itself
  // stays under 2^18 = 262144 bytes, so the comparison cannot pass with two equally bloated
  // recordings.
  QVERIFY2(drawn <= ordinary && ordinary < (qsizetype(1) << 18),
           qPrintable(QStringLiteral("%1 bytes of drawing, %2 for the ordinary graph")
                          .arg(drawn)
                          .arg(ordinary)));
}

void TestGraphAxes::zeroDecadesSkip() {
  Fixture fx;
  AddSeries(fx.ws, {{1, 1}, {2, 2}}, false);
  fx.ws.LogX = fx.ws.LogY = true;
  // Limits within the tolerance of one power of ten: no decade between them.
  fx.ws.XMin = 1;
  // log10 of this value is about 4E-12, close enough to 0 to count as the power 1, so the
  // exponents of both limits are 0.
  fx.ws.XMax = 1.00000000001L;
  fx.ws.YRMin = 1;
  fx.ws.YRMax = 1.00000000001L;
  const GraphFrame f = fx.Frame();
  // 0 and not -1: the axis is still logarithmic, but positions that divide by the decade count
  // have no meaning and must be skipped.
  QCOMPARE(f.XDecades, 0);
  QCOMPARE(f.YRDecades, 0);
  Canvas c;
  fx.Draw(c, f);
  QVERIFY(InsideEmpty(c, f));
  // The area right of the frame would hold the right-hand ticks and numbers; a logarithmic axis
  // without decades gets neither.
  for (int x = f.PlotRight() + 1; x < 800; ++x)
    for (int y = 0; y < 600; ++y)
      QCOMPARE(c.at(x, y), kBlack);
}

void TestGraphAxes::wholeGraph() {
  Fixture fx;
  AddSeries(fx.ws, {{10, 1}, {90, 9}});
  fx.ws.XMajorGrid = 4;
  fx.ws.XTicks = 4;
  fx.ws.LogX = true;
  fx.ws.XMin = 0.05L;
  fx.ws.XMax = 70;
  QImage image(800, 600, QImage::Format_RGB32);
  // A colour the drawing does not use, so the black corners checked below must come from DrawGraph
  // itself.
  image.fill(qRgb(10, 20, 30));
  // Declared outside the block because the painter has to end before the pixels are read, while
  // the frame is still needed for their positions.
  GraphFrame f;
  {
    QPainter painter(&image);
    // Does layout, range preparation and painting in one call and returns the frame it used. The
    // checks below therefore cover the order of the steps as well.
    f = DrawGraph(painter, fx.ws, 800, 600, 1024);
  }
  QCOMPARE(f.XDecades, 4);
  QVERIFY(Near(fx.ws.XMin, 0.01L));
  QVERIFY(Near(fx.ws.XMax, 100));
  // The background covers the whole picture; the frame is on top of it.
  QCOMPARE(image.pixel(0, 0), kBlack);
  QCOMPARE(image.pixel(799, 599), kBlack);
  QCOMPARE(image.pixel(f.PlotLeft, f.PlotBottom), kWhite);
  QCOMPARE(image.pixel(f.PlotRight(), f.PlotTop()), kWhite);
  // With four decades from 0.01 to 100 a quarter of the width is the line at 0.1, read just above
  // the axis and clear of the frame.
  QCOMPARE(image.pixel(f.PlotWidth / 4 + f.PlotLeft, f.PlotBottom - 2), kWhite);
}

// ---------------------------------------------------------------------------------------------

void TestGraphAxes::graphFont() {
  // "Times New Roman Bold" is a family plus a weight and has to be split, since the family is only
  // "Times New Roman".
  const QFont times = GraphFont("Times New Roman Bold", 12);
  QCOMPARE(times.family(), QString("Times New Roman"));
  QCOMPARE(times.weight(), QFont::Bold);
  QCOMPARE(times.pointSize(), 12);
  QVERIFY(!times.italic() && !times.underline());
  // Here "Extra Bold" belongs to the family name, so the name stays whole and the weight normal.
  // Cutting the word Bold off names in general would break this font.
  const QFont abadi = GraphFont("Abadi MT Condensed Extra Bold", 9);
  QCOMPARE(abadi.family(), QString("Abadi MT Condensed Extra Bold"));
  QCOMPARE(abadi.weight(), QFont::Normal);
  // QFont accepts only point sizes above 0, so a size of 0 is raised to 1.
  QCOMPARE(GraphFont("Arial Narrow", 0).pointSize(), 1);
}

// Generates main() with the application object that fonts and text painting need. The moc output
// is included after it because the class is defined in a source file, and the generated code needs
// the complete class.
QTEST_MAIN(TestGraphAxes)
#include "tst_graphaxes.moc"
