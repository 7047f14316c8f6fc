#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "app/core/AboutF.h"
#include "platform/Help.h"

using namespace zel;

namespace {

bool IsYellow(QRgb c) {
  return qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) < 60;
}

int CountPixels(const QImage& img, const QRect& area, bool (*test)(QRgb)) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (test(img.pixel(x, y))) ++n;
  return n;
}

}  // namespace

class TestAbout : public QObject {
  Q_OBJECT

 private slots:
  void captionLabelsAndButton() {
    TAboutF box;
    QCOMPARE(box.windowTitle(), QStringLiteral("About Zelvo Graphics"));
    QCOMPARE(box.Label1->text(), QStringLiteral("(32-bit) Version 1.91"));
    QCOMPARE(box.Label2->text(), QStringLiteral("ZELVO GRAPHICS"));
    QVERIFY(box.Label1->alignment() & Qt::AlignHCenter);
    QVERIFY(box.Label2->alignment() & Qt::AlignHCenter);
    QCOMPARE(box.OKButton->text(), QStringLiteral("OK"));
    QVERIFY(box.windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(HelpContextOf(&box), 200);
    QCOMPARE(HelpContextOf(box.OKButton), 200);
  }

  void blackBackground() {
    TAboutF box;
    QVERIFY(box.autoFillBackground());
    QCOMPARE(box.palette().color(QPalette::Window), QColor(Qt::black));
    box.show();
    const QImage shot = box.grab().toImage();
    QCOMPARE(QColor(shot.pixel(1, 1)), QColor(Qt::black));
  }

  void pictureSizeAndColours() {
    const QImage pic = TAboutF::AboutPicture();
    QCOMPARE(pic.size(), QSize(95, 96));
    QVERIFY(!pic.hasAlphaChannel());
    QVERIFY(pic.depth() >= 24);
    // Black ground in the corners.
    for (QPoint p : {QPoint(0, 0), QPoint(94, 0), QPoint(0, 95), QPoint(94, 95)})
      QCOMPARE(pic.pixel(p), qRgb(0, 0, 0));
    // The yellow caption above the plot, and yellow axis names beside and below it.
    QVERIFY(CountPixels(pic, QRect(0, 0, 95, 16), IsYellow) > 60);
    QVERIFY(CountPixels(pic, QRect(0, 30, 12, 40), IsYellow) > 5);   // Y1
    QVERIFY(CountPixels(pic, QRect(83, 30, 12, 40), IsYellow) > 5);  // Y2
    QVERIFY(CountPixels(pic, QRect(30, 82, 35, 14), IsYellow) > 3);  // X
    // A grid, bars, a line, points and a fitted line inside the plot: several distinct colours.
    QSet<QRgb> colours;
    for (int y = 18; y <= 80; ++y)
      for (int x = 14; x <= 80; ++x)
        colours.insert(pic.pixel(x, y));
    QVERIFY2(colours.size() >= 6, qPrintable(QString::number(colours.size())));
    QVERIFY(colours.contains(qRgb(128, 128, 128)));  // grid
    QVERIFY(colours.contains(qRgb(255, 255, 255)));  // frame
  }

  void pictureIsShownWholeAndCrisp() {
    TAboutF box;
    const QPixmap shown = box.Image1->pixmap();
    QVERIFY(!shown.isNull());
    const QImage img = shown.toImage();
    const int zoom = img.width() / 95;
    QVERIFY(zoom >= 1);
    QCOMPARE(img.size(), QSize(95 * zoom, 96 * zoom));
    const QImage pic = TAboutF::AboutPicture();
    for (int y = 0; y < 96; y += 7)
      for (int x = 0; x < 95; x += 5)
        QCOMPARE(img.pixel(x * zoom + zoom - 1, y * zoom + zoom - 1) | 0xFF000000u,
                 pic.pixel(x, y) | 0xFF000000u);
  }

  void boxSizesItselfToContents() {
    TAboutF box;
    box.show();
    QVERIFY(box.width() >= box.Image1->sizeHint().width());
    QCOMPARE(box.minimumSize(), box.maximumSize());  // fixed: a dialog border
    // Only a close button in the title bar, and room for the whole caption.
    const Qt::WindowFlags f = box.windowFlags();
    QVERIFY(f & Qt::CustomizeWindowHint);
    QVERIFY(f & Qt::WindowCloseButtonHint);
    QVERIFY(!(f & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(box.width() > QFontMetrics(box.font()).horizontalAdvance(box.windowTitle()) + 60);
  }

  void centring_data() {
    QTest::addColumn<QRect>("main");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("even") << QRect(100, 50, 600, 400) << QSize(200, 100) << QPoint(300, 200);
    QTest::newRow("odd differences")
        << QRect(100, 50, 600, 400) << QSize(201, 101) << QPoint(299, 199);
    QTest::newRow("odd main") << QRect(0, 0, 641, 481) << QSize(300, 200) << QPoint(170, 140);
    // The box is larger than the main window: the halves truncate toward zero, not down.
    QTest::newRow("negative odd") << QRect(100, 50, 100, 80) << QSize(301, 181) << QPoint(0, 0);
    QTest::newRow("negative even") << QRect(10, 20, 100, 80) << QSize(300, 180) << QPoint(-90, -30);
    QTest::newRow("main off screen")
        << QRect(-500, -40, 600, 400) << QSize(201, 101) << QPoint(-301, 109);
  }
  void centring() {
    QFETCH(QRect, main);
    QFETCH(QSize, box);
    QFETCH(QPoint, expected);
    QCOMPARE(TAboutF::CentredOn(main, box), expected);
  }

  void showsCentredOnMainWindow() {
    QWidget mainWindow;
    mainWindow.setGeometry(120, 90, 700, 500);
    mainWindow.show();
    TAboutF box(&mainWindow);
    box.show();
    const QRect m = mainWindow.frameGeometry();
    const QRect b = box.frameGeometry();
    QCOMPARE(b.topLeft(), TAboutF::CentredOn(m, b.size()));
  }

  void okCloses() {
    TAboutF box;
    QTimer::singleShot(0, &box, [&box] { box.OKButton->click(); });
    QCOMPARE(box.exec(), int(QDialog::Accepted));
    QVERIFY(!box.isVisible());
  }

  void escapeCloses() {
    TAboutF box;
    QTimer::singleShot(0, &box, [&box] { QTest::keyClick(&box, Qt::Key_Escape); });
    QCOMPARE(box.exec(), int(QDialog::Rejected));
    QVERIFY(!box.isVisible());
  }

  void enterCloses() {
    TAboutF box;
    QTimer::singleShot(0, &box, [&box] { QTest::keyClick(&box, Qt::Key_Return); });
    QCOMPARE(box.exec(), int(QDialog::Accepted));
  }
};

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
