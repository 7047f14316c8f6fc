// The pictures the graph draws, pixel for pixel: a set of graphs (every shipped sample, the
// benchmark's scene, logarithmic axes, bars, the right axis, fits undefined over part of the
// range, every marker shape, the smallest window and a large one, the screen's and the
// printer's page descriptions) is drawn and the pixels compared with a hash recorded from the
// drawing code as it was. A faster way of drawing must give the same pixels.
#include <QCryptographicHash>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QtTest>
#include <cmath>
#include <functional>
#include <memory>

#include "EngineFixture.h"
#include "GlobalSwitches.h"
#include "ScriptedPrompter.h"
#include "engine/core/NumText.h"
#include "engine/core/Workspace.h"
#include "engine/data/Series.h"
#include "engine/files/DataFile.h"
#include "engine/files/GraphFile.h"
#include "engine/graph/AutoScale.h"
#include "engine/graph/DrawGraph.h"
#include "engine/graph/PrintGraph.h"
#include "engine/graph/SeriesPictures.h"

using namespace zel;

namespace {

// The build has to define ZEL_RESOURCES as a string literal; LoadSample looks up the sample names
// in this folder.
const QString kSamples = QStringLiteral(ZEL_RESOURCES);

// One workspace with its prompter, made anew for each row of the table. The prompter is declared
// first because members are built in that order and the workspace is constructed with it.
struct Scene {
  ScriptedPrompter prompter;
  Workspace ws{prompter};

