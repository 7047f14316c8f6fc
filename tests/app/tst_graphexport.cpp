// The graph window's Export Graph dialog and command, and Copy Graph.
#include <QtTest>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <functional>

#include "AppFixture.h"
#include "EngineFixture.h"
#include "ModalDialog.h"
#include "PdfText.h"
#include "SvgDrawn.h"
#include "XmlCheck.h"
#include "app/graph/ExportF.h"
#include "app/graph/GraphF.h"
#include "engine/core/NumText.h"
#include "engine/data/Series.h"
#include "engine/graph/Bitmap.h"

using namespace zel;

namespace {

struct App : AppFixture {
  App() {
    main.NewData1Click();
    Series* s = ws.SpreadList.back();
    const double ys[] = {1, 4, 9, 16};
    for (int i = 0; i < 4; ++i) {
      s->SetCell(ColX, i + 1, NumToText(i + 1));
      s->SetCell(ColY, i + 1, NumToText(ys[i]));
    }
    s->SeriesTitle = QStringLiteral("Squares");
    ws.MainTitle1 = QStringLiteral("Export");
    main.ViewGraph();
    // A size of its own, so the picture cannot be the default window's by chance.
    Graph()->Outer()->resize(420, 330);
    Graph()->DrawGraph();
  }
  TGraphF* Graph() const { return main.GraphF; }
  QSize WindowSize() const { return Graph()->Outer()->size(); }
  // Answers the next save dialog with a file.
  void Choose(const QString& file) { p.files.push_back({true, file, 1}); }
};

QStringList Captions(const QList<QAction*>& actions) {
  QStringList texts;
  for (QAction* a : actions)
    texts << a->text();
  return texts;
}

// The widget that has the focus in the dialog on top.
QWidget* Focus() {
  QWidget* top = QApplication::activeModalWidget();
  return top && top->focusWidget() ? top->focusWidget() : QApplication::focusWidget();
}

void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(Focus(), Qt::Key(key), modifiers);
}

// Alt and the underlined letter of a field's label, then the field's text replaced.
void TypeInto(Qt::Key mnemonic, const QString& text) {
  Key(mnemonic, Qt::AltModifier);
  Key(Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(Focus(), text);
}

// Alt and the letter of a list's label, then the entry `index` counted from the top.
void PickFrom(Qt::Key mnemonic, int index) {
  Key(mnemonic, Qt::AltModifier);
  Key(Qt::Key_Home);
  for (int i = 0; i < index; ++i)
    Key(Qt::Key_Down);
}

// Runs the script in the Export dialog once Export Graph has shown it and it has become the
// active window (mnemonics reach an active window only). A script that failed half-way does not
// leave the dialog open.
void InDialog(const std::function<void(TExportF&)>& script, bool* ran) {
  OnModal<TExportF>(
      [script, ran](TExportF* dialog) {
        *ran = true;
        script(*dialog);
      },
      {.closeAfter = true});
}

// Export Graph with the dialog answered by the keys of `script` and then Enter (Save).
void Export(App& a, const std::function<void(TExportF&)>& script = {}) {
  bool ran = false;
  InDialog(
      [script](TExportF& d) {
        if (script) script(d);
        if (QApplication::activeModalWidget() == &d) Key(Qt::Key_Return);
      },
      &ran);
  a.Graph()->ExportGraph1Click();
  QVERIFY(ran);
}

QRgb Pixel(const QImage& i, int x, int y) {
  return i.pixel(x, y) & 0xFFFFFF;
}

// The picture a file holds: raster read back, SVG parsed as XML and drawn at its size.
QImage PictureOf(const QString& path) {
  if (!path.endsWith(".svg")) return QImage(path);
  if (!XmlFileProblem(path).isEmpty()) return QImage();
  return SvgDrawn(path);
}

}  // namespace

class TestGraphExport : public QObject {
  Q_OBJECT

  QTemporaryDir settingsDir_;

 private slots:
  // The user's settings live in a folder of the test's own.
  void initTestCase() {
    QVERIFY(settingsDir_.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir_.path());
  }
  void init() { StoreExportChoice(ExportChoice{}); }

