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
#include "FileLock.h"
#include "FileSizeLimit.h"
#include "KilledSave.h"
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

// The files of a folder other than the disk's filler: the old file alone, no temporary one.
QStringList Files(const QString& folder) {
  QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
  files.removeAll(QStringLiteral("filler"));
  return files;
}

const QByteArray MissingLine(" 1.00000000000000E+4932  1.00000000000000E+4932\r\n");

// A folder that lets no temporary file be made in it while this lives.
struct Refusal {
  explicit Refusal(bool on) { FileReplacer::FoldersRefuseTemporaryFiles = on; }
  ~Refusal() { FileReplacer::FoldersRefuseTemporaryFiles = false; }
};

// One of the program's writers with something to write: a data window of `rows` rows (at most
// two), the graph with such a series, or a text of `rows` lines. With `point`, the first row
// holds (1, -2.5). Messages land in the prompter's log, the text writer's returned one as well.
struct Writer {
  QString kind;  // "data", "graph" or "text"
  ScriptedPrompter p;
  Workspace ws{p};
  Series* s;
  QStringList lines;
  bool point;
  Writer(const QString& writerKind, int rows, bool withPoint = false)
      : kind(writerKind), point(withPoint) {
    ws.NewRowCount = rows;
    s = ws.CreateSeries();
    if (point) {
      s->SetCell(ColX, 1, QStringLiteral("1"));
      s->SetCell(ColY, 1, QStringLiteral("-2.5"));
    }
    lines = QStringList(rows, QStringLiteral("a line of text"));
  }
  QString Extension() const {
    return kind == "data" ? QStringLiteral("prn") : kind == "graph" ? "gra" : "txt";
  }
  bool Write(const QString& path) {
    if (kind == "data") return WriteDataFile(*s, path);
    if (kind == "graph") return WriteGraph(ws, path);
    const TextWriteResult r = WriteTextFile(path, lines, TextEncoding::Utf8);
    if (!r.ok) {
      p.log << r.error;
      p.messages.push_back({MsgType::Error, r.error, MsgButtons(mbOK)});
    }
    return r.ok;
  }
  // What a successful write puts in the file.
  QByteArray Bytes() const {
    if (kind == "graph") return GraphFileBytes(ws);
    if (kind == "text") return EncodeTextLines(lines, TextEncoding::Utf8);
    return (point ? QByteArray(" 1.00000000000000E+0000 -2.50000000000000E+0000\r\n")
                  : QByteArray()) +
           MissingLine;
  }
  // How the writer tells that it could not make the file.
  QString Failure(const QString& path) const {
    return kind == "text" ? QStringLiteral("Cannot create file \"%1\". ").arg(path)
                          : QStringLiteral("The file %1 could not be written: ").arg(path);
  }
  // Save As of the data window or of the graph.
  void Save() {
    if (kind == "data")
      SaveData(*s);
    else
      SaveGraphAs(ws);
  }
  QString FileName() const { return kind == "data" ? s->DataFileName : ws.GraFileName; }
  void SetFileName(const QString& name) {
    (kind == "data" ? s->DataFileName : ws.GraFileName) = name;
  }
  QString NoName() const { return kind == "data" ? "NoName.prn" : "NoName.gra"; }
  QString Question(const QString& path) const {
    return kind == "data"
               ? QStringLiteral("The File  %1  already exists overwrite it?").arg(path)
               : QStringLiteral("The File [ %1 ] already exists overwrite it?").arg(path);
  }
};