  Series* Add(const PointList& points, int graphType, bool showPoints) {
    Series* s = AddSeries(ws, points, true, 1);
    s->GraphType = graphType;
    s->ShowPoints = showPoints;
    return s;
  }
  // Gives the axes set limits instead of ones found from the data. Both Y axes get the same range,
  // so a series moved to the right axis, as in LogAxes, is drawn to the same scale as the others.
  void Fixed(double xMin, double xMax, double yMin, double yMax) {
    ws.MultiScaleX = ws.MultiScaleYL = ws.MultiScaleYR = false;
    ws.XMin = xMin;
    ws.XMax = xMax;
    ws.YLMin = ws.YRMin = yMin;
    ws.YLMax = ws.YRMax = yMax;
  }
};

using Builder = std::function<void(Scene&)>;

// The benchmark's scene: 21 series of Line & Fit with markers and titles, a second-order fit.
void BenchScene(Scene& sc, int points) {
  // Set before the first CreateSeries, since the loop below fills rows 1 to points of each new
  // series.
  sc.ws.NewRowCount = points;
  for (int n = 1; n <= Workspace::MaxSeries; ++n) {
    Series* s = sc.ws.CreateSeries();
    for (int r = 1; r <= points; ++r) {
      const double x = r * 0.01;
      s->SetCell(ColX, r, NumToText(x));
      // The term n lifts each series one unit above the one before, and x * 0.1 adds a slow rise.
      // For n = 1 and r = 100, x is 1 and y is 1 + 0.84 * 3 + 0.1, about 3.62.
      s->SetCell(ColY, r, NumToText(n + std::sin(x * n) * 3 + x * 0.1));
    }
    s->GraphType = 6;
    s->ShowPoints = true;
    s->SeriesTitle = QStringLiteral("Series %1").arg(n);
    s->FitObj.FitKind = 2;
    // The fit is run last, when the cells and FitKind are in place. The other builders keep the
    // same order.
    s->FitObj.RunFit();
  }
}

PointList Wave(int count, double phase, double xStep = 0.37) {
  PointList points;
  for (int i = 0; i < count; ++i) {
    const double x = 0.2 + i * xStep;
    points.emplace_back(x, 5 + 4 * std::sin(x * 0.9 + phase));
  }
  return points;
}

// Every marker shape: one series per number, a few points each, titled for the legend.
void AllMarkers(Scene& sc, int graphType) {
  for (int n = 1; n <= Workspace::MaxSeries; ++n) {
    // The phase differs by 0.3 from one series to the next, so the curves do not lie on top of
    // each other, and all 12 points fall inside the 0 to 5 range set below.
    Series* s = sc.Add(Wave(12, n * 0.3), graphType, true);
    s->SeriesTitle = QStringLiteral("Marker %1").arg(n);
  }
  sc.Fixed(0, 5, 0, 10);
}

void LogAxes(Scene& sc) {
  // Both coordinates grow by a constant factor, so the points follow a power law and lie on a
  // straight line with logarithmic axes. x runs from 0.06 to about 2800, inside the limits, while
  // the last three y values pass the upper limit of 900.
  PointList points;
  for (int i = 1; i <= 60; ++i)
    points.emplace_back(0.05 * std::pow(1.2, i), 0.3 * std::pow(1.15, i));
  Series* a = sc.Add(points, 6, true);
  a->FitObj.FitKind = 6;  // power
  a->FitObj.RunFit();
  a->SeriesTitle = QStringLiteral("power");
  // The last point has y = -1, which has no logarithm, so the drawing has to cope with a value
  // that has no place on the axis.
  Series* b = sc.Add({{0.1, 200}, {1, 30}, {10, 5}, {100, 0.7}, {1000, -1}}, 1, true);
  b->LeftAxis = false;
  sc.ws.LogX = sc.ws.LogY = true;
  // With both axes logarithmic the lower limits must be above zero.
  sc.Fixed(0.03, 5000, 0.2, 900);
}

void Bars(Scene& sc) {
  sc.ws.BarWidth = 3;
  for (int type : {2, 5, 7}) {
    // Fourteen points end at x = 5.01, just past the right limit of 5, so each of these series
    // also has a value barely outside the range. Type 5 is the one drawn with ShowPoints off.
    Series* s = sc.Add(Wave(14, type), type, type != 5);
    if (type == 7) {
      s->FitObj.FitKind = 3;
      s->FitObj.RunFit();
    }
  }
  sc.Add({{0, 2}, {2.5, 7}, {5, 4}}, 2, false);  // bars on both edges
  sc.Fixed(0, 5, 0, 10);
}

void RightAxis(Scene& sc) {
  Series* left = sc.Add(Wave(20, 0), 1, true);
  left->SeriesTitle = QStringLiteral("left");
  // The smaller step ends this series at x = 4.95 while the left one goes on to 7.23, so the two
  // cover different stretches of the shared X axis.
  Series* right = sc.Add(Wave(20, 1.5, 0.25), 6, true);
  right->LeftAxis = false;
  right->FitObj.FitKind = 1;
  right->FitObj.RunFit();
  right->SeriesTitle = QStringLiteral("right");
  sc.ws.YLTitle = QStringLiteral("left Y");
  sc.ws.YRTitle = QStringLiteral("right Y");
  // Only the left Y axis gets limits of its own; the flags for X and the right axis are set, and
  // no limits are given for those.
  sc.ws.MultiScaleX = true;
  sc.ws.MultiScaleYL = false;
  sc.ws.MultiScaleYR = true;
  sc.ws.YLMin = -2;
  sc.ws.YLMax = 12;
}

// Power and logarithmic fits shown over a range reaching below zero, and a curve through a pole.
void UndefinedFits(Scene& sc) {
  // The points start at x = 0.5 but the range set below starts at -4, so the fit is also asked for
  // at zero and at negative x. The y values 9.2 and 15.8 lie above the upper limit of 8.
  Series* power = sc.Add({{0.5, 0.4}, {1, 1.1}, {2, 3.9}, {3, 9.2}, {4, 15.8}}, 3, true);
  power->FitObj.FitKind = 6;
  power->FitObj.RunFit();
  Series* ln = sc.Add({{0.5, -0.6}, {1, 0.1}, {2, 0.7}, {4, 1.4}, {8, 2.0}}, 6, false);
  ln->FitObj.FitKind = 8;
  ln->FitObj.RunFit();
  // These points follow y = 1 / x: from -5 at x = -0.2 the curve jumps to 5 at x = 0.2, and the -5
  // lies below the lower limit of -3.
  Series* pole = sc.Add({{-3, -0.3}, {-1, -1}, {-0.2, -5}, {0.2, 5}, {1, 1}, {3, 0.3}}, 3, false);
  pole->FitObj.FitKind = 3;
  pole->FitObj.RunFit();
  Series* expo = sc.Add({{0, 1}, {1, 2.7}, {2, 7.4}, {3, 20}}, 7, true);
  expo->FitObj.FitKind = 7;
  expo->FitObj.RunFit();
  sc.Fixed(-4, 5, -3, 8);
}

void Titled(Scene& sc) {
  sc.ws.MainTitle1 = QStringLiteral("Main title one");
  sc.ws.MainTitle3 = QStringLiteral("Main title three");
  sc.ws.XTitle1 = QStringLiteral("X title");
  sc.ws.XTitle2 = QStringLiteral("second X title");
  sc.ws.YLTitle = QStringLiteral("Y");
  for (int n = 0; n < 5; ++n) {
    // The graph type alternates between 6 and 5, and FitKind runs from 1 to 5, so each series has
    // another kind of fit.
    Series* s = sc.Add(Wave(30, n), n % 2 ? 5 : 6, true);
    s->SeriesTitle = QStringLiteral("A rather long series title number %1").arg(n);
    s->FitObj.FitKind = 1 + n;
    s->FitObj.RunFit();
  }
  sc.ws.XMajorGrid = 4;
  sc.ws.XMinorGrid = 3;
  sc.ws.YMajorGrid = 5;
  sc.ws.YMinorGrid = 2;
  sc.Fixed(0, 12, -1, 11);
}

// Dense points: many share a pixel column, many a pixel.
void Dense(Scene& sc) {
  for (int n = 0; n < 4; ++n) {
    PointList points;
    for (int i = 0; i < 3000; ++i) {
      const double x = i * 0.003;
      // The second sine changes quickly from point to point and acts as noise that is the same on
      // each run, as a hash needs. y stays within 5 plus or minus 4.3. With 3000 points on a
      // picture 800 pixels wide, about four share a column.
      points.emplace_back(x, 5 + 4 * std::sin(x * (3 + n)) + 0.3 * std::sin(i * 1.7));
    }
    sc.Add(points, n == 3 ? 5 : 1, n != 1);
  }
  sc.Fixed(0, 9, 0, 10);
}

// A failed check in here returns from this function only, not from the test, which is why
// picture() asks currentTestFailed() after building. A .prn file holds bare numbers, so the axes
// are scaled to them afterwards; a .gra file is drawn as loaded.
void LoadSample(Scene& sc, const QString& name) {
  const QString path = QDir(kSamples).filePath(name);
  if (name.endsWith(QLatin1String(".gra"))) {
    QVERIFY(LoadGraph(sc.ws, path));
  } else {
    QCOMPARE(OpenDataFileAsSeries(sc.ws, path).result, DataFileOpen::Opened);
    AutoScaleGraph(sc.ws);
  }
}

enum class Page { Screen, PrinterColour, PrinterMono, PrinterLandscape };

QImage Render(Scene& sc, Page page, int width, int height, int screenClass) {
  QImage image(width, height, QImage::Format_RGB32);
  // The fill shows where nothing was painted: picture() checks that the corner pixel is no longer
  // magenta.
  image.fill(Qt::magenta);
  QPainter p(&image);
  if (page == Page::Screen) {
    DrawGraph(p, sc.ws, width, height, screenClass);
  } else {
    // The screen class plays no part on a printer page, so its value in those rows of the table
    // has no effect. Landscape is printed in colour, since only PrinterMono turns colour off.
    PrinterPage printer;
    printer.Width = width;
    printer.Height = height;
    printer.Portrait = page != Page::PrinterLandscape;
    printer.Colour = page != Page::PrinterMono;
    PrintGraph(p, sc.ws, printer);
  }
  return image;
}

// Hashes line by line and takes exactly four bytes a pixel, the size of a pixel in Format_RGB32,
// so padding at the end of a line could not enter the hash. The first 16 hexadecimal digits, 64
// bits, are kept.
QByteArray PixelHash(const QImage& image) {
  QCryptographicHash hash(QCryptographicHash::Sha1);
  for (int y = 0; y < image.height(); ++y)
    hash.addData(QByteArrayView(image.constScanLine(y), image.width() * 4));
  return hash.result().toHex().left(16);
}

}  // namespace