  // Both menus carry the two commands right after "Save &Bitmap", Export Graph with a letter
  // no other entry of its menu has (E&xit has the x of the File menu), so that its letter opens
  // it at once.
  void menuEntries() {
    App a;
    QMenu* file = a.main.BarMenus().first();
    QCOMPARE(file->parent(), a.Graph());
    for (QMenu* menu : {file, a.Graph()->PopupMenu1}) {
      const QStringList texts = Captions(menu->actions());
      const qsizetype bitmap = texts.indexOf("Save &Bitmap");
      QVERIFY(bitmap >= 0);
      const QString exportEntry = texts.value(bitmap + 1);
      QCOMPARE(exportEntry, QString("&Export Graph..."));
      QCOMPARE(texts.value(bitmap + 2), QString("Cop&y Graph"));
      const QChar letter = exportEntry.at(exportEntry.indexOf('&') + 1).toLower();
      for (const QString& other : texts) {
        const qsizetype amp = other.indexOf('&');
        if (other != exportEntry && amp >= 0 && amp + 1 < other.size())
          QVERIFY2(other.at(amp + 1).toLower() != letter, qPrintable(other));
      }
    }
    const QStringList texts = Captions(file->actions());
    QCOMPARE(texts.value(texts.indexOf("Cop&y Graph") + 1), QString("&Close Graph"));
  }

  // Untouched, the dialog offers a PNG of the window as the screen shows it; Enter saves
  // exactly the window's picture.
  void windowPictureByDefault() {
    App a;
    QTemporaryDir dir;
    const QString name = dir.filePath("graph");
    a.Choose(name);
    Export(a, [](TExportF& d) {
      QCOMPARE(d.FormatBox->currentText(), QString("PNG"));
      QVERIFY(d.ScreenB->isChecked());
      QCOMPARE(d.WidthEdit->value(), 420.0);
      QCOMPARE(d.HeightEdit->value(), 330.0);
      QCOMPARE(d.PixelsLabel->text(), QString("420 x 330 pixels"));
      QVERIFY(!d.PageBox->isEnabled());
      QCOMPARE(d.focusWidget(), d.FormatBox);
    });
    QImage png(name + ".png");
    QCOMPARE(png.size(), a.WindowSize());
    QVERIFY(png.convertToFormat(QImage::Format_RGB32) == BitmapPicture(a.ws));
    QCOMPARE(a.p.fileRequests.size(), size_t(1));
    QCOMPARE(a.p.fileRequests[0].Filter, QString("PNG File|*.png"));
    QVERIFY(a.p.messages.empty());
  }

  // Format x style x unit: the file has the size asked for and the style's background. A PDF's
  // page is the size given (pixels at the DPI).
  void exportSizeAndStyle_data() {
    QTest::addColumn<int>("format");  // PNG, SVG, PDF, BMP
    QTest::addColumn<bool>("paper");
    QTest::addColumn<int>("unit");  // pixels, mm, in
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("dpi");
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<QString>("page");  // pdfinfo's page size
    const char* formats[] = {"png", "svg", "pdf", "bmp"};
    for (int f = 0; f < 4; ++f)
      for (bool paper : {false, true}) {
        const char* style = paper ? "paper" : "screen";
        QTest::addRow("%s %s pixels", formats[f], style) << f << paper << 0 << "500"
                                                         << "300"
                                                         << "96" << QSize(500, 300) << "375 x 225";
        QTest::addRow("%s %s mm", formats[f], style) << f << paper << 1 << "100"
                                                     << "75"
                                                     << "300" << QSize(1181, 886) << "283 x 213";
        QTest::addRow("%s %s in", formats[f], style) << f << paper << 2 << "2"
                                                     << "3"
                                                     << "150" << QSize(300, 450) << "144 x 216";
      }
  }

