#include <QPainter>
#include <QPicture>
#include <QRandomGenerator>
#include <QtTest>
#include <cmath>
#include <utility>

#include "EngineFixture.h"
#include "ScriptedPrompter.h"
#include "engine/core/NumText.h"
#include "engine/core/Workspace.h"
#include "engine/data/Series.h"
#include "engine/graph/DrawGraph.h"
#include "engine/graph/SeriesDraw.h"

using namespace zel;

namespace {

const QColor Black(0, 0, 0);

// A page of 600 × 500 pixels with a plot from (100, 100) to (500, 400); X runs 0..10 (40 pixels
// a unit), the left Y axis 0..10 (30 pixels a unit), the right one 0..100. Every axis has a
// fixed scale unless a test says otherwise.
struct Scene {
  ScriptedPrompter prompter;
  Workspace ws{prompter};
  GraphFrame frame;
  GraphStyle style;
  QImage image;

  explicit Scene(int pageWidth = 600, int pageHeight = 500) {
    ws.MultiScaleX = ws.MultiScaleYL = ws.MultiScaleYR = false;
    frame.PageWidth = pageWidth;
    frame.PageHeight = pageHeight;
    frame.HasLeft = true;
    frame.SideUnit = pageWidth * 60 / 1000;
    frame.PlotLeft = 100;
    frame.PlotWidth = 400;
    frame.PlotBottom = 400;
    frame.PlotHeight = 300;
    frame.RowUnit = 5;
    frame.BarUnit = 2;
    frame.BarHalf = 5;
    frame.NumberSize = 10;
    frame.MarkSize = 4;
    frame.FontName = QStringLiteral("DejaVu Sans");
    frame.XOrigin = 0;
    frame.XSpan = 10;
    frame.YLOrigin = 0;
    frame.YLSpan = 10;
    frame.YROrigin = 0;
    frame.YRSpan = 100;
    frame.LegendTop = 450;
    image = QImage(pageWidth, pageHeight, QImage::Format_RGB32);
    image.fill(Black);
  }

  Series* Add(const PointList& points, int graphType = 1, bool showPoints = false) {
    Series* s = AddSeries(ws, points, true, 1);
    s->GraphType = graphType;
    s->ShowPoints = showPoints;
    return s;
  }

  void Draw() {
    QPainter p(&image);
    DrawAllSeries(p, ws, frame, style);
  }
  void DrawTitlesOnly() {
    QPainter p(&image);
    DrawTitles(p, ws, frame, style);
  }

  QColor At(int x, int y) const { return image.pixelColor(x, y); }
  // Pixels in the rectangle [x1, x2] × [y1, y2] that show colour c, allowing for the smoothing
  // of text edges (a dimmed c counts, a blend towards another hue does not).
  int CountLike(const QColor& c, int x1, int y1, int x2, int y2) const {
    int n = 0;
    for (int y = std::max(y1, 0); y <= std::min(y2, image.height() - 1); ++y)
      for (int x = std::max(x1, 0); x <= std::min(x2, image.width() - 1); ++x) {
        const QColor px = image.pixelColor(x, y);
        auto like = [](int got, int want) { return want == 0 ? got < 80 : got > 100; };
        if (px != Black && like(px.red(), c.red()) && like(px.green(), c.green()) &&
            like(px.blue(), c.blue()))
          ++n;
      }
    return n;
  }
  // Pixels in the rectangle that are not the background.
  int CountDrawn(int x1, int y1, int x2, int y2) const {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x)
        if (image.pixelColor(x, y) != Black) ++n;
    return n;
  }
};

// Where each marker shape shows the pen, its filled inside and the untouched ground, as offsets
// from the marker's centre for a half side of 6.
struct MarkerProbe {
  QList<QPoint> pen;
  QList<QPoint> fill;
  QList<QPoint> ground;
};

MarkerProbe ProbeFor(int n) {
  const int s = 6;
  switch (n) {
    case 1:
      return {{{-s, -s}, {s, s}, {s, -s}, {-s, s}, {0, 0}, {3, 3}, {-3, 3}}, {}, {{0, -3}, {3, 0}}};
    case 3:
      return {{{-s, s}, {s, s}, {0, -s}, {0, s}}, {{0, 2}}, {{-s, -s}, {s, -s}}};
    case 4:
      return {
          {{-s, -s}, {s, -s}, {s, s}, {-s, s}, {0, -s}, {s, 0}}, {{0, 0}, {3, 3}}, {{0, s + 1}}};
    case 5:
      return {{{-s, 0}, {0, -s}, {s, 0}, {0, s}, {-3, -3}, {3, 3}}, {{0, 0}}, {{-s, -s}, {s, s}}};
    case 6:
      return {{{-s, 0}, {s, 0}, {0, -s}, {0, s}, {0, 0}}, {}, {{3, 3}, {-3, -3}}};
    case 7:
      return {{{-s, -s}, {0, 0}, {s, s}, {0, -s}, {s, 0}}, {{-3, -3}, {3, 3}}, {{3, -3}, {-3, 3}}};
    case 8:
      return {{{-s, -s}, {s, -s}, {0, s}, {0, -s}}, {{0, -2}}, {{-s, s}, {s, s}}};
    case 9:
      return {{{-s, 0}, {0, -s}, {s, 0}, {s, s}, {-s, s}, {s, 3}, {0, s}}, {{0, 2}}, {{-s, -s}}};
    case 10:
      return {{{-s, -s}, {s, -s}, {-s, s}, {s, s}, {0, 0}}, {}, {{-3, 0}, {3, 0}}};
    case 11:
      return {{{-s, s}, {-s, -s}, {s, s}, {s, -s}, {0, 0}, {-s, 0}},
              {{-3, 0}, {3, 0}},
              {{0, -3}, {0, 3}}};
    case 12:
      return {{{-s, s}, {s, s}, {-s, -s}, {s, -s}, {0, 0}, {0, s}},
              {{0, -3}, {0, 3}},
              {{-3, 0}, {3, 0}}};
    case 13:
      return {{{-s, 0}, {s, 0}, {0, s}, {0, -s}, {0, 0}}, {{2, 2}, {-2, -2}}, {{2, -2}, {-2, 2}}};
    case 14:
      return {{{-s, 0}, {s, 0}, {0, s}, {0, -s}, {0, 0}}, {{2, -2}, {-2, 2}}, {{2, 2}, {-2, -2}}};
    case 15:
      return {{{-s, -3}, {s, 3}, {0, 0}, {-s, -s}, {s, s}}, {}, {{0, -3}, {0, 3}}};
    case 16:
      return {{{0, 0}, {s, -s}, {-s, s}, {0, -s}, {-s, 0}}, {{3, -3}, {-3, 3}}, {{-3, -3}, {3, 3}}};
    case 17:
      return {{{-s, 0}, {0, s}, {s, 0}}, {}, {{0, -s}, {0, 0}}};
    case 18:
      return {{{0, -s}, {0, 0}, {0, s}, {-3, 3}}, {}, {{-3, -3}, {3, 3}, {-s, 0}}};
    case 19:
      return {{{0, -s}, {0, 0}, {0, s}, {3, 3}}, {}, {{-3, 3}, {3, -3}, {s, 0}}};
    case 20:
      return {{{-s, 0}, {0, -s}, {s, 0}}, {}, {{0, s}, {0, 0}}};
    case 21:
      return {{{0, -s}, {s, 0}, {0, s}}, {}, {{-s, 0}, {0, 0}}};
    default:  // circle
      return {{{-s, 0}, {s, 0}, {0, -s}, {0, s}}, {{0, 0}, {3, 0}}, {{-s, -s}, {s, s}}};
  }
}

