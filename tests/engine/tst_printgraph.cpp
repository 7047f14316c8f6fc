/*
 * Draws graphs through PrintGraph and PrintGraphDocument and checks the result against layout
 * rules written out as numbers. A test fills the workspace of a Sheet, picks a page size and draws
 * on one of three surfaces: a page that records its texts, an image whose pixels are read back, or
 * a PDF writer. The GraphFrame that PrintGraph returns then says where to look, so most expected
 * positions are computed from its units and not fixed in advance. Painters are ended before
 * finished output is read, usually by closing the block that holds them. The last tests cover
 * requests to stop, a document that cannot start and a drawing that throws.
 */
#include <QBuffer>
#include <QFontMetrics>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QtTest>
#include <climits>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "EngineFixture.h"
#include "ScriptedPrompter.h"
#include "engine/core/NumText.h"
#include "engine/core/Workspace.h"
#include "engine/data/Series.h"
#include "engine/files/GraphFile.h"
#include "engine/graph/DrawGraph.h"
#include "engine/graph/GraphText.h"
#include "engine/graph/PrintGraph.h"

using namespace zel;

namespace {

const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kBlack = qRgb(0, 0, 0);

// A page that keeps what is drawn on it: every text with its font, place and colour. It can be
// told to fail at its n-th set of lines, as a printer whose spooler gives up would.
struct DrawnText {
  QString Text;
  QFont Font;
  QPointF Baseline;
  QColor Colour;
};

// Claims all features so that QPainter passes its calls on without emulating them. It keeps no
// state of its own: updateState does nothing, and the pen colour is read from the painter at the
// moment a text arrives.
class RecordingEngine : public QPaintEngine {
 public:
  RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState&) override {}
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
  void drawPath(const QPainterPath&) override {}
  // Counts only calls with integer lines, and only while FailAtLines is above zero, because the
  // test short-circuits. With FailAtLines at 3, two calls pass and the third throws. The base
  // class converts the lines to QLineF and calls the other overload, which drops them.
  void drawLines(const QLine* lines, int count) override {
    if (FailAtLines > 0 && ++linesDrawn_ == FailAtLines)
      throw std::runtime_error("the printer stopped");
    QPaintEngine::drawLines(lines, count);
  }
  void drawLines(const QLineF*, int) override {}
  void drawTextItem(const QPointF& p, const QTextItem& item) override {
    // The colour has to be taken now, since the painter's pen may have changed by the time a test
    // looks at the list.
    Texts.push_back({item.text(), item.font(), p, painter()->pen().color()});
  }
  Type type() const override { return QPaintEngine::User; }

  std::vector<DrawnText> Texts;
  int FailAtLines = 0;

 private:
  int linesDrawn_ = 0;
};

// Gives QPainter a page of a chosen size and resolution without a printer. The engine is a member,
// so the recorded texts outlast the painter but not the page.
class RecordingPage : public QPaintDevice {
 public:
  RecordingPage(int width, int height, int dpi) : width_(width), height_(height), dpi_(dpi) {}
  ~RecordingPage() override = default;
  QPaintEngine* paintEngine() const override { return &engine_; }
  RecordingEngine& Engine() { return engine_; }

  // The texts that read `text`.
  std::vector<DrawnText> Find(const QString& text) const {
    // Returns copies in drawing order, empty if the text was never drawn. Callers check the size
    // before they take the first one.
    std::vector<DrawnText> out;
    for (const DrawnText& t : engine_.Texts)
      if (t.Text == text) out.push_back(t);
    return out;
  }

 protected:
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmWidth:
        return width_;
      case PdmHeight:
        return height_;
      case PdmWidthMM:
        // Millimetres from pixels in whole numbers, rounded down: 1275 pixels at 150 dpi give 1275
        // × 254 / 1500 = 215, and 1650 give 279.
        return width_ * 254 / (dpi_ * 10);
      case PdmHeightMM:
        return height_ * 254 / (dpi_ * 10);
      case PdmNumColors:
        // A depth of 32 bits would allow more colours than an int can hold, so the largest int
        // stands in for the count.
        return INT_MAX;
      case PdmDepth:
        return 32;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY:
        // Logical and physical resolution must agree with the page size, because point sizes turn
        // into pixels through them: 12 points at 150 dpi are 25 pixels.
        return dpi_;
      case PdmDevicePixelRatio:
        return 1;
      case PdmDevicePixelRatioScaled:
        return int(QPaintDevice::devicePixelRatioFScale());
      default:
        return 0;
    }
  }

 private:
  int width_, height_, dpi_;
  // Mutable because paintEngine() is const in QPaintDevice yet has to hand out an engine that can
  // be changed.
  mutable RecordingEngine engine_;
};