  void exportSizeAndStyle() {
    QFETCH(int, format);
    QFETCH(bool, paper);
    QFETCH(int, unit);
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(QString, dpi);
    QFETCH(QSize, pixels);
    QFETCH(QString, page);
    App a;
    QTemporaryDir dir;
    a.Choose(dir.filePath("g"));
    QString shown;
    Export(a, [&](TExportF& d) {
      PickFrom(Qt::Key_F, format);
      // A button's mnemonic clicks it a moment later, as a click shown on the screen.
      Key(paper ? Qt::Key_P : Qt::Key_S, Qt::AltModifier);
      QTRY_VERIFY((paper ? d.PaperB : d.ScreenB)->isChecked());
      TypeInto(Qt::Key_D, dpi);
      PickFrom(Qt::Key_U, unit);
      TypeInto(Qt::Key_I, width);
      TypeInto(Qt::Key_H, height);
      shown = d.PixelsLabel->text();
      if (format != 2) QCOMPARE(d.PictureSize(), pixels);
    });
    const char* extensions[] = {"png", "svg", "pdf", "bmp"};
    const QString file = dir.filePath(QStringLiteral("g.") + extensions[format]);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QFileInfo(file).fileName()});
    QVERIFY(a.p.messages.empty());
    const ExportChoice stored = LoadExportChoice();
    QCOMPARE(stored.Style, paper ? PictureStyle::Paper : PictureStyle::Screen);
    if (format == 2) {
      QVERIFY2(shown.startsWith("page "), qPrintable(shown));
      if (!pdftext::HaveTool("pdfinfo")) QSKIP("pdfinfo (poppler-utils) reads the page back");
      QCOMPARE(pdftext::PageSize(file), page);
      return;
    }
    QCOMPARE(shown, QStringLiteral("%1 x %2 pixels").arg(pixels.width()).arg(pixels.height()));
    const QImage picture = PictureOf(file);
    QCOMPARE(picture.size(), pixels);
    const QRgb background = paper ? 0xFFFFFF : 0;
    QCOMPARE(Pixel(picture, 2, 2), background);
    QCOMPARE(Pixel(picture, pixels.width() - 3, pixels.height() / 2), background);
    if (format != 1) QCOMPARE(QImage(file).dotsPerMeterX(), qRound(dpi.toInt() / 0.0254));
  }

  // A name with a picture's extension is written in that format; any other name takes the
  // chosen format's extension.
  void nameDecidesFormat_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("start");
    QTest::newRow("svg by extension") << "g.svg"
                                      << "g.svg" << QByteArray("<?xml");
    QTest::newRow("pdf by extension") << "g.PDF"
                                      << "g.PDF" << QByteArray("%PDF-");
    QTest::newRow("png by the dialog") << "g.x"
                                       << "g.x.png" << QByteArray("\x89PNG");
  }

  void nameDecidesFormat() {
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QFETCH(QByteArray, start);
    App a;
    QTemporaryDir dir;
    a.Choose(dir.filePath(chosen));
    Export(a);
    const QByteArray bytes = Contents(dir.filePath(written));
    QVERIFY(bytes.startsWith(start));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{written});
    if (start == "<?xml") {
      QCOMPARE(XmlProblem(bytes), QString());
      QVERIFY(bytes.contains("viewBox=\"0 0 420 330\""));
    }
    QVERIFY(a.p.messages.empty());
  }

  // The choices come back in the next dialog, from the user's settings file.
  void choicesRemembered() {
    App a;
    QTemporaryDir dir;
    a.Choose(dir.filePath("g"));
    Export(a, [](TExportF& d) {
      PickFrom(Qt::Key_F, 1);
      Key(Qt::Key_P, Qt::AltModifier);
      QTRY_VERIFY(d.PaperB->isChecked());
      TypeInto(Qt::Key_D, "300");
      PickFrom(Qt::Key_U, 1);
      TypeInto(Qt::Key_I, "120");
      TypeInto(Qt::Key_H, "80");
    });
    QVERIFY(QFileInfo::exists(dir.filePath("g.svg")));
    QVERIFY(QFileInfo::exists(settingsDir_.filePath("zelvo-graphics/export.conf")));
    a.Choose(dir.filePath("h"));
    Export(a, [](TExportF& d) {
      QCOMPARE(d.FormatBox->currentText(), QString("SVG"));
      QVERIFY(d.PaperB->isChecked());
      QCOMPARE(d.UnitBox->currentText(), QString("mm"));
      QCOMPARE(d.WidthEdit->value(), 120.0);
      QCOMPARE(d.HeightEdit->value(), 80.0);
      QCOMPARE(d.DpiEdit->value(), 300);
      QCOMPARE(d.PictureSize(), QSize(1417, 945));
    });
    QCOMPARE(XmlFileProblem(dir.filePath("h.svg")), QString());
    // Window size puts the window's pixels back, and the choice follows the window again.
    TExportF d(a.ws, a.Graph()->Page(), LoadExportChoice(), nullptr);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QTest::mouseClick(d.WindowSizeB, Qt::LeftButton);
    QCOMPARE(d.UnitBox->currentText(), QString("pixels"));
    QCOMPARE(d.Choice().Width, 0.0);
    QCOMPARE(d.PictureSize(), QSize(420, 330));
  }

  // A picture too large to hold is refused in the dialog: Save is off and says why.
  void tooLargeIsRefused() {
    App a;
    bool ran = false;
    InDialog(
        [](TExportF& d) {
          TypeInto(Qt::Key_I, "9000");
          QVERIFY(!d.SaveB->isEnabled());
          QCOMPARE(d.PixelsLabel->text(),
                   QString("9000 x 330 pixels: each side must be from 1 to 8192"));
          Key(Qt::Key_Return);
          QCOMPARE(QApplication::activeModalWidget(), &d);
          Key(Qt::Key_Escape);
        },
        &ran);
    a.Graph()->ExportGraph1Click();
    QVERIFY(ran);
    QVERIFY(a.p.log.isEmpty());  // no file was asked for
  }

  // A PDF page size fills in the size; typing a size makes it custom again.
  void pdfPageSizes() {
    App a;
    QTemporaryDir dir;
    a.Choose(dir.filePath("g"));
    Export(a, [](TExportF& d) {
      PickFrom(Qt::Key_F, 2);
      QVERIFY(d.PageBox->isEnabled());
      PickFrom(Qt::Key_G, 2);
      QCOMPARE(d.PageBox->currentText(), QString("A4 landscape"));
      QCOMPARE(d.UnitBox->currentText(), QString("mm"));
      QCOMPARE(d.WidthEdit->value(), 297.0);
      QCOMPARE(d.HeightEdit->value(), 210.0);
      QCOMPARE(d.PixelsLabel->text(), QString("page 297.0 x 210.0 mm"));
    });
    if (pdftext::HaveTool("pdfinfo"))
      QCOMPARE(pdftext::PageSize(dir.filePath("g.pdf")), QString("842 x 595"));
    TExportF d(a.ws, a.Graph()->Page(), LoadExportChoice(), nullptr);
    QCOMPARE(d.PageBox->currentText(), QString("A4 landscape"));
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    d.activateWindow();
    d.HeightEdit->setFocus();
    QTest::keyClick(d.HeightEdit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(d.HeightEdit, "200");
    QCOMPARE(d.PageBox->currentText(), QString("Custom"));
  }

  // The preview shows the picture at its proportions, in the style chosen.
  void previewFollowsTheChoice() {
    App a;
    bool ran = false;
    InDialog(
        [](TExportF& d) {
          TypeInto(Qt::Key_I, "200");
          TypeInto(Qt::Key_H, "400");
          QImage shown = d.PreviewImage();
          QVERIFY(!shown.isNull());
          QCOMPARE(shown.height(),
                   qRound(d.Preview->contentsRect().height() * d.Preview->devicePixelRatioF()));
          QVERIFY(qAbs(shown.width() * 2 - shown.height()) <= 2);
          QCOMPARE(Pixel(shown, 1, 1), QRgb(0));
          Key(Qt::Key_P, Qt::AltModifier);
          QTRY_VERIFY(d.PaperB->isChecked());
          shown = d.PreviewImage();
          QCOMPARE(Pixel(shown, 1, 1), QRgb(0xFFFFFF));
          TypeInto(Qt::Key_I, "800");
          shown = d.PreviewImage();
          QVERIFY(qAbs(shown.width() - shown.height() * 2) <= 2);
          Key(Qt::Key_Escape);
        },
        &ran);
    a.Graph()->ExportGraph1Click();
    QVERIFY(ran);
    QVERIFY(a.p.log.isEmpty());
    // Cancel kept the old choice.
    QCOMPARE(LoadExportChoice().Style, PictureStyle::Screen);
  }

  // The paper style on a page too small for the printer's rows says so under the preview; the
  // screen style and a page of a printed sheet's size do not.
  void paperOnASmallPageSaysSo() {
    App a;
    bool ran = false;
    InDialog(
        [](TExportF& d) {
          TypeInto(Qt::Key_I, "400");
          TypeInto(Qt::Key_H, "300");
          QVERIFY(!d.CrowdedLabel->isVisible());
          Key(Qt::Key_P, Qt::AltModifier);
          QTRY_VERIFY(d.PaperB->isChecked());
          QVERIFY(d.CrowdedLabel->isVisible());
          QCOMPARE(d.CrowdedLabel->text(), PaperTextsCrowdedWarning());
          // A letter sheet at a printer's resolution.
          TypeInto(Qt::Key_I, "2550");
          TypeInto(Qt::Key_H, "3300");
          TypeInto(Qt::Key_D, "300");
          QVERIFY(!d.CrowdedLabel->isVisible());
          QVERIFY(d.SaveB->isEnabled());
          Key(Qt::Key_Escape);
        },
        &ran);
    a.Graph()->ExportGraph1Click();
    QVERIFY(ran);
  }

  // An existing file is replaced only after Yes; No asks for another name.
  void overwriteQuestion() {
    App a;
    QTemporaryDir dir;
    const QString name = dir.filePath("old.png");
    {
      QFile f(name);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("old");
    }
    a.Choose(name);
    a.p.answers.push_back(mbNo);
    Export(a);
    QCOMPARE(Contents(name), QByteArray("old"));
    QCOMPARE(a.p.log,
             QStringList(
                 {"save", "beep", "The File  " + name + "  already exists overwrite it?", "save"}));

    a.p.Clear();
    a.Choose(name);
    a.p.answers.push_back(mbYes);
    Export(a);
    QCOMPARE(QImage(name).size(), a.WindowSize());
  }

  void cancelledWritesNothing() {
    App a;
    a.p.files.push_back({false, QString(), 0});
    Export(a);
    QCOMPARE(a.p.log, QStringList{"save"});
  }

  void failedExportIsReported() {
    App a;
    QTemporaryDir dir;
    const QString name = dir.filePath("no such folder/g.pdf");
    a.Choose(name);
    Export(a);
    QCOMPARE(a.p.messages.size(), size_t(1));
    QCOMPARE(a.p.messages[0].type, MsgType::Error);
    QVERIFY(a.p.messages[0].text.startsWith("The file " + name + " could not be written: "));
    QVERIFY(QDir(dir.path()).isEmpty());
  }

  // Copy Graph: the window's picture as an image and as SVG, in the style chosen last.
  void copyGraph_data() {
    QTest::addColumn<bool>("paper");
    QTest::newRow("screen") << false;
    QTest::newRow("paper") << true;
  }

  void copyGraph() {
    QFETCH(bool, paper);
    App a;
    ExportChoice choice;
    choice.Style = paper ? PictureStyle::Paper : PictureStyle::Screen;
    choice.Format = PictureFormat::Pdf;  // the format is Export's own
    StoreExportChoice(choice);
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    a.Graph()->CopyGraph1Click();
    const QMimeData* data = clipboard->mimeData();
    QVERIFY(data);
    QVERIFY(data->hasImage());
    QVERIFY(data->formats().contains("image/svg+xml"));
    const QImage copied = clipboard->image().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(copied.size(), a.WindowSize());
    if (paper) {
      QCOMPARE(Pixel(copied, 2, 2), QRgb(0xFFFFFF));
    } else {
      QVERIFY(copied == BitmapPicture(a.ws));
    }
    const QByteArray svg = data->data("image/svg+xml");
    QCOMPARE(XmlProblem(svg), QString());
    QVERIFY(svg.contains("viewBox=\"0 0 420 330\""));
    QSvgRenderer renderer(svg);
    QVERIFY(renderer.isValid());
    QImage drawn(420, 330, QImage::Format_RGB32);
    drawn.fill(Qt::magenta);
    QPainter p(&drawn);
    renderer.render(&p);
    QCOMPARE(Pixel(drawn, 2, 2), paper ? QRgb(0xFFFFFF) : QRgb(0));
  }
};

QTEST_MAIN(TestGraphExport)
#include "tst_graphexport.moc"