// Lets the table carry a builder function and a page kind as QVariant values; Builder is a
// std::function, so captured arguments travel with it.
Q_DECLARE_METATYPE(Builder)
Q_DECLARE_METATYPE(Page)

class TestPictureHashes : public QObject {
  Q_OBJECT

 private slots:
  void picture_data() {
    QTest::addColumn<Builder>("build");
    QTest::addColumn<Page>("page");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("screenClass");
    QTest::addColumn<QByteArray>("hash");
    // The lambda keeps only the pointer to the name. That holds because the names are string
    // literals, which outlive the table and the test run.
    auto sample = [](const char* name) {
      return Builder([name](Scene& sc) { LoadSample(sc, QString::fromLatin1(name)); });
    };
    const Page S = Page::Screen;
    // Every shipped sample, on the screen and on a printer page.
    struct SampleRow {
      const char* name;
      const char* screen;
      const char* printer;
    };
    static const SampleRow samples[] = {
        {"datadem1.prn", "68ecb1d3cd97c7d8", "c307b3485763e722"},
        {"datadem8.prn", "449ef30ade56a304", "7a4b127e9c600988"},
        {"demo12.gra", "aabe5926c93f53a0", "c3771d4b3cdb9c0e"},
        {"demo21.gra", "1873c1137d071571", "a60340a3be3aa81a"},
        {"logbar.gra", "f01d8cc1cd9467b5", "639de8d5e78194d8"},
        {"math_p1.gra", "964909f8742841d3", "34bfcd6aa4257b02"},
        {"math_p2.gra", "a9b2adcce25064ac", "3708d61bc3dec44b"},
    };
    for (const SampleRow& r : samples) {
      QTest::addRow("%s screen", r.name)
          << sample(r.name) << S << 640 << 480 << 1024 << QByteArray(r.screen);
      QTest::addRow("%s printer", r.name)
          << sample(r.name) << Page::PrinterColour << 1200 << 1600 << 1024 << QByteArray(r.printer);
    }
    QTest::newRow("bench 100") << Builder([](Scene& sc) { BenchScene(sc, 100); }) << S << 1600
                               << 1200 << 1600 << QByteArray("20e153ca7b0e31f5");
    QTest::newRow("bench 10000") << Builder([](Scene& sc) { BenchScene(sc, 10000); }) << S << 1600
                                 << 1200 << 1600 << QByteArray("41d5b9211e4b444e");
    QTest::newRow("bench 10000 printer")
        << Builder([](Scene& sc) { BenchScene(sc, 10000); }) << Page::PrinterColour << 1600 << 1200
        << 1600 << QByteArray("3ed147fadb99275c");
    QTest::newRow("log axes") << Builder(LogAxes) << S << 800 << 600 << 1024
                              << QByteArray("0fe24ebe0836b34f");
    QTest::newRow("log axes printer") << Builder(LogAxes) << Page::PrinterLandscape << 1600 << 1200
                                      << 1024 << QByteArray("3c7101d2a98193fa");
    QTest::newRow("bars") << Builder(Bars) << S << 800 << 600 << 1024
                          << QByteArray("d9481d9403e50d9f");
    QTest::newRow("bars printer mono") << Builder(Bars) << Page::PrinterMono << 1200 << 1600 << 1024
                                       << QByteArray("de71985e9cd71e6a");
    QTest::newRow("right axis") << Builder(RightAxis) << S << 700 << 500 << 800
                                << QByteArray("27a97a7163919700");
    QTest::newRow("undefined fits")
        << Builder(UndefinedFits) << S << 900 << 700 << 1280 << QByteArray("0bb0eb963c9ec2ee");
    QTest::newRow("undefined fits printer") << Builder(UndefinedFits) << Page::PrinterColour << 1200
                                            << 1600 << 1024 << QByteArray("68044ba751b7a3cb");
    QTest::newRow("markers none") << Builder([](Scene& sc) { AllMarkers(sc, 4); }) << S << 1000
                                  << 750 << 1280 << QByteArray("2af42de5fedacf38");
    QTest::newRow("markers line narrow pen") << Builder([](Scene& sc) { AllMarkers(sc, 1); }) << S
                                             << 640 << 480 << 640 << QByteArray("af5b56f03585e1a7");
    QTest::newRow("markers bars") << Builder([](Scene& sc) { AllMarkers(sc, 2); }) << S << 1000
                                  << 750 << 1280 << QByteArray("08efb7b79b93f721");
    QTest::newRow("markers printer")
        << Builder([](Scene& sc) { AllMarkers(sc, 5); }) << Page::PrinterColour << 1200 << 1600
        << 1024 << QByteArray("2478980fabae0f75");
    QTest::newRow("titles") << Builder(Titled) << S << 1024 << 768 << 1024
                            << QByteArray("ab7e21f586b13573");
    QTest::newRow("titles printer mono") << Builder([](Scene& sc) {
      Titled(sc);
      // Changed after Titled has run, so that the option differs in this row only and the other
      // rows with titles keep the workspace's own value.
      sc.ws.PrinterOption = 7;
    }) << Page::PrinterMono << 1200 << 1600
                                         << 1024 << QByteArray("bb292f559366761a");
    QTest::newRow("dense") << Builder(Dense) << S << 800 << 600 << 1024
                           << QByteArray("85dc92cd4441431c");
    QTest::newRow("160x120") << Builder(Titled) << S << 160 << 120 << 640
                             << QByteArray("33a63a357f19aa5c");
    QTest::newRow("160x120 markers") << Builder([](Scene& sc) { AllMarkers(sc, 6); }) << S << 160
                                     << 120 << 1024 << QByteArray("1dd28d530d7240d1");
    QTest::newRow("1920x1080") << Builder(Titled) << S << 1920 << 1080 << 1600
                               << QByteArray("28c40e946b6d791d");
    QTest::newRow("1920x1080 bench") << Builder([](Scene& sc) { BenchScene(sc, 100); }) << S << 1920
                                     << 1080 << 1600 << QByteArray("7660ffbdd709fc9d");
  }