// A letter page at 150 dots per inch.
constexpr int kDpi = 150;
constexpr int kLong = 1650;
constexpr int kShort = 1275;

PrinterPage Page(bool portrait, bool colour = true) {
  return portrait ? PrinterPage{kShort, kLong, true, colour}
                  : PrinterPage{kLong, kShort, false, colour};
}

QImage PageImage(const PrinterPage& page) {
  QImage image(page.Width, page.Height, QImage::Format_RGB32);
  // QImage stores its resolution in dots per metre: 150 / 0.0254 rounds to 5906. Without it, fonts
  // would be scaled for the default resolution of an image.
  image.setDotsPerMeterX(qRound(kDpi / 0.0254));
  image.setDotsPerMeterY(qRound(kDpi / 0.0254));
  // Neither white nor black, so a spot that PrintGraph leaves unpainted cannot pass for paper or
  // for a line.
  image.fill(qRgb(1, 2, 3));
  return image;
}

// A titled series drawn as a line without points.
Series* AddLine(Workspace& ws, const PointList& points, const QString& title = {}) {
  Series* s = AddSeries(ws, points);
  s->SeriesTitle = title;
  s->GraphType = 1;
  s->ShowPoints = false;
  return s;
}

// Fixed linear axes 0..10 on X and on the left Y axis.
struct Sheet {
  // Declared before the workspace, whose constructor takes it; members are built in this order and
  // destroyed in reverse.
  ScriptedPrompter prompter;
  Workspace ws{prompter};
  Sheet() {
    // Automatic scaling is off for all three axes. The right axis gets no limits here, so a test
    // that depends on them sets its own.
    ws.MultiScaleX = ws.MultiScaleYL = ws.MultiScaleYR = false;
    ws.XMin = ws.YLMin = 0;
    ws.XMax = ws.YLMax = 10;
  }
};

// An A4 landscape PDF document at 600 dpi, written into `out`.
struct PdfPage {
  // The buffer stands before the writer so that it is destroyed after it and is still there for
  // anything the writer does while closing.
  QBuffer out;
  std::unique_ptr<QPdfWriter> writer;
  PdfPage() {
    out.open(QIODevice::WriteOnly);
    writer = std::make_unique<QPdfWriter>(&out);
    writer->setResolution(600);
    writer->setPageSize(QPageSize(QPageSize::A4));
    writer->setPageOrientation(QPageLayout::Landscape);
  }
};

// The vertical centre of a text line as DrawLabel places it, from its baseline.
int CentreOf(const DrawnText& t, const QPaintDevice& device) {
  // Metrics must be those of the device the text was drawn on. Baseline minus ascent is the top of
  // the line, and half the height below that is its centre; callers allow one pixel for the
  // rounding.
  const QFontMetrics fm(t.Font, &device);
  return qRound(t.Baseline.y()) - fm.ascent() + fm.height() / 2;
}

}  // namespace

// QtTest runs each slot by itself, and one with a matching _data slot once for every row of it. No
// state is shared between tests: each builds its own Sheet and surface.
class TestPrintGraph : public QObject {
  Q_OBJECT

 private slots:
  void layout_data();
  void layout();
  void titles_data();
  void titles();
  void legendAtBottom_data();
  void legendAtBottom();
  void pens_data();
  void pens();
  void seriesColours();
  void writesBackAsScreen();
  void pdfPage();
  void documentStoppedByRequest_data();
  void documentStoppedByRequest();
  void seriesStoppedByRequest_data();
  void seriesStoppedByRequest();
  void documentNotStarted();
  void painterUsableAfterFailure();
};

