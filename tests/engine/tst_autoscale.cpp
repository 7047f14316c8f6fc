/*
 * Checks how axis limits and grids come about from the data in a workspace. A search writes the
 * smallest and largest value of an axis to its limits, Auto widens them to round ones with a
 * matching grid and clears the axis's MultiScale flag, and Auto grid works from the limits alone.
 * The tests put points or limits into a fresh Fixture, run one of these steps and read the results
 * back from the workspace; a beep in the prompter marks a refusal. Some also draw the graph and
 * look at its pixels, or send it through the bytes of a graph file.
 */
#include <QImage>
#include <QPainter>
#include <QtTest>
#include <cmath>

#include "EngineFixture.h"
#include "ScriptedPrompter.h"
#include "engine/core/NumText.h"
#include "engine/core/Workspace.h"
#include "engine/data/Series.h"
#include "engine/files/GraphFile.h"
#include "engine/graph/AutoScale.h"
#include "engine/graph/DrawGraph.h"
#include "engine/graph/GraphFrame.h"
#include "engine/graph/RangeSearch.h"

using namespace zel;

namespace {

struct Fixture {
  ScriptedPrompter p;
  Workspace ws{p};
};

// Equal as the user sees it, and within a few units of the last place.
bool Near(Real a, Real b) {
  // Text alone would hide a small error, since different values can show the same digits. The
  // second part bounds it at 1E-17 of `b`, or 1E-17 flat when `b` is below 1 in size; for 48 that
  // allows 4.8E-16. A NaN fails, as it compares false.
  return NumToText(a) == NumToText(b) &&
         std::fabs(a - b) <= 1E-17L * std::max(Real(1), std::fabs(b));
}

QList<int> GridList(const AxisGrid& g) {
  return {g.Major, g.Minor, g.Ticks, g.Decimals};
}

// The graph on a 640 x 480 picture.
QImage DrawOnce(Workspace& ws) {
  QImage image(640, 480, QImage::Format_RGB32);
  QPainter p(&image);
  DrawGraph(p, ws, 640, 480, 1024);
  return image;
}

// The white frame at the plot's corners that the layout gives.
bool FrameDrawn(const QImage& image, const Workspace& ws) {
  // The sizes must be those DrawOnce uses, or the corners are looked for at the wrong pixels.
  const GraphFrame f = ComputeLayout(ws, 640, 480, 1024);
  const QRgb white = qRgb(255, 255, 255);
  // The top left corner may carry the first point of a series.
  return image.pixel(f.PlotLeft, f.PlotBottom) == white &&
         image.pixel(f.PlotRight(), f.PlotBottom) == white &&
         image.pixel(f.PlotRight(), f.PlotTop()) == white;
}

// Counts exact matches only, so pixels blended at the edge of a line do not add to it; the numbers
// it is compared with are therefore rough lower bounds.
int CountColour(const QImage& image, const QColor& colour) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      n += image.pixel(x, y) == colour.rgb();
  return n;
}

}  // namespace

class TestAutoScale : public QObject {
  Q_OBJECT

