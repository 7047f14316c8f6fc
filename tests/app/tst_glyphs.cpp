/*
 * Checks the toolbar pictures pixel by pixel: size, transparency, palette, that no two are alike,
 * and the colours a few of them must show. Buttons are numbered from 1 to SpeedButtonCount. The
 * colour tests read images through the two scanning helpers, while the last test runs the
 * transparency rule on a small picture built by hand.
 */
#include <QtTest>

#include "app/core/Glyphs.h"

using namespace zel;

namespace {

// The 16 VGA colours.
const QSet<QRgb> kVga = {0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080,
                         0xFF008080, 0xFF808080, 0xFFC0C0C0, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00,
                         0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF};

// The whole value is compared, alpha included, so a transparent pixel never matches a colour made
// with qRgb, whose alpha is 255.
bool Contains(const QImage& img, QRgb colour) {
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.pixel(x, y) == colour) return true;
  return false;
}

// The test is a plain function pointer, so a lambda passed here cannot capture anything.
int CountIf(const QImage& img, bool (*test)(QRgb)) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (test(img.pixel(x, y))) ++n;
  return n;
}

}  // namespace

class TestGlyphs : public QObject {
  Q_OBJECT

 private slots:
  void everyButtonHasAGlyph_data() {
    QTest::addColumn<int>("button");
    for (int b = 1; b <= SpeedButtonCount; ++b)
      QTest::newRow(qPrintable(QString::number(b))) << b;
  }
  void everyButtonHasAGlyph() {
    QFETCH(int, button);
    const QImage img = SpeedButtonImage(button);
    QCOMPARE(img.size(), QSize(16, 16));
    QVERIFY(img.hasAlphaChannel());
    // The bottom-left pixel is the transparent colour.
    QCOMPARE(qAlpha(img.pixel(0, 15)), 0);
    int transparent = 0, opaque = 0;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        const QRgb c = img.pixel(x, y);
        if (qAlpha(c) == 0) {
          ++transparent;
        } else {
          // Crisp: fully opaque, and only colours of the 16-colour palette.
          QCOMPARE(qAlpha(c), 255);
          // A failed check returns from the test at once, so only the first bad pixel is reported,
          // with its colour in hex.
          QVERIFY2(kVga.contains(c), qPrintable(QString::number(c, 16)));
          ++opaque;
        }
      }
    }
    QVERIFY(transparent > 0);
    QVERIFY2(opaque >= 30, "a glyph shows a picture");
    const QIcon icon = SpeedButtonGlyph(button);
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.pixmap(16, 16).size(), QSize(16, 16));
  }

  void glyphsDiffer() {
    for (int a = 1; a <= SpeedButtonCount; ++a)
      for (int b = a + 1; b <= SpeedButtonCount; ++b)
        QVERIFY(SpeedButtonImage(a) != SpeedButtonImage(b));
  }

  void outOfRangeGivesNothing() {
    QVERIFY(SpeedButtonImage(0).isNull());
    // The 9 is fixed, so a ninth button would break this check.
    QVERIFY(SpeedButtonImage(9).isNull());
    QVERIFY(SpeedButtonGlyph(-1).isNull());
  }

  void viewGraphHasRedYellowBlueBars() {
    const QImage img = SpeedButtonImage(4);
    QVERIFY(Contains(img, qRgb(255, 0, 0)));
    QVERIFY(Contains(img, qRgb(255, 255, 0)));
    QVERIFY(Contains(img, qRgb(0, 0, 255)));
  }

  void newDataHasGreenHeadings() {
    const QImage img = SpeedButtonImage(1);
    const int green = CountIf(img, [](QRgb c) {
      // Takes bright green as well as dark green; the row and column loops below count dark green
      // only.
      return qAlpha(c) == 255 && qGreen(c) >= 128 && qRed(c) == 0 && qBlue(c) == 0;
    });
    QVERIFY(green >= 20);  // a heading row and a heading column
    // The heading row spans the page: green across row 2 between the borders.
    int rowGreen = 0;
    for (int x = 2; x < 14; ++x)
      if (img.pixel(x, 2) == qRgb(0, 128, 0)) ++rowGreen;
    // The loop looks at 12 pixels, x from 2 to 13, so up to four may have another colour.
    QVERIFY(rowGreen >= 8);
    int colGreen = 0;
    for (int y = 2; y < 14; ++y)
      if (img.pixel(2, y) == qRgb(0, 128, 0)) ++colGreen;
    QVERIFY(colGreen >= 10);
  }

  void openFileIsYellow() {
    const QImage img = SpeedButtonImage(2);
    QVERIFY(CountIf(img, [](QRgb c) { return c == qRgb(255, 255, 0); }) >= 40);
  }

  void bottomLeftColourRule_data() {
    QTest::addColumn<QRgb>("corner");
    QTest::newRow("olive") << QRgb(0xFF808000);
    QTest::newRow("fuchsia") << QRgb(0xFFFF00FF);
    QTest::newRow("white") << QRgb(0xFFFFFFFF);
  }
  void bottomLeftColourRule() {
    QFETCH(QRgb, corner);
    // This format has no alpha of its own, so transparency in the result can come only from the
    // call under test.
    QImage pic(4, 3, QImage::Format_RGB32);
    pic.fill(qRgb(0, 0, 128));
    pic.setPixel(0, 2, corner);  // bottom-left
    pic.setPixel(3, 0, corner);  // elsewhere in the same colour
    pic.setPixel(1, 1, qRgb(255, 0, 0));
    const QImage out = ClearBottomLeftColour(pic);
    QCOMPARE(out.size(), pic.size());
    QCOMPARE(qAlpha(out.pixel(0, 2)), 0);
    QCOMPARE(qAlpha(out.pixel(3, 0)), 0);
    QCOMPARE(out.pixel(1, 1), qRgb(255, 0, 0));
    QCOMPARE(out.pixel(2, 2), qRgb(0, 0, 128));
    int cleared = 0;
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x)
        cleared += qAlpha(out.pixel(x, y)) == 0;
    // Of the 12 pixels just (0, 2) and (3, 0) had the corner colour; a higher count means other
    // colours were cleared too.
    QCOMPARE(cleared, 2);
  }
};

// Creates the application object that the pixmap check needs before running the slots.
QTEST_MAIN(TestGlyphs)
#include "tst_glyphs.moc"
