// The Export dialog on a screen scaled by two: the preview is drawn at the screen's device
// pixels, not enlarged from half as many.
#include <QtTest>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>

#include "AppFixture.h"
#include "app/graph/ExportF.h"
#include "app/graph/GraphF.h"
#include "engine/graph/Bitmap.h"

using namespace zel;

class TestExportScale : public QObject {
  Q_OBJECT

  QTemporaryDir settingsDir_;

 private slots:
  void initTestCase() {
    QVERIFY(settingsDir_.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir_.path());
    QCOMPARE(qApp->devicePixelRatio(), 2.0);
  }

  void previewAtDevicePixels_data() {
    QTest::addColumn<bool>("paper");
    QTest::newRow("screen") << false;
    QTest::newRow("paper") << true;
  }

  void previewAtDevicePixels() {
    QFETCH(bool, paper);
    AppFixture a;
    a.NewSeries({{1, 1}, {2, 4}, {3, 9}});
    a.main.ViewGraph();
    a.main.GraphF->Outer()->resize(400, 300);
    a.main.GraphF->DrawGraph();
    ExportChoice choice;
    choice.Style = paper ? PictureStyle::Paper : PictureStyle::Screen;
    TExportF d(a.ws, a.main.GraphF->Page(), choice, nullptr);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QCOMPARE(d.Preview->devicePixelRatioF(), 2.0);
    // Drawn again now that the dialog stands on its screen.
    QTest::mouseClick(paper ? d.PaperB : d.ScreenB, Qt::LeftButton, {}, QPoint(6, 6));
    QTest::mouseClick(d.WindowSizeB, Qt::LeftButton);
    const QImage shown = d.PreviewImage();
    QCOMPARE(shown.devicePixelRatio(), 2.0);
    // The box in device pixels holds the picture's proportions, 4 : 3, filling it one way.
    const QSize box = d.Preview->contentsRect().size() * 2;
    QVERIFY(shown.width() <= box.width() && shown.height() <= box.height());
    QVERIFY(shown.width() == box.width() || shown.height() == box.height());
    QVERIFY2(qAbs(shown.width() * 3 - shown.height() * 4) <= 4,
             qPrintable(QStringLiteral("%1 x %2").arg(shown.width()).arg(shown.height())));
    QVERIFY(shown.width() > 500);  // twice the box's width in the screen's units, nearly
    QCOMPARE(d.PictureSize(), QSize(400, 300));
  }

  // The graph window draws at the screen's device pixels: its picture (what Save Bitmap and
  // Copy Graph take) has twice as many each way, with lines one device pixel wide, not pairs of
  // equal pixels as an enlarged picture would have.
  void windowAtDevicePixels() {
    AppFixture a;
    a.NewSeries({{1, 1}, {2, 4}, {3, 9}});
    a.main.ViewGraph();
    a.main.GraphF->Outer()->resize(400, 300);
    a.main.GraphF->DrawGraph();
    QCOMPARE(a.ws.GraphBitmap.devicePixelRatio(), 2.0);
    const QImage picture = BitmapPicture(a.ws);
    QCOMPARE(picture.size(), QSize(a.ws.GraphWidth * 2, a.ws.GraphHeight * 2));
    int unpaired = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x + 1 < picture.width(); x += 2)
        if (picture.pixel(x, y) != picture.pixel(x + 1, y)) ++unpaired;
    QVERIFY2(unpaired > 100, qPrintable(QString::number(unpaired)));
    // The window shows the picture as drawn: a grab of it is the picture's own pixels.
    QWidget* shown = a.main.GraphF->Image1;
    QVERIFY(QTest::qWaitForWindowExposed(a.main.GraphF->Outer()));
    QImage grabbed = shown->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(grabbed.size(), shown->size() * 2);
    grabbed.setDevicePixelRatio(1);
    const QImage part = picture.copy(QRect(QPoint(0, 0), grabbed.size()));
    QCOMPARE(grabbed.copy(0, 0, 200, 200).convertToFormat(QImage::Format_RGB32),
             part.copy(0, 0, 200, 200).convertToFormat(QImage::Format_RGB32));
  }
};

int main(int argc, char** argv) {
  qputenv("QT_SCALE_FACTOR", "2");
  QApplication app(argc, argv);
  TestExportScale test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}

#include "tst_exportscale.moc"
