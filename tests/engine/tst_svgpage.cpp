// A graph exported as SVG stays a document a browser or an editor can open: the strokes of a
// dense series (stroke markers and the line through the points) are written as one figure of
// separate strokes rather than an element each, and the picture still shows every stroke. SVG
// and PDF go into the file as the writer makes them, mended on the way whatever the pieces.
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>
#include <cmath>

#include "EngineFixture.h"
#include "ScriptedPrompter.h"
#include "XmlCheck.h"
#include "engine/core/NumText.h"
#include "engine/core/Workspace.h"
#include "engine/data/Series.h"
#include "engine/graph/Picture.h"
#include "engine/graph/PictureOutput.h"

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

  void outputMendsTheDocumentInAnyPieces_data() {
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<bool>("stateSize");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray head = "<?xml version=\"1.0\"?>\n<svg width=\"1mm\" height=\"2mm\"\n";
    const QByteArray box = "\xE2\x96\xA1";
    QTest::newRow("plain text passes") << head + " viewBox=\"0 0 4 3\">\t<t>a\r\nb</t>" << false
                                       << head + " viewBox=\"0 0 4 3\">\t<t>a\r\nb</t>";
    QTest::newRow("control characters become boxes") << QByteArray(
                                                            "<t>A\x01\x1F\x00"
                                                            "B</t>",
                                                            12)
                                                     << false << "<t>A" + box + box + box + "B</t>";
    QTest::newRow("U+FFFE and U+FFFF become boxes")
        << QByteArray("<t>\xEF\xBF\xBE-\xEF\xBF\xBF</t>") << false
        << "<t>" + box + "-" + box + "</t>";
    QTest::newRow("other characters starting alike stay")
        << QByteArray("\xEF\xBF\xBD\xEF\xBB\xBF\xEF\xEF\xBF\xBE.\xEF\xBF") << false
        << "\xEF\xBF\xBD\xEF\xBB\xBF\xEF" + box + ".\xEF\xBF";
    QTest::newRow("document ends in a lone start")
        << QByteArray("x\xEF") << false << QByteArray("x\xEF");
    QTest::newRow("size stated at 200 dpi")
        << head + " viewBox=\"0 0 800 600\">\x02</svg>" << true
        << "<?xml version=\"1.0\"?>\n<svg width=\"101.6mm\" height=\"76.2mm\"\n viewBox=\"0 0 "
           "800 600\">" +
               box + "</svg>";
    QTest::newRow("no size to replace")
        << QByteArray("<svg><g/></svg>") << true << QByteArray("<svg><g/></svg>");
  }

  // However the writer cuts the document into pieces, one at a time, the same bytes arrive.
  void outputMendsTheDocumentInAnyPieces() {
    QFETCH(QByteArray, written);
    QFETCH(bool, stateSize);
    QFETCH(QByteArray, expected);
    for (qsizetype piece :
         {written.size(), qsizetype(1), qsizetype(2), qsizetype(3), qsizetype(4), qsizetype(7)}) {
      QByteArray arrived;
      int pieces = 0;
      PictureOutput out([&](const char* data, qint64 size) {
        arrived.append(data, qsizetype(size));
        ++pieces;
        return true;
      });
      out.KeepXmlCharactersOnly();
      if (stateSize) out.StateSize(QSize(800, 600), 200);
      QVERIFY(out.open(QIODevice::WriteOnly));
      for (qsizetype at = 0; at < written.size(); at += piece)
        QCOMPARE(out.write(written.mid(at, piece)), std::min(piece, written.size() - at));
      out.close();  // as a writer may: what is held back still goes on
      QVERIFY(out.Finish());
      QCOMPARE(arrived, expected);
      // Nothing waits for the end of the document but a character that may be refused.
      if (piece == 1 && !stateSize) QVERIFY(pieces >= written.size() / 2);
    }
  }

  // A sink that refuses a piece fails the writing, and nothing more is passed to it.
  void outputStopsAtARefusedPiece() {
    int calls = 0;
    PictureOutput out([&calls](const char*, qint64) { return ++calls < 2; });
    QVERIFY(out.open(QIODevice::WriteOnly));
    QCOMPARE(out.write("first"), qint64(5));
    QCOMPARE(out.write("second"), qint64(-1));
    QCOMPARE(out.write("third"), qint64(-1));
    QVERIFY(out.Failed());
    QVERIFY(!out.Finish());
    QCOMPARE(calls, 2);
  }

  void fileIsTheDrawnDocument_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<bool>("paper");
    QTest::newRow("svg, screen") << int(PictureFormat::Svg) << 96 << false;
    QTest::newRow("svg, screen at 200 dpi") << int(PictureFormat::Svg) << 200 << false;
    QTest::newRow("svg, paper at 150 dpi") << int(PictureFormat::Svg) << 150 << true;
    QTest::newRow("pdf, screen") << int(PictureFormat::Pdf) << 96 << false;
    QTest::newRow("pdf, paper at 150 dpi") << int(PictureFormat::Pdf) << 150 << true;
  }

  // Written into the file as it is drawn, an SVG is the document drawn in memory (the one Copy
  // Graph puts on the clipboard), titles with characters XML refuses and its stated size
  // included; a PDF is a whole document of one page.
  void fileIsTheDrawnDocument() {
    QFETCH(int, format);
    QFETCH(int, dpi);
    QFETCH(bool, paper);
    Scene scene;
    scene.Add(2, 2000, 1, true);
    scene.ws.MainTitle1 = QStringLiteral("Run\x01 7 \uFFFF");
    PictureSpec wanted = Wanted(PictureFormat(format));
    wanted.Dpi = dpi;
    wanted.Style = paper ? PictureStyle::Paper : PictureStyle::Screen;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("g.") + PictureExtension(wanted.Format));
    QString why;
    QVERIFY2(WritePicture(scene.ws, wanted, path, &why), qPrintable(why));
    const QByteArray written = Contents(path);
    if (wanted.Format == PictureFormat::Svg) {
      QCOMPARE(written, SvgPicture(scene.ws, wanted));
      QCOMPARE(XmlProblem(written), QString());
      QVERIFY(written.contains("Run\xE2\x96\xA1 7 \xE2\x96\xA1"));
      if (dpi != 96 && !paper) QVERIFY(written.contains("width=\"101.6mm\""));
    } else {
      QVERIFY(written.startsWith("%PDF-"));
      QVERIFY(written.trimmed().endsWith("%%EOF"));
      QCOMPARE(written.count("/Type /Page\n"), 1);
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
  }
};

QTEST_MAIN(TestSvgPage)
#include "tst_svgpage.moc"
