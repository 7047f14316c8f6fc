// What the Scale and Grid dialogs accept: the limits typed, the multi-scale choices, the grid
// fields and their ranges, on a workspace without any window.
#include <QtTest>
#include <cmath>

#include "ScriptedPrompter.h"
#include "engine/core/Workspace.h"
#include "engine/graph/AxisSettings.h"

using namespace zel;

namespace {

struct Fixture {
  ScriptedPrompter p;
  Workspace ws{p};
  Fixture() {
    ws.XMax = 10;
    ws.XMin = 1;
    ws.YLMax = 20;
    ws.YLMin = 2;
    ws.YRMax = 30;
    ws.YRMin = 3;
  }
  QList<double> Limits() const {
    return {double(ws.XMax),  double(ws.XMin),  double(ws.YLMax),
            double(ws.YLMin), double(ws.YRMax), double(ws.YRMin)};
  }
  // The multi-scaled axes, "X", "L" and "R" in this order.
  QString Multi() const {
    return QString(ws.MultiScaleX ? "X" : "") + (ws.MultiScaleYL ? "L" : "") +
           (ws.MultiScaleYR ? "R" : "");
  }
};

int* GridSetting(Workspace& ws, int field) {
  int* settings[] = {&ws.XMinorGrid, &ws.XMajorGrid, &ws.XTicks,     &ws.XDecimals, &ws.YMinorGrid,
                     &ws.YMajorGrid, &ws.YLTicks,    &ws.YLDecimals, &ws.YRTicks,   &ws.YRDecimals};
  return settings[field];
}

QString* GridField(GridFields& f, int field) {
  QString* fields[] = {&f.XMinor, &f.XMajor,  &f.XTicks, &f.XDec,    &f.YMinor,
                       &f.YMajor, &f.YLTicks, &f.YLDec,  &f.YRTicks, &f.YRDec};
  return fields[field];
}

const char* const kGridFieldNames[] = {"XMinor", "XMajor",  "XTicks", "XDec",    "YMinor",
                                       "YMajor", "YLTicks", "YLDec",  "YRTicks", "YRDec"};

// Every setting at 3 and every other field showing it, so that a field read or kept shows.
void SetGridSettings(Workspace& ws) {
  for (int i = 0; i < 10; ++i)
    *GridSetting(ws, i) = 3;
}

}  // namespace

class TestAxisSettings : public QObject {
  Q_OBJECT