void TestPrintGraph::layout_data() {
  QTest::addColumn<bool>("portrait");
  QTest::addColumn<int>("barWidth");
  QTest::addColumn<int>("rowUnit");
  QTest::addColumn<int>("plotBottom");
  QTest::addColumn<int>("plotHeight");
  QTest::addColumn<int>("barHalf");
  // One titled series, two main and two X titles, a Y title: below the plot
  // Q div 10 + 4t × (1 + 2), above it Q div 10 + 4t × (2 + 2 − 1).
  // The bar unit is the screen's: plot width × 30 div 10000 + 1, the plot two side units in from
  // the left and one from the right (1047 and 1353 pixels).
  QTest::newRow("portrait") << true << 1 << 8 << 1650 - 261 << 1650 - 522 << 4;
  // Landscape numbers: t = 1275 × 50 div 10000 + 1 = 7, and each margin is 127 + 4 × 7 × 3 = 211.
  // The bar half is 1353 × 30 div 10000 + 1 = 5.
  QTest::newRow("landscape") << false << 1 << 7 << 1275 - 211 << 1275 - 422 << 5;
  // A width of 0 leaves only the + 1 of the formula, so a bar never vanishes.
  QTest::newRow("no bar width still a pixel") << false << 0 << 7 << 1275 - 211 << 1275 - 422 << 1;
}

void TestPrintGraph::layout() {
  QFETCH(bool, portrait);
  QFETCH(int, barWidth);
  Sheet sheet;
  AddLine(sheet.ws, {{1, 1}, {2, 2}}, QStringLiteral("one"));
  sheet.ws.MainTitle1 = sheet.ws.MainTitle3 = QStringLiteral("Main");
  sheet.ws.XTitle1 = sheet.ws.XTitle2 = QStringLiteral("X");
  sheet.ws.YLTitle = QStringLiteral("Y");
  sheet.ws.BarWidth = barWidth;
  const PrinterPage page = Page(portrait);
  const GraphFrame f = ComputePrinterLayout(sheet.ws, page.Width, page.Height, portrait);
  // QTEST compares with the column of that name in the current row, so these expectations need no
  // QFETCH.
  QTEST(f.RowUnit, "rowUnit");
  QTEST(f.PlotBottom, "plotBottom");
  QTEST(f.PlotHeight, "plotHeight");
  QTEST(f.BarHalf, "barHalf");
  QCOMPARE(f.MarkSize, 10);
  // Side units and plot width are the screen's.
  const GraphFrame screen = ComputeLayout(sheet.ws, page.Width, page.Height, 1024);
  QCOMPARE(f.PlotLeft, screen.PlotLeft);
  QCOMPARE(f.PlotWidth, screen.PlotWidth);
}

void TestPrintGraph::titles_data() {
  QTest::addColumn<int>("option");
  QTest::addColumn<bool>("portrait");
  QTest::addColumn<int>("size");
  // k is the distance between two titles in row units, 4 with the small font and 6 with the large
  // one. mainFirst and xFirst place the first title, counted from the top of the page and from the
  // bottom of the plot.
  QTest::addColumn<int>("k");
  QTest::addColumn<int>("mainFirst");
  QTest::addColumn<int>("xFirst");
  QTest::newRow("default portrait") << 1 << true << 12 << 4 << 8 << 8;
  QTest::newRow("default landscape") << 2 << false << 11 << 4 << 7 << 9;
  QTest::newRow("large portrait") << 5 << true << 18 << 6 << 8 << 8;
  QTest::newRow("large landscape") << 4 << false << 16 << 6 << 7 << 9;
}

