// Every sample file the program ships opens, survives being written and read back unchanged, and
// draws the same picture before and after.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include "ScriptedPrompter.h"
#include "engine/core/Workspace.h"
#include "engine/data/Series.h"
#include "engine/files/DataFile.h"
#include "engine/files/GraphFile.h"
#include "engine/graph/AutoScale.h"
#include "engine/graph/DrawGraph.h"

using namespace zel;

namespace {

const QString kSamples = QStringLiteral(ZEL_RESOURCES);

// Everything a series shows in its window: its number, size, cells and headings.
QStringList SeriesContent(const Workspace& ws) {
  QStringList content;
  for (const Series* s : ws.SpreadList) {
    content << QStringLiteral("series %1, %2 rows").arg(s->SeriesNumber).arg(s->MaxIndex);
    for (int r = 0; r <= s->MaxIndex; ++r)
      content << QStringLiteral("%1|%2|%3")
                     .arg(s->CellText(ColX, r), s->CellText(ColY, r), s->CellText(ColYFit, r));
  }
  return content;
}

QImage Picture(Workspace& ws) {
  QImage image(640, 480, QImage::Format_RGB32);
  image.fill(Qt::magenta);
  QPainter p(&image);
  DrawGraph(p, ws, image.width(), image.height(), 1024);
  return image;
}

// The share of the picture that differs from its most common colour (the background).
double DrawnShare(const QImage& image) {
  QHash<QRgb, int> counts;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      ++counts[image.pixel(x, y)];
  int most = 0;
  for (int n : counts)
    most = std::max(most, n);
  const int all = image.width() * image.height();
  return double(all - most) / all;
}

// A picture that shows a graph: drawn over all of the page, with something on it beyond the
// background, and the series among it: the same graph without them looks different.
void CheckDrawn(Workspace& ws, const QImage& image) {
  QVERIFY(image.pixel(0, 0) != QColor(Qt::magenta).rgb());
  QVERIFY(image.pixel(image.width() - 1, image.height() - 1) != QColor(Qt::magenta).rgb());
  QVERIFY2(DrawnShare(image) > 0.005, qPrintable(QString::number(DrawnShare(image))));
  while (!ws.SpreadList.empty())
    ws.DestroySeries(ws.SpreadList.back());
  QVERIFY(Picture(ws) != image);
}

QStringList Samples(const QString& pattern) {
  return QDir(kSamples).entryList({pattern}, QDir::Files, QDir::Name);
}

}  // namespace

class TestSamples : public QObject {
  Q_OBJECT

 private slots:
  void samplesAreShipped() {
    QVERIFY(!Samples(QStringLiteral("*.gra")).isEmpty());
    QVERIFY(!Samples(QStringLiteral("*.prn")).isEmpty());
  }

  void graphFileRoundTrips_data() {
    QTest::addColumn<QString>("name");
    for (const QString& name : Samples(QStringLiteral("*.gra")))
      QTest::newRow(qPrintable(name)) << name;
  }
  void graphFileRoundTrips() {
    QFETCH(QString, name);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    ScriptedPrompter p1;
    Workspace first(p1);
    QVERIFY(LoadGraph(first, QDir(kSamples).filePath(name)));
    QVERIFY(!first.SpreadList.empty());
    const QStringList content = SeriesContent(first);
    const QImage picture = Picture(first);
    const QByteArray bytes = GraphFileBytes(first);

    const QString copy = dir.filePath(name);
    QVERIFY(WriteGraph(first, copy));
    QFile written(copy);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), bytes);

    ScriptedPrompter p2;
    Workspace second(p2);
    QVERIFY(LoadGraph(second, copy));
    QCOMPARE(SeriesContent(second), content);
    QCOMPARE(GraphFileBytes(second), bytes);
    QCOMPARE(Picture(second), picture);
    CheckDrawn(second, picture);
    QVERIFY(p1.log.isEmpty());
    QVERIFY(p2.log.isEmpty());
  }

  // A data file opens as one series per Y column; each is saved on its own and opened again.
  void dataFileRoundTrips_data() {
    QTest::addColumn<QString>("name");
    for (const QString& name : Samples(QStringLiteral("*.prn")))
      QTest::newRow(qPrintable(name)) << name;
  }
  void dataFileRoundTrips() {
    QFETCH(QString, name);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    ScriptedPrompter p1;
    Workspace first(p1);
    const OpenedDataFile opened = OpenDataFileAsSeries(first, QDir(kSamples).filePath(name));
    QCOMPARE(opened.result, DataFileOpen::Opened);
    QVERIFY(!opened.created.empty());
    const QStringList content = SeriesContent(first);
    AutoScaleGraph(first);
    const QImage picture = Picture(first);

    ScriptedPrompter p2;
    Workspace second(p2);
    for (Series* s : first.SpreadList) {
      const QString copy = dir.filePath(QStringLiteral("series%1.prn").arg(s->SeriesNumber));
      QVERIFY(WriteDataFile(*s, copy));
      const OpenedDataFile again = OpenDataFileAsSeries(second, copy);
      QCOMPARE(again.result, DataFileOpen::Opened);
      QCOMPARE(again.created.size(), size_t(1));
    }
    QCOMPARE(SeriesContent(second), content);
    AutoScaleGraph(second);
    QCOMPARE(Picture(second), picture);
    CheckDrawn(second, picture);
    QVERIFY(p1.log.isEmpty());
    QVERIFY(p2.log.isEmpty());
  }
};

QTEST_MAIN(TestSamples)
#include "tst_samples.moc"
