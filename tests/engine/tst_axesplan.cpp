/*
 * Checks that planning a graph's axes is separate from changing its settings. PlanAxes turns a
 * workspace, a prepared frame and a style into an AxesPlan, which holds the ticks, the grid lines
 * and the reduced settings in WriteBack. ApplyAxesPlan then stores those settings, and DrawAxes
 * must leave the workspace the same in one call. Workspaces are compared through GraphFileBytes,
 * so a change that does not show in those bytes goes unnoticed.
 */
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <QtTest>

#include "EngineFixture.h"
#include "ScriptedPrompter.h"
#include "XmlCheck.h"
#include "engine/core/NumText.h"
#include "engine/core/Workspace.h"
#include "engine/data/Series.h"
#include "engine/files/GraphFile.h"
#include "engine/graph/AxesPlan.h"
#include "engine/graph/DrawGraph.h"
#include "engine/graph/PrintGraph.h"

using namespace zel;

namespace {

// Three points, X = 10 r and Y = r squared.
Series* AddSeries(Workspace& ws, bool left) {
  return zel::AddSeries(ws, {{10, 1}, {20, 4}, {30, 9}}, left);
}

// A graph whose axes do not fit as they are set: too many minor lines, too many decimals for
// wide numbers on every axis.
struct Sample {
  // Declared before ws because members are initialized in this order and ws is constructed from
  // it.
  ScriptedPrompter prompter;
  Workspace ws{prompter};
  Sample() {
    AddSeries(ws, true);
    AddSeries(ws, false);
    // Multi-scaling must be off here: with it on, as the multi-scale row shows, the plan writes
    // nothing back.
    ws.MultiScaleX = ws.MultiScaleYL = ws.MultiScaleYR = false;
    ws.XMin = 0;
    ws.XMax = 12345;
    ws.XMajorGrid = 20;
    ws.XMinorGrid = 10;
    ws.XTicks = 10;
    ws.XDecimals = 8;
    ws.YLMin = 0;
    ws.YLMax = 123456789;
    ws.YMajorGrid = 11;
    ws.YMinorGrid = 10;
    ws.YLTicks = 5;
    ws.YLDecimals = 2;
    ws.YRMin = 0;
    ws.YRMax = 1234567;
    ws.YRTicks = 4;
    ws.YRDecimals = 8;
    ws.MainTitle1 = QStringLiteral("Sample");
  }
  // Call this after the last change to the limits or ticks, since the frame is worked out from the
  // workspace as it stands. PrepareAxisRanges also receives the workspace, so tests comparing
  // whole workspaces call Frame on each of them.
  GraphFrame Frame(int screenClass = 1024) {
    GraphFrame f = ComputeLayout(ws, 800, 600, screenClass);
    PrepareAxisRanges(ws, f);
    return f;
  }
};

// Not a pure query: DrawGraph may reduce settings in ws, and the export test relies on that.
QByteArray SvgOf(Workspace& ws) {
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&out);
  svg.setSize(QSize(800, 600));
  svg.setViewBox(QRect(0, 0, 800, 600));
  {
    // The painter must end before the buffer is read, because QSvgGenerator completes its output
    // only when painting ends.
    QPainter p(&svg);
    DrawGraph(p, ws, 800, 600, 1024);
  }
  return out.data();
}

}  // namespace

class TestAxesPlan : public QObject {
  Q_OBJECT

 private slots:
  void planLeavesWorkspace();
  void exportRepeatsScreenWriteBacks();
  void applyWritesBack_data();
  void applyWritesBack();
  void planFollowsPage();
};

void TestAxesPlan::planLeavesWorkspace() {
  Sample sample;
  const GraphFrame f = sample.Frame();
  const QByteArray before = GraphFileBytes(sample.ws);
  const AxesPlan first = PlanAxes(sample.ws, f, GraphStyle{});
  const AxesPlan second = PlanAxes(sample.ws, f, GraphStyle{});
  QCOMPARE(GraphFileBytes(sample.ws), before);
  QVERIFY(first == second);
  // The plan holds the whole axes: 11 X numbers, 6 left and 5 right ones, 10 + 4 major lines
  // and 100 + 50 minor ones, with the X minors already reduced to 5 a division.
  QCOMPARE(first.X.Ticks.size(), size_t(11));
  QCOMPARE(first.Left.Ticks.size(), size_t(6));
  QCOMPARE(first.Right.Ticks.size(), size_t(5));
  // Only inner lines count: 20 divisions have 19 majors between them, and 11 have 10. A division
  // cut in 5 adds 4 minor lines, so Minor holds 80 + 44 = 124.
  QCOMPARE(first.X.Majors.size(), size_t(19));
  QCOMPARE(first.Left.Majors.size(), size_t(10));
  QCOMPARE(first.Minor.size(), size_t(20 * 4 + 11 * 4));
  // 12345 over 10 ticks is 1234.5 a step, shown with 2 decimals instead of the 8 set.
  QCOMPARE(first.X.Ticks[1].Text, QStringLiteral("1234.50"));
  QCOMPARE(first.X.Ticks[1].At,
           QPoint(f.PlotWidth / 10 + f.PlotLeft, f.PlotBottom + f.RowUnit * 35 / 10));
}