void TestPrintGraph::titles() {
  QFETCH(int, option);
  QFETCH(bool, portrait);
  QFETCH(int, size);
  QFETCH(int, k);
  QFETCH(int, mainFirst);
  QFETCH(int, xFirst);
  Sheet sheet;
  AddLine(sheet.ws, {{1, 1}, {2, 2}});
  // A second series on the right axis, so that both Y titles have an axis in use.
  AddLine(sheet.ws, {{1, 1}, {2, 2}})->LeftAxis = false;
  sheet.ws.PrinterOption = option;
  // An empty first title leaves no gap.
  sheet.ws.MainTitle2 = QStringLiteral("Second main");
  sheet.ws.MainTitle3 = QStringLiteral("Third main");
  sheet.ws.XTitle1 = QStringLiteral("First X");
  sheet.ws.XTitle3 = QStringLiteral("Third X");
  sheet.ws.YLTitle = QStringLiteral("Left title");
  sheet.ws.YRTitle = QStringLiteral("Right title");
  const PrinterPage page = Page(portrait);
  RecordingPage device(page.Width, page.Height, kDpi);
  GraphFrame f;
  {
    QPainter p(&device);
    f = PrintGraph(p, sheet.ws, page);
  }
  const int t = f.RowUnit;
  // Whole-number division: 1650 × 45 / 10000 gives 7 and the unit is 8; in landscape 1275 × 50 /
  // 10000 gives 6 and the unit is 7.
  QCOMPARE(t, page.Height * (portrait ? 45 : 50) / 10000 + 1);
  struct Expected {
    const char* text;
    int centre;
  };
  // In the first row t is 8, so the main titles are centred at 8 × 8 = 64 and (4 + 8) × 8 = 96.
  // The second title takes the first place because MainTitle1 is empty, and the third X title
  // likewise moves up past the empty second.
  const Expected expected[] = {
      {"Second main", mainFirst * t},         {"Third main", (k + mainFirst) * t},
      {"First X", f.PlotBottom + xFirst * t}, {"Third X", f.PlotBottom + (k + xFirst) * t},
      {"Left title", f.PlotTop() - k * t},    {"Right title", f.PlotTop() - k * t},
  };
  for (const Expected& e : expected) {
    const std::vector<DrawnText> found = device.Find(QString::fromLatin1(e.text));
    // Exactly one, so a title drawn twice fails as well. The macro leaves the test on failure,
    // which keeps front() below from being called on an empty list.
    QVERIFY2(found.size() == 1, e.text);
    const DrawnText& title = found.front();
    QCOMPARE(title.Font.pointSize(), size);
    QVERIFY(title.Font.bold());
    QVERIFY(title.Font.underline());
    QCOMPARE(title.Colour, QColor(Qt::black));
    QVERIFY2(qAbs(CentreOf(title, device) - e.centre) <= 1, e.text);
  }
  // Main titles centred on the page; the left Y title starts a side unit left of the plot.
  const DrawnText main = device.Find(QStringLiteral("Third main")).front();
  // The recorded place is where the text starts, so half its width has to be added to get the
  // middle.
  const int width = QFontMetrics(main.Font, &device).horizontalAdvance(main.Text);
  QVERIFY(qAbs(qRound(main.Baseline.x()) + width / 2 - page.Width / 2) <= 1);
  QCOMPARE(qRound(device.Find(QStringLiteral("Left title")).front().Baseline.x()),
           f.PlotLeft - f.SideUnit);
  // The numbers: Arial Narrow 10, no style.
  const std::vector<DrawnText> zero = device.Find(QStringLiteral("0.00"));
  QVERIFY(!zero.empty());
  QCOMPARE(zero.front().Font.pointSize(), 10);
  QCOMPARE(zero.front().Font.family(), QStringLiteral("Arial Narrow"));
  QVERIFY(!zero.front().Font.bold() && !zero.front().Font.underline());
}

void TestPrintGraph::legendAtBottom_data() {
  QTest::addColumn<bool>("portrait");
  QTest::addColumn<int>("size");
  QTest::addColumn<int>("shift");
  QTest::newRow("portrait") << true << 11 << 0;
  QTest::newRow("landscape") << false << 10 << -10;
}