// One point of a marker's outline, relative to its centre, for a half side of 4.
QPoint OutlinePoint(int n) {
  switch (n) {
    case 2:
    case 5:
    case 6:
    case 13:
    case 14:
      return {-4, 0};
    case 7:
      return {0, 0};
    case 8:
      return {-4, -4};
    default:
      return {-4, 4};
  }
}

QString Describe(const CurveTracer& t) {
  QString out;
  for (const auto& run : t.Runs) {
    out += QLatin1Char('[');
    for (const QPoint& p : run)
      out += QStringLiteral("(%1,%2)").arg(p.x()).arg(p.y());
    out += QLatin1Char(']');
  }
  for (const QLine& l : t.Jumps)
    out += QStringLiteral("|%1:%2-%3").arg(l.x1()).arg(l.y1()).arg(l.y2());
  return out;
}

}  // namespace

Q_DECLARE_METATYPE(QList<QPoint>)

class TestGraphSeries : public QObject {
  Q_OBJECT

 private slots:
  // --- the mapping ---------------------------------------------------------------------------

  void pixelOffset_data() {
    QTest::addColumn<double>("m");
    QTest::addColumn<double>("origin");
    QTest::addColumn<double>("span");
    QTest::addColumn<int>("extent");
    QTest::addColumn<int>("expected");  // -999 for a skipped value
    QTest::newRow("exact") << 2.5 << 0.0 << 10.0 << 400 << 100;
    QTest::newRow("truncated down") << 2.49 << 0.0 << 10.0 << 400 << 99;
    QTest::newRow("negative truncates toward zero") << -0.01 << 0.0 << 10.0 << 400 << 0;
    QTest::newRow("negative") << -1.0 << 0.0 << 10.0 << 400 << -40;
    QTest::newRow("origin") << 5.0 << 5.0 << 10.0 << 300 << 0;
    QTest::newRow("zero span") << 5.0 << 5.0 << 0.0 << 300 << -999;
    QTest::newRow("zero span off origin") << 6.0 << 5.0 << 0.0 << 300 << -999;
    QTest::newRow("beyond any page") << 1e12 << 0.0 << 1.0 << 300 << 1000000000;
    QTest::newRow("beyond any page, negative") << -1e300 << 0.0 << 1.0 << 300 << -1000000000;
    QTest::newRow("infinite") << double(INFINITY) << 0.0 << 1.0 << 300 << -999;
    QTest::newRow("invalid") << double(NAN) << 0.0 << 1.0 << 300 << -999;
  }
  void pixelOffset() {
    QFETCH(double, m);
    QFETCH(double, origin);
    QFETCH(double, span);
    QFETCH(int, extent);
    QFETCH(int, expected);
    const std::optional<int> got = PixelOffset(m, origin, span, extent);
    QCOMPARE(got.value_or(-999), expected);
  }

  void pixelOffsetOfExtendedValues() {
    QCOMPARE(PixelOffset(1.0E4000L, 0, 10, 300).value_or(0), 1000000000);
    QVERIFY(!PixelOffset(1.0E4000L, -1.0E4000L, 1.0E-4000L, 300));  // overflows the extended range
    QVERIFY(!PixelOffset(1.0E4000L, -1.0E4000L, 0, 300));
  }

  void mappingPerAxis() {
    Scene sc;
    Series* left = sc.Add({{10, 1}, {20, 4}});
    Series* right = sc.Add({{10, 1}, {20, 4}});
    right->LeftAxis = false;
    for (Series* s : {left, right})
      s->SortData(true);
    SeriesMapping m = MappingFor(sc.ws, *left, sc.frame);
    QCOMPARE(double(m.X.Origin), 0.0);
    QCOMPARE(double(m.X.Span), 10.0);
    QCOMPARE(double(m.Y.Span), 10.0);
    m = MappingFor(sc.ws, *right, sc.frame);
    QCOMPARE(double(m.Y.Span), 100.0);

    // Multi-scale: each series by its own extents, logarithms on a logarithmic axis.
    sc.ws.MultiScaleX = sc.ws.MultiScaleYL = sc.ws.MultiScaleYR = true;
    sc.ws.LogX = true;
    m = MappingFor(sc.ws, *left, sc.frame);
    QCOMPARE(double(m.X.Origin), std::log(10.0));
    QCOMPARE(double(m.X.Span), std::log(2.0));
    QCOMPARE(double(m.Y.Origin), 1.0);
    QCOMPARE(double(m.Y.Span), 3.0);
    sc.ws.LogY = true;
    m = MappingFor(sc.ws, *right, sc.frame);
    QCOMPARE(double(m.Y.Origin), 0.0);
    QCOMPARE(double(m.Y.Span), std::log(4.0));
    // Non-positive extents stay linear.
    right->SeriesXMin = 0;
    m = MappingFor(sc.ws, *right, sc.frame);
    QCOMPARE(double(m.X.Origin), 0.0);
    QCOMPARE(double(m.X.Span), 20.0);
  }

  void hiddenSeries_data() {
    QTest::addColumn<bool>("multiX");
    QTest::addColumn<bool>("multiYL");
    QTest::addColumn<bool>("multiYR");
    QTest::addColumn<bool>("leftAxis");
    QTest::addColumn<bool>("sameX");
    QTest::addColumn<bool>("sameY");
    QTest::addColumn<int>("graphType");
    QTest::addColumn<bool>("showPoints");
    QTest::addColumn<bool>("hidden");
    QTest::newRow("ordinary") << true << true << true << true << false << false << 1 << false
                              << false;
    QTest::newRow("multi X, one X")
        << true << false << false << true << true << false << 1 << true << true;
    QTest::newRow("fixed X, one X")
        << false << false << false << true << true << false << 1 << true << false;
    QTest::newRow("multi left, one Y")
        << false << true << false << true << false << true << 1 << true << true;
    QTest::newRow("multi right, one Y")
        << false << false << true << false << false << true << 1 << true << true;
    QTest::newRow("fixed right, one Y, multi left")
        << false << true << false << false << false << true << 1 << true << false;
    QTest::newRow("None without points")
        << false << false << false << true << false << false << 4 << false << true;
    QTest::newRow("None with points")
        << false << false << false << true << false << false << 4 << true << false;
  }
  void hiddenSeries() {
    QFETCH(bool, multiX);
    QFETCH(bool, multiYL);
    QFETCH(bool, multiYR);
    QFETCH(bool, leftAxis);
    QFETCH(bool, sameX);
    QFETCH(bool, sameY);
    QFETCH(int, graphType);
    QFETCH(bool, showPoints);
    QFETCH(bool, hidden);
    Scene sc;
    sc.ws.MultiScaleX = multiX;
    sc.ws.MultiScaleYL = multiYL;
    sc.ws.MultiScaleYR = multiYR;
    Series* s = sc.Add({{1, 1}, {sameX ? 1.0 : 2.0, sameY ? 1.0 : 2.0}}, graphType, showPoints);
    s->LeftAxis = leftAxis;
    s->SortData(true);
    QCOMPARE(SeriesHidden(sc.ws, *s), hidden);
  }