 private slots:
  // Data from `low` to `high` on one axis → limits and grid.
  void workedResults_data() {
    QTest::addColumn<QString>("axis");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<QString>("max");
    QTest::addColumn<QString>("min");
    QTest::addColumn<QList<int>>("grid");  // Major, Minor, Ticks, Decimals
    // From the same data the Y axes get the same limits as X but a finer grid: Major 16 instead of
    // 8 and Ticks 8 instead of 4.
    QTest::newRow("X 2..47.3") << "X" << 2.0 << 47.3 << "48"
                               << "0" << QList<int>{8, 6, 4, 0};
    QTest::newRow("YL 2..47.3") << "YL" << 2.0 << 47.3 << "48"
                                << "0" << QList<int>{16, 3, 8, 0};
    QTest::newRow("YR 2..47.3") << "YR" << 2.0 << 47.3 << "48"
                                << "0" << QList<int>{16, 3, 8, 0};
    // Data on both sides of zero gives limits of equal size here, taken from the larger end: the
    // upper one stays at 5.2 and the lower one moves from -3.7 out to -5.2.
    QTest::newRow("X -3.7..5.2") << "X" << -3.7 << 5.2 << "5.2"
                                 << "-5.2" << QList<int>{10, 5, 5, 0};
    QTest::newRow("X 0.12..0.734") << "X" << 0.12 << 0.734 << ".75"
                                   << "0" << QList<int>{5, 5, 5, 2};
    QTest::newRow("X 567..1234") << "X" << 567.0 << 1234.0 << "1400"
                                 << "560" << QList<int>{7, 6, 7, 0};
    QTest::newRow("X -5.43..-1.2") << "X" << -5.43 << -1.2 << "0"
                                   << "-5.6" << QList<int>{7, 8, 7, 1};
  }
  void workedResults() {
    QFETCH(QString, axis);
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(QString, max);
    QFETCH(QString, min);
    QFETCH(QList<int>, grid);
    Fixture f;
    // The values as a user types them; the middle point does not count.
    const Real lo = std::stold(QString::number(low).toStdString());
    // Going through text gives the Real nearest to the typed 47.3. Where Real is wider than
    // double, a plain cast would carry over the rounding error of the double, which is far above
    // the 1E-17 that Near allows.
    const Real hi = std::stold(QString::number(high).toStdString());
    const bool left = axis != QLatin1String("YR");
    // The high value comes first and the middle one last, so a search that took the first and last
    // point for the limits would fail.
    if (axis == QLatin1String("X"))
      AddSeries(f.ws, {{hi, 1}, {lo, 2}, {(lo + hi) / 2, 3}});
    else
      AddSeries(f.ws, {{1, hi}, {2, lo}, {3, (lo + hi) / 2}}, left);
    const AxisId id = axis == QLatin1String("X") ? AxisId::X : left ? AxisId::YL : AxisId::YR;
    f.ws.XMajorGrid = f.ws.YMajorGrid = 3;  // to see what Auto writes
    QCOMPARE(AutoScale(f.ws, id), AutoOutcome::Scaled);
    const Real gotMax = id == AxisId::X ? f.ws.XMax : left ? f.ws.YLMax : f.ws.YRMax;
    const Real gotMin = id == AxisId::X ? f.ws.XMin : left ? f.ws.YLMin : f.ws.YRMin;
    QCOMPARE(NumToText(gotMax), max);
    QCOMPARE(NumToText(gotMin), min);
    QVERIFY(Near(gotMax, std::stold(max.toStdString())));
    QCOMPARE(GridList(GridOf(f.ws, id)), grid);
    QCOMPARE(f.p.beeps, 0);
    // The axis is fixed afterwards, the others untouched.
    QCOMPARE(f.ws.MultiScaleX, id != AxisId::X);
    QCOMPARE(f.ws.MultiScaleYL, id != AxisId::YL);
    QCOMPARE(f.ws.MultiScaleYR, id != AxisId::YR);
  }

  void autoGridWorkedResults_data() {
    QTest::addColumn<bool>("xAxis");
    QTest::addColumn<double>("max");
    QTest::addColumn<QList<int>>("grid");
    QTest::newRow("X 0..48") << true << 48.0 << QList<int>{8, 6, 4, 0};
    QTest::newRow("Y 0..48") << false << 48.0 << QList<int>{16, 3, 8, 0};
    // Auto on data that ends at these same limits gives 2 decimals (the 0.12..0.734 row above);
    // starting from the limits gives 1.
    QTest::newRow("X 0..0.75") << true << 0.75 << QList<int>{5, 5, 5, 1};
    QTest::newRow("X 0..23") << true << 23.0 << QList<int>{10, 1, 5, 0};
    QTest::newRow("X 0..473") << true << 473.0 << QList<int>{11, 1, 11, 0};
    QTest::newRow("X 0..12.34") << true << 12.34 << QList<int>{1, 1, 1, 2};
  }
  void autoGridWorkedResults() {
    QFETCH(bool, xAxis);
    QFETCH(double, max);
    QFETCH(QList<int>, grid);
    Fixture f;
    const Real m = std::stold(QString::number(max).toStdString());
    f.ws.XMax = f.ws.YLMax = f.ws.YRMax = m;
    f.ws.XMin = f.ws.YLMin = f.ws.YRMin = 0;
    f.ws.MultiScaleX = true;
    if (xAxis) {
      QVERIFY(AutoGridX(f.ws));
      QCOMPARE(GridList(GridOf(f.ws, AxisId::X)), grid);
    } else {
      QVERIFY(AutoGridYL(f.ws));
      QCOMPARE(GridList(GridOf(f.ws, AxisId::YL)), grid);
      QVERIFY(AutoGridYR(f.ws));
      QCOMPARE(GridList(GridOf(f.ws, AxisId::YR)), grid);
    }
    // Auto grid keeps the limits and the multi-scale choice.
    QCOMPARE(f.ws.XMax, m);
    QCOMPARE(f.ws.XMin, Real(0));
    QVERIFY(f.ws.MultiScaleX);
    QCOMPARE(f.p.beeps, 0);
    // Reversed limits give the same grid: the range is taken as its size.
    AxisGrid reversed;
    QVERIFY(GridForLimits(0, m, xAxis, reversed));
    QCOMPARE(GridList(reversed), grid);
  }

