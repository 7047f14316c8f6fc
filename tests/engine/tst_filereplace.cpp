// What saving promises beyond a failed write: a name that is not a file is never replaced, a
// save ended half way leaves nothing that the next save of the file does not clear, links and
// permissions are kept, a file written in pieces is the pieces, and a save in place that was
// killed half way gets the old contents back.
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include "EngineFixture.h"
#include "KilledSave.h"
#include "ScriptedPrompter.h"
#include "engine/core/Workspace.h"
#include "engine/data/Series.h"
#include "engine/files/DataFile.h"
#include "engine/files/FileReplace.h"
#include "engine/files/GraphFile.h"
#include "engine/graph/Picture.h"
#include "engine/text/TextFile.h"

using namespace zel;

namespace {

QStringList Entries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden |
                                QDir::NoDotAndDotDot);
}

// The kind of what a name stands for, its links followed or not.
mode_t KindOf(const QString& path, bool followLinks) {
  struct stat st;
  const QByteArray name = QFile::encodeName(path);
  const int r = followLinks ? ::stat(name.constData(), &st) : ::lstat(name.constData(), &st);
  return r == 0 ? (st.st_mode & S_IFMT) : 0;
}

// Makes temporary files without a name (where the filesystem can) or named all along, as on
// filesystems that cannot, for its lifetime.
struct TemporaryKind {
  explicit TemporaryKind(bool unnamed) { FileReplacer::UnnamedTemporaryFiles = unnamed; }
  ~TemporaryKind() { FileReplacer::UnnamedTemporaryFiles = true; }
};

void AddTemporaryKinds() {
  QTest::addColumn<bool>("unnamed");
  QTest::newRow("without a name until finished") << true;
  QTest::newRow("named all along") << false;
}

// Holds a refusal of temporary files for its lifetime.
struct RefusingFolders {
  RefusingFolders() { FileReplacer::FoldersRefuseTemporaryFiles = true; }
  ~RefusingFolders() { FileReplacer::FoldersRefuseTemporaryFiles = false; }
};

}  // namespace

class TestFileReplace : public QObject {
  Q_OBJECT

 private slots:
  // Saves in place keep their copies in a cache folder of the suite's own.
  void initTestCase() { cache_.emplace(); }
  void cleanupTestCase() { cache_.reset(); }

  void notAFileIsNeverReplaced_data() {
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QString>("reason");
    const QString pipe = QStringLiteral("Is a named pipe (FIFO), not a file");
    const QString device = QStringLiteral("Is a character device, not a file");
    for (const char* writer : {"graph", "data", "picture", "text"}) {
      QTest::addRow("%s into a named pipe", writer) << "pipe" << writer << pipe;
      QTest::addRow("%s through a link to a named pipe", writer)
          << "link to pipe" << writer << pipe;
      QTest::addRow("%s into a device", writer) << "device" << writer << device;
      QTest::addRow("%s through a link to a device", writer)
          << "link to device" << writer << device;
      QTest::addRow("%s into a folder", writer) << "folder" << writer << "Is a directory";
    }
  }