void TestAxesPlan::exportRepeatsScreenWriteBacks() {
  // The screen's redraw reduces the settings once; exporting afterwards changes nothing more,
  // and an export in its place reduces them alike.
  Sample screen;
  {
    QImage image(800, 600, QImage::Format_RGB32);
    QPainter p(&image);
    DrawGraph(p, screen.ws, 800, 600, 1024);
  }
  const QByteArray drawn = GraphFileBytes(screen.ws);
  const QByteArray firstSvg = SvgOf(screen.ws);
  QCOMPARE(XmlProblem(firstSvg), QString());
  QCOMPARE(GraphFileBytes(screen.ws), drawn);
  QCOMPARE(SvgOf(screen.ws), firstSvg);

  Sample exported;
  const QByteArray before = GraphFileBytes(exported.ws);
  SvgOf(exported.ws);
  QCOMPARE(GraphFileBytes(exported.ws), drawn);
  // Guards against an empty test: if nothing were reduced, the comparisons above would hold
  // without any write-back.
  QVERIFY(before != drawn);
}

void TestAxesPlan::applyWritesBack_data() {
  QTest::addColumn<int>("screenClass");
  QTest::addColumn<bool>("printer");
  QTest::addColumn<bool>("logarithmic");
  QTest::addColumn<bool>("multiScale");
  QTest::addColumn<Real>("xMax");
  QTest::addColumn<int>("xTicks");
  // Expected: X minor, Y minor, X ticks, X, left and right decimals; -1: not written.
  QTest::addColumn<QList<int>>("written");
  QTest::newRow("all reduced") << 1024 << false << false << false << Real(12345) << 10
                               << QList<int>{5, 5, -1, 2, 1, 3};
  // Written does not mean changed: the 8 decimals set are kept, yet the plan still carries them as
  // a value.
  QTest::newRow("eight decimals fit five ticks")
      << 1024 << false << false << false << Real(12345) << 5 << QList<int>{5, 5, -1, 8, 1, 3};
  // This row and the next two share limits and ticks. Only the screen of class 800 cuts 20 ticks
  // to 10; class 1280 and the printer style leave them alone.
  QTest::newRow("general on a small screen")
      << 800 << false << false << false << Real(1E12) << 20 << QList<int>{5, 5, 10, 8, 1, 3};
  QTest::newRow("general on a large screen")
      << 1280 << false << false << false << Real(1E12) << 20 << QList<int>{5, 5, -1, 8, 1, 3};
  QTest::newRow("printer keeps the ticks")
      << 800 << true << false << false << Real(1E12) << 20 << QList<int>{5, 5, -1, 8, 1, 3};
  QTest::newRow("logarithmic") << 1024 << false << true << false << Real(12345) << 10
                               << QList<int>{-1, -1, -1, -1, -1, -1};
  QTest::newRow("multi-scale") << 1024 << false << false << true << Real(12345) << 10
                               << QList<int>{-1, -1, -1, -1, -1, -1};
}