  void autoOnEqualDataShowsTheFoundValue() {
    Fixture f;
    AddSeries(f.ws, {{7, 3}, {7, 3}});
    f.ws.XMajorGrid = 3;
    // Equal limits are an outcome of their own, not a refusal: the found 7 is written to both
    // limits, but the grid and the MultiScale flag stay and nothing beeps.
    QCOMPARE(AutoScaleX(f.ws), AutoOutcome::EqualLimits);
    QCOMPARE(f.ws.XMax, Real(7));
    QCOMPARE(f.ws.XMin, Real(7));
    QCOMPARE(f.ws.XMajorGrid, 3);
    QVERIFY(f.ws.MultiScaleX);
    QCOMPARE(f.p.beeps, 0);
  }

  void autoWithoutDataStopsAtZero() {
    Fixture f;
    // A value other than 0, so that the search without data is seen to write its 0.
    f.ws.XMax = 5;
    QCOMPARE(AutoScaleX(f.ws), AutoOutcome::EqualLimits);
    QCOMPARE(f.ws.XMax, Real(0));
    QCOMPARE(f.ws.XMin, Real(0));
    // Only right-axis series: the left search finds nothing.
    AddSeries(f.ws, {{1, 2}, {3, 4}}, false);
    QCOMPARE(AutoScaleYL(f.ws), AutoOutcome::EqualLimits);
    QCOMPARE(AutoScaleYR(f.ws), AutoOutcome::Scaled);
  }

