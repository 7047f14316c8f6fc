// A graph exported as SVG stays a document a browser or an editor can open: the strokes of a
// dense series (stroke markers and the line through the points) are written as one figure of
// separate strokes rather than an element each, and the picture still shows every stroke.
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <QtTest>
#include <cmath>

#include "ScriptedPrompter.h"
#include "engine/core/NumText.h"
#include "engine/core/Workspace.h"
#include "engine/data/Series.h"
#include "engine/graph/Picture.h"

using namespace zel;

namespace {

struct Scene {
  ScriptedPrompter prompter;
  Workspace ws{prompter};

  // `count` points of a wave, as series number `number` (all lower numbers are there too, with
  // no points shown, so that the series has that number's marker and colour).
  void Add(int number, int count, int graphType, bool showPoints) {
    ws.NewRowCount = count;
    while (int(ws.SpreadList.size()) < number) {
      Series* s = ws.CreateSeries();
      s->GraphType = graphType;
      s->ShowPoints = false;
    }
    Series* s = ws.SpreadList.back();
    for (int r = 1; r <= count; ++r) {
      const double x = r * 0.01;
      s->SetCell(ColX, r, NumToText(x));
      s->SetCell(ColY, r, NumToText(number + std::sin(x * 3) * 3 + x * 0.1));
    }
    s->GraphType = graphType;
    s->ShowPoints = showPoints;
  }
};

PictureSpec Wanted(PictureFormat format) {
  PictureSpec wanted;
  wanted.Format = format;
  wanted.Width = 800;
  wanted.Height = 600;
  return wanted;
}

// Elements that draw: every SVG element but the document's frame, groups and texts.
int DrawingElements(const QByteArray& svg) {
  QXmlStreamReader xml(svg);
  int count = 0;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    const QStringView name = xml.name();
    if (name == u"path" || name == u"polyline" || name == u"line" || name == u"polygon" ||
        name == u"rect" || name == u"circle" || name == u"ellipse")
      ++count;
  }
  return xml.hasError() ? -1 : count;
}

// Pixels of the given colour or nearly (the SVG renderer smooths the edges of figures).
int PixelsOf(const QImage& image, QRgb colour) {
  // Nearer the colour than half its way from the black background.
  const int near = (qRed(colour) + qGreen(colour) + qBlue(colour)) / 2;
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = line[x];
      if (std::abs(qRed(c) - qRed(colour)) + std::abs(qGreen(c) - qGreen(colour)) +
              std::abs(qBlue(c) - qBlue(colour)) <
          near)
        ++count;
    }
  }
  return count;
}

}  // namespace

class TestSvgPage : public QObject {
  Q_OBJECT

 private slots:
  void denseStrokesAreOneFigure_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("graphType");
    QTest::addColumn<bool>("showPoints");
    // Series 1 marks with a cross, 6 with a plus, 10 with an I-beam: strokes only.
    QTest::newRow("crosses and line") << 1 << 1 << true;
    QTest::newRow("pluses alone") << 6 << 3 << true;
    QTest::newRow("I-beams and line") << 10 << 1 << true;
    QTest::newRow("line alone") << 3 << 1 << false;
  }

  void denseStrokesAreOneFigure() {
    QFETCH(int, number);
    QFETCH(int, graphType);
    QFETCH(bool, showPoints);
    Scene scene;
    scene.Add(number, 3000, graphType, showPoints);
    const QByteArray svg = SvgPicture(scene.ws, Wanted(PictureFormat::Svg));
    QVERIFY(!svg.isEmpty());
    // The frame, grid and axes take some dozens of elements; 3,000 points of strokes took
    // thousands when each stroke was an element of its own.
    const int elements = DrawingElements(svg);
    QVERIFY2(elements >= 0 && elements < 200, qPrintable(QString::number(elements)));

    // Drawn, the document shows the strokes the screen picture has: as many pixels of the
    // series' colour, give or take those where a smoothed edge falls otherwise.
    const QImage screen = RenderPicture(scene.ws, Wanted(PictureFormat::Png));
    QImage drawn(screen.size(), QImage::Format_RGB32);
    drawn.fill(Qt::black);
    {
      QPainter p(&drawn);
      QSvgRenderer renderer(svg);
      QVERIFY(renderer.isValid());
      renderer.render(&p);
    }
    // The series' colour is the most common colour of the screen picture that is not the
    // background or the white of the axes and grid.
    QHash<QRgb, int> counts;
    for (int y = 0; y < screen.height(); ++y)
      for (int x = 0; x < screen.width(); ++x)
        ++counts[screen.pixel(x, y) & 0xFFFFFF];
    counts.remove(0x000000);
    counts.remove(0xFFFFFF);
    QRgb colour = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
      if (it.value() > most) {
        most = it.value();
        colour = it.key();
      }
    QVERIFY(most > 1000);
    const int inDocument = PixelsOf(drawn, colour);
    QVERIFY2(std::abs(inDocument - most) < most / 20,
             qPrintable(QStringLiteral("%1 against %2").arg(inDocument).arg(most)));
  }
};

QTEST_MAIN(TestSvgPage)
#include "tst_svgpage.moc"