void AddSavers() {
  QTest::addColumn<QString>("kind");
  for (const char* kind : {"data", "graph"})
    QTest::newRow(kind) << QString::fromLatin1(kind);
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
  // Saves in place keep their copies in a cache folder of the suite's own.
  void initTestCase() { cache_.emplace(); }
  void cleanupTestCase() { cache_.reset(); }

  // A file that may be written, in a folder that lets no temporary file be made (locked, or
  // refusing by injection), is saved in place by the data and graph writers; a new file there
  // fails with the reason, and so does a locked file. The text writer never writes in place: the
  // text is refused and the old file stays.
  void writeInPlaceWhenTheFolderRefusesTemporaryFiles_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QByteArray>("old");
    QTest::addColumn<bool>("injected");
    QTest::addColumn<bool>("inPlace");
    for (bool injected : {false, true}) {
      const char* how = injected ? "refusal injected" : "folder locked";
      QTest::addRow("data, %s", how) << "data" << 2 << QByteArray(5000, 'x') << injected << true;
      QTest::addRow("graph, %s", how)
          << "graph" << 300 << QByteArray("old graph\r\n") << injected << true;
      QTest::addRow("text, %s", how)
          << "text" << 300 << QByteArray("old text\r\n") << injected << false;
    }
  }
  void writeInPlaceWhenTheFolderRefusesTemporaryFiles() {
    QFETCH(QString, kind);
    QFETCH(int, rows);
    QFETCH(QByteArray, old);
    QFETCH(bool, injected);
    QFETCH(bool, inPlace);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("refusing"));
    QVERIFY(QDir().mkpath(folder));
    Writer w(kind, rows, true);
    const QString path = folder + "/a." + w.Extension();
    const QString fresh = folder + "/new." + w.Extension();
    QVERIFY(WriteBytes(path, old));
    Refusal refusal(injected);
    std::optional<FileLock> folderLock;
    if (!injected) {
      folderLock.emplace(folder);
      if (!folderLock->Locked()) QSKIP("this filesystem cannot lock a folder for this user");
    }
    if (inPlace) {
      QVERIFY(w.Write(path));
      QCOMPARE(Contents(path), w.Bytes());
      QVERIFY(w.p.log.isEmpty());
    } else {
      QVERIFY(!w.Write(path));
      QCOMPARE(Contents(path), old);
      QCOMPARE(w.p.messages.size(), size_t(1));
      QVERIFY2(w.p.messages[0].text.startsWith(w.Failure(path)), qPrintable(w.p.log.join('\n')));
      w.p.messages.clear();
    }
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1);

    QVERIFY(!w.Write(fresh));
    QVERIFY(!QFileInfo::exists(fresh));
    QCOMPARE(w.p.messages.size(), size_t(1));
    QVERIFY2(w.p.messages[0].text.startsWith(w.Failure(fresh)), qPrintable(w.p.log.join('\n')));

    if (!inPlace) return;
    FileLock fileLock(path);
    if (!fileLock.Locked()) QSKIP("this filesystem cannot lock a file for this user");
    const QByteArray before = Contents(path);
    w.s->SetCell(ColX, 2, QStringLiteral("5"));
    QVERIFY(!w.Write(path));
    QCOMPARE(Contents(path), before);
    QCOMPARE(w.p.messages.size(), size_t(2));
  }

  void writeFailureIsReported_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("target");
    for (const char* kind : {"data", "graph", "text"}) {
      QTest::addRow("%s, missing folder", kind)
          << QString::fromLatin1(kind) << QStringLiteral("nosuch/dir/out");
      QTest::addRow("%s, name of a folder", kind)
          << QString::fromLatin1(kind) << QStringLiteral("afolder");
    }
  }

  // A name that cannot be written is reported with the system's reason; the data window and the
  // graph take the new name all the same.
  void writeFailureIsReported() {
    QFETCH(QString, kind);
    QFETCH(QString, target);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("afolder")));
    Writer w(kind, 3);
    w.s->SetCell(ColX, 1, QStringLiteral("1"));
    const QString path = dir.filePath(target == "afolder" ? target : target + "." + w.Extension());

    QVERIFY(!w.Write(path));

    QCOMPARE(w.p.messages.size(), size_t(1));
    QCOMPARE(w.p.messages[0].type, MsgType::Error);
    QCOMPARE(w.p.messages[0].buttons, MsgButtons(mbOK));
    QVERIFY2(w.p.messages[0].text.startsWith(w.Failure(path)), qPrintable(w.p.messages[0].text));
    if (kind == "data") {
      QCOMPARE(w.s->DataFileName, path);
      QCOMPARE(w.s->Caption(),
               QStringLiteral("Series Number: 1   -   ") + QFileInfo(path).fileName().toUpper());
    } else if (kind == "graph") {
      QCOMPARE(w.ws.GraFileName, path);
    }
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("afolder"))).isDir());
  }

  void failedWriteKeepsOldFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("limit");
    QTest::newRow("data") << "data" << 500 << 1000;  // about 24,500 bytes
    QTest::newRow("graph, large file") << "graph" << 500 << 1000;
    // Small enough to sit in the write buffer until the file is committed.
    QTest::newRow("graph, small file") << "graph" << 2 << 100;
    QTest::newRow("text") << "text" << 500 << 1000;
  }

  // A file-size limit makes the write fail half way, after the file was opened: the old file
  // stays, the failure names the file and no temporary file is left beside it.
  void failedWriteKeepsOldFile() {
    QFETCH(QString, kind);
    QFETCH(int, rows);
    QFETCH(int, limit);
    QTemporaryDir dir;
    Writer w(kind, rows);
    const QString path = dir.filePath("keep." + w.Extension());
    const QByteArray old = QByteArrayLiteral("old contents\r\n");
    QVERIFY(WriteBytes(path, old));
    if (kind != "data") QVERIFY(w.Bytes().size() > limit);

    bool ok = true;
    {
      FileSizeLimit sizeLimit(limit);
      QVERIFY(sizeLimit.Active());
      ok = w.Write(path);
    }

    QVERIFY(!ok);
    QCOMPARE(Contents(path), old);
    QCOMPARE(w.p.messages.size(), size_t(1));
    QCOMPARE(w.p.messages[0].type, MsgType::Error);
    QVERIFY(w.p.messages[0].text.contains(path));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{"keep." + w.Extension()});
  }

  void saveProposesNameWithoutExtension_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("proposed");
    QTest::newRow("data, new window") << "data"
                                      << "NoName.prn"
                                      << "NoName";
    QTest::newRow("data, path") << "data"
                                << "/home/u/data.prn"
                                << "/home/u/data";
    QTest::newRow("data, two dots") << "data"
                                    << "/home/u/data.old.prn"
                                    << "/home/u/data.old";
    QTest::newRow("data, dot in folder only") << "data"
                                              << "/home/u.d/data"
                                              << "/home/u.d/data";
    QTest::newRow("graph, no file") << "graph"
                                    << "NoName.gra"
                                    << "NoName";
    QTest::newRow("graph, folder") << "graph"
                                   << "/data/run.1/RUN1.GRA"
                                   << "/data/run.1/RUN1";
    QTest::newRow("graph, dotted folder, no extension") << "graph"
                                                        << "/data/run.1/plain"
                                                        << "/data/run.1/plain";
  }

  // Save As offers the current name without its extension; cancelled, it writes and renames
  // nothing.
  void saveProposesNameWithoutExtension() {
    QFETCH(QString, kind);
    QFETCH(QString, current);
    QFETCH(QString, proposed);
    Writer w(kind, 1);
    w.SetFileName(current);
    w.Save();
    QCOMPARE(w.p.fileRequests.size(), size_t(1));
    const FileDialogRequest& r = w.p.fileRequests[0];
    QCOMPARE(r.FileName, proposed);
    QCOMPARE(r.DefaultExt, w.Extension());
    QCOMPARE(r.Filter, kind == "data" ? QStringLiteral("Data File|*.prn")
                                      : QStringLiteral("Graph File|*.gra"));
    if (kind == "graph") QCOMPARE(r.HelpContext, 500);
    QCOMPARE(w.FileName(), current);
    QCOMPARE(w.p.log, QStringList({"save"}));
  }

  void saveOverExistingFileAsks_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("answer");
    for (const char* kind : {"data", "graph"}) {
      QTest::addRow("%s, yes", kind) << QString::fromLatin1(kind) << int(mbYes);
      QTest::addRow("%s, no", kind) << QString::fromLatin1(kind) << int(mbNo);
    }
  }

  // Save As onto another file asks first; Yes writes it, No shows the dialog again with the
  // name just chosen (cancelled here) and keeps the old file.
  void saveOverExistingFileAsks() {
    QFETCH(QString, kind);
    QFETCH(int, answer);
    QTemporaryDir dir;
    Writer w(kind, 1);
    const QString path = dir.filePath("old." + w.Extension());
    const QByteArray old = QByteArrayLiteral("keep me\r\n");
    QVERIFY(WriteBytes(path, old));
    w.p.files.push_back({true, path});
    w.p.answers.push_back(MsgButton(answer));

    w.Save();

    const QString question = w.Question(path);
    QCOMPARE(w.p.messages.size(), size_t(1));
    QCOMPARE(w.p.messages[0].type, MsgType::Warning);
    QCOMPARE(w.p.messages[0].text, question);
    QCOMPARE(w.p.messages[0].buttons, MsgButtons(mbYes | mbNo));
    if (answer == mbYes) {
      QCOMPARE(w.p.log, QStringList({"save", "beep", question}));
      QCOMPARE(Contents(path), w.Bytes());
      QCOMPARE(w.FileName(), path);
    } else {
      QCOMPARE(w.p.log, QStringList({"save", "beep", question, "save"}));
      QCOMPARE(w.p.fileRequests.size(), size_t(2));
      QCOMPARE(w.p.fileRequests[1].FileName, path);
      QCOMPARE(Contents(path), old);
      QCOMPARE(w.FileName(), w.NoName());
    }
  }

  void saveNoThenOtherName_data() { AddSavers(); }

  void saveNoThenOtherName() {
    QFETCH(QString, kind);
    QTemporaryDir dir;
    Writer w(kind, 1);
    const QString existing = dir.filePath("old." + w.Extension());
    const QString fresh = dir.filePath("fresh." + w.Extension());
    const QByteArray old = QByteArrayLiteral("keep me\r\n");
    QVERIFY(WriteBytes(existing, old));
    w.p.files.push_back({true, existing});
    w.p.answers.push_back(mbNo);
    w.p.files.push_back({true, fresh});

    w.Save();

    QCOMPARE(w.p.fileRequests.size(), size_t(2));
    QCOMPARE(w.p.messages.size(), size_t(1));
    QCOMPARE(Contents(existing), old);
    QCOMPARE(Contents(fresh), w.Bytes());
    QCOMPARE(w.FileName(), fresh);
  }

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
      QVERIFY(limit.Active());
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
        QVERIFY(limit->Active());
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

  void inPlaceWriteFailingHalfWayIsUndone_data() { AddSavers(); }

  // A write in place that fails after the first piece of the new contents (here a file-size
  // limit that comes down meanwhile) puts the old contents back at once: the save is refused
  // with the reason, and the old file is as it was.
  void inPlaceWriteFailingHalfWayIsUndone() {
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath("old." + kind);
    QByteArray old;
    for (int i = 0; old.size() < 50'000; ++i)
      old += "old line " + QByteArray::number(i) + "\r\n";
    QVERIFY(WriteBytes(path, old));
    // Rows enough for a file of several pieces.
    Writer w(kind, 20'000, true);
    for (int r = 1; r <= 20'000; ++r)
      w.s->SetCell(ColX, r, NumToText(r));
    static std::optional<FileSizeLimit> limit;
    bool ok = true;
    {
      const Refusal refusal(true);
      FileReplacer::DuringInPlaceWriteForTests = [] { limit.emplace(300'000); };
      ok = w.Write(path);
      FileReplacer::DuringInPlaceWriteForTests = nullptr;
    }
    const bool limited = limit && limit->Active();
    limit.reset();
    if (!limited) QSKIP("this system sets no file-size limit");
    QVERIFY(!ok);
    QCOMPARE(w.p.messages.size(), size_t(1));
    QVERIFY2(w.p.messages[0].text.contains(TooLarge), qPrintable(w.p.messages[0].text));
    QCOMPARE(Contents(path), old);
    QCOMPARE(Files(dir.path()), QStringList{"old." + kind});
    QCOMPARE(QDir(KeptCopiesFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
  }

 private:
  std::optional<OwnCacheFolder> cache_;
};

QTEST_MAIN(TestSaveFailure)
#include "tst_savefailure.moc"