  // Ranges the widening cannot handle end at once with a beep; the found limits stay and
  // nothing becomes infinite or NaN.
  void rangesBeyondTheRealsBeep_data() {
    // Texts, because a double ends near 1.8E308 and would turn 1E4000 into infinity before the
    // test began.
    QTest::addColumn<QString>("high");
    QTest::addColumn<QString>("low");
    QTest::addColumn<bool>("scaled");
    QTest::newRow("1e4000 rounds") << "1E4000"
                                   << "-2E3999" << true;
    QTest::newRow("tiny rounds") << "3E-4900"
                                 << "1E-4900" << true;
    // 1.1E4932 fits an 80-bit long double, whose largest value is about 1.19E4932, but the
    // distance of 2.2E4932 does not. In the next row the distance fits and only the rounding up
    // goes over.
    QTest::newRow("overflowing range") << "1.1E4932"
                                       << "-1.1E4932" << false;
    QTest::newRow("overflow when rounded up") << "1.15E4932"
                                              << "1" << false;
  }
  void rangesBeyondTheRealsBeep() {
    QFETCH(QString, high);
    QFETCH(QString, low);
    QFETCH(bool, scaled);
    Fixture f;
    f.ws.NewRowCount = 2;
    Series* s = f.ws.CreateSeries();
    s->SetCell(ColX, 1, high);
    s->SetCell(ColY, 1, QStringLiteral("1"));
    s->SetCell(ColX, 2, low);
    s->SetCell(ColY, 2, QStringLiteral("2"));
    f.ws.XMajorGrid = 3;
    const AutoOutcome out = AutoScaleX(f.ws);
    QCOMPARE(out, scaled ? AutoOutcome::Scaled : AutoOutcome::Refused);
    QVERIFY(std::isfinite(f.ws.XMax));
    QVERIFY(std::isfinite(f.ws.XMin));
    QVERIFY(f.ws.XMax > f.ws.XMin);
    QCOMPARE(f.p.beeps, scaled ? 0 : 1);
    if (!scaled) {
      // On a refusal the limits keep the values found, read here from the same texts with
      // CheckNumber, and the grid and the flag stay as they were.
      Real h = 0, l = 0;
      QVERIFY(CheckNumber(high, h) && CheckNumber(low, l));
      QCOMPARE(f.ws.XMax, h);
      QCOMPARE(f.ws.XMin, l);
      QCOMPARE(f.ws.XMajorGrid, 3);
      QVERIFY(f.ws.MultiScaleX);
    } else {
      QVERIFY(f.ws.XMajorGrid >= 1 && f.ws.XMajorGrid <= 20);
      QVERIFY(!f.ws.MultiScaleX);
    }
    // The frame stands; the line between the two points shows on the scaled axis only (on the
    // multi-scaled one the range is beyond the reals and the mapping skips it).
    const QImage image = DrawOnce(f.ws);
    QVERIFY(FrameDrawn(image, f.ws));
    QCOMPARE(CountColour(image, SeriesColor(1)) > 100, scaled);
  }

  // With a logarithmic Y axis a series without a positive Y has its minimum at 0.1 above its
  // maximum: Auto refuses rather than widening a negative range.
  void logSearchWithoutPositiveValuesBeeps() {
    Fixture f;
    f.ws.LogY = true;
    AddSeries(f.ws, {{1, -3}, {2, -1}});
    QCOMPARE(AutoScaleYL(f.ws), AutoOutcome::Refused);
    QCOMPARE(f.p.beeps, 1);
    // The range would be -1 - 0.1 = -1.1. The limits found stay in the workspace after the
    // refusal, with the minimum above the maximum.
    QCOMPARE(f.ws.YLMax, Real(-1));
    QCOMPARE(f.ws.YLMin, Real(0.1L));
  }

  void autoScaleGraphLeavesTheRightAxis() {
    Fixture f;
    AddSeries(f.ws, {{2, -3.7L}, {47.3L, 5.2L}});
    // Auto on the right axis would replace the 9 and 1 set below by limits around 567 to 1234, so
    // their survival shows that the axis is left alone. The X values 0 and 1 lie within the 0 to
    // 48 that the first series gives.
    AddSeries(f.ws, {{0, 567}, {1, 1234}}, false);
    f.ws.YRMax = 9;
    f.ws.YRMin = 1;
    f.ws.YRTicks = 3;
    AutoScaleGraph(f.ws);
    QCOMPARE(NumToText(f.ws.XMax), QStringLiteral("48"));
    QCOMPARE(NumToText(f.ws.XMin), QStringLiteral("0"));
    QCOMPARE(NumToText(f.ws.YLMax), QStringLiteral("5.2"));
    QCOMPARE(NumToText(f.ws.YLMin), QStringLiteral("-5.2"));
    QCOMPARE(f.ws.YRMax, Real(9));
    QCOMPARE(f.ws.YRMin, Real(1));
    QCOMPARE(f.ws.YRTicks, 3);
    QVERIFY(!f.ws.MultiScaleX);
    QVERIFY(!f.ws.MultiScaleYL);
    QVERIFY(f.ws.MultiScaleYR);
  }