 private slots:
  // The limits typed under each Multi-Scale choice: equal limits multi-scale that axis only, an
  // axis the choice multi-scales reads nothing, a refused field beeps and keeps its limit.
  void applyScale_data() {
    QTest::addColumn<int>("choice");
    QTest::addColumn<QStringList>("fields");  // XMax, XMin, YLMax, YLMin, YRMax, YRMin
    QTest::addColumn<QList<double>>("limits");
    QTest::addColumn<QString>("multi");
    QTest::addColumn<int>("beeps");
    const QList<double> kept{10, 1, 20, 2, 30, 3};
    QTest::newRow("all typed") << int(MultiDisable) << QStringList{"5", "-5", "6", "-6", "7", "-7"}
                               << QList<double>{5, -5, 6, -6, 7, -7} << "" << 0;
    QTest::newRow("maximum below minimum taken as typed")
        << int(MultiDisable) << QStringList{"-5", "5", "6", "-6", "7", "-7"}
        << QList<double>{-5, 5, 6, -6, 7, -7} << "" << 0;
    QTest::newRow("equal X limits")
        << int(MultiDisable) << QStringList{"3", "3", "6", "-6", "7", "-7"}
        << QList<double>{3, 3, 6, -6, 7, -7} << "X" << 0;
    QTest::newRow("equal left limits, the right axis stays fixed")
        << int(MultiDisable) << QStringList{"5", "-5", "4", "4", "7", "-7"}
        << QList<double>{5, -5, 4, 4, 7, -7} << "L" << 0;
    QTest::newRow("equal right limits")
        << int(MultiDisable) << QStringList{"5", "-5", "6", "-6", "2.5", "2.5E0"}
        << QList<double>{5, -5, 6, -6, 2.5, 2.5} << "R" << 0;
    QTest::newRow("empty fields are 0")
        << int(MultiDisable) << QStringList(6, "") << QList<double>(6, 0) << "XLR" << 0;
    QTest::newRow("blanks only is 0, blanks around a number")
        << int(MultiDisable) << QStringList{"  ", " 4 ", "6", "-6", "7", "-7"}
        << QList<double>{0, 4, 6, -6, 7, -7} << "" << 0;
    QTest::newRow("no number keeps the limit")
        << int(MultiDisable) << QStringList{"abc", "-5", "6", "-6", "7", "-7"}
        << QList<double>{10, -5, 6, -6, 7, -7} << "" << 1;
    QTest::newRow("too large, nan, inf, decimal comma")
        << int(MultiDisable) << QStringList{"1e99999", "nan", "inf", "-inf", "5,5", "-7"}
        << QList<double>{10, 1, 20, 2, 30, -7} << "" << 5;
    QTest::newRow("a kept limit equal to the other one")
        << int(MultiDisable) << QStringList{"x", "10", "6", "-6", "7", "-7"}
        << QList<double>{10, 10, 6, -6, 7, -7} << "X" << 1;
    QTest::newRow("choice X reads no X field")
        << int(MultiX) << QStringList{"abc", "abc", "6", "-6", "7", "-7"}
        << QList<double>{10, 1, 6, -6, 7, -7} << "X" << 0;
    QTest::newRow("choice Y reads no Y field")
        << int(MultiY) << QStringList{"5", "-5", "abc", "abc", "", ""}
        << QList<double>{5, -5, 20, 2, 30, 3} << "LR" << 0;
    QTest::newRow("choice Both reads nothing")
        << int(MultiBoth) << QStringList(6, "abc") << kept << "XLR" << 0;
  }
  void applyScale() {
    QFETCH(int, choice);
    QFETCH(QStringList, fields);
    QFETCH(QList<double>, limits);
    QFETCH(QString, multi);
    QFETCH(int, beeps);
    Fixture f;
    f.ws.MultiScaleX = f.ws.MultiScaleYL = f.ws.MultiScaleYR = true;
    ApplyScale(f.ws, choice,
               ScaleFields{fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]});
    QCOMPARE(f.Limits(), limits);
    QCOMPARE(f.Multi(), multi);
    QCOMPARE(f.p.beeps, beeps);
  }

  void minusZeroIsZero() {
    Fixture f;
    ApplyScale(f.ws, MultiDisable, ScaleFields{"-0", "-1", "1", "-0.0", "1", "-0E5"});
    QCOMPARE(f.ws.XMax, Real(0));
    QVERIFY(!std::signbit(f.ws.XMax));
    QVERIFY(!std::signbit(f.ws.YLMin));
    QVERIFY(!std::signbit(f.ws.YRMin));
    QCOMPARE(f.p.beeps, 0);
  }

  // A logarithmic axis cannot be multi-scaled; with both axes logarithmic nothing is accepted.
  void multiScaleRefused_data() {
    QTest::addColumn<bool>("logX");
    QTest::addColumn<bool>("logY");
    QTest::addColumn<QString>("refused");  // the choices refused, as X, Y, B(oth), D(isable)
    QTest::newRow("linear") << false << false << "";
    QTest::newRow("log X") << true << false << "XB";
    QTest::newRow("log Y") << false << true << "YB";
    QTest::newRow("both log") << true << true << "XYBD";
  }
  void multiScaleRefused() {
    QFETCH(bool, logX);
    QFETCH(bool, logY);
    QFETCH(QString, refused);
    Fixture f;
    f.ws.LogX = logX;
    f.ws.LogY = logY;
    QString got;
    const std::pair<int, char> choices[] = {
        {MultiX, 'X'}, {MultiY, 'Y'}, {MultiBoth, 'B'}, {MultiDisable, 'D'}};
    for (const auto& [choice, letter] : choices)
      if (MultiScaleRefused(f.ws, choice)) got += QLatin1Char(letter);
    QCOMPARE(got, refused);
    QCOMPARE(f.p.beeps, 0);  // the dialog beeps, not the question
  }

  // Every grid field at its limits and one beyond, empty, and a few texts that are no integer.
  void applyGrid_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");  // -1: refused, the setting stays 3
    const GridFieldRange ranges[] = {MinorRange, MajorRange,   TicksRange, DecimalsRange,
                                     MinorRange, MajorRange,   TicksRange, DecimalsRange,
                                     TicksRange, DecimalsRange};
    // The ranges the dialog's labels name: minor 1..10, major and ticks 1..20, decimals 0..8.
    QCOMPARE((QList<int>{MinorRange.Low, MinorRange.High, MajorRange.Low, MajorRange.High,
                         TicksRange.Low, TicksRange.High, DecimalsRange.Low, DecimalsRange.High}),
             (QList<int>{1, 10, 1, 20, 1, 20, 0, 8}));
    for (int i = 0; i < 10; ++i) {
      const GridFieldRange r = ranges[i];
      const char* name = kGridFieldNames[i];
      auto row = [&](const char* what, const QString& text, int expected) {
        QTest::addRow("%s %s", name, what) << i << text << expected;
      };
      row("low", QString::number(r.Low), r.Low);
      row("high", QString::number(r.High), r.High);
      row("below", QString::number(r.Low - 1), -1);
      row("above", QString::number(r.High + 1), -1);
      row("empty", "", r.Empty);
      row("blanks only", "   ", r.Empty);
    }
    QTest::newRow("blanks around") << 6 << " 12 " << 12;
    QTest::newRow("plus sign") << 1 << "+7" << 7;
    QTest::newRow("exponent") << 1 << "1e1" << -1;
    QTest::newRow("decimal") << 1 << "2.0" << -1;
    QTest::newRow("letters") << 1 << "abc" << -1;
    QTest::newRow("hexadecimal") << 1 << "$A" << -1;
    QTest::newRow("beyond 32 bits") << 1 << "4294967298" << -1;
    QTest::newRow("the word Log on a linear axis") << 2 << "Log" << -1;
  }
  void applyGrid() {
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(int, expected);
    Fixture f;
    SetGridSettings(f.ws);
    GridFields fields = GridFieldsOf(f.ws);
    // The other fields hold 4: each is read, whatever this one does.
    for (int i = 0; i < 10; ++i)
      *GridField(fields, i) = i == field ? text : QStringLiteral("4");
    ApplyGrid(f.ws, fields);
    for (int i = 0; i < 10; ++i)
      QCOMPARE(*GridSetting(f.ws, i), i != field ? 4 : expected == -1 ? 3 : expected);
    QCOMPARE(f.p.beeps, expected == -1 ? 1 : 0);
  }

  // The fields of a logarithmic axis show "Log" and are not read.
  void gridOfLogarithmicAxes_data() {
    QTest::addColumn<bool>("logX");
    QTest::addColumn<bool>("logY");
    QTest::newRow("linear") << false << false;
    QTest::newRow("log X") << true << false;
    QTest::newRow("log Y") << false << true;
    QTest::newRow("both log") << true << true;
  }
  void gridOfLogarithmicAxes() {
    QFETCH(bool, logX);
    QFETCH(bool, logY);
    Fixture f;
    // 1 to 9 and 0, each within its field's range.
    for (int i = 0; i < 10; ++i)
      *GridSetting(f.ws, i) = (i + 1) % 10;
    f.ws.LogX = logX;
    f.ws.LogY = logY;
    GridFields fields = GridFieldsOf(f.ws);
    for (int i = 0; i < 10; ++i)
      QCOMPARE(*GridField(fields, i),
               (i < 4 ? logX : logY) ? QStringLiteral("Log") : QString::number((i + 1) % 10));
    // A field of a logarithmic axis other than the first is not even looked at.
    fields.XMajor = fields.XMinor == LogGridText ? "abc" : "9";
    fields.YLDec = fields.YMinor == LogGridText ? "abc" : "0";
    ApplyGrid(f.ws, fields);
    QCOMPARE(f.ws.XMajorGrid, logX ? 2 : 9);
    QCOMPARE(f.ws.YLDecimals, logY ? 8 : 0);
    QCOMPARE(f.ws.YRDecimals, 0);
    QCOMPARE(f.p.beeps, 0);
  }

  // View: refused with both axes logarithmic; otherwise the fields are read and each axis
  // whose limits differ is fixed.
  void viewGrid_data() {
    QTest::addColumn<bool>("logX");
    QTest::addColumn<bool>("logY");
    QTest::addColumn<bool>("equalX");
    QTest::addColumn<bool>("equalYR");
    QTest::addColumn<bool>("viewed");
    QTest::addColumn<QString>("multi");
    QTest::newRow("different limits") << false << false << false << false << true << "";
    QTest::newRow("equal X limits") << false << false << true << false << true << "X";
    QTest::newRow("equal right limits") << false << false << false << true << true << "R";
    QTest::newRow("log X") << true << false << false << false << true << "";
    QTest::newRow("log Y") << false << true << false << false << true << "";
    QTest::newRow("both log") << true << true << false << false << false << "XLR";
  }
  void viewGrid() {
    QFETCH(bool, logX);
    QFETCH(bool, logY);
    QFETCH(bool, equalX);
    QFETCH(bool, equalYR);
    QFETCH(bool, viewed);
    QFETCH(QString, multi);
    Fixture f;
    SetGridSettings(f.ws);
    f.ws.LogX = logX;
    f.ws.LogY = logY;
    if (equalX) f.ws.XMin = f.ws.XMax;
    if (equalYR) f.ws.YRMin = f.ws.YRMax;
    f.ws.MultiScaleX = f.ws.MultiScaleYL = f.ws.MultiScaleYR = true;
    GridFields fields = GridFieldsOf(f.ws);
    if (!logX) fields.XTicks = "5";
    QCOMPARE(ViewGrid(f.ws, fields), viewed);
    QCOMPARE(f.Multi(), multi);
    QCOMPARE(f.ws.XTicks, viewed && !logX ? 5 : 3);
    QCOMPARE(f.p.beeps, viewed ? 0 : 1);
  }
};

QTEST_GUILESS_MAIN(TestAxisSettings)
#include "tst_axissettings.moc"
