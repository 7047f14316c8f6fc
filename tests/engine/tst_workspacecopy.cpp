// The copy of the workspace a printout draws from: it prints what the original prints, stays as
// it was while the original is edited, and the axis settings its drawing writes back reach the
// original one by one.
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QtTest>

#include "ScriptedPrompter.h"
#include "engine/core/NumText.h"
#include "engine/core/Workspace.h"
#include "engine/data/PrintData.h"
#include "engine/data/Series.h"
#include "engine/data/WorkspaceCopy.h"
#include "engine/files/GraphFile.h"
#include "engine/graph/DrawGraph.h"
#include "engine/graph/PrintGraph.h"

using namespace zel;

namespace {

QImage PrinterPicture(Workspace& ws) {
  QImage image(1200, 1600, QImage::Format_RGB32);
  QPainter p(&image);
  PrintGraph(p, ws, PrinterPage{image.width(), image.height(), true, true});
  return image;
}

QImage ScreenPicture(Workspace& ws) {
  QImage image(800, 600, QImage::Format_RGB32);
  QPainter p(&image);
  DrawGraph(p, ws, image.width(), image.height(), 1024);
  return image;
}

// The data tables' drawing commands, page by page.
QByteArray DataTables(const Workspace& ws) {
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  {
    QPdfWriter w(&out);
    w.setResolution(300);
    w.setCreator(QStringLiteral("test"));
    PrintData(w, ws);
  }
  // The document's date changes from run to run; the pages do not.
  QByteArray pdf = out.data();
  const qsizetype date = pdf.indexOf("/CreationDate");
  if (date >= 0) pdf.remove(date, pdf.indexOf(')', date) - date);
  return pdf;
}

}  // namespace

class TestWorkspaceCopy : public QObject {
  Q_OBJECT

 private slots:
  void drawsAsTheOriginal_data() {
    QTest::addColumn<QString>("sample");
    for (const char* name : {"demo12.gra", "demo21.gra", "logbar.gra", "math_p1.gra"})
      QTest::newRow(name) << QString::fromLatin1(name);
  }
  void drawsAsTheOriginal() {
    QFETCH(QString, sample);
    ScriptedPrompter p1, p2;
    Workspace a(p1), b(p2);
    QVERIFY(LoadGraph(a, QDir(QStringLiteral(ZEL_RESOURCES)).filePath(sample)));
    QVERIFY(LoadGraph(b, QDir(QStringLiteral(ZEL_RESOURCES)).filePath(sample)));
    WorkspaceCopy copy(a);
    QCOMPARE(copy.ws().SpreadList.size(), a.SpreadList.size());
    // The copy prints and draws what the original would, with the original untouched.
    QCOMPARE(PrinterPicture(copy.ws()), PrinterPicture(b));
    QCOMPARE(ScreenPicture(copy.ws()), ScreenPicture(b));
    QCOMPARE(DataTables(copy.ws()), DataTables(b));
    QCOMPARE(ScreenPicture(a), ScreenPicture(b));
    QVERIFY(p1.log.isEmpty());
  }

  // Edits of the original after the copy was taken do not reach it.
  void independentOfTheOriginal() {
    ScriptedPrompter p;
    Workspace ws(p);
    ws.NewRowCount = 3;
    Series* s = ws.CreateSeries();
    s->SetCell(ColX, 1, NumToText(1));
    s->SetCell(ColY, 1, NumToText(2));
    s->SetCell(ColX, 2, NumToText(3));
    s->SetCell(ColY, 2, NumToText(5));
    s->SeriesTitle = QStringLiteral("before");
    ws.MainTitle1 = QStringLiteral("title");
    WorkspaceCopy copy(ws);
    const QImage before = ScreenPicture(copy.ws());
    s->SetCell(ColY, 2, NumToText(9));
    s->SeriesTitle = QStringLiteral("after");
    ws.MainTitle1 = QStringLiteral("changed");
    ws.DestroySeries(s);
    QCOMPARE(copy.ws().SpreadList.size(), size_t(1));
    const Series* c = copy.ws().SpreadList[0];
    QCOMPARE(c->SeriesNumber, 1);
    QCOMPARE(c->Cell(ColY, 2), NumToText(5));
    QCOMPARE(c->SeriesTitle, QStringLiteral("before"));
    QCOMPARE(copy.ws().MainTitle1, QStringLiteral("title"));
    QCOMPARE(ScreenPicture(copy.ws()), before);
  }

  // Only the settings the drawing changed are written back; the user's other changes stay.
  void changedSettingsWrittenBack() {
    ScriptedPrompter p;
    Workspace ws(p);
    ws.LogX = true;
    ws.MultiScaleX = false;
    ws.XMin = 3;
    ws.XMax = 700;
    ws.YLMax = 5;
    const AxisSettings before = AxisSettings::Of(ws);
    Workspace drawn(p);
    drawn.LogX = true;
    drawn.MultiScaleX = false;
    drawn.XMin = 3;
    drawn.XMax = 700;
    drawn.YLMax = 5;
    GraphFrame frame;
    PrepareAxisRanges(drawn, frame);  // widens X to 1 .. 1000
    ws.YLMax = 8;                     // the user's own change meanwhile
    QVERIFY(AxisSettings::ApplyChanges(before, AxisSettings::Of(drawn), ws));
    QCOMPARE(double(ws.XMin), 1.0);
    QCOMPARE(double(ws.XMax), 1000.0);
    QCOMPARE(double(ws.YLMax), 8.0);
    QVERIFY(!AxisSettings::ApplyChanges(before, before, ws));
  }
};

QTEST_MAIN(TestWorkspaceCopy)
#include "tst_workspacecopy.moc"
