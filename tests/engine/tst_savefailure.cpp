// Saving onto a disk that fills, or past a file-size limit: every writer leaves the old file
// whole, leaves no temporary file behind and names the system's reason.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <optional>

#include "EngineFixture.h"
#include "ScriptedPrompter.h"
#include "SmallDisk.h"
#include "XmlCheck.h"
#include "engine/core/NumText.h"
#include "engine/core/Workspace.h"
#include "engine/data/Series.h"
#include "engine/files/DataFile.h"
#include "engine/files/FileReplace.h"
#include "engine/files/GraphFile.h"
#include "engine/graph/Picture.h"
#include "engine/text/TextFile.h"

using namespace zel;

namespace {

const QString NoSpace = QString::fromLocal8Bit(std::strerror(ENOSPC));
const QString TooLarge = QString::fromLocal8Bit(std::strerror(EFBIG));

// Two series of many points with markers: every picture format comes out well above the few
// kilobytes left free below.
struct Scene {
  ScriptedPrompter p;
  Workspace ws{p};
  Scene() {
    ws.NewRowCount = 2000;
    for (int n = 1; n <= 2; ++n) {
      Series* s = ws.CreateSeries();
      for (int r = 1; r <= 2000; ++r) {
        s->SetCell(ColX, r, NumToText(r * 0.01));
        s->SetCell(ColY, r, NumToText(n + std::sin(r * 0.01 * n * 7) * 3));
      }
      s->GraphType = 6;
      s->ShowPoints = true;
    }
  }
  GraphPage Page(int width, int height) const {
    return GraphWindowPage(width, height, 20, ScreenSizeClass(width));
  }
};

bool WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The files of a folder other than the disk's filler: the old file alone, no temporary one.
QStringList Files(const QString& folder) {
  QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
  files.removeAll(QStringLiteral("filler"));
  return files;
}

void AddFormats() {
  QTest::addColumn<QString>("extension");
  for (const char* ext : {"png", "bmp", "svg", "pdf"})
    QTest::newRow(ext) << QString::fromLatin1(ext);
}

}  // namespace

class TestSaveFailure : public QObject {
  Q_OBJECT

 private slots:
  void pictureOnFullDisk_data() {
    QTest::addColumn<QString>("extension");
    QTest::addColumn<int>("freeBytes");
    for (const char* ext : {"png", "bmp", "svg", "pdf"})
      for (int free : {0, 8192, 28672})
        QTest::newRow(QStringLiteral("%1, %2 KB free").arg(ext).arg(free / 1024).toLatin1())
            << QString::fromLatin1(ext) << free;
  }

  // A good picture of the same format is on the disk; the larger one that does not fit is
  // refused with the disk's reason and the good one stays as it was.
  void pictureOnFullDisk() {
    QFETCH(QString, extension);
    QFETCH(int, freeBytes);
    Scene scene;
    const PictureFormat format = PictureFormatOf("g." + extension);
    QTemporaryDir roomy;
    const QString probe = roomy.filePath("g." + extension);
    QVERIFY(WriteGraphPicture(scene.ws, scene.Page(1600, 1200), probe, format));
    QVERIFY2(QFileInfo(probe).size() > freeBytes + 8192, qPrintable(probe));
    if (format == PictureFormat::Svg) QCOMPARE(XmlFileProblem(probe), QString());

    SmallDisk disk(512 * 1024);
    if (!disk.Mounted()) QSKIP("a disk of its own needs the right to mount one");
    const QString path = disk.FilePath("old." + extension);
    QString why;
    QVERIFY(WriteGraphPicture(scene.ws, scene.Page(200, 150), path, format, &why));
    const QByteArray old = Contents(path);
    QVERIFY(!old.isEmpty());
    if (format == PictureFormat::Svg) QCOMPARE(XmlProblem(old), QString());
    QVERIFY(disk.FillLeaving(freeBytes));

    QVERIFY(!WriteGraphPicture(scene.ws, scene.Page(1600, 1200), path, format, &why));
    QCOMPARE(why, NoSpace);
    QCOMPARE(Contents(path), old);
    QCOMPARE(Files(QFileInfo(path).path()), QStringList{"old." + extension});
  }

  void pictureOverSizeLimit_data() { AddFormats(); }

