#include <QtTest>

#include "ScriptedPrompter.h"
#include "engine/core/Workspace.h"
#include "engine/data/Series.h"
#include "engine/fit/FitObj.h"

using namespace zel;

class TestWorkspace : public QObject {
  Q_OBJECT

 private slots:
  void resetGraphSettingsRestoresDefaultsOnly() {
    ScriptedPrompter p;
    Workspace ws(p);
    ws.XMax = 5;
    ws.YRMin = -3;
    ws.MultiScaleX = ws.MultiScaleYL = ws.MultiScaleYR = false;
    ws.LogX = ws.LogY = true;
    ws.XMajorGrid = 7;
    ws.YMinorGrid = 4;
    ws.XTicks = ws.YLTicks = ws.YRTicks = 9;
    ws.XDecimals = ws.YLDecimals = ws.YRDecimals = 5;
    ws.MainTitle2 = "t";
    ws.YRTitle = "r";
    ws.LogExpFormat = false;  // "Decimal" labels survive a reset
    ws.ConstantK = 4;
    ws.MaxDataIndex = 50;
    ws.GraFileName = "a.gra";
    ws.ResetGraphSettings();
    QCOMPARE(double(ws.XMax), 0.0);
    QCOMPARE(double(ws.YRMin), 0.0);
    QVERIFY(ws.MultiScaleX && ws.MultiScaleYL && ws.MultiScaleYR);
    QVERIFY(!ws.LogX && !ws.LogY);
    QCOMPARE(ws.XMajorGrid, 1);
    QCOMPARE(ws.YMinorGrid, 1);
    QCOMPARE(ws.XTicks + ws.YLTicks + ws.YRTicks, 3);
    QCOMPARE(ws.XDecimals + ws.YLDecimals + ws.YRDecimals, 6);
    QVERIFY(ws.MainTitle2.isEmpty() && ws.YRTitle.isEmpty());
    QCOMPARE(ws.LogExpFormat, false);
    QCOMPARE(double(ws.ConstantK), 4.0);
    QCOMPARE(ws.MaxDataIndex, 50);
    QCOMPARE(ws.GraFileName, QString("a.gra"));
  }

  void initialValues() {
    ScriptedPrompter p;
    Workspace ws(p);
    QCOMPARE(ws.GraFileName, QString("NoName.gra"));
    QCOMPARE(ws.MaxDataIndex, 10);
    QCOMPARE(ws.BarWidth, 1);
    QCOMPARE(ws.GraphLeft, 100);
    QCOMPARE(ws.GraphWidth, 350);
    QCOMPARE(ws.GraphHeight, 300);
    QCOMPARE(int(ws.TextCenter), 0x125);
    QCOMPARE(int(ws.TextLeft), 0x124);
    QCOMPARE(int(ws.TextRight), 0x126);
    for (bool used : ws.SeriesUsed)
      QVERIFY(!used);
  }

  void seriesNumbersReuseTheLowestFree() {
    ScriptedPrompter p;
    Workspace ws(p);
    ws.NewRowCount = 2;
    for (int i = 1; i <= Workspace::MaxSeries; ++i)
      QCOMPARE(ws.CreateSeries()->SeriesNumber, i);
    ws.DestroySeries(ws.FindSeries(5));
    QVERIFY(!ws.SeriesUsed[5]);
    Series* s = ws.CreateSeries();
    QCOMPARE(s->SeriesNumber, 5);
    QCOMPARE(p.beeps, 0);
    // Past the cap: a beep and the number that marks nothing.
    Series* extra = ws.CreateSeries();
    QCOMPARE(extra->SeriesNumber, 7777);
    QCOMPARE(p.beeps, 1);
    QVERIFY(!ws.SeriesUsed[22]);
    ws.DestroySeries(extra);  // must not touch the table
    for (int i = 1; i <= Workspace::MaxSeries; ++i)
      QVERIFY(ws.SeriesUsed[i]);
  }

  void sortSpreadListOrdersByNumber() {
    ScriptedPrompter p;
    Workspace ws(p);
    ws.NewRowCount = 1;
    for (int i = 0; i < 4; ++i)
      ws.CreateSeries();
    ws.DestroySeries(ws.FindSeries(2));
    Series* two = ws.CreateSeries();  // appended at the end, number 2
    QCOMPARE(ws.SpreadList.back(), two);
    ws.SortSpreadList();
    QList<int> numbers;
    for (Series* s : ws.SpreadList)
      numbers << s->SeriesNumber;
    QCOMPARE(numbers, (QList<int>{1, 2, 3, 4}));
  }

  void nextSeriesTarget_data() {
    QTest::addColumn<QList<int>>("used");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("target");
    QTest::newRow("next up") << QList<int>{1, 2, 3} << 1 << 2;
    QTest::newRow("skips gaps") << QList<int>{1, 4, 9} << 4 << 9;
    QTest::newRow("wraps") << QList<int>{2, 5} << 5 << 2;
    QTest::newRow("from 21") << QList<int>{3, 21} << 21 << 3;
    QTest::newRow("only one") << QList<int>{7} << 7 << 7;
    QTest::newRow("unnumbered window") << QList<int>{6} << 7777 << 6;
  }
  void nextSeriesTarget() {
    QFETCH(QList<int>, used);
    QFETCH(int, current);
    QFETCH(int, target);
    ScriptedPrompter p;
    Workspace ws(p);
    for (int n : used)
      ws.SeriesUsed[n] = true;
    QCOMPARE(ws.NextSeriesTarget(current), target);
  }