  void penColours_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("printColor");
    QTest::addColumn<bool>("screen");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("screen") << 4 << 14 << true << QColor(255, 255, 255);
    QTest::newRow("printer default") << 4 << 2 << false << QColor(0, 0, 0);
    QTest::newRow("printer default, series 3") << 3 << 2 << false << QColor(255, 0, 0);
    QTest::newRow("printer blue") << 1 << 14 << false << QColor(0, 0, 255);
    QTest::newRow("printer green") << 3 << 1 << false << QColor(0, 255, 0);
    QTest::newRow("printer black") << 3 << 0 << false << QColor(0, 0, 0);
  }
  void penColours() {
    QFETCH(int, number);
    QFETCH(int, printColor);
    QFETCH(bool, screen);
    QFETCH(QColor, expected);
    Scene sc;
    Series* s = sc.Add({{1, 1}});
    s->SeriesNumber = number;
    s->PrintColor = printColor;
    QCOMPARE(SeriesPenColour(*s, screen), expected);
  }

  void printedSeriesUsesPrinterColourAndBackground() {
    Scene sc;
    sc.image.fill(Qt::white);
    sc.style.Background = QColor(255, 255, 255);
    sc.style.ScreenColours = false;
    Series* s = sc.Add({{5, 5}}, 4, true);
    s->SeriesNumber = 2;  // circle
    s->PrintColor = 3;    // red
    sc.Draw();
    QCOMPARE(sc.At(300 - 4, 250), QColor(255, 0, 0));
    QCOMPARE(sc.At(300, 250), QColor(255, 255, 255));  // white inside
  }

  // --- markers ---------------------------------------------------------------------------------

  void markerShapes_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<QList<QPoint>>("pen");
    QTest::addColumn<QList<QPoint>>("fill");
    QTest::addColumn<QList<QPoint>>("ground");
    for (int n = 0; n <= 23; ++n) {
      const MarkerProbe probe = ProbeFor(n);
      QTest::addRow("shape %d", n) << n << probe.pen << probe.fill << probe.ground;
    }
  }
  void markerShapes() {
    QFETCH(int, number);
    QFETCH(QList<QPoint>, pen);
    QFETCH(QList<QPoint>, fill);
    QFETCH(QList<QPoint>, ground);
    const QColor ink(0, 255, 0), groundColour(0, 0, 96);
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(groundColour);
    {
      QPainter p(&image);
      p.setPen(QPen(ink, 1));
      p.setBrush(Black);
      DrawMarker(p, number, 20, 20, 6);
    }
    for (const QPoint& d : pen)
      QVERIFY2(image.pixelColor(20 + d.x(), 20 + d.y()) == ink,
               qPrintable(QStringLiteral("pen at %1,%2").arg(d.x()).arg(d.y())));
    for (const QPoint& d : fill)
      QVERIFY2(image.pixelColor(20 + d.x(), 20 + d.y()) == Black,
               qPrintable(QStringLiteral("fill at %1,%2").arg(d.x()).arg(d.y())));
    for (const QPoint& d : ground)
      QVERIFY2(image.pixelColor(20 + d.x(), 20 + d.y()) == groundColour,
               qPrintable(QStringLiteral("ground at %1,%2").arg(d.x()).arg(d.y())));
    // Nothing beyond the marker's square.
    int outside = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x)
        if ((std::abs(x - 20) > 6 || std::abs(y - 20) > 6) &&
            image.pixelColor(x, y) != groundColour)
          ++outside;
    QCOMPARE(outside, 0);
    QCOMPARE(MarkerIsStrokes(number), fill.isEmpty());
  }

  // The series loop copies a marker drawn once; the copies must equal the figure drawn in place,
  // whichever way they are copied: straight into a 32-bit picture, through the painter when it
  // clips, and through the painter where a marker reaches over the picture's edge.
  void seriesMarkersEqualDrawnMarkers_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("pageWidth");
    QTest::addColumn<QString>("target");
    for (const char* target : {"plain", "clipped", "premultiplied", "edge"})
      for (int width : {600, 800})
        for (int n = 1; n <= 22; ++n)
          QTest::addRow("shape %d, page %d, %s", n, width, target) << n << width << target;
  }
  void seriesMarkersEqualDrawnMarkers() {
    QFETCH(int, number);
    QFETCH(int, pageWidth);
    QFETCH(QString, target);
    Scene sc(pageWidth);
    const QImage::Format format = target == QLatin1String("premultiplied")
                                      ? QImage::Format_ARGB32_Premultiplied
                                      : QImage::Format_RGB32;
    sc.image = QImage(sc.image.size(), format);
    sc.image.fill(Black);
    if (target == QLatin1String("edge")) {
      sc.frame.PlotLeft = 0;
      sc.frame.PlotBottom = sc.image.height() - 1;
    }
    Series* s = sc.Add({{0, 0}, {1, 5}, {2.5, 7}, {10, 10}, {7, 3.25}}, 4, true);
    s->SeriesNumber = number;
    {
      QPainter p(&sc.image);
      if (target == QLatin1String("clipped")) p.setClipRect(sc.image.rect());
      DrawAllSeries(p, sc.ws, sc.frame, sc.style);
    }

    QImage expected(sc.image.size(), format);
    expected.fill(Black);
    {
      QPainter p(&expected);
      p.setPen(QPen(SeriesColor(number), pageWidth > 700 ? 2 : 1));
      p.setBrush(Black);
      const int l = sc.frame.PlotLeft, b = sc.frame.PlotBottom;
      for (QPoint c :
           {QPoint(0, 0), QPoint(40, 150), QPoint(100, 210), QPoint(400, 300), QPoint(280, 97)})
        DrawMarker(p, number, l + c.x(), b - c.y(), 4);
    }
    QVERIFY(sc.image == expected);
  }

  void polylineSegments_data() {
    QTest::addColumn<QList<QPoint>>("points");
    QTest::addColumn<bool>("merge");
    QTest::addColumn<QList<QPoint>>("lines");  // pairs of ends
    const QList<QPoint> column{{5, 5}, {5, 9}, {5, 7}, {5, 12}, {6, 3}};
    QTest::newRow("column, kept") << column << false
                                  << QList<QPoint>{{5, 5}, {5, 9},  {5, 9},  {5, 7},
                                                   {5, 7}, {5, 12}, {5, 12}, {6, 3}};
    QTest::newRow("column, joined")
        << column << true << QList<QPoint>{{5, 5}, {5, 12}, {5, 12}, {6, 3}};
    const QList<QPoint> row{{1, 4}, {3, 4}, {2, 4}, {4, 4}, {4, 6}, {4, 2}};
    QTest::newRow("row then column, joined")
        << row << true << QList<QPoint>{{1, 4}, {4, 4}, {4, 2}, {4, 6}};
    QTest::newRow("repeats add nothing")
        << QList<QPoint>{{1, 1}, {1, 1}, {2, 2}, {2, 2}} << false << QList<QPoint>{{1, 1}, {2, 2}};
    QTest::newRow("one point") << QList<QPoint>{{1, 1}} << true << QList<QPoint>{};
    QTest::newRow("a column after a slope is not joined to it")
        << QList<QPoint>{{1, 1}, {2, 5}, {2, 9}} << true
        << QList<QPoint>{{1, 1}, {2, 5}, {2, 5}, {2, 9}};
  }
  void polylineSegments() {
    QFETCH(QList<QPoint>, points);
    QFETCH(bool, merge);
    QFETCH(QList<QPoint>, lines);
    PolylineSegments segments(merge);
    for (const QPoint& p : points)
      segments.Add(p);
    QList<QPoint> got;
    for (const QLine& l : segments.Lines)
      got << l.p1() << l.p2();
    QCOMPARE(got, lines);
  }

  void polylineBreakStartsAfresh() {
    PolylineSegments segments(true);
    for (QPoint p : {QPoint(1, 1), QPoint(1, 5)})
      segments.Add(p);
    segments.Break();
    for (QPoint p : {QPoint(1, 6), QPoint(1, 9)})
      segments.Add(p);
    QCOMPARE(int(segments.Lines.size()), 2);
    QCOMPARE(segments.Lines[1], QLine(1, 6, 1, 9));
  }

  // Joined runs must leave exactly the pixels of the separate lines.
  void joinedRunsKeepThePixels_data() {
    QTest::addColumn<int>("penWidth");
    QTest::newRow("1") << 1;
    QTest::newRow("2") << 2;
  }
  void joinedRunsKeepThePixels() {
    QFETCH(int, penWidth);
    QRandomGenerator random(penWidth * 7919);
    for (int trial = 0; trial < 500; ++trial) {
      PolylineSegments joined(true), separate(false);
      QPoint p(25, 25);
      for (int i = 0; i < 12; ++i) {
        switch (random.bounded(3)) {
          case 0:
            p.setX(std::clamp(p.x() + random.bounded(-6, 7), 3, 47));
            break;
          case 1:
            p.setY(std::clamp(p.y() + random.bounded(-6, 7), 3, 47));
            break;
          default:
            p = QPoint(random.bounded(3, 47), random.bounded(3, 47));
        }
        joined.Add(p);
        separate.Add(p);
      }
      QImage a(50, 50, QImage::Format_RGB32), b(50, 50, QImage::Format_RGB32);
      a.fill(Black);
      b.fill(Black);
      const QPen pen(Qt::green, penWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
      for (auto [image, lines] : {std::pair(&a, &joined.Lines), std::pair(&b, &separate.Lines)}) {
        QPainter painter(image);
        painter.setPen(pen);
        painter.drawLines(lines->data(), int(lines->size()));
      }
      QVERIFY2(a == b, qPrintable(QString::number(trial)));
    }
  }

  // Thousands of points, several in each pixel column: the line is the line through them all.
  void denseLineEqualsItsSegments_data() {
    QTest::addColumn<int>("pageWidth");
    QTest::newRow("narrow pen") << 600;
    QTest::newRow("wide pen") << 800;
  }
  void denseLineEqualsItsSegments() {
    QFETCH(int, pageWidth);
    Scene sc(pageWidth);
    const int count = 3000;
    sc.ws.NewRowCount = count;
    Series* s = sc.ws.CreateSeries();
    s->ShowPoints = false;
    for (int r = 1; r <= count; ++r) {
      const double x = r * 10.0 / count;
      const double y = 5 + 4 * std::sin(x * 7);
      s->SetCell(ColX, r, NumToText(x));
      s->SetCell(ColY, r, NumToText(y));
    }
    sc.Draw();
    QImage expected(sc.image.size(), QImage::Format_RGB32);
    expected.fill(Black);
    {
      QPainter p(&expected);
      p.setPen(QPen(SeriesColor(1), pageWidth > 700 ? 2 : 1));
      QPoint last;
      for (int i = 0; i < s->NumPoints; ++i) {
        const Tdata& d = s->DataList[size_t(i)];
        const QPoint pt(100 + int(400 * d.X / 10), 400 - int(300 * d.Y / 10));
        if (i > 0) p.drawLine(last, pt);
        last = pt;
      }
    }
    QVERIFY(sc.image == expected);
  }

  // A painter that records (as a printer does) gets every figure drawn in place; played back,
  // the picture equals the one drawn with copied markers. (Narrow pens only: a recording keeps
  // wide lines in fractional coordinates, which round a few pixels differently.)
  void recordedDrawingEqualsDirectDrawing_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("graphType");
    for (int n : {1, 2, 4, 11, 13, 17})
      for (int type : {1, 2, 5, 7})
        QTest::addRow("shape %d, type %d", n, type) << n << type;
  }
  void recordedDrawingEqualsDirectDrawing() {
    QFETCH(int, number);
    QFETCH(int, graphType);
    Scene sc;
    sc.frame.BarHalf = 12;
    Series* s = sc.Add({{0, 2}, {0.5, 6}, {1, 3}, {1.25, 8}, {4, 4}, {4.5, 20}, {7, 1}, {10, 9}},
                       graphType, true);
    s->SeriesNumber = number;
    s->FitObj.FitKind = 2;
    s->FitObj.Coef[1] = 1;
    s->FitObj.Coef[3] = 0.1L;
    s->SeriesTitle = QStringLiteral("Recorded");
    sc.Draw();

    QPicture recording;
    {
      QPainter p(&recording);
      DrawAllSeries(p, sc.ws, sc.frame, sc.style);
    }
    QImage replayed(sc.image.size(), QImage::Format_RGB32);
    replayed.fill(Black);
    {
      QPainter p(&replayed);
      p.drawPicture(0, 0, recording);
    }
    QVERIFY(sc.CountDrawn(100, 100, 500, 400) > 0);
    QVERIFY(replayed == sc.image);
  }

  void widePagesDrawWidePens_data() {
    QTest::addColumn<int>("pageWidth");
    QTest::addColumn<bool>("wide");
    QTest::newRow("700") << 700 << false;
    QTest::newRow("701") << 701 << true;
  }
  void widePagesDrawWidePens() {
    QFETCH(int, pageWidth);
    QFETCH(bool, wide);
    Scene sc(pageWidth);
    sc.Add({{1, 5}, {9, 5}});
    sc.Draw();
    QCOMPARE(sc.At(300, 250), SeriesColor(1));
    QCOMPARE(sc.At(300, 249) == SeriesColor(1), wide);
    QCOMPARE(sc.At(300, 251), Black);
  }

  // --- points, line and bars --------------------------------------------------------------------

  void lineBridgesPointOutsideThePlot() {
    Scene sc;
    sc.Add({{1, 5}, {2, 20}, {3, 5}, {4, -3}, {5, 5}});
    sc.Draw();
    const QColor c = SeriesColor(1);
    for (int x = 140; x <= 300; x += 20)
      QCOMPARE(sc.At(x, 250), c);
    // Nothing runs toward the points above and below the plot.
    QCOMPARE(sc.CountDrawn(100, 100, 500, 245), 0);
    QCOMPARE(sc.CountDrawn(100, 255, 500, 400), 0);
    QCOMPARE(sc.At(301, 250), Black);
  }

  void rowsWithoutYLeaveNoGap() {
    Scene sc;
    Series* s = sc.Add({{1, 5}, {2, 8}, {3, 5}});
    s->SetCell(ColY, 2, QString());
    sc.Draw();
    for (int x = 140; x <= 220; x += 10)
      QCOMPARE(sc.At(x, 250), SeriesColor(1));
  }

  void pointsAreSortedByX() {
    Scene sc;
    sc.Add({{3, 5}, {1, 8}, {2, 2}});
    sc.Draw();
    // Sorted: (140, 160) → (180, 340) → (220, 250). In the order of the rows the line would run
    // from (220, 250) to (140, 160) through (180, 205).
    QCOMPARE(sc.At(160, 250), SeriesColor(1));
    QCOMPARE(sc.At(200, 295), SeriesColor(1));
    QCOMPARE(sc.At(180, 205), Black);
  }

  void noneWithPointsShowsMarkersOnly() {
    Scene sc;
    Series* s = sc.Add({{1, 5}, {3, 5}}, 4, true);
    s->SeriesNumber = 6;  // plus
    sc.Draw();
    const QColor c = SeriesColor(6);
    QCOMPARE(sc.At(140, 250), c);
    QCOMPARE(sc.At(144, 250), c);
    QCOMPARE(sc.At(140, 246), c);
    QCOMPARE(sc.At(220, 250), c);
    QCOMPARE(sc.At(180, 250), Black);
    QCOMPARE(sc.At(145, 250), Black);
  }

  void noneWithoutPointsDrawsNothing() {
    Scene sc;
    sc.Add({{1, 5}, {3, 5}}, 4, false);
    sc.Draw();
    QCOMPARE(sc.CountDrawn(0, 0, 599, 499), 0);
  }

  void graphTypesDrawTheirParts_data() {
    QTest::addColumn<int>("graphType");
    QTest::addColumn<bool>("line");
    QTest::addColumn<bool>("bars");
    QTest::addColumn<bool>("curve");
    QTest::newRow("Line") << 1 << true << false << false;
    QTest::newRow("Bar") << 2 << false << true << false;
    QTest::newRow("Fit") << 3 << false << false << true;
    QTest::newRow("None") << 4 << false << false << false;
    QTest::newRow("Line & Bar") << 5 << true << true << false;
    QTest::newRow("Line & Fit") << 6 << true << false << true;
    QTest::newRow("Bar & Fit") << 7 << false << true << true;
  }
  void graphTypesDrawTheirParts() {
    QFETCH(int, graphType);
    QFETCH(bool, line);
    QFETCH(bool, bars);
    QFETCH(bool, curve);
    Scene sc;
    Series* s = sc.Add({{2, 5}, {8, 8}}, graphType, false);
    s->FitObj.FitKind = 1;
    s->FitObj.Coef[1] = 1;  // Y = 1 along the whole width
    const QColor c = SeriesColor(1);
    sc.Draw();
    QCOMPARE(sc.At(300, 250 - 45) == c, line);  // middle of the line from (180, 250) to (420, 160)
    QCOMPARE(sc.At(180, 390) == c, bars);       // foot of the first bar
    QCOMPARE(sc.At(120, 370) == c, curve);      // the fit at the far left
  }

  void bars_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::newRow("left edge") << 0.0 << 100 << 105;
    QTest::newRow("inside") << 5.0 << 295 << 305;
    QTest::newRow("right edge") << 10.0 << 495 << 500;
  }
  void bars() {
    QFETCH(double, x);
    QFETCH(int, left);
    QFETCH(int, right);
    Scene sc;
    sc.Add({{x, 5}}, 2, false);
    sc.Draw();
    const QColor c = SeriesColor(1);
    for (int y : {250, 300, 400}) {
      QCOMPARE(sc.At(left, y), c);
      QCOMPARE(sc.At(right, y), c);
      QCOMPARE(sc.At((left + right) / 2, y), c);
      QCOMPARE(sc.At(left - 1, y), Black);
      QCOMPARE(sc.At(right + 1, y), Black);
    }
    QCOMPARE(sc.At((left + right) / 2, 249), Black);
    QCOMPARE(sc.At((left + right) / 2, 401), Black);
  }

  void barRect() {
    Scene sc;
    QCOMPARE(BarRect(100, 250, 5, sc.frame), QRect(100, 250, 5, 150));
    QCOMPARE(BarRect(300, 250, 5, sc.frame), QRect(295, 250, 10, 150));
    QCOMPARE(BarRect(500, 250, 5, sc.frame), QRect(495, 250, 5, 150));
  }

  // Per point the marker comes first, then the bar: a bar hides the lower half of its own
  // marker, while the next marker stands on top of the bar before it.
  void barsAndFilledMarkersKeepThePointOrder() {
    Scene sc;
    sc.frame.BarHalf = 20;
    Series* s = sc.Add({{1, 8}, {1.25, 4}}, 2, true);
    s->SeriesNumber = 4;  // square
    sc.Draw();
    const QColor c = SeriesColor(4);
    // First point (140, 160): the upper half of its marker shows the black inside.
    QCOMPARE(sc.At(140, 158), Black);
    QCOMPARE(sc.At(140, 162), c);
    QCOMPARE(sc.At(136, 158), c);
    // Second point (150, 280) over the first bar.
    QCOMPARE(sc.At(150, 278), Black);
    QCOMPARE(sc.At(146, 278), c);
    QCOMPARE(sc.At(150, 282), c);
  }

  void barsWithoutStamps() {
    // A scaled painter cannot copy stamps; the figures are drawn one by one, in the same order.
    Scene sc;
    sc.frame.BarHalf = 20;
    Series* s = sc.Add({{1, 8}, {1.25, 4}}, 2, true);
    s->SeriesNumber = 4;
    QImage big(1200, 1000, QImage::Format_RGB32);
    big.fill(Black);
    {
      QPainter p(&big);
      p.scale(2, 2);
      DrawAllSeries(p, sc.ws, sc.frame, sc.style);
    }
    const QColor c = SeriesColor(4);
    QCOMPARE(big.pixelColor(300, 556), Black);  // (150, 278) of the second marker's inside
    QCOMPARE(big.pixelColor(300, 566), c);      // inside the second bar
  }

  void logarithmicAxesSkipNonPositiveValues() {
    Scene sc;
    sc.ws.LogX = true;
    sc.ws.LogY = true;
    sc.frame.XOrigin = std::log(0.1L);
    sc.frame.XSpan = std::log(1000.0L);  // 0.1 .. 100
    sc.frame.YLOrigin = std::log(1.0L);
    sc.frame.YLSpan = std::log(100.0L);  // 1 .. 100
    Series* s = sc.Add({{1, 20}, {-1, 20}, {5, 0}, {10, 20}}, 1, true);
    s->SeriesNumber = 6;
    sc.Draw();
    // X 1 → 100 + Trunc(400 / 3) = 233, 10 → 366; Y 20 → 400 − Trunc(300 × ln 20 / ln 100) = 205.
    const QColor c = SeriesColor(6);
    QCOMPARE(sc.At(233, 205), c);
    QCOMPARE(sc.At(366, 205), c);
    QCOMPARE(sc.At(300, 205), c);  // the line bridges the skipped point with Y = 0
    QCOMPARE(sc.CountDrawn(100, 100, 500, 195), 0);
    QCOMPARE(sc.CountDrawn(100, 215, 500, 400), 0);
  }

  void multiScaleFillsThePlot() {
    Scene sc;
    sc.ws.MultiScaleX = sc.ws.MultiScaleYL = true;
    Series* s = sc.Add({{10, 1}, {20, 2}, {30, 3}}, 4, true);
    s->SeriesNumber = 6;
    sc.Draw();
    const QColor c = SeriesColor(6);
    QCOMPARE(sc.At(100, 400), c);
    QCOMPARE(sc.At(300, 250), c);
    QCOMPARE(sc.At(500, 100), c);
  }

  void rightAxisSeries() {
    Scene sc;
    Series* s = sc.Add({{5, 50}}, 4, true);
    s->SeriesNumber = 6;
    s->LeftAxis = false;
    sc.Draw();
    QCOMPARE(sc.At(300, 250), SeriesColor(6));
  }

  void multiScaleSeriesWithOneXShowsOnlyItsLegend() {
    Scene sc;
    sc.ws.MultiScaleX = true;
    Series* flat = sc.Add({{2, 1}, {2, 5}, {2, 9}}, 1, true);
    flat->SeriesTitle = QStringLiteral("Flat");
    sc.Draw();
    const QColor c = SeriesColor(1);
    QCOMPARE(sc.CountLike(c, 0, 0, 599, 430), 0);
    QCOMPARE(sc.At(100 - 16, 450), c);                 // the legend marker (a cross)
    QVERIFY(sc.CountLike(c, 100, 440, 160, 460) > 0);  // its title
  }

  void troublesomeValuesAreSkipped() {
    Scene sc;
    Series* fit = sc.Add({{1, 1}}, 3);
    fit->FitObj.FitKind = 7;  // e^(1E5 X) overflows right of X ≈ 0.11
    fit->FitObj.Coef[1] = 1;
    fit->FitObj.Coef[2] = 100000;
    sc.frame.XOrigin = -1;
    sc.frame.XSpan = 2;
    sc.frame.YLOrigin = -1;
    sc.frame.YLSpan = 2;
    sc.Draw();
    const QColor c = SeriesColor(1);
    QCOMPARE(sc.At(200, 250), c);  // the curve (Y = 0) at X = −0.5
    QCOMPARE(sc.At(300, 100), c);  // Y = 1 at X = 0
    QCOMPARE(sc.At(301, 100), c);  // far above at X = 0.005: to the top edge
    QCOMPARE(sc.CountDrawn(303, 101, 500, 399), 0);

    // A value beyond any pixel is left out; the line bridges it.
    Scene big;
    Series* huge = big.Add({{1, 5}, {2, 1}, {3, 5}});
    huge->SetCell(ColY, 2, QStringLiteral("1E4000"));
    big.Draw();
    QCOMPARE(huge->NumPoints, 3);
    for (int x = 140; x <= 220; x += 10)
      QCOMPARE(big.At(x, 250), SeriesColor(1));
    QCOMPARE(big.CountDrawn(100, 100, 500, 245), 0);

    // Zero spans on fixed axes: no point can be placed (the curve needs the Y span only).
    Scene flatX;
    flatX.frame.XSpan = 0;
    flatX.Add({{1, 5}, {2, 5}}, 1, true);
    flatX.Draw();
    QCOMPARE(flatX.CountDrawn(0, 0, 599, 499), 0);
    Scene flatY;
    flatY.frame.YLSpan = 0;
    Series* s = flatY.Add({{1, 5}, {2, 5}}, 6, true);
    s->FitObj.FitKind = 1;
    flatY.Draw();
    QCOMPARE(flatY.CountDrawn(0, 0, 599, 499), 0);
  }

  // --- the fitted curve -------------------------------------------------------------------------

  void curveTracer_data() {
    // Row −1: a sample that could not be worked out; row −2: a column where the curve is undefined.
    QTest::addColumn<QList<QPoint>>("samples");
    QTest::addColumn<QString>("expected");
    // Plot rows 10 (top) to 20 (bottom).
    QTest::newRow("inside") << QList<QPoint>{{0, 15}, {1, 16}, {2, 14}} << "[(0,15)(1,16)(2,14)]";
    QTest::newRow("out at the bottom and back")
        << QList<QPoint>{{0, 15}, {1, 25}, {2, 30}, {3, 18}} << "[(0,15)(1,20)][(3,20)(3,18)]";
    QTest::newRow("out at the top and back")
        << QList<QPoint>{{0, 15}, {1, 5}, {2, 18}} << "[(0,15)(1,10)][(2,10)(2,18)]";
    QTest::newRow("jump up") << QList<QPoint>{{0, 15}, {1, 25}, {2, 5}, {3, 12}}
                             << "[(0,15)(1,20)][(3,10)(3,12)]|2:20-10";
    QTest::newRow("jump down") << QList<QPoint>{{0, 5}, {1, 25}, {2, 15}}
                               << "[(2,20)(2,15)]|1:20-10";
    QTest::newRow("jumps back and forth")
        << QList<QPoint>{{0, 25}, {1, 5}, {2, 25}, {3, 15}} << "[(3,20)(3,15)]|1:20-10|2:20-10";
    QTest::newRow("starts above") << QList<QPoint>{{0, 5}, {1, 12}} << "[(1,10)(1,12)]";
    QTest::newRow("edges are inside") << QList<QPoint>{{0, 10}, {1, 20}} << "[(0,10)(1,20)]";
    QTest::newRow("skipped sample keeps the pen down")
        << QList<QPoint>{{0, 15}, {1, -1}, {2, 17}} << "[(0,15)(2,17)]";
    QTest::newRow("skipped sample keeps below")
        << QList<QPoint>{{0, 25}, {1, -1}, {2, 5}, {3, 15}} << "[(3,10)(3,15)]|2:20-10";
    QTest::newRow("skipped sample keeps above")
        << QList<QPoint>{{0, 5}, {1, -1}, {2, 12}} << "[(2,10)(2,12)]";
    QTest::newRow("never inside") << QList<QPoint>{{0, 25}, {1, 30}} << "";
    QTest::newRow("undefined column lifts the pen")
        << QList<QPoint>{{0, 15}, {1, -2}, {2, 17}} << "[(0,15)][(2,17)]";
    QTest::newRow("undefined column forgets below")
        << QList<QPoint>{{0, 25}, {1, -2}, {2, 5}, {3, 15}} << "[(3,10)(3,15)]";
    QTest::newRow("undefined column forgets above")
        << QList<QPoint>{{0, 5}, {1, -2}, {2, 12}} << "[(2,12)]";
  }
  void curveTracer() {
    QFETCH(QList<QPoint>, samples);
    QFETCH(QString, expected);
    CurveTracer t(10, 20);
    for (const QPoint& s : samples) {
      if (s.y() == -2)
        t.Lift();
      else
        t.Sample(s.x(), s.y() < 0 ? std::nullopt : std::optional<int>(s.y()));
    }
    t.Finish();
    QCOMPARE(Describe(t), expected);
  }

  // y = 300x − 297.02x³ on X −2.005..1.995 (a column every 0.01, none at X = 0), Y −1..1: the
  // curve comes in from the top, leaves at the bottom, jumps across the plot between X = −0.005
  // and 0.005, and comes in from the top again.
  void curveLeavesTheBottomAndJumpsToTheTop() {
    Scene sc;
    sc.frame.XOrigin = -2.005L;
    sc.frame.XSpan = 4;
    sc.frame.YLOrigin = -1;
    sc.frame.YLSpan = 2;
    Series* s = sc.Add({{1, 1}}, 3);
    s->FitObj.FitKind = 3;
    s->FitObj.Coef[2] = 300;
    s->FitObj.Coef[4] = -300 / (1.005L * 1.005L);
    sc.Draw();
    const QColor c = SeriesColor(1);
    // Column 200 (X = −1.005, Y = 0): in from the top edge down to the value, row 250.
    for (int y = 100; y <= 250; y += 10)
      QCOMPARE(sc.At(200, y), c);
    // Column 201 is below the plot: the line runs to the bottom edge and stops there.
    QCOMPARE(sc.At(201, 400), c);
    QCOMPARE(sc.CountDrawn(203, 100, 300, 400), 0);
    // Column 301 (X = 0.005) is above after column 300 was below: one line the full height.
    for (int y = 100; y <= 400; ++y)
      QCOMPARE(sc.At(301, y), c);
    QCOMPARE(sc.CountDrawn(302, 100, 400, 400), 0);
    // Column 401 (X = 1.005): in from the top again.
    for (int y = 100; y <= 250; y += 10)
      QCOMPARE(sc.At(401, y), c);
    QCOMPARE(sc.At(402, 400), c);
    QCOMPARE(sc.CountDrawn(100, 100, 198, 400), 0);
    QCOMPARE(sc.CountDrawn(404, 100, 500, 400), 0);
  }

  // The power fit 1/X on X −1..1 and Y 0.5..10: at X ≤ 0 the fit does not exist, so nothing is
  // drawn there and no line joins that part to the first column right of 0, where 1/X is far
  // above the plot; the curve comes in from the top edge where 1/X falls to 10.
  void powerFitThroughItsPole() {
    Scene sc;
    sc.frame.XOrigin = -1;
    sc.frame.XSpan = 2;
    sc.frame.YLOrigin = 0.5L;
    sc.frame.YLSpan = 9.5L;
    Series* s = sc.Add({{1, 1}}, 3);
    s->FitObj.FitKind = 6;
    s->FitObj.Coef[1] = 1;
    s->FitObj.Coef[2] = -1;
    sc.Draw();
    const QColor c = SeriesColor(1);
    QCOMPARE(sc.CountDrawn(100, 100, 318, 400), 0);
    QCOMPARE(sc.At(320, 100), c);
    // X = 0.15: 1/X = 6.67, row 400 − Trunc(300 × 6.1667 / 9.5) = 206.
    QCOMPARE(sc.At(330, 206), c);
    // X = 1: row 400 − Trunc(300 × 0.5 / 9.5) = 385.
    QCOMPARE(sc.At(500, 385), c);
  }

  // The log fit 5 + ln X on X −1..1 and Y 0..10 does not exist at X ≤ 0: no flat line along the
  // bottom there; the curve rises from the bottom edge where 5 + ln X reaches 0 (X = 0.0067,
  // column 302) and is at 5 at X = 1.
  void logFitIsNotDrawnWhereItIsUndefined() {
    Scene sc;
    sc.frame.XOrigin = -1;
    sc.frame.XSpan = 2;
    Series* s = sc.Add({{1, 1}}, 3);
    s->FitObj.FitKind = 8;
    s->FitObj.Coef[1] = 5;
    s->FitObj.Coef[2] = 1;
    sc.Draw();
    const QColor c = SeriesColor(1);
    QCOMPARE(sc.CountDrawn(100, 100, 301, 400), 0);
    QVERIFY(sc.CountDrawn(302, 300, 310, 400) > 0);
    QCOMPARE(sc.At(500, 250), c);
  }

  // y = X² − 0.25 on a logarithmic Y axis 0.01..10: where the fit is not positive the curve is
  // below the plot; it runs down to the bottom edge, stops, and continues from the bottom edge.
  void logYFitThatTurnsNegative_data() {
    QTest::addColumn<bool>("leftAxis");
    QTest::newRow("left axis") << true;
    QTest::newRow("right axis") << false;
  }
  void logYFitThatTurnsNegative() {
    QFETCH(bool, leftAxis);
    Scene sc;
    sc.ws.LogY = true;
    sc.frame.XOrigin = -1;
    sc.frame.XSpan = 2;
    (leftAxis ? sc.frame.YLOrigin : sc.frame.YROrigin) = std::log(0.01L);
    (leftAxis ? sc.frame.YLSpan : sc.frame.YRSpan) = std::log(1000.0L);
    (leftAxis ? sc.frame.YROrigin : sc.frame.YLOrigin) = 50;  // the other axis must not matter
    Series* s = sc.Add({{1, 1}}, 3);
    s->LeftAxis = leftAxis;
    s->FitObj.FitKind = 2;
    s->FitObj.Coef[1] = -0.25L;
    s->FitObj.Coef[3] = 1;
    sc.Draw();
    const QColor c = SeriesColor(1);
    // X = −0.75 (column 150): 0.3125 → row 400 − Trunc(300 × ln 31.25 / ln 1000) = 251.
    QCOMPARE(sc.At(150, 251), c);
    QCOMPARE(sc.At(450, 251), c);
    QCOMPARE(sc.At(199, 400), c);  // down to the bottom edge
    QCOMPARE(sc.CountDrawn(201, 100, 399, 400), 0);
    QCOMPARE(sc.At(402, 400), c);  // and on from it
  }

  // --- titles and legend ------------------------------------------------------------------------

  void titleFontSize_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("size");
    QTest::newRow("600 x 500") << 600 << 500 << 7;
    QTest::newRow("1600 x 1200") << 1600 << 1200 << 18;
    QTest::newRow("wide and low") << 1600 << 300 << 6;
    QTest::newRow("tiny") << 160 << 120 << 2;
  }
  void titleFontSize() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, size);
    QCOMPARE(TitleFontSize(width, height), size);
    const QFont f = TitleFont(QStringLiteral("Times New Roman Bold"), size);
    QVERIFY(f.underline());
    QCOMPARE(f.pointSize(), size);
    QVERIFY(f.bold());
  }

  void mainTitlesLeaveNoGaps_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("third");
    QTest::addColumn<QList<int>>("rows");  // 1-based rows that show a title
    QTest::newRow("second only") << ""
                                 << "MMMM"
                                 << "" << QList<int>{1};
    QTest::newRow("third only") << ""
                                << ""
                                << "MMMM" << QList<int>{1};
    QTest::newRow("first and third") << "MMMM"
                                     << ""
                                     << "MMMM" << QList<int>{1, 2};
    QTest::newRow("all") << "MMMM"
                         << "MMMM"
                         << "MMMM" << QList<int>{1, 2, 3};
    QTest::newRow("none") << ""
                          << ""
                          << "" << QList<int>{};
  }
  void mainTitlesLeaveNoGaps() {
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, third);
    QFETCH(QList<int>, rows);
    Scene sc;
    sc.ws.MainTitle1 = first;
    sc.ws.MainTitle2 = second;
    sc.ws.MainTitle3 = third;
    sc.DrawTitlesOnly();
    const QColor yellow(255, 255, 0);
    for (int row = 1; row <= 3; ++row) {
      const int y = row * 40 * 500 / 1000;  // 20, 40, 60
      const int found = sc.CountLike(yellow, 250, y - 6, 350, y + 6);
      QVERIFY2((found > 0) == rows.contains(row), qPrintable(QString::number(row)));
    }
    // Centred on the middle of the page.
    if (!rows.isEmpty()) {
      QCOMPARE(sc.CountLike(yellow, 0, 0, 599, 80) > 0, true);
      QCOMPARE(sc.CountLike(yellow, 0, 0, 260, 80), 0);
      QCOMPARE(sc.CountLike(yellow, 340, 0, 599, 80), 0);
    }
  }

  void xTitlesAndLegendTop_data() {
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<int>("legendTop");
    // Rows at (c × 40 + 36) × 500 div 1000 + 398; legend top (c × 40 + 74) × 500 div 1000 + 398.
    QTest::newRow("none") << QStringList{"", "", ""} << QList<int>{} << 435;
    QTest::newRow("first") << QStringList{"MMMM", "", ""} << QList<int>{436} << 455;
    QTest::newRow("third only") << QStringList{"", "", "MMMM"} << QList<int>{436} << 455;
    QTest::newRow("first and second")
        << QStringList{"MMMM", "MMMM", ""} << QList<int>{436, 456} << 475;
    QTest::newRow("all") << QStringList{"MMMM", "MMMM", "MMMM"} << QList<int>{436, 456, 476} << 495;
  }
  void xTitlesAndLegendTop() {
    QFETCH(QStringList, titles);
    QFETCH(QList<int>, rows);
    QFETCH(int, legendTop);
    Scene sc;
    sc.ws.XTitle1 = titles[0];
    sc.ws.XTitle2 = titles[1];
    sc.ws.XTitle3 = titles[2];
    sc.frame.LegendTop = -1;
    sc.DrawTitlesOnly();
    QCOMPARE(sc.frame.LegendTop, legendTop);
    const QColor yellow(255, 255, 0);
    for (int y : {436, 456, 476})
      QVERIFY2((sc.CountLike(yellow, 250, y - 4, 350, y + 4) > 0) == rows.contains(y),
               qPrintable(QString::number(y)));
  }

  void yTitles_data() {
    QTest::addColumn<bool>("hasLeft");
    QTest::addColumn<bool>("hasRight");
    QTest::newRow("both") << true << true;
    QTest::newRow("left") << true << false;
    QTest::newRow("right") << false << true;
    QTest::newRow("neither") << false << false;
  }
  void yTitles() {
    QFETCH(bool, hasLeft);
    QFETCH(bool, hasRight);
    Scene sc;
    sc.frame.HasLeft = hasLeft;
    sc.frame.HasRight = hasRight;
    sc.ws.YLTitle = QStringLiteral("MMMM");
    sc.ws.YRTitle = QStringLiteral("MMMM");
    sc.DrawTitlesOnly();
    const QColor yellow(255, 255, 0);
    // Row T − 4t = 80; the left one starts at L − SideUnit = 64, the right one ends at
    // R + SideUnit = 536.
    QCOMPARE(sc.CountLike(yellow, 64, 74, 120, 86) > 0, hasLeft);
    QCOMPARE(sc.CountLike(yellow, 0, 60, 63, 100), 0);
    QCOMPARE(sc.CountLike(yellow, 480, 74, 536, 86) > 0, hasRight);
    QCOMPARE(sc.CountLike(yellow, 537, 60, 599, 100), 0);
    QCOMPARE(sc.CountLike(yellow, 121, 60, 479, 100), 0);
  }

  void legendOfTwoTitledSeriesAndOneWithout() {
    Scene sc;
    Series* a = sc.Add({{1, 1}}, 4, false);
    Series* b = sc.Add({{1, 1}}, 4, false);
    Series* c = sc.Add({{1, 1}}, 4, false);
    a->SeriesTitle = QStringLiteral("Alpha");
    c->SeriesTitle = QStringLiteral("Gamma");
    sc.Draw();
    // Entries in columns 0 and 1 of row 0 (W div 3 = 133): markers at L − 4s + offset.
    const QColor ca = SeriesColor(1), cc = SeriesColor(3);
    QCOMPARE(sc.At(84 + OutlinePoint(1).x(), 450 + OutlinePoint(1).y()), ca);
    QCOMPARE(sc.At(217 + OutlinePoint(3).x(), 450 + OutlinePoint(3).y()), cc);
    QVERIFY(sc.CountLike(ca, 100, 440, 200, 460) > 0);
    QVERIFY(sc.CountLike(cc, 233, 440, 333, 460) > 0);
    QCOMPARE(sc.CountLike(ca, 0, 0, 78, 499), 0);  // text starts at L, right of the marker
    QCOMPARE(sc.CountLike(cc, 100, 440, 212, 460), 0);
    // Column 2 and the untitled series stay empty.
    QCOMPARE(sc.CountDrawn(340, 430, 599, 499), 0);
    QCOMPARE(sc.CountLike(SeriesColor(b->SeriesNumber), 0, 0, 599, 499), 0);
  }

  // A title wider than its column is cut with an ellipsis before the next entry's marker; the
  // next entry stays whole, and the last column is cut at the plot's right edge.
  void legendEntriesStayInTheirColumns() {
    Scene sc;
    Series* a = sc.Add({{1, 1}}, 4, false);
    Series* b = sc.Add({{1, 1}}, 4, false);
    Series* c = sc.Add({{1, 1}}, 4, false);
    const QString wide = QString(40, QLatin1Char('W'));
    a->SeriesTitle = wide;
    b->SeriesTitle = QStringLiteral("Beta");
    c->SeriesTitle = wide;
    sc.Draw();
    const QColor ca = SeriesColor(1), cb = SeriesColor(2), cc = SeriesColor(3);
    QCOMPARE(LegendTextWidth(sc.frame), 400 / 3 - 5 * 4 - 2);
    QVERIFY(sc.CountLike(ca, 100, 440, 210, 460) > 0);
    // Column 1's marker spans 213..221 and its text starts at 233.
    QCOMPARE(sc.CountLike(ca, 212, 430, 599, 470), 0);
    QVERIFY(sc.CountLike(cb, 233, 440, 280, 460) > 0);
    QVERIFY(sc.CountLike(cc, 366, 440, 470, 460) > 0);
    QCOMPARE(sc.CountLike(cc, 479, 430, 599, 470), 0);
  }

  void legendOfSevenSeriesHasThreeRows() {
    Scene sc;
    for (int i = 0; i < 7; ++i) {
      Series* s = sc.Add({{1, 1}}, 4, false);
      s->SeriesTitle = QStringLiteral("S%1").arg(i + 1);
    }
    sc.frame.LegendTop = 420;
    sc.Draw();
    for (int i = 0; i < 7; ++i) {
      const int n = i + 1;
      const LegendSpot spot = LegendPosition(i, sc.frame);
      QCOMPARE(spot.Marker, QPoint(84 + (i % 3) * 133, 420 + (i / 3) * 20));
      QCOMPARE(spot.Text, QPoint(100 + (i % 3) * 133, 420 + (i / 3) * 20));
      const QPoint d = OutlinePoint(n);
      QVERIFY2(sc.At(spot.Marker.x() + d.x(), spot.Marker.y() + d.y()) == SeriesColor(n),
               qPrintable(QString::number(n)));
      QVERIFY2(sc.CountLike(SeriesColor(n), spot.Text.x(), spot.Text.y() - 6, spot.Text.x() + 40,
                            spot.Text.y() + 6) > 0,
               qPrintable(QString::number(n)));
    }
    QCOMPARE(sc.CountDrawn(200, 452, 599, 499), 0);  // row 2 holds one entry
    QCOMPARE(sc.CountDrawn(0, 472, 599, 499), 0);    // and there is no fourth row
  }
};

QTEST_MAIN(TestGraphSeries)
#include "tst_graphseries.moc"