  void autoGridRefusals_data() {
    QTest::addColumn<bool>("logX");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("min");
    // Limits of 10 and 1 would do on a linear axis, so the refusal comes from the logarithm alone.
    QTest::newRow("log axis") << true << 10.0 << 1.0;
    QTest::newRow("equal limits") << false << 4.0 << 4.0;
    QTest::newRow("NaN limit") << false << std::nan("") << 1.0;
    QTest::newRow("infinite limit") << false << HUGE_VAL << 1.0;
  }
  void autoGridRefusals() {
    QFETCH(bool, logX);
    QFETCH(double, max);
    QFETCH(double, min);
    Fixture f;
    f.ws.LogX = logX;
    f.ws.XMax = max;
    f.ws.XMin = min;
    f.ws.XMajorGrid = 3;
    QVERIFY(!AutoGridX(f.ws));
    QCOMPARE(f.p.beeps, 1);
    QCOMPARE(f.ws.XMajorGrid, 3);
  }

  void resetGridKeepsLogarithmicAxes() {
    Fixture f;
    // Run before each case, since ResetGrid overwrites grids with 1, 1, 1 and 2 decimals, and the
    // next case could not tell a kept grid from one reset earlier.
    auto set = [&f] {
      SetGrid(f.ws, AxisId::X, {8, 6, 4, 0});
      SetGrid(f.ws, AxisId::YL, {16, 3, 8, 0});
      f.ws.YRTicks = 5;
      f.ws.YRDecimals = 4;
    };
    set();
    f.ws.LogX = true;
    QVERIFY(ResetGrid(f.ws));
    QCOMPARE(GridList(GridOf(f.ws, AxisId::X)), (QList<int>{8, 6, 4, 0}));
    QCOMPARE(GridList(GridOf(f.ws, AxisId::YL)), (QList<int>{1, 1, 1, 2}));
    QCOMPARE(GridList(GridOf(f.ws, AxisId::YR)), (QList<int>{1, 1, 1, 2}));
    set();
    f.ws.LogX = false;
    f.ws.LogY = true;
    QVERIFY(ResetGrid(f.ws));
    QCOMPARE(GridList(GridOf(f.ws, AxisId::X)), (QList<int>{1, 1, 1, 2}));
    QCOMPARE(GridList(GridOf(f.ws, AxisId::YL)), (QList<int>{16, 3, 8, 0}));
    QCOMPARE(f.p.beeps, 0);
    set();
    // LogY is still set from the case before, so both directions are logarithmic now, no grid is
    // left to reset, and the call refuses with a beep.
    f.ws.LogX = true;
    QVERIFY(!ResetGrid(f.ws));
    QCOMPARE(f.p.beeps, 1);
    QCOMPARE(GridList(GridOf(f.ws, AxisId::X)), (QList<int>{8, 6, 4, 0}));
  }

  void findAllTakesEachSide() {
    Fixture f;
    // X is shared: its maximum 3 comes from the left series and its minimum -4 from the right one.
    // The Y limits are searched for each side by itself.
    AddSeries(f.ws, {{3, 10}, {1, -2}});
    AddSeries(f.ws, {{-4, 100}, {2, 50}}, false);
    f.ws.MultiScaleX = true;
    FindAll(f.ws);
    QCOMPARE(f.ws.XMax, Real(3));
    QCOMPARE(f.ws.XMin, Real(-4));
    QCOMPARE(f.ws.YLMax, Real(10));
    QCOMPARE(f.ws.YLMin, Real(-2));
    QCOMPARE(f.ws.YRMax, Real(100));
    QCOMPARE(f.ws.YRMin, Real(50));
    QVERIFY(f.ws.MultiScaleX);
    // The same as the three single searches.
    Fixture g;
    AddSeries(g.ws, {{3, 10}, {1, -2}});
    AddSeries(g.ws, {{-4, 100}, {2, 50}}, false);
    FindX(g.ws);
    FindYL(g.ws);
    FindYR(g.ws);
    QCOMPARE(g.ws.XMax, f.ws.XMax);
    QCOMPARE(g.ws.YRMin, f.ws.YRMin);
    // A side without series gets 0.
    Fixture h;
    AddSeries(h.ws, {{3, 10}, {1, -2}});
    h.ws.YRMax = h.ws.YRMin = 7;
    FindAll(h.ws);
    QCOMPARE(h.ws.YRMax, Real(0));
    QCOMPARE(h.ws.YRMin, Real(0));
  }