void TestPrintGraph::legendAtBottom() {
  QFETCH(bool, portrait);
  QFETCH(int, size);
  QFETCH(int, shift);
  Sheet sheet;
  // The third series has no title and gets no legend entry. The entries therefore number four, and
  // the later ones no longer match their series numbers.
  const char* titles[] = {"Alpha", "Beta", "", "Gamma", "Delta"};
  for (const char* title : titles)
    AddLine(sheet.ws, {{1, 1}, {2, 2}}, QString::fromLatin1(title));
  sheet.ws.XTitle1 = QStringLiteral("X");
  sheet.ws.SpreadList[1]->PrintColor = 14;  // blue
  const PrinterPage page = Page(portrait);
  RecordingPage device(page.Width, page.Height, kDpi);
  GraphFrame f;
  {
    QPainter p(&device);
    f = PrintGraph(p, sheet.ws, page);
  }
  QCOMPARE(f.LegendRows, 2);
  const int t = f.RowUnit, Q = page.Height;
  // Four titled series: three in the first row, the fourth below; the first row is highest.
  const char* entries[] = {"Alpha", "Beta", "Gamma", "Delta"};
  for (int i = 0; i < 4; ++i) {
    const std::vector<DrawnText> found = device.Find(QString::fromLatin1(entries[i]));
    QCOMPARE(found.size(), size_t(1));
    const DrawnText& entry = found.front();
    // Counted up from the bottom of the page. In portrait, with t = 8 and two rows, the first row
    // lies (4 × 2 + 3) × 8 = 88 pixels above the edge and the second (4 × 1 + 3) × 8 = 56.
    const int y = Q - (4 * (f.LegendRows - i / 3) + 3) * t;
    QVERIFY2(qAbs(CentreOf(entry, device) - y) <= 1, entries[i]);
    QCOMPARE(qRound(entry.Baseline.x()), f.PlotLeft + (i % 3) * (f.PlotWidth / 3) + shift);
    QCOMPARE(entry.Font.pointSize(), size);
    QVERIFY(entry.Font.bold() && entry.Font.underline());
    // Series 1 prints black by default, series 2 was set to blue.
    QCOMPARE(entry.Colour, i == 1 ? QColor(0, 0, 255) : PrinterSeriesColor(i < 2 ? i + 1 : i + 2));
  }
}

void TestPrintGraph::pens_data() {
  QTest::addColumn<int>("option");
  QTest::addColumn<bool>("colour");
  QTest::addColumn<QColor>("minor");  // invalid: dotted black
  QTest::addColumn<int>("majorWidth");
  // A monochrome printer gets dotted black in place of either grey. Options 5 and 6 draw the grids
  // of 1 and 2 again with the large font, so the font must not change the pens.
  QTest::newRow("grey, colour printer") << 0 << true << QColor(128, 128, 128) << 1;
  QTest::newRow("grey, monochrome") << 0 << false << QColor() << 1;
  QTest::newRow("light grey, colour printer") << 1 << true << QColor(192, 192, 192) << 1;
  QTest::newRow("light grey, monochrome") << 1 << false << QColor() << 1;
  QTest::newRow("black") << 2 << false << QColor(0, 0, 0) << 3;
  QTest::newRow("black, large font") << 6 << true << QColor(0, 0, 0) << 3;
  QTest::newRow("dotted black, colour printer") << 3 << true << QColor() << 1;
  QTest::newRow("light grey, large font") << 5 << true << QColor(192, 192, 192) << 1;
}