  void picture() {
    QFETCH(Builder, build);
    QFETCH(Page, page);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, screenClass);
    QFETCH(QByteArray, hash);
    Scene sc;
    build(sc);
    // Without this a sample that failed to load would still be drawn, and a second failure about
    // its pixels would hide the cause.
    if (QTest::currentTestFailed()) return;
    const QImage first = Render(sc, page, width, height, screenClass);
    // Further redraws of the same workspace draw the same picture: the second keeps the pixels
    // of the series, the third writes the kept pixels again.
    for (int again = 0; again < 2; ++again) {
      const QImage next = Render(sc, page, width, height, screenClass);
      QCOMPARE(PixelHash(next), PixelHash(first));
    }
    // Drawn as the batch renderer draws, once with nothing kept: a large graph then has its
    // points placed on another core while the series are painted.
    const QImage once = [&] {
      // The object lives until the lambda returns, so it spans this one Render and no other.
      const SeriesPicturesKeptAs nothingKept(false);
      return Render(sc, page, width, height, screenClass);
    }();
    QCOMPARE(PixelHash(once), PixelHash(first));
    QVERIFY(first.pixel(0, 0) != QColor(Qt::magenta).rgb());
    // The recorded hash is compared after the pictures have been compared with each other. A
    // failure here alone therefore means that all four agree and the drawing itself has changed,
    // not the keeping of pixels.
    QCOMPARE(PixelHash(first), hash);
    // Building and drawing must not have brought up a message or a beep.
    QVERIFY(sc.prompter.log.isEmpty());
  }
};

QTEST_MAIN(TestPictureHashes)
#include "tst_picturehashes.moc"