  // A graph file whose limits hold the missing value or equal values opens, draws, and Auto
  // gives it round limits.
  void storedLimitsThatCannotBeDrawnAreRepaired_data() {
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("min");
    QTest::newRow("missing-value limits") << 0.0 << 0.0;  // replaced below
    QTest::newRow("equal limits") << 5.0 << 5.0;
  }
  void storedLimitsThatCannotBeDrawnAreRepaired() {
    QFETCH(double, max);
    QFETCH(double, min);
    // The row's name decides, not its numbers: the zeros in the table are not used. If the name no
    // longer started with "missing", the row would test 0 to 0 as equal limits instead.
    const bool missing = QByteArray(QTest::currentDataTag()).startsWith("missing");
    QByteArray bytes;
    {
      Fixture f;
      AddSeries(f.ws, {{2, -3.7L}, {47.3L, 5.2L}});
      f.ws.MultiScaleX = f.ws.MultiScaleYL = f.ws.MultiScaleYR = false;
      for (Real* r : {&f.ws.XMax, &f.ws.YLMax, &f.ws.YRMax})
        *r = missing ? MissingValue : Real(max);
      for (Real* r : {&f.ws.XMin, &f.ws.YLMin, &f.ws.YRMin})
        *r = missing ? -MissingValue : Real(min);
      bytes = GraphFileBytes(f.ws);
    }
    Fixture f;
    QVERIFY(LoadGraphFromBytes(f.ws, bytes, QStringLiteral("odd.gra")));
    QCOMPARE(f.ws.SpreadList.size(), size_t(1));
    QVERIFY(FrameDrawn(DrawOnce(f.ws), f.ws));
    // Auto searches the data again, so the limits do not depend on the stored ones: X values of 2
    // to 47.3 give 0 to 48 in both rows.
    AutoScaleGraph(f.ws);
    QCOMPARE(NumToText(f.ws.XMax), QStringLiteral("48"));
    QCOMPARE(NumToText(f.ws.XMin), QStringLiteral("0"));
    QCOMPARE(NumToText(f.ws.YLMax), QStringLiteral("5.2"));
    QCOMPARE(NumToText(f.ws.YLMin), QStringLiteral("-5.2"));
    QVERIFY(!f.ws.MultiScaleX && !f.ws.MultiScaleYL);
    // The frame, the grey grid and the series' line.
    const QImage image = DrawOnce(f.ws);
    QVERIFY(FrameDrawn(image, f.ws));
    QVERIFY(CountColour(image, QColor(128, 128, 128)) > 1000);
    QVERIFY(CountColour(image, SeriesColor(1)) > 100);
    QCOMPARE(f.p.beeps, 0);
  }

  // Every rounding ends within a few rounds; a sample over many decades and digit patterns.
  void roundingAlwaysEnds() {
    int checked = 0;
    for (int e : {-4900, -300, -20, -1, 0, 1, 5, 300, 4900}) {
      const Real scale = PowerOf(10, Real(e));
      // `b` starts at a + 1, so the range is never empty or reversed. With e = -1, a = -99 and b =
      // -98 the call gets -9.9 to -9.8; the steps of 7 and 5 vary the digits.
      for (int a = -99; a <= 99; a += 7)
        for (int b = a + 1; b <= 99; b += 5) {
          for (bool x : {true, false}) {
            AutoLimits r;
            QVERIFY(RoundLimits(b * scale, a * scale, x, r));
            QVERIFY(std::isfinite(r.Max) && std::isfinite(r.Min) && r.Max > r.Min);
            // Scaling back by repeated steps of 10 may cost the last places.
            const Real slack = 1E-15L * std::max(std::fabs(a * scale), std::fabs(b * scale));
            QVERIFY(r.Max >= b * scale - slack && r.Min <= a * scale + slack);
            QVERIFY(r.Grid.Major >= 1 && r.Grid.Major <= 20);
            ++checked;
          }
        }
    }
    // Makes sure the loops ran: if they were empty, the checks inside would be skipped and the
    // test would still pass.
    QVERIFY(checked > 1000);
  }
};

QTEST_MAIN(TestAutoScale)
#include "tst_autoscale.moc"