void TestPrintGraph::pens() {
  QFETCH(int, option);
  QFETCH(bool, colour);
  QFETCH(QColor, minor);
  QFETCH(int, majorWidth);
  Sheet sheet;
  sheet.ws.MultiScaleYL = sheet.ws.MultiScaleYR = true;  // no horizontal lines
  // Two major parts put a line at the middle of the plot, and two minor parts in each put lines at
  // a quarter and three quarters. The samples below rely on these places.
  sheet.ws.XMajorGrid = 2;
  sheet.ws.XMinorGrid = 2;
  sheet.ws.XTicks = 2;
  sheet.ws.PrinterOption = option;
  const PrinterPage page = Page(false, colour);
  QImage image = PageImage(page);
  GraphFrame f;
  {
    QPainter p(&image);
    f = PrintGraph(p, sheet.ws, page);
  }
  const int L = f.PlotLeft, W = f.PlotWidth, B = f.PlotBottom, T = f.PlotTop();
  // The page is white where nothing is drawn.
  QCOMPARE(image.pixel(page.Width - 2, 2), kWhite);
  // The minor line a quarter into the plot.
  const int x = L + W / 4;
  int black = 0, white = 0, other = 0;
  // Ten pixels are left out at each end so that the frame is not counted as part of the line.
  for (int y = T + 10; y < B - 10; ++y) {
    const QRgb px = image.pixel(x, y);
    if (minor.isValid()) {
      QCOMPARE(px, minor.rgb());
    } else {
      black += px == kBlack;
      white += px == kWhite;
      other += px != kBlack && px != kWhite;
    }
    // Three pixels to the right must be paper, which bounds the width of the line and shows that
    // nothing else fills the plot here.
    QCOMPARE(image.pixel(x + 3, y), kWhite);
  }
  if (!minor.isValid()) {
    QCOMPARE(other, 0);
    // Both colours must cover more than a fifth of the height, which rules out a solid line as
    // well as a missing one without fixing the dot pattern. No other colour may occur, so the dots
    // are not smoothed.
    QVERIFY(black > (B - T) / 5);
    QVERIFY(white > (B - T) / 5);
  }
  // Frame, major line and tick three pixels wide for the black grid, else one.
  const QRgb wide = majorWidth == 3 ? kBlack : kWhite;
  // An eighth of the width lies between the frame's corner and the first minor line, so only the
  // bottom frame line is met. A pen three wide also covers the rows B − 1 and B + 1; a pen one
  // wide leaves them white.
  QCOMPARE(image.pixel(L + W / 8, B), kBlack);
  QCOMPARE(image.pixel(L + W / 8, B + 1), wide);
  QCOMPARE(image.pixel(L + W / 8, B - 1), wide);
  QCOMPARE(image.pixel(L + W / 2 + 1, (B + T) / 2), wide);
  // Half a row unit below the plot only the tick at the middle is met, one pixel beside its centre
  // here and on its centre next.
  QCOMPARE(image.pixel(L + W / 2 + 1, B + f.RowUnit / 2), wide);
  QCOMPARE(image.pixel(L + W / 2, B + f.RowUnit / 2), kBlack);
}

void TestPrintGraph::seriesColours() {
  Sheet sheet;
  for (int n = 1; n <= 4; ++n)
    AddLine(sheet.ws, {{1, n * 2.0}, {9, n * 2.0}});
  sheet.ws.SpreadList[1]->PrintColor = 14;
  sheet.ws.SpreadList[2]->GraphType = 2;  // bars
  const PrinterPage page = Page(true);
  QImage image = PageImage(page);
  GraphFrame f;
  {
    QPainter p(&image);
    f = PrintGraph(p, sheet.ws, page);
  }
  QCOMPARE(SeriesColor(4), QColor(255, 255, 255));
  // Cuts to whole pixels before subtracting from the bottom; rounding instead could miss a thin
  // line by one row.
  auto yOf = [&](double v) { return f.PlotBottom - int(f.PlotHeight * v / 10); };
  const int mid = f.PlotLeft + f.PlotWidth / 2;
  // Series 4 is white on the screen and black on paper; series 2 was set to blue.
  QCOMPARE(image.pixel(mid, yOf(8)), kBlack);
  QCOMPARE(image.pixel(mid, yOf(4)), qRgb(0, 0, 255));
  QCOMPARE(image.pixel(mid, yOf(2)), PrinterSeriesColor(1).rgb());
  // The bars of series 3 are filled with its printer colour, down to the axis; pen 2 wide on a
  // page wider than 700 pixels.
  const int barX = f.PlotLeft + int(f.PlotWidth * 1 / 10.0);
  // Height 3 is inside the bar, which reaches up to 6, and between the lines at 2 and 4, so no
  // other series colours this pixel.
  QCOMPARE(image.pixel(barX, yOf(3)), PrinterSeriesColor(3).rgb());
  // Counts the black rows among the seven around the line at 8; the number found is the pen's
  // width.
  int rows = 0;
  for (int y = yOf(8) - 3; y <= yOf(8) + 3; ++y)
    rows += image.pixel(mid + 5, y) == kBlack;
  QCOMPARE(rows, 2);
}