  void pictureOverSizeLimit() {
    QFETCH(QString, extension);
    Scene scene;
    QTemporaryDir dir;
    const QString path = dir.filePath("old." + extension);
    QVERIFY(WriteBytes(path, "old picture"));
    QString why;
    bool ok = true;
    {
      FileSizeLimit limit(3000);
      QVERIFY(limit.Set());
      ok = WriteGraphPicture(scene.ws, scene.Page(800, 600), path, PictureFormatOf(path), &why);
    }
    QVERIFY(!ok);
    QCOMPARE(why, TooLarge);
    QCOMPARE(Contents(path), QByteArray("old picture"));
    QCOMPARE(Files(dir.path()), QStringList{"old." + extension});
  }

  void fileSavesOnFullDisk_data() {
    QTest::addColumn<QString>("kind");
    for (const char* kind : {"data", "graph", "text"})
      QTest::newRow(kind) << QString::fromLatin1(kind);
  }

  // A disk that fills part way through the save: the message names the disk's reason.
  void fileSavesOnFullDisk() {
    QFETCH(QString, kind);
    SmallDisk disk(256 * 1024);
    if (!disk.Mounted()) QSKIP("a disk of its own needs the right to mount one");
    const QString path = disk.FilePath("old." + kind);
    QVERIFY(WriteBytes(path, "old file\r\n"));
    QVERIFY(disk.FillLeaving(8192));
    Scene scene;
    QString shown;
    if (kind == "data") {
      QVERIFY(!WriteDataFile(*scene.ws.SpreadList.front(), path));
    } else if (kind == "graph") {
      QVERIFY(!WriteGraph(scene.ws, path));
    } else {
      const TextWriteResult r = WriteTextFile(
          path, QStringList(5000, QStringLiteral("a line of text")), TextEncoding::Utf8);
      QVERIFY(!r.ok);
      shown = r.error;
    }
    if (shown.isEmpty()) {
      QCOMPARE(scene.p.messages.size(), size_t(1));
      shown = scene.p.messages[0].text;
    }
    QVERIFY2(shown.contains(NoSpace), qPrintable(shown));
    QCOMPARE(Contents(path), QByteArray("old file\r\n"));
    QCOMPARE(Files(QFileInfo(path).path()), QStringList{"old." + kind});
  }

  void inPlaceSaveWithoutRoom_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("freeBytes");  // -1: a file-size limit instead of a full disk
    for (const char* kind : {"data", "graph"}) {
      QTest::addRow("%s, full disk", kind) << QString::fromLatin1(kind) << 0;
      QTest::addRow("%s, 8 KB free", kind) << QString::fromLatin1(kind) << 8192;
      QTest::addRow("%s, file-size limit", kind) << QString::fromLatin1(kind) << -1;
    }
  }

  // A folder that refuses a temporary file has the file written where it is. Without the room
  // for the whole new file the save is refused before the old file changes: not one byte of it,
  // nor its length.
  void inPlaceSaveWithoutRoom() {
    QFETCH(QString, kind);
    QFETCH(int, freeBytes);
    std::optional<SmallDisk> disk;
    QTemporaryDir dir;
    QString path = dir.filePath("old." + kind);
    if (freeBytes >= 0) {
      disk.emplace(256 * 1024);
      if (!disk->Mounted()) QSKIP("a disk of its own needs the right to mount one");
      path = disk->FilePath("old." + kind);
    }
    QByteArray old;
    for (int i = 0; old.size() < 941; ++i)
      old += "old line " + QByteArray::number(i) + "\r\n";
    QVERIFY(WriteBytes(path, old));
    if (disk) QVERIFY(disk->FillLeaving(freeBytes));
    Scene scene;
    bool ok = true;
    {
      struct Refusal {
        Refusal() { FileReplacer::FoldersRefuseTemporaryFiles = true; }
        ~Refusal() { FileReplacer::FoldersRefuseTemporaryFiles = false; }
      } refusal;
      std::optional<FileSizeLimit> limit;
      if (!disk) {
        limit.emplace(3000);
        QVERIFY(limit->Set());
      }
      ok = kind == "data" ? WriteDataFile(*scene.ws.SpreadList.front(), path)
                          : WriteGraph(scene.ws, path);
    }
    QVERIFY(!ok);
    QCOMPARE(scene.p.messages.size(), size_t(1));
    const QString shown = scene.p.messages[0].text;
    QVERIFY2(shown.contains(disk ? NoSpace : TooLarge), qPrintable(shown));
    QCOMPARE(Contents(path), old);
    QCOMPARE(Files(QFileInfo(path).path()), QStringList{"old." + kind});
  }
};

QTEST_MAIN(TestSaveFailure)
#include "tst_savefailure.moc"
