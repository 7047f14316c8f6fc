// The graph window's Export Graph and Copy Graph commands.
#include <QtTest>

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QTemporaryDir>

#include "AppFixture.h"
#include "XmlCheck.h"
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
  // Answers the next save dialog with a file and a file type (1 PNG, 2 SVG, 3 PDF).
  void Choose(const QString& file, int filterIndex) {
    p.files.push_back({true, file, filterIndex});
  }
};

QByteArray Contents(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList Captions(const QList<QAction*>& actions) {
  QStringList texts;
  for (QAction* a : actions)
    texts << a->text();
  return texts;
}

}  // namespace

class TestGraphExport : public QObject {
  Q_OBJECT

 private slots:
  // Both menus carry the two commands right after "Save &Bitmap".
  void menuEntries() {
    App a;
    QMenu* file = a.main.BarMenus().first();
    QCOMPARE(file->parent(), a.Graph());
    for (const QStringList& texts :
         {Captions(file->actions()), Captions(a.Graph()->PopupMenu1->actions())}) {
      const qsizetype bitmap = texts.indexOf("Save &Bitmap");
      QVERIFY(bitmap >= 0);
      QCOMPARE(texts.value(bitmap + 1), QString("E&xport Graph..."));
      QCOMPARE(texts.value(bitmap + 2), QString("Cop&y Graph"));
    }
    const QStringList texts = Captions(file->actions());
    QCOMPARE(texts.value(texts.indexOf("Cop&y Graph") + 1), QString("&Close Graph"));
  }

  // PNG holds exactly the window's picture.
  void exportPng() {
    App a;
    QTemporaryDir dir;
    const QString name = dir.filePath("graph.png");
    a.Choose(name, 1);
    a.Graph()->ExportGraph1Click();
    QImage png(name);
    QCOMPARE(png.size(), a.WindowSize());
    QCOMPARE(png.size(), QSize(420, 330));
    QVERIFY(png.convertToFormat(QImage::Format_RGB32) == BitmapPicture(a.ws));
    QCOMPARE(a.p.fileRequests.size(), size_t(1));
    QCOMPARE(a.p.fileRequests[0].Filter,
             QString("PNG Image|*.png|SVG Drawing|*.svg|PDF Document|*.pdf"));
    QVERIFY(a.p.messages.empty());
  }

  void exportByType_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("filterIndex");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("start");
    QTest::newRow("svg by extension") << "g.svg" << 1 << "g.svg" << QByteArray("<?xml");
    QTest::newRow("pdf by extension") << "g.PDF" << 1 << "g.PDF" << QByteArray("%PDF-");
    QTest::newRow("svg by type") << "g" << 2 << "g.svg" << QByteArray("<?xml");
    QTest::newRow("pdf by type") << "g" << 3 << "g.pdf" << QByteArray("%PDF-");
    QTest::newRow("png by type") << "g.x" << 1 << "g.x.png" << QByteArray("\x89PNG");
  }

  // The file's own extension decides; a name without a known one takes the chosen type's.
  void exportByType() {
    QFETCH(QString, chosen);
    QFETCH(int, filterIndex);
    QFETCH(QString, written);
    QFETCH(QByteArray, start);
    App a;
    QTemporaryDir dir;
    a.Choose(dir.filePath(chosen), filterIndex);
    a.Graph()->ExportGraph1Click();
    const QByteArray bytes = Contents(dir.filePath(written));
    QVERIFY(bytes.startsWith(start));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{written});
    if (start == "<?xml") {
      QCOMPARE(XmlProblem(bytes), QString());
      const QSize s = a.WindowSize();
      QVERIFY(bytes.contains(
          QStringLiteral("viewBox=\"0 0 %1 %2\"").arg(s.width()).arg(s.height()).toUtf8()));
    }
    QVERIFY(a.p.messages.empty());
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
    a.Choose(name, 1);
    a.p.answers.push_back(mbNo);
    a.Graph()->ExportGraph1Click();
    QCOMPARE(Contents(name), QByteArray("old"));
    QCOMPARE(a.p.log,
             QStringList(
                 {"save", "beep", "The File  " + name + "  already exists overwrite it?", "save"}));

    a.p.Clear();
    a.Choose(name, 1);
    a.p.answers.push_back(mbYes);
    a.Graph()->ExportGraph1Click();
    QCOMPARE(QImage(name).size(), a.WindowSize());
  }

  void cancelledWritesNothing() {
    App a;
    a.p.files.push_back({false, QString(), 0});
    a.Graph()->ExportGraph1Click();
    QCOMPARE(a.p.log, QStringList{"save"});
  }

  void failedExportIsReported() {
    App a;
    QTemporaryDir dir;
    const QString name = dir.filePath("no such folder/g.pdf");
    a.Choose(name, 3);
    a.Graph()->ExportGraph1Click();
    QCOMPARE(a.p.messages.size(), size_t(1));
    QCOMPARE(a.p.messages[0].type, MsgType::Error);
    QVERIFY(a.p.messages[0].text.startsWith("The file " + name + " could not be written: "));
    QVERIFY(QDir(dir.path()).isEmpty());
  }

  // Copy Graph: the window's picture on the clipboard.
  void copyGraph() {
    App a;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    a.Graph()->CopyGraph1Click();
    const QImage copied = clipboard->image();
    QCOMPARE(copied.size(), a.WindowSize());
    QVERIFY(copied.convertToFormat(QImage::Format_RGB32) == BitmapPicture(a.ws));
  }
};

QTEST_MAIN(TestGraphExport)
#include "tst_graphexport.moc"