void TestPrintGraph::writesBackAsScreen() {
  // Both drawings change the workspace they are given, so each gets its own, prepared alike. The
  // values are chosen to need correcting.
  auto prepare = [](Sheet& sheet) {
    AddLine(sheet.ws, {{1, 1}, {2, 2}});
    AddLine(sheet.ws, {{1, 1}, {2, 2}})->LeftAxis = false;
    sheet.ws.LogX = true;
    sheet.ws.XMin = 0.05L;
    sheet.ws.XMax = 70;
    sheet.ws.YLMax = 123456789;
    sheet.ws.YLDecimals = 2;
    sheet.ws.YRMin = 0;
    sheet.ws.YRMax = 1234567;
    sheet.ws.YRDecimals = 8;
    sheet.ws.YMajorGrid = 20;
    sheet.ws.YMinorGrid = 10;
  };
  Sheet screen, printed;
  prepare(screen);
  prepare(printed);
  QImage picture(800, 600, QImage::Format_RGB32);
  {
    QPainter p(&picture);
    DrawGraph(p, screen.ws, 800, 600, 1024);
  }
  const PrinterPage page = Page(false);
  QImage image = PageImage(page);
  {
    QPainter p(&image);
    PrintGraph(p, printed.ws, page);
  }
  // The logarithmic limits move outward to whole powers of ten: 0.05 becomes 0.01 and 70 becomes
  // 100. They are long double, hence the narrow tolerances.
  QVERIFY(std::fabs(printed.ws.XMin - 0.01L) < 1E-18L);
  QVERIFY(std::fabs(printed.ws.XMax - 100) < 1E-15L);
  // The decimals are cut to suit the size of the limits. 123456789 with one decimal and 1234567
  // with three both come to eleven characters.
  QCOMPARE(printed.ws.YLDecimals, 1);
  QCOMPARE(printed.ws.YRDecimals, 3);
  QCOMPARE(printed.ws.YMinorGrid, 5);
  // Comparing the saved bytes covers whatever else goes into the file, so printing must leave the
  // same document behind as showing it, although the two surfaces differ in size.
  QCOMPARE(GraphFileBytes(printed.ws), GraphFileBytes(screen.ws));
}

void TestPrintGraph::pdfPage() {
  QTemporaryDir dir;
  const QString name = dir.filePath(QStringLiteral("graph.pdf"));
  Sheet sheet;
  AddLine(sheet.ws, {{1, 1}, {5, 9}, {9, 3}}, QStringLiteral("Series"));
  sheet.ws.MainTitle1 = QStringLiteral("Printed");
  {
    QPdfWriter writer(name);
    writer.setResolution(600);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(QPageLayout::Landscape);
    QPainter p(&writer);
    const PrinterPage page{writer.width(), writer.height(), false, true};
    // The long side of A4 is 297 mm, about 7016 dots at 600 dpi before margins, and the short side
    // about 4961. More than 6000 shows that both resolution and orientation took effect.
    QVERIFY(page.Width > 6000);
    const GraphFrame f = PrintGraph(p, sheet.ws, page);
    QCOMPARE(f.PageWidth, page.Width);
    // Ended explicitly so that a failure to finish is noticed; the writer then goes out of scope
    // before the file is read.
    QVERIFY(p.end());
  }
  QFile file(name);
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QByteArray pdf = file.readAll();
  QVERIFY(pdf.startsWith("%PDF"));
  // The end marker is written last, so finding it shows that the document was completed.
  QVERIFY(pdf.trimmed().endsWith("%%EOF"));
}

void TestPrintGraph::documentStoppedByRequest_data() {
  QTest::addColumn<bool>("stop");
  QTest::newRow("printed") << false;
  QTest::newRow("stopped") << true;
}

void TestPrintGraph::documentStoppedByRequest() {
  QFETCH(bool, stop);
  Sheet sheet;
  AddLine(sheet.ws, {{1, 1}, {2, 4}, {3, 9}}, QStringLiteral("one"));
  PdfPage page;
  PrintProgress progress;
  // The request is set before printing starts, so the outcome does not depend on timing.
  progress.Stop = stop;
  const PrintOutcome r = PrintGraphDocument(*page.writer, sheet.ws, true, &progress);
  QCOMPARE(progress.Pages.load(), 1);
  QCOMPARE(progress.Page.load(), 1);
  // A stopped page still counts as one page. Stopping clears ok and sets cancelled but leaves the
  // error text empty, so a caller can tell it from a failure.
  QCOMPARE(r.pages, 1);
  QCOMPARE(r.cancelled, stop);
  QCOMPARE(r.ok, !stop);
  QVERIFY(r.error.isEmpty());
  // The document is ended either way; a stopped one is the caller's to drop.
  page.writer.reset();
  QVERIFY(page.out.data().trimmed().endsWith("%%EOF"));
}