  // The save is refused, naming what the target is; the pipe, device or folder stays as it was
  // (and nothing waits for a reader of the pipe).
  void notAFileIsNeverReplaced() {
    QFETCH(QString, node);
    QFETCH(QString, writer);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString extension = writer == "graph"  ? "gra"
                              : writer == "data" ? "prn"
                              : writer == "text" ? "txt"
                                                 : "png";
    const QString path = dir.filePath("out." + extension);
    const bool linked = node.startsWith("link to ");
    const QString made = linked ? dir.filePath("node") : path;
    const QByteArray name = QFile::encodeName(made);
    if (node.endsWith("pipe")) {
      QCOMPARE(::mkfifo(name.constData(), 0644), 0);
    } else if (node.endsWith("device")) {
      // The null device, made here so that nothing of the system's is at stake.
      if (::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        QSKIP("making a device needs root");
    } else {
      QVERIFY(QDir().mkdir(made));
    }
    if (linked) QVERIFY(QFile::link(made, path));
    const mode_t kind = KindOf(made, false);
    const QStringList before = Entries(dir.path());

    ScriptedPrompter p;
    Workspace ws(p);
    ws.NewRowCount = 3;
    Series* s = ws.CreateSeries();
    s->SetCell(ColX, 1, QStringLiteral("1"));
    s->SetCell(ColY, 1, QStringLiteral("2"));
    QString shown;
    if (writer == "graph") {
      QVERIFY(!WriteGraph(ws, path));
    } else if (writer == "data") {
      QVERIFY(!WriteDataFile(*s, path));
    } else if (writer == "picture") {
      QVERIFY(!WriteGraphPicture(ws, GraphWindowPage(200, 150, 20, 1024), path, PictureFormat::Png,
                                 &shown));
    } else {
      const TextWriteResult r = WriteTextFile(path, {QStringLiteral("text")}, TextEncoding::Utf8);
      QVERIFY(!r.ok);
      shown = r.error;
    }
    if (shown.isEmpty()) {
      QCOMPARE(p.messages.size(), size_t(1));
      shown = p.messages[0].text;
      QCOMPARE(shown, QStringLiteral("The file %1 could not be written: %2.").arg(path, reason));
    }
    QVERIFY2(shown.contains(reason), qPrintable(shown));
    QCOMPARE(KindOf(made, false), kind);
    if (linked) QCOMPARE(KindOf(path, false), mode_t(S_IFLNK));
    QCOMPARE(Entries(dir.path()), before);
  }

  // A save ended after its finished file is named and before it replaces the old one leaves
  // that file beside the old one; the next save of the same file removes it. Other files,
  // however alike their names, and the file of a save still at work stay.
  void leftoverOfAnEndedSaveGoesWithTheNextSave_data() { AddTemporaryKinds(); }
  void leftoverOfAnEndedSaveGoesWithTheNextSave() {
    QFETCH(bool, unnamed);
    const TemporaryKind kind(unnamed);
    QTemporaryDir dir;
    const QString path = dir.filePath("out.gra");
    QVERIFY(WriteBytes(path, "old\r\n"));
    QRandomGenerator::global()->generate();  // ready before the process is copied
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
      FileReplacer::AfterNamingForTests = [] { ::_exit(7); };
      ReplaceFile(path, "new\r\n");
      ::_exit(1);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 7);
    QStringList files = Entries(dir.path());
    QCOMPARE(files.size(), 2);
    QCOMPARE(Contents(path), QByteArray("old\r\n"));
    const QString leftover = files[0] == "out.gra" ? files[1] : files[0];
    QVERIFY2(leftover.startsWith("out.gra.zelvo-saving-") && leftover.size() == 27,
             qPrintable(leftover));
    QCOMPARE(Contents(dir.filePath(leftover)), QByteArray("new\r\n"));

    const QStringList kept = {
        "other.gra.zelvo-saving-abc123",  // another file's
        "out.gra.zelvo-saving-abc12",     // not one of ours: five characters
        "out.gra.zelvo-saving-abc1234",   // seven
        "out.gra.zelvo-saving-ab-123",    // not a letter or digit
        "out.gra.backup",                 // the user's own
        "out.gra.zelvo-saving-Busy99",    // a save still at work holds it
    };
    for (const QString& name : kept)
      QVERIFY(WriteBytes(dir.filePath(name), "keep"));
    QVERIFY(QDir().mkdir(dir.filePath("out.gra.zelvo-saving-folder")));
    const int busy =
        ::open(QFile::encodeName(dir.filePath("out.gra.zelvo-saving-Busy99")).constData(), O_RDWR);
    QVERIFY(busy >= 0);
    QCOMPARE(::flock(busy, LOCK_EX | LOCK_NB), 0);

    QString why;
    QVERIFY2(ReplaceFile(path, "newer\r\n", &why), qPrintable(why));
    ::close(busy);
    QCOMPARE(Contents(path), QByteArray("newer\r\n"));
    files = Entries(dir.path());
    files.sort();
    QStringList expected = kept;
    expected << "out.gra"
             << "out.gra.zelvo-saving-folder";
    expected.sort();
    QCOMPARE(files, expected);
    for (const QString& name : kept)
      QCOMPARE(Contents(dir.filePath(name)), QByteArray("keep"));
  }