  void colourTables_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QColor>("screen");
    QTest::addColumn<QColor>("printer");
    QTest::newRow("0") << 0 << QColor(0, 0, 0) << QColor(0, 0, 0);
    QTest::newRow("1") << 1 << QColor(0, 255, 0) << QColor(0, 255, 0);
    QTest::newRow("4 white on screen, black on paper")
        << 4 << QColor(255, 255, 255) << QColor(0, 0, 0);
    QTest::newRow("6") << 6 << QColor(127, 0, 127) << QColor(127, 0, 255);
    QTest::newRow("9") << 9 << QColor(255, 255, 0) << QColor(127, 127, 0);
    QTest::newRow("14") << 14 << QColor(127, 127, 255) << QColor(0, 0, 255);
    QTest::newRow("17") << 17 << QColor(0, 0, 255) << QColor(0, 0, 127);
    QTest::newRow("21") << 21 << QColor(0, 127, 255) << QColor(0, 127, 127);
    QTest::newRow("22") << 22 << QColor(255, 255, 255) << QColor(0, 0, 0);
    QTest::newRow("-1") << -1 << QColor(255, 255, 255) << QColor(0, 0, 0);
    QTest::newRow("7777") << 7777 << QColor(255, 255, 255) << QColor(0, 0, 0);
  }
  void colourTables() {
    QFETCH(int, index);
    QFETCH(QColor, screen);
    QFETCH(QColor, printer);
    QCOMPARE(SeriesColor(index), screen);
    QCOMPARE(PrinterSeriesColor(index), printer);
  }

  void readableTextOnEverySeriesColour() {
    auto contrast = [](const QColor& a, const QColor& b) {
      const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
      return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    };
    for (int n = 0; n <= 21; ++n) {
      const QColor bg = SeriesColor(n);
      QVERIFY2(contrast(ReadableTextColor(bg), bg) >= 4.5, qPrintable(QString::number(n)));
    }
    // The dark colours get white text, the bright ones black.
    for (int n : {6, 10, 17})
      QCOMPARE(ReadableTextColor(SeriesColor(n)), QColor(Qt::white));
    for (int n : {1, 2, 4, 9})
      QCOMPARE(ReadableTextColor(SeriesColor(n)), QColor(Qt::black));
  }

  void screenSizeClass_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("cls");
    QTest::newRow("320") << 320 << 640;
    QTest::newRow("699") << 699 << 640;
    QTest::newRow("700") << 700 << 800;
    QTest::newRow("899") << 899 << 800;
    QTest::newRow("900") << 900 << 1024;
    QTest::newRow("1100") << 1100 << 1152;
    QTest::newRow("1200") << 1200 << 1280;
    QTest::newRow("1280") << 1280 << 1280;
    QTest::newRow("1300") << 1300 << 1600;
    QTest::newRow("3840") << 3840 << 1600;
  }
  void screenSizeClass() {
    QFETCH(int, width);
    QFETCH(int, cls);
    QCOMPARE(ScreenSizeClass(width), cls);
  }

  void newPointIsEmpty() {
    Tdata d;
    QVERIFY(!d.XValid && !d.YValid && !d.YFitValid);
    QCOMPARE(double(d.X + d.Y + d.YFit), 0.0);
    Tdata src;
    src.X = 2;
    src.YFitValid = true;
    d.AssignData(src);
    QCOMPARE(double(d.X), 2.0);
    QVERIFY(d.YFitValid);
  }

  void yfitKinds_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("expected");
    QTest::addColumn<bool>("evalOK");
    // A = 2, B = 3, C = 1, D..F = 0
    QTest::newRow("poly") << 2 << 2.0 << 2 + 6 + 4.0 << true;
    QTest::newRow("power") << 6 << 4.0 << 2 * 64.0 << true;
    QTest::newRow("power at 0") << 6 << 0.0 << 0.0 << false;
    QTest::newRow("exp") << 7 << 0.0 << 2.0 << true;
    QTest::newRow("ln at 1") << 8 << 1.0 << 2.0 << true;
    QTest::newRow("ln at 0") << 8 << 0.0 << 0.0 << false;
    QTest::newRow("ln at -1") << 8 << -1.0 << 0.0 << false;
  }
  void yfitKinds() {
    QFETCH(int, kind);
    QFETCH(double, x);
    QFETCH(double, expected);
    QFETCH(bool, evalOK);
    TFitObj f;
    f.FitKind = kind;
    f.Coef[1] = 2;
    f.Coef[2] = 3;
    if (kind <= 5) f.Coef[3] = 1;
    f.EvalOK = !evalOK;
    QCOMPARE(double(f.YFIT(x)), expected);
    QCOMPARE(f.EvalOK, evalOK);
  }
};

QTEST_GUILESS_MAIN(TestWorkspace)
#include "tst_workspace.moc"