void TestPrintGraph::seriesStoppedByRequest_data() {
  QTest::addColumn<bool>("stop");
  QTest::newRow("printed") << false;
  QTest::newRow("stopped") << true;
}

// A printout cancelled while its page is drawn draws no further series: the page stops at once
// instead of finishing what nobody will print.
void TestPrintGraph::seriesStoppedByRequest() {
  // The flag is constant for the whole drawing. When it is set, none of the three series may
  // appear, so it has to be seen before the first one and not just between two.
  QFETCH(bool, stop);
  Sheet sheet;
  for (int n = 1; n <= 3; ++n)
    AddLine(sheet.ws, {{1, n * 2.0}, {9, n * 2.0}});
  const PrinterPage page = Page(true);
  QImage image = PageImage(page);
  const std::atomic<bool> stopped{stop};
  GraphFrame f;
  {
    QPainter p(&image);
    f = PrintGraph(p, sheet.ws, page, &stopped);
  }
  auto yOf = [&](double v) { return f.PlotBottom - int(f.PlotHeight * v / 10); };
  const int mid = f.PlotLeft + f.PlotWidth / 2;
  // One comparison serves both rows: the series colour must be there exactly when no stop was
  // asked for.
  for (int n = 1; n <= 3; ++n)
    QCOMPARE(image.pixel(mid, yOf(n * 2.0)) == PrinterSeriesColor(n).rgb(), !stop);
  // The rest of the page is there either way: the frame's corner.
  QCOMPARE(image.pixel(f.PlotLeft, f.PlotBottom), kBlack);
}

void TestPrintGraph::documentNotStarted() {
  QTemporaryDir dir;
  Sheet sheet;
  AddLine(sheet.ws, {{1, 1}, {2, 2}});
  // The folder does not exist, so the writer cannot open its file and painting cannot begin.
  QPdfWriter writer(dir.filePath(QStringLiteral("no such folder/graph.pdf")));
  // QtTest fails a test whose announced message never comes, so this also demands that Qt warns.
  // The pattern accepts any wording.
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(".*")));
  // Called without a progress object, which is optional.
  const PrintOutcome r = PrintGraphDocument(writer, sheet.ws, true);
  QVERIFY(!r.ok);
  QCOMPARE(r.pages, 0);
  QCOMPARE(r.error, QStringLiteral("The printer could not be started."));
}

void TestPrintGraph::painterUsableAfterFailure() {
  Sheet sheet;
  AddLine(sheet.ws, {{1, 1}, {2, 2}}, QStringLiteral("one"));
  sheet.ws.MainTitle1 = QStringLiteral("Main");
  const PrinterPage page = Page(true);
  RecordingPage device(page.Width, page.Height, kDpi);
  // The third call with integer lines throws, in the middle of the drawing.
  device.Engine().FailAtLines = 3;
  QPainter p(&device);
  // Pen, font and brush get unusual values, so that a default left behind by the drawing cannot be
  // mistaken for them.
  const QPen pen(QColor(10, 20, 30), 7);
  const QFont font(QStringLiteral("Serif"), 33);
  p.setPen(pen);
  p.setFont(font);
  p.setBrush(QColor(40, 50, 60));
  bool failed = false;
  try {
    PrintGraph(p, sheet.ws, page);
  } catch (const std::runtime_error&) {
    failed = true;
  }
  QVERIFY(failed);
  // Every state the drawing saved was restored: the caller's own is back, and the document ends.
  QCOMPARE(p.pen(), pen);
  QCOMPARE(p.font(), font);
  QCOMPARE(p.brush().color(), QColor(40, 50, 60));
  QVERIFY(p.end());
  // And a drawing that succeeds leaves the state as it found it too.
  device.Engine().FailAtLines = 0;
  // begin() resets the painter to its defaults, so the pen has to be set again before it can be
  // checked.
  QVERIFY(p.begin(&device));
  p.setPen(pen);
  PrintGraph(p, sheet.ws, page);
  QCOMPARE(p.pen(), pen);
  QVERIFY(p.end());
}

// Fonts and painting need the application object that this main function creates. The moc output
// is included below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestPrintGraph)
#include "tst_printgraph.moc"