void TestAxesPlan::applyWritesBack() {
  QFETCH(int, screenClass);
  QFETCH(bool, printer);
  QFETCH(bool, logarithmic);
  QFETCH(bool, multiScale);
  QFETCH(Real, xMax);
  QFETCH(int, xTicks);
  QFETCH(QList<int>, written);
  // Run on each Sample before Frame, so that all three workspaces start from identical settings.
  auto configure = [&](Sample& sample) {
    sample.ws.XMax = xMax;
    sample.ws.XTicks = xTicks;
    sample.ws.LogX = sample.ws.LogY = logarithmic;
    sample.ws.MultiScaleX = sample.ws.MultiScaleYL = sample.ws.MultiScaleYR = multiScale;
    // A logarithm needs a limit above 0, and Sample starts its minimums at 0.
    if (logarithmic) sample.ws.XMin = sample.ws.YLMin = sample.ws.YRMin = 1;
  };
  Sample sample;
  configure(sample);
  GraphFrame f = sample.Frame(screenClass);
  const PrinterPage page{800, 600, true, true};
  const GraphStyle style = printer ? PrinterStyle(0, page) : GraphStyle{};
  const AxesPlan plan = PlanAxes(sample.ws, f, style);

  const AxesWriteBack& back = plan.WriteBack;
  const std::optional<int> fields[6] = {back.XMinorGrid, back.YMinorGrid, back.XTicks,
                                        back.XDecimals,  back.YLDecimals, back.YRDecimals};
  for (int i = 0; i < 6; ++i)
    QCOMPARE(fields[i].value_or(-1), written[i]);

  // Applying writes exactly these settings and nothing else.
  Workspace& ws = sample.ws;
  // Same order as fields and written, since one index runs through all of them.
  int* targets[6] = {&ws.XMinorGrid, &ws.YMinorGrid, &ws.XTicks,
                     &ws.XDecimals,  &ws.YLDecimals, &ws.YRDecimals};
  // Worked out before ApplyAxesPlan, because targets points into ws and would show the new values
  // afterwards.
  int expected[6];
  for (int i = 0; i < 6; ++i)
    expected[i] = written[i] >= 0 ? written[i] : *targets[i];
  const QByteArray before = GraphFileBytes(ws);
  ApplyAxesPlan(ws, plan);
  for (int i = 0; i < 6; ++i)
    QCOMPARE(*targets[i], expected[i]);
  const QByteArray after = GraphFileBytes(ws);
  // A second workspace gets the same preparation and then the six values by hand. Equal bytes show
  // that applying the plan touched no other saved setting.
  Sample reference;
  configure(reference);
  reference.Frame(screenClass);
  int* refTargets[6] = {&reference.ws.XMinorGrid, &reference.ws.YMinorGrid,
                        &reference.ws.XTicks,     &reference.ws.XDecimals,
                        &reference.ws.YLDecimals, &reference.ws.YRDecimals};
  for (int i = 0; i < 6; ++i)
    *refTargets[i] = expected[i];
  QCOMPARE(after, GraphFileBytes(reference.ws));
  if (written == QList<int>{-1, -1, -1, -1, -1, -1}) QCOMPARE(after, before);

  // The all-in-one drawing of the axes writes back the same.
  Sample drawn;
  configure(drawn);
  const GraphFrame g = drawn.Frame(screenClass);
  QImage image(800, 600, QImage::Format_RGB32);
  {
    QPainter p(&image);
    DrawAxes(p, drawn.ws, g, style);
  }
  QCOMPARE(GraphFileBytes(drawn.ws), after);
}

void TestAxesPlan::planFollowsPage() {
  // The page description moves the numbers; the screen's values are the defaults.
  Sample sample;
  const GraphFrame f = sample.Frame();
  GraphStyle style;
  style.XNumberRow = 30;
  style.YNumberGap = 20;
  style.YTickLength = 10;
  const AxesPlan plan = PlanAxes(sample.ws, f, style);
  const int B = f.PlotBottom, L = f.PlotLeft, R = f.PlotRight();
  // XNumberRow counts tenths of a row unit: 30 puts the numbers 3 units below the plot, where the
  // default puts them 3.5 below.
  QCOMPARE(plan.X.Ticks[0].At.y(), B + 3 * f.RowUnit);
  QCOMPARE(plan.Left.Ticks[0].At, QPoint(L - 20, B));
  // Ticks point away from the plot, to the left on the left axis and to the right on the right
  // one. The first tick sits on the bottom edge.
  QCOMPARE(plan.Left.Ticks[0].Tick, QLine(L, B, L - 10, B));
  QCOMPARE(plan.Right.Ticks[0].At, QPoint(R + 20, B));
  QCOMPARE(plan.Right.Ticks[0].Tick, QLine(R, B, R + 10, B));
  const AxesPlan screen = PlanAxes(sample.ws, f, GraphStyle{});
  // Without values from the style, the distances follow the frame: one MarkSize for the tick and
  // two for the number.
  QCOMPARE(screen.Left.Ticks[0].At, QPoint(L - 2 * f.MarkSize, B));
  QCOMPARE(screen.Left.Ticks[0].Tick, QLine(L, B, L - f.MarkSize, B));
  QCOMPARE(screen.NumberFace, f.FontName);
  QCOMPARE(screen.NumberPointSize, f.NumberSize);
}

// Drawing text needs a GUI application object for its fonts, so the guiless main would not do.
QTEST_MAIN(TestAxesPlan)
#include "tst_axesplan.moc"
