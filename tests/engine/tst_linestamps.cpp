// Lines written from their kept shapes are exactly the lines the painter draws: the same pixels
// for every pen, direction and length, on every 32-bit picture, near its edges too, and lines the
// shapes cannot give are still drawn.
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QtTest>
#include <vector>

#include "engine/graph/LineStamps.h"

using namespace zel;

namespace {

QImage Background(int width, int height, QImage::Format format) {
  QImage image(width, height, format);
  // Every pixel its own value, so that a line written where it should not be shows.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.setPixel(x, y, qRgb((x * 7) & 255, (y * 5) & 255, (x ^ y) & 255));
  return image;
}

// The first pixel where the pictures differ, for the message; empty when they are the same.
QString FirstDifference(const QImage& a, const QImage& b) {
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y))
        return QStringLiteral("(%1, %2): %3 drawn, %4 written")
            .arg(x)
            .arg(y)
            .arg(a.pixel(x, y), 8, 16)
            .arg(b.pixel(x, y), 8, 16);
  return {};
}

}  // namespace

Q_DECLARE_METATYPE(Qt::PenCapStyle)
Q_DECLARE_METATYPE(QImage::Format)

class TestLineStamps : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { DropLineShapes(); }

  // Random lines of every kind the graph draws: short slanted ones, long straight ones along rows
  // and columns, long slanted ones (drawn by the painter), single points, lines touching and
  // crossing the picture's edges.
  void sameAsPainter_data() {
    QTest::addColumn<qreal>("width");
    QTest::addColumn<Qt::PenCapStyle>("cap");
    QTest::addColumn<QImage::Format>("format");
    QTest::addColumn<quint32>("seed");
    QTest::newRow("1 px square RGB32") << 1.0 << Qt::SquareCap << QImage::Format_RGB32 << 1u;
    QTest::newRow("2 px square RGB32") << 2.0 << Qt::SquareCap << QImage::Format_RGB32 << 2u;
    QTest::newRow("2 px square premultiplied")
        << 2.0 << Qt::SquareCap << QImage::Format_ARGB32_Premultiplied << 3u;
    QTest::newRow("2 px flat ARGB32") << 2.0 << Qt::FlatCap << QImage::Format_ARGB32 << 4u;
    QTest::newRow("3 px round RGB32") << 3.0 << Qt::RoundCap << QImage::Format_RGB32 << 5u;
    QTest::newRow("0 px cosmetic RGB32") << 0.0 << Qt::SquareCap << QImage::Format_RGB32 << 6u;
    QTest::newRow("1.5 px square RGB32") << 1.5 << Qt::SquareCap << QImage::Format_RGB32 << 7u;
    QTest::newRow("8 px square RGB32") << 8.0 << Qt::SquareCap << QImage::Format_RGB32 << 8u;
  }

  void sameAsPainter() {
    QFETCH(qreal, width);
    QFETCH(Qt::PenCapStyle, cap);
    QFETCH(QImage::Format, format);
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    const int w = 300, h = 220;
    std::vector<QLine> lines;
    auto coordinate = [&](int extent) { return random.bounded(-10, extent + 10); };
    for (int i = 0; i < 3000; ++i) {
      const int x = coordinate(w), y = coordinate(h);
      switch (i % 6) {
        case 0:  // short, any direction
          lines.emplace_back(x, y, x + random.bounded(-6, 7), y + random.bounded(-6, 7));
          break;
        case 1:  // to the next column, as dense data goes
          lines.emplace_back(x, y, x + 1, y + random.bounded(-70, 71));
          break;
        case 2:  // along a column
          lines.emplace_back(x, y, x, coordinate(h));
          break;
        case 3:  // along a row
          lines.emplace_back(x, y, coordinate(w), y);
          break;
        case 4:  // slanted and long
          lines.emplace_back(x, y, coordinate(w), coordinate(h));
          break;
        default:  // a single point
          lines.emplace_back(x, y, x, y);
          break;
      }
    }
    const QPen pen(QColor(20, 200, 90), width, Qt::SolidLine, cap, Qt::BevelJoin);
    // A few lines at a time, as the series draw them, each batch with its own colour, on the
    // picture the batches before drew.
    QImage drawn = Background(w, h, format), written = drawn;
    const QColor colours[] = {Qt::red, Qt::white, QColor(20, 200, 90), Qt::black};
    size_t fromShapes = 0;
    for (size_t first = 0, batch = 0; first < lines.size(); first += 250, ++batch) {
      const std::vector<QLine> part(lines.begin() + qsizetype(first),
                                    lines.begin() + qsizetype(std::min(first + 250, lines.size())));
      QPen batchPen = pen;
      batchPen.setColor(colours[batch % 4]);
      {
        QPainter p(&drawn);
        p.setPen(batchPen);
        p.drawLines(part.data(), int(part.size()));
      }
      {
        QPainter p(&written);
        p.setPen(batchPen);
        fromShapes += DrawLinesStamped(p, part);
      }
    }
    QCOMPARE(FirstDifference(drawn, written), QString());
    QVERIFY(drawn != Background(w, h, format));
    // Most lines are short or straight and inside the picture: they come from shapes.
    QVERIFY2(fromShapes > lines.size() / 2, qPrintable(QString::number(fromShapes)));
  }

  // What the shapes cannot give is drawn by the painter, and still the same: smoothed and
  // see-through pens, a clipped or scaled painter, a dashed pen, a picture of another format.
  void painterDraws_data() {
    QTest::addColumn<int>("kind");
    QTest::newRow("smoothed") << 0;
    QTest::newRow("see-through pen") << 1;
    QTest::newRow("clipped") << 2;
    QTest::newRow("scaled") << 3;
    QTest::newRow("dashed") << 4;
    QTest::newRow("16-bit picture") << 5;
  }

  void painterDraws() {
    QFETCH(int, kind);
    const QImage::Format format = kind == 5 ? QImage::Format_RGB16 : QImage::Format_RGB32;
    std::vector<QLine> lines;
    for (int i = 0; i < 40; ++i)
      lines.emplace_back(10 + i * 3, 20, 12 + i * 3, 40 + i % 7);
    QPen pen(Qt::blue, 2, kind == 4 ? Qt::DashLine : Qt::SolidLine, Qt::SquareCap);
    if (kind == 1) pen.setColor(QColor(0, 0, 255, 100));
    auto draw = [&](QImage& image, bool stamped) {
      QPainter p(&image);
      if (kind == 0) p.setRenderHint(QPainter::Antialiasing);
      if (kind == 2) p.setClipRect(QRect(30, 25, 60, 12));
      if (kind == 3) p.scale(1.5, 1.25);
      p.setPen(pen);
      if (stamped)
        QCOMPARE(DrawLinesStamped(p, lines), size_t(0));
      else
        p.drawLines(lines.data(), int(lines.size()));
    };
    QImage drawn = Background(200, 100, format), written = drawn;
    draw(drawn, false);
    draw(written, true);
    QCOMPARE(FirstDifference(drawn, written), QString());
    QVERIFY(drawn != Background(200, 100, format));
  }
};

QTEST_MAIN(TestLineStamps)
#include "tst_linestamps.moc"