  // A save through a link replaces the file it points to and keeps the link; the new file has
  // the old one's permissions.
  void linkAndPermissionsAreKept() {
    QTemporaryDir dir;
    QVERIFY(QDir().mkdir(dir.filePath("real")));
    const QString file = dir.filePath("real/data.prn");
    const QString link = dir.filePath("data.prn");
    QVERIFY(WriteBytes(file, "old"));
    QVERIFY(::chmod(QFile::encodeName(file).constData(), 0640) == 0);
    QVERIFY(QFile::link("real/data.prn", link));  // relative to the link's folder
    QVERIFY(ReplaceFile(link, "new"));
    QCOMPARE(KindOf(link, false), mode_t(S_IFLNK));
    QCOMPARE(Contents(file), QByteArray("new"));
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(file).constData(), &st), 0);
    QCOMPARE(st.st_mode & 07777, mode_t(0640));
    QCOMPARE(Entries(dir.path()), (QStringList{"data.prn", "real"}));
    QCOMPARE(Entries(dir.filePath("real")), QStringList{"data.prn"});
  }

  // A link in a shared folder (sticky and writable by all, as /tmp is) is followed only when
  // the folder's owner or the user saving made it; another user's link is refused, with the
  // folder named, and neither the link nor the file it points to changes.
  void linkPlantedInASharedFolder_data() {
    QTest::addColumn<int>("folderMode");
    // Owners: 0 the user saving, else that user id.
    QTest::addColumn<int>("folderOwner");
    QTest::addColumn<int>("linkOwner");
    QTest::addColumn<bool>("refused");
    QTest::newRow("another user's link, shared folder") << 01777 << 0 << 65534 << true;
    QTest::newRow("a third user's link, another's shared folder")
        << 01777 << 65533 << 65534 << true;
    QTest::newRow("own link, shared folder") << 01777 << 0 << 0 << false;
    QTest::newRow("own link, another's shared folder") << 01777 << 65534 << 0 << false;
    QTest::newRow("the folder owner's link") << 01777 << 65534 << 65534 << false;
    QTest::newRow("another user's link, not sticky") << 0777 << 0 << 65534 << false;
    QTest::newRow("another user's link, sticky, not writable by all")
        << 01775 << 0 << 65534 << false;
  }
  void linkPlantedInASharedFolder() {
    QFETCH(int, folderMode);
    QFETCH(int, folderOwner);
    QFETCH(int, linkOwner);
    QFETCH(bool, refused);
    if ((folderOwner || linkOwner) && ::geteuid() != 0)
      QSKIP("giving a link or a folder to another user needs root");
    QTemporaryDir dir;
    const QString shared = dir.filePath("shared");
    QVERIFY(QDir().mkdir(shared));
    const QByteArray sharedName = QFile::encodeName(shared);
    QCOMPARE(::chmod(sharedName.constData(), mode_t(folderMode)), 0);
    if (folderOwner) QCOMPARE(::chown(sharedName.constData(), uid_t(folderOwner), gid_t(-1)), 0);
    const QString victim = dir.filePath("victim.gra");
    QVERIFY(WriteBytes(victim, "precious"));
    const QString link = shared + "/out.gra";
    QVERIFY(QFile::link(victim, link));
    if (linkOwner)
      QCOMPARE(::lchown(QFile::encodeName(link).constData(), uid_t(linkOwner), gid_t(-1)), 0);
    QString why;
    const bool saved = ReplaceFile(link, "new", &why);
    QCOMPARE(saved, !refused);
    QCOMPARE(KindOf(link, false), mode_t(S_IFLNK));
    QCOMPARE(Contents(victim), refused ? QByteArray("precious") : QByteArray("new"));
    if (!refused) return;
    QCOMPARE(why, QStringLiteral("Is a link that another user made in the shared folder %1; it "
                                 "is not followed")
                      .arg(shared));
    QCOMPARE(Entries(shared), QStringList{"out.gra"});
    // A command that saves says so in its message.
    ScriptedPrompter p;
    Workspace ws(p);
    QVERIFY(!WriteGraph(ws, link));
    QCOMPARE(p.messages.size(), size_t(1));
    QCOMPARE(p.messages[0].text,
             QStringLiteral("The file %1 could not be written: %2.").arg(link, why));
    QCOMPARE(Contents(victim), QByteArray("precious"));
  }

  void piecesMakeTheFile_data() {
    QTest::addColumn<bool>("inPlace");
    QTest::addColumn<int>("oldSize");
    QTest::addColumn<bool>("unnamed");
    QTest::newRow("beside the old file") << false << 100 << true;
    QTest::newRow("beside the old file, named all along") << false << 100 << false;
    QTest::newRow("in place, growing") << true << 100 << true;
    QTest::newRow("in place, shrinking") << true << 3'000'000 << true;
  }

  // The file written in pieces of every size, small ones and ones larger than the replacer
  // gathers, holds exactly the pieces in order; written in place, no old byte is left after it.
  void piecesMakeTheFile() {
    QFETCH(bool, inPlace);
    QFETCH(int, oldSize);
    QFETCH(bool, unnamed);
    const TemporaryKind kind(unnamed);
    QTemporaryDir dir;
    const QString path = dir.filePath("pieces.gra");
    QVERIFY(WriteBytes(path, QByteArray(oldSize, 'o')));
    QByteArray expected;
    {
      std::optional<RefusingFolders> refusing;
      if (inPlace) refusing.emplace();
      FileReplacer file(path);
      QVERIFY(file.Open());
      QCOMPARE(file.InPlace(), inPlace);
      // Named all along, the temporary file is there while it is written, and only then.
      if (!inPlace && !unnamed) QCOMPARE(Entries(dir.path()).size(), 2);
      for (int i = 0; i < 3000; ++i) {
        const int size = i % 100 == 99 ? 300'000 : i % 7;
        const QByteArray piece(size, char('a' + i % 26));
        QVERIFY(file.Write(piece));
        expected += piece;
        if (inPlace && i == 150) QCOMPARE(Contents(path), QByteArray(oldSize, 'o'));
      }
      QVERIFY2(file.Commit(), qPrintable(file.ErrorString()));
    }
    QCOMPARE(Contents(path).size(), expected.size());
    QVERIFY(Contents(path) == expected);
    QCOMPARE(Entries(dir.path()), QStringList{"pieces.gra"});
  }

  void killedSaveInPlaceIsUndone_data() {
    QTest::addColumn<int>("oldSize");
    QTest::addColumn<int>("newSize");
    QTest::addColumn<QString>("then");
    for (const char* then : {"next save", "next start"}) {
      QTest::addRow("growing, %s", then) << 100'000 << 700'000 << QString::fromLatin1(then);
      QTest::addRow("shrinking, %s", then) << 900'000 << 600'000 << QString::fromLatin1(then);
    }
  }

  // A save in place killed after its first piece leaves a torn file: the new beginning over the
  // old contents (or over zeros where the file grew). The next save of that file, or the next
  // start, puts the old contents back and removes the kept copy.
  void killedSaveInPlaceIsUndone() {
    QFETCH(int, oldSize);
    QFETCH(int, newSize);
    QFETCH(QString, then);
    const OwnCacheFolder cache;
    QTemporaryDir dir;
    const QString path = dir.filePath("big.gra");
    QByteArray old;
    for (int i = 0; old.size() < oldSize; ++i)
      old += "old line " + QByteArray::number(i) + "\r\n";
    old.truncate(oldSize);
    QVERIFY(WriteBytes(path, old));
    const QByteArray fresh(newSize, 'n');

    QVERIFY(KillSaveInPlace(path, fresh));
    const QByteArray torn = Contents(path);
    QVERIFY(torn.startsWith(fresh.left(100'000)));
    QVERIFY(torn != old && torn != fresh);
    QCOMPARE(Entries(dir.path()), QStringList{"big.gra"});
    QCOMPARE(Entries(KeptCopiesFolder()).size(), 2);  // the copy and the record

    if (then == "next save") {
      const RefusingFolders refusing;
      FileReplacer file(path);
      QVERIFY(file.Open());
      QVERIFY(file.InPlace());
      QCOMPARE(Contents(path), old);
      QVERIFY(file.Write("newer"));
      QVERIFY2(file.Commit(), qPrintable(file.ErrorString()));
      QCOMPARE(Contents(path), QByteArray("newer"));
    } else {
      QCOMPARE(RestoreUnfinishedSaves(), QStringList{path});
      QCOMPARE(Contents(path), old);
      QCOMPARE(RestoreUnfinishedSaves(), QStringList());
    }
    QCOMPARE(Entries(KeptCopiesFolder()), QStringList());
    QCOMPARE(Entries(dir.path()), QStringList{"big.gra"});
  }

  // What a killed save left is not put back over a file that is being saved now (its lock
  // held) until that save ends, nor over another file put in its place since.
  void keptCopyMeddlesWithNothingElse_data() {
    QTest::addColumn<QString>("since");
    QTest::newRow("file saved now") << "locked";
    QTest::newRow("file replaced since") << "replaced";
    QTest::newRow("file removed since") << "removed";
  }
  void keptCopyMeddlesWithNothingElse() {
    QFETCH(QString, since);
    const OwnCacheFolder cache;
    QTemporaryDir dir;
    const QString path = dir.filePath("out.prn");
    const QByteArray old(300'000, 'o');
    QVERIFY(WriteBytes(path, old));
    QVERIFY(KillSaveInPlace(path, QByteArray(400'000, 'n')));
    const QByteArray torn = Contents(path);
    QVERIFY(torn != old);

    if (since == "locked") {
      const int held = ::open(QFile::encodeName(path).constData(), O_RDONLY);
      QVERIFY(held >= 0);
      QCOMPARE(::flock(held, LOCK_EX | LOCK_NB), 0);
      QCOMPARE(RestoreUnfinishedSaves(), QStringList());
      QCOMPARE(Contents(path), torn);
      ::close(held);
      QCOMPARE(RestoreUnfinishedSaves().size(), 1);
      QCOMPARE(Contents(path), old);
    } else {
      // Another program puts a file of its own in its place, as programs save.
      if (since == "replaced") {
        const QString other = dir.filePath("other");
        QVERIFY(WriteBytes(other, "another file"));
        QCOMPARE(
            ::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
      } else {
        QVERIFY(QFile::remove(path));
      }
      QCOMPARE(RestoreUnfinishedSaves(), QStringList());
      QCOMPARE(Contents(path),
               since == "replaced" ? QByteArray("another file") : QByteArray("<unreadable>"));
    }
    QCOMPARE(Entries(KeptCopiesFolder()), QStringList());
  }

  // Where no copy of the old contents can be kept, nothing is written in place: the save is
  // refused with the reason and the old file stays.
  void saveInPlaceWithoutAKeptCopyIsRefused() {
    QTemporaryDir dir;
    const QString notAFolder = dir.filePath("cache");
    QVERIFY(WriteBytes(notAFolder, "a file where the cache folder would be"));
    const QByteArray before = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(notAFolder));
    const QString path = dir.filePath("keep.gra");
    QVERIFY(WriteBytes(path, "old\r\n"));
    QString why;
    bool saved = true;
    {
      const RefusingFolders refusing;
      saved = ReplaceFile(path, "new\r\n", &why);
    }
    qputenv("XDG_CACHE_HOME", before);
    QVERIFY(!saved);
    QVERIFY2(why.startsWith(QString::fromLocal8Bit(std::strerror(ENOTDIR))) &&
                 why.contains("keeping a copy of the old contents in " + notAFolder),
             qPrintable(why));
    QCOMPARE(Contents(path), QByteArray("old\r\n"));
  }

 private:
  std::optional<OwnCacheFolder> cache_;
};

QTEST_MAIN(TestFileReplace)
#include "tst_filereplace.moc"
