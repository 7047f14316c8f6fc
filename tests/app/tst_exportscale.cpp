// The graph window, Export and Copy Graph on a screen scaled by two: the window draws at the
// screen's device pixels with its letters as large as on an unscaled screen, and every picture
// of it (Window size, a size typed, Copy Graph's image and SVG, the preview) is laid out as the
// window is, device pixel for device pixel.
#include <QtTest>

#include <QApplication>
#include <QClipboard>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTimer>

#include "AppFixture.h"
#include "ModalDialog.h"
#include "SvgDrawn.h"
#include "app/graph/ExportF.h"
#include "app/graph/GraphF.h"
#include "engine/graph/Bitmap.h"
#include "engine/graph/Picture.h"

using namespace zel;

namespace {

// The extent of the main title's yellow letters in the top third of a screen picture: from the
// first column that holds some to the last.
int TitleWidth(const QImage& picture) {
  int first = -1, last = -1;
  for (int x = 0; x < picture.width(); ++x) {
    for (int y = 0; y < picture.height() / 3; ++y) {
      const QRgb c = picture.pixel(x, y);
      if (qRed(c) > 160 && qGreen(c) > 160 && qBlue(c) < 100) {
        if (first < 0) first = x;
        last = x;
        break;
      }
    }
  }
  return first < 0 ? 0 : last - first + 1;
}

// Whether two lengths of letters agree to a few pixels.
bool Alike(int a, int b) {
  return qAbs(a - b) <= 2 + std::max(a, b) / 20;
}

// A graph window of 400 x 300 units with a titled series and a main title.
struct ScaledApp : AppFixture {
  ScaledApp() {
    NewSeries({{1, 1}, {2, 4}, {3, 9}})->SeriesTitle = QStringLiteral("Squares");
    ws.MainTitle1 = QStringLiteral("Export");
    main.ViewGraph();
    main.GraphF->Outer()->resize(400, 300);
    main.GraphF->DrawGraph();
  }
};

// Export Graph with `script` run in its dialog once shown, then Save pressed with Enter (the
// key goes to the dialog's focused field).
void ExportWith(ScaledApp& a, const std::function<void(TExportF&)>& script) {
  bool ran = false;
  OnModal<TExportF>(
      [&ran, script](TExportF* d) {
        ran = true;
        script(*d);
        if (QApplication::activeModalWidget() == d) {
          QWidget* focus = d->focusWidget() ? d->focusWidget() : d;
          QTest::keyClick(focus, Qt::Key_Return);
        }
      },
      {.closeAfter = true});
  a.main.GraphF->ExportGraph1Click();
  QVERIFY(ran);
}

}  // namespace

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
    QCOMPARE(d.PictureSize(), QSize(800, 300 * 2));
  }

  // The window's letters are as large, in units, as on an unscaled screen: twice as many device
  // pixels as the same window draws unscaled, not four times.
  void windowLettersAtScreenScale() {
    ScaledApp a;
    const QImage window = BitmapPicture(a.ws);
    QCOMPARE(window.size(), QSize(800, 600));
    const QImage unscaled = RenderGraphPicture(
        a.ws, GraphWindowPage(400, 300, a.main.MenuBarHeight(), a.ws.ScreenSize));
    const int one = TitleWidth(unscaled);
    const int two = TitleWidth(window);
    QVERIFY2(one > 10 && Alike(two, 2 * one),
             qPrintable(QStringLiteral("%1, %2").arg(one).arg(two)));
    // The saved picture states the window's size on paper: 192 dots to the inch.
    QCOMPARE(qRound(window.dotsPerMeterX() * 0.0254), 192);
  }

  // "Window size" is the window's device pixels, and the picture exported at it, or at that
  // size typed, is the window's picture; an SVG of it has the window's letters.
  void exportLooksLikeWindow_data() {
    QTest::addColumn<QString>("extension");
    QTest::addColumn<bool>("typed");
    for (const char* ext : {"png", "bmp", "svg"}) {
      QTest::addRow("%s at Window size", ext) << ext << false;
      QTest::addRow("%s at 800 x 600 typed", ext) << ext << true;
    }
  }
  void exportLooksLikeWindow() {
    QFETCH(QString, extension);
    QFETCH(bool, typed);
    StoreExportChoice(ExportChoice{});
    ScaledApp a;
    QTemporaryDir dir;
    const QString name = dir.filePath("graph." + extension);
    a.p.files.push_back({true, name, 1});
    ExportWith(a, [typed](TExportF& d) {
      if (typed) {
        d.WidthEdit->setFocus();
        d.WidthEdit->selectAll();
        QTest::keyClicks(d.WidthEdit, "800");
        d.HeightEdit->setFocus();
        d.HeightEdit->selectAll();
        QTest::keyClicks(d.HeightEdit, "600");
        QTest::keyClick(d.HeightEdit, Qt::Key_Tab);
      } else {
        QTest::mouseClick(d.WindowSizeB, Qt::LeftButton);
      }
      QCOMPARE(d.WidthEdit->value(), 800.0);
      QCOMPARE(d.HeightEdit->value(), 600.0);
      QCOMPARE(d.PixelsLabel->text(), QStringLiteral("800 x 600 pixels"));
    });
    QVERIFY(a.p.messages.empty());
    const QImage window = BitmapPicture(a.ws);
    if (extension == "svg") {
      QFile f(name);
      QVERIFY(f.open(QIODevice::ReadOnly));
      const QByteArray svg = f.readAll();
      QVERIFY(svg.contains("viewBox=\"0 0 800 600\""));
      const QImage drawn = SvgDrawn(svg);
      QVERIFY2(TitleWidth(window) > 20 && Alike(TitleWidth(drawn), TitleWidth(window)),
               qPrintable(QStringLiteral("%1, %2").arg(TitleWidth(drawn)).arg(TitleWidth(window))));
    } else {
      const QImage saved = QImage(name).convertToFormat(QImage::Format_RGB32);
      QCOMPARE(saved.size(), QSize(800, 600));
      QVERIFY(saved == window);
    }
  }

  // Copy Graph's image and SVG are the same picture: the window's device pixels, with letters
  // of one size.
  void copyGraphImageAndSvgAlike() {
    StoreExportChoice(ExportChoice{});
    ScaledApp a;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    a.main.GraphF->CopyGraph1Click();
    const QMimeData* data = clipboard->mimeData();
    QVERIFY(data && data->hasImage());
    const QImage image = clipboard->image().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(image.size(), QSize(800, 600));
    const QByteArray svg = data->data("image/svg+xml");
    QVERIFY(svg.contains("viewBox=\"0 0 800 600\""));
    const QImage drawn = SvgDrawn(svg);
    QCOMPARE(drawn.size(), image.size());
    QVERIFY2(TitleWidth(image) > 20 && Alike(TitleWidth(drawn), TitleWidth(image)),
             qPrintable(QStringLiteral("%1, %2").arg(TitleWidth(drawn)).arg(TitleWidth(image))));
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
