/*
 * Checks the life of the preferences file: where it lies, how it is seeded from the shipped copy,
 * read, repaired and written back. The file holds four numbers, a line each, and most tests write
 * given bytes, call ReadPreferences on a workspace and compare three things: the values in memory,
 * the bytes left on disk and what the user was told. Three outcomes are kept apart: a file that
 * reads sets the values, a missing one leaves all but the reserved value alone, and a failing one
 * brings an error box and the defaults. Each test works in a temporary folder of its own, made by
 * init() and removed by cleanup(). Tests that need links, pipes, permissions or a size limit skip
 * themselves on other systems.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <climits>
#include <memory>

#include "EngineFixture.h"
#include "FileLock.h"
#include "FileSizeLimit.h"
#include "ReadBound.h"
#include "ScriptedPrompter.h"
#include "engine/core/Workspace.h"
#include "engine/files/Preferences.h"

#ifdef Q_OS_LINUX
#include <sys/stat.h>
#endif

using namespace zel;

namespace {

// Values in memory that differ from every default, so that a reset and a keep both show.
void SetOdd(Workspace& ws) {
  // The defaults are 10, 1, 0 and 0. 321 and 7 are also within their ranges, so neither would be
  // changed by a range check.
  ws.MaxDataIndex = 321;
  ws.BarWidth = 7;
  ws.CfgReserved = 44;
  ws.PrinterOption = 5;
}

// The order is that of the lines in the file, so a list in a table can be read beside the bytes it
// belongs to.
QList<int> Values(const Workspace& ws) {
  return {ws.MaxDataIndex, ws.BarWidth, ws.CfgReserved, ws.PrinterOption};
}

const QString kIncompatible = QStringLiteral("The file %1 has an incompatible format.");

}  // namespace

class TestPreferences : public QObject {
  Q_OBJECT

 private:
  // Held by pointer so that init() can put a new folder in its place; resetting it deletes the
  // folder with all its files.
  std::unique_ptr<QTemporaryDir> dir_;
  int counter_ = 0;

  // Gives a new name at each call and creates nothing, so the path can serve as a missing file, a
  // folder, a link or a pipe. The counter also keeps two paths within one test apart.
  QString NewPath() { return dir_->filePath(QStringLiteral("zel32_%1.cfg").arg(++counter_)); }

  // A read that fails: the box with the path, the defaults, and the file as it was.
  void ExpectFailure(const QString& path, const QByteArray& before, bool compareBytes = true) {
    ScriptedPrompter p;
    Workspace ws(p);
    SetOdd(ws);
    QCOMPARE(ReadPreferences(ws, path), PreferencesRead::Failed);
    // All four go back to the defaults, even those whose lines were good: in a file with 10, 1 and
    // then a bad third line nothing of the first two is taken as read.
    QCOMPARE(Values(ws), (QList<int>{10, 1, 0, 0}));
    QCOMPARE(p.messages.size(), size_t(1));
    QCOMPARE(p.messages[0].type, MsgType::Error);
    QCOMPARE(p.messages[0].buttons, MsgButtons(mbOK));
    QCOMPARE(p.messages[0].text, kIncompatible.arg(path));
    QCOMPARE(p.beeps, 0);
    // Only a regular file is read back. For a folder there is nothing to compare, and opening a
    // pipe here would wait for a writer. The caller turns compareBytes off for a file too large to
    // load.
    if (compareBytes && QFileInfo(path).isFile()) QCOMPARE(Contents(path), before);
  }

 private slots:
  // Qt Test calls this before each row of a table and cleanup() after it, so a row cannot find
  // files that an earlier one left.
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
  }
  void cleanup() { dir_.reset(); }

  // --- The path --------------------------------------------------------------------------

  void pathBesideTheProgram_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("cfg");
    QTest::newRow("windows exe") << "C:/Zelvo/zel32.exe"
                                 << "C:/Zelvo/zel32.cfg";
    QTest::newRow("backslashes") << "C:\\Zelvo\\zel32.exe"
                                 << "C:\\Zelvo\\zel32.cfg";
    QTest::newRow("no extension") << "/opt/zelvo/zel32"
                                  << "/opt/zelvo/zel32.cfg";
    // The dot belongs to the folder and not to the program's name, so the extension is added and
    // the path is not cut at the dot.
    QTest::newRow("dot in a folder") << "/opt/zel.v2/zel32"
                                     << "/opt/zel.v2/zel32.cfg";
    QTest::newRow("last extension only") << "/opt/zel32.bin.exe"
                                         << "/opt/zel32.bin.cfg";
    // A dot at the start of the name begins no extension, so the whole name stays and .cfg is put
    // after it.
    QTest::newRow("hidden file") << "/home/u/.zel32"
                                 << "/home/u/.zel32.cfg";
    QTest::newRow("bare name") << "zel32"
                               << "zel32.cfg";
  }
  void pathBesideTheProgram() {
    QFETCH(QString, program);
    QFETCH(QString, cfg);
    QCOMPARE(PreferencesPathFor(program), cfg);
  }

  void pathOfTheRunningProgram() {
    const QString path = PreferencesPath();
    // The name comes from the running program, so this check depends on the test being built as
    // engine_tst_preferences.
    QVERIFY(path.endsWith(QStringLiteral("/engine_tst_preferences.cfg")));
  }

  // --- Seeding the user's file from the shipped one ---------------------------------------

  // The user's file in the configuration folder starts as a copy of the shipped one, the first
  // time only: an existing user's file is never overwritten, and a shipped file that does not
  // read seeds nothing.
  void seedFromTheShippedFile_data() {
    QTest::addColumn<QByteArray>("shipped");  // empty: none shipped
    QTest::addColumn<QByteArray>("user");     // empty: none yet
    QTest::addColumn<bool>("seeded");
    QTest::addColumn<QList<int>>("values");  // read from the user's file afterwards
    // A shipped file of three lines is complete: it is copied as it stands, and the fourth value
    // reads as 0.
    QTest::newRow("first time") << QByteArray("33\r\n4\r\n5\r\n") << QByteArray() << true
                                << QList<int>{33, 4, 5, 0};
    QTest::newRow("four lines") << QByteArray("200\r\n2\r\n0\r\n1\r\n") << QByteArray() << true
                                << QList<int>{200, 2, 0, 1};
    QTest::newRow("never overwritten")
        << QByteArray("33\r\n4\r\n5\r\n") << QByteArray("12\r\n3\r\n0\r\n") << false
        << QList<int>{12, 3, 0, 0};
    QTest::newRow("none shipped") << QByteArray() << QByteArray() << false << QList<int>{};
    // A shipped file that does not parse leaves the user without a file, so the program can go on
    // as on a first start instead of failing on a bad copy.
    QTest::newRow("damaged shipped")
        << QByteArray("abc\r\n") << QByteArray() << false << QList<int>{};
  }
  void seedFromTheShippedFile() {
    QFETCH(QByteArray, shipped);
    QFETCH(QByteArray, user);
    QFETCH(bool, seeded);
    QFETCH(QList<int>, values);
    const QString shippedPath = dir_->filePath("program/zel32.cfg");
    const QString userPath = dir_->filePath("config/zelvo-graphics/zel32.cfg");
    QVERIFY(QDir().mkpath(QFileInfo(shippedPath).path()));
    QVERIFY(QDir().mkpath(QFileInfo(userPath).path()));
    if (!shipped.isEmpty()) QVERIFY(WriteBytes(shippedPath, shipped));
    if (!user.isEmpty()) QVERIFY(WriteBytes(userPath, user));

    QCOMPARE(SeedPreferences(shippedPath, userPath), seeded);
    // An empty list stands for "no user's file afterwards", so there is nothing to read.
    if (values.isEmpty()) {
      QVERIFY(!QFileInfo::exists(userPath));
      return;
    }
    // Compared before the first reading, so these are the bytes the seeding left and not ones that
    // a repair wrote.
    QCOMPARE(Contents(userPath), seeded ? shipped : user);
    ScriptedPrompter p;
    Workspace ws(p);
    QCOMPARE(ReadPreferences(ws, userPath), PreferencesRead::Read);
    QCOMPARE(Values(ws), values);
    // A user's file of its own is written like any other, and it stays when the program starts
    // again with another shipped file.
    QFile::setPermissions(userPath, QFile::ReadOwner | QFile::WriteOwner);
    QVERIFY(QFileInfo(userPath).isWritable());
    // The new shipped values are valid, so the only thing that can hold the seeding back is the
    // user's file being there.
    QVERIFY(WriteBytes(shippedPath, "99\r\n9\r\n9\r\n"));
    QVERIFY(!SeedPreferences(shippedPath, userPath));
    QCOMPARE(Contents(userPath), seeded ? shipped : user);
  }

  // --- Reading, repairing and rewriting --------------------------------------------------

  void readRepairsAndRewritesRepairs_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<QByteArray>("after");  // the file after reading
    // 20000 is above 10000 and 0 is below 1, so both take their defaults, 10 and 1; the 5 is kept.
    // As something was repaired, the file is written anew with all four lines, the missing fourth
    // as 0.
    QTest::newRow("out of range, three lines")
        << Bytes("20000\r\n0\r\n5\r\n") << QList<int>{10, 1, 5, 0}
        << Bytes("10\r\n1\r\n5\r\n0\r\n");
    QTest::newRow("as written") << Bytes("250\r\n3\r\n0\r\n6\r\n") << QList<int>{250, 3, 0, 6}
                                << Bytes("250\r\n3\r\n0\r\n6\r\n");
    QTest::newRow("upper limits") << Bytes("10000\r\n10\r\n0\r\n7\r\n")
                                  << QList<int>{10000, 10, 0, 7}
                                  << Bytes("10000\r\n10\r\n0\r\n7\r\n");
    QTest::newRow("lower limits") << Bytes("1\r\n1\r\n0\r\n0\r\n") << QList<int>{1, 1, 0, 0}
                                  << Bytes("1\r\n1\r\n0\r\n0\r\n");
    // A value out of range takes the default and not the nearest limit: 10001 becomes 10, not
    // 10000, and 11 becomes 1, not 10.
    QTest::newRow("just past the limits")
        << Bytes("10001\r\n11\r\n0\r\n1\r\n") << QList<int>{10, 1, 0, 1}
        << Bytes("10\r\n1\r\n0\r\n1\r\n");
    QTest::newRow("zero and negative") << Bytes("0\r\n-3\r\n0\r\n2\r\n") << QList<int>{10, 1, 0, 2}
                                       << Bytes("10\r\n1\r\n0\r\n2\r\n");
    // With nothing to repair the file keeps its bytes, line ends included. The -7 stands because
    // the third value has no range.
    QTest::newRow("line feeds only")
        << Bytes("250\n3\n-7\n5\n") << QList<int>{250, 3, -7, 5} << Bytes("250\n3\n-7\n5\n");
    QTest::newRow("lone carriage returns")
        << Bytes("250\r3\r0\r5\r") << QList<int>{250, 3, 0, 5} << Bytes("250\r3\r0\r5\r");
    // LF, CR LF and a lone CR each end one line, and the last value needs no line end at all.
    QTest::newRow("mixed line ends")
        << Bytes("250\n3\r\n0\r4") << QList<int>{250, 3, 0, 4} << Bytes("250\n3\r\n0\r4");
    // A missing fourth line alone is no reason to rewrite; the value is taken as 0. Fewer than
    // three lines are filled up on disk, as "one value" below shows.
    QTest::newRow("three lines, no last line end")
        << Bytes("100\r\n2\r\n9") << QList<int>{100, 2, 9, 0} << Bytes("100\r\n2\r\n9");
    QTest::newRow("empty fourth line") << Bytes("100\r\n2\r\n0\r\n\r\n") << QList<int>{100, 2, 0, 0}
                                       << Bytes("100\r\n2\r\n0\r\n\r\n");
    // Lines that are empty or blank are passed over, and on the others the first word is the
    // value. What follows it after a blank is ignored.
    QTest::newRow("blanks, empty lines, trailing words")
        << Bytes("  \r\n\r\n 100  rows\r\n\t2 wide\r\n0\r\n3 printer\r\n")
        << QList<int>{100, 2, 0, 3}
        << Bytes("  \r\n\r\n 100  rows\r\n\t2 wide\r\n0\r\n3 printer\r\n");
    // The fourth value is taken as it is, without a range: 99 is neither repaired nor rewritten.
    QTest::newRow("printer option as stored")
        << Bytes("10\r\n1\r\n0\r\n99\r\n") << QList<int>{10, 1, 0, 99}
        << Bytes("10\r\n1\r\n0\r\n99\r\n");
    QTest::newRow("reserved at the int32 ends")
        << Bytes("10\r\n1\r\n-2147483648\r\n2147483647\r\n") << QList<int>{10, 1, INT_MIN, INT_MAX}
        << Bytes("10\r\n1\r\n-2147483648\r\n2147483647\r\n");
    QTest::newRow("plus sign and leading zeros")
        << Bytes("+0050\r\n007\r\n-0\r\n+3\r\n") << QList<int>{50, 7, 0, 3}
        << Bytes("+0050\r\n007\r\n-0\r\n+3\r\n");
    // Reading ends with the fourth value, so text and control bytes after it neither fail the file
    // nor get lost.
    QTest::newRow("lines after the fourth ignored")
        << Bytes("10\r\n1\r\n0\r\n1\r\nnot a number\r\n\x01\x02") << QList<int>{10, 1, 0, 1}
        << Bytes("10\r\n1\r\n0\r\n1\r\nnot a number\r\n\x01\x02");
    // A file without a single value is not a failure: it reads as the defaults and is filled with
    // them.
    QTest::newRow("empty file") << QByteArray() << QList<int>{10, 1, 0, 0}
                                << Bytes("10\r\n1\r\n0\r\n0\r\n");
    QTest::newRow("one value") << Bytes("77") << QList<int>{77, 1, 0, 0}
                               << Bytes("77\r\n1\r\n0\r\n0\r\n");
  }
  void readRepairsAndRewritesRepairs() {
    QFETCH(QByteArray, file);
    QFETCH(QList<int>, values);
    QFETCH(QByteArray, after);
    const QString path = NewPath();
    QVERIFY(WriteBytes(path, file));
    ScriptedPrompter p;
    Workspace ws(p);
    // The odd values make sure that a repaired 10 or 1 comes from the defaults and was not simply
    // left in memory.
    SetOdd(ws);
    QCOMPARE(ReadPreferences(ws, path), PreferencesRead::Read);
    QCOMPARE(Values(ws), values);
    QCOMPARE(Contents(path), after);
    QVERIFY(p.log.isEmpty());
    // Reading the file again gives the same values and leaves the same bytes.
    QCOMPARE(ReadPreferences(ws, path), PreferencesRead::Read);
    QCOMPARE(Values(ws), values);
    QCOMPARE(Contents(path), after);
  }

  // A preferences file kept read-only, or one in a folder that may not be written: the values
  // read stand at every start and nothing is said. A value that needs a repair is repaired in
  // memory; the file is rewritten only where it may be written (a writable file in a locked
  // folder is rewritten in place).
  void lockedFileOrFolderKeepsTheValues_data() {
    QTest::addColumn<bool>("lockFolder");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<QByteArray>("after");
    const QByteArray valid = Bytes("250\n3\n0\n5\n");
    const QByteArray repair = Bytes("20000\r\n3\r\n0\r\n5\r\n");
    QTest::newRow("locked file, valid") << false << valid << QList<int>{250, 3, 0, 5} << valid;
    QTest::newRow("locked file, needs a repair")
        << false << repair << QList<int>{10, 3, 0, 5} << repair;
    QTest::newRow("locked folder, valid") << true << valid << QList<int>{250, 3, 0, 5} << valid;
    QTest::newRow("locked folder, needs a repair")
        << true << repair << QList<int>{10, 3, 0, 5} << Bytes("10\r\n3\r\n0\r\n5\r\n");
  }
  void lockedFileOrFolderKeepsTheValues() {
    QFETCH(bool, lockFolder);
    QFETCH(QByteArray, file);
    QFETCH(QList<int>, values);
    QFETCH(QByteArray, after);
    const QString folder = dir_->filePath(QStringLiteral("locked%1").arg(++counter_));
    QVERIFY(QDir().mkdir(folder));
    const QString path = folder + QStringLiteral("/zel32.cfg");
    QVERIFY(WriteBytes(path, file));
    FileLock lock(lockFolder ? folder : path);
    // Where the lock does not hold for this user the rows would prove nothing, so the test is
    // skipped rather than passed.
    if (!lock.Locked()) QSKIP("this filesystem cannot lock a file for this user");
    // The second round finds the file as the first one left it. With a locked file that needs a
    // repair, 20000 is still on disk and has to be turned into 10 again, still without a message.
    for (int start = 0; start < 2; ++start) {
      ScriptedPrompter p;
      Workspace ws(p);
      SetOdd(ws);
      QCOMPARE(ReadPreferences(ws, path), PreferencesRead::Read);
      QCOMPARE(Values(ws), values);
      QVERIFY2(p.log.isEmpty(), qPrintable(p.log.join('|')));
      QCOMPARE(Contents(path), after);
      // Just the preferences file itself: a rewrite that was tried and given up must leave no
      // temporary file, hidden ones included.
      QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }
  }

  void missingFileKeepsTheValues() {
    ScriptedPrompter p;
    Workspace ws(p);
    SetOdd(ws);
    const QString path = NewPath();
    // A missing file is not a failed one: no box appears, no file is made, and the values in
    // memory are not reset to the defaults.
    QCOMPARE(ReadPreferences(ws, path), PreferencesRead::NoFile);
    // Only the reserved value is cleared.
    QCOMPARE(Values(ws), (QList<int>{321, 7, 0, 5}));
    QVERIFY(!QFileInfo::exists(path));
    QVERIFY(p.log.isEmpty());
  }

  void freshWorkspaceWithoutFile() {
    ScriptedPrompter p;
    Workspace ws(p);
    QCOMPARE(ReadPreferences(ws, NewPath()), PreferencesRead::NoFile);
    // These are the workspace's own starting values, the same ones that a failed reading falls
    // back to.
    QCOMPARE(Values(ws), (QList<int>{10, 1, 0, 0}));
    QVERIFY(QDir(dir_->path()).entryList(QDir::Files).isEmpty());
  }

  void danglingLinkCountsAsMissing() {
#ifdef Q_OS_UNIX
    const QString path = NewPath();
    // The link exists but its target does not, so the path has to be judged by what it leads to.
    QVERIFY(QFile::link(dir_->filePath(QStringLiteral("nowhere")), path));
    ScriptedPrompter p;
    Workspace ws(p);
    SetOdd(ws);
    QCOMPARE(ReadPreferences(ws, path), PreferencesRead::NoFile);
    QCOMPARE(ws.MaxDataIndex, 321);
    QVERIFY(p.log.isEmpty());
#else
    QSKIP("needs symbolic links");
#endif
  }

  void linkedFileIsRewrittenThroughTheLink() {
#ifdef Q_OS_UNIX
    const QString target = NewPath();
    const QString path = NewPath();
    QVERIFY(WriteBytes(target, Bytes("20000\r\n2\r\n0\r\n")));
    QVERIFY(QFile::link(target, path));
    ScriptedPrompter p;
    Workspace ws(p);
    QCOMPARE(ReadPreferences(ws, path), PreferencesRead::Read);
    QCOMPARE(ws.MaxDataIndex, 10);
    // Renaming a new file over the path would replace the link by a plain file and leave 20000 in
    // the target. The link must stay and the target must hold the repaired text.
    QVERIFY(QFileInfo(path).isSymLink());
    QCOMPARE(Contents(target), Bytes("10\r\n2\r\n0\r\n0\r\n"));
#else
    QSKIP("needs symbolic links");
#endif
  }

  // --- Failures --------------------------------------------------------------------------

  void notANumberFails_data() {
    // Each file has one value that is no plain decimal 32-bit integer; its place moves through the
    // four lines, as a bad value in any of them fails the whole file.
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("word first") << Bytes("abc\r\n1\r\n0\r\n0\r\n");
    QTest::newRow("word second") << Bytes("10\r\nwide\r\n0\r\n0\r\n");
    QTest::newRow("NaN third") << Bytes("10\r\n1\r\nNaN\r\n0\r\n");
    QTest::newRow("real fourth") << Bytes("10\r\n1\r\n0\r\n1.5\r\n");
    QTest::newRow("exponent") << Bytes("1e3\r\n1\r\n0\r\n0\r\n");
    QTest::newRow("hexadecimal") << Bytes("0x10\r\n1\r\n0\r\n0\r\n");
    // Letters right behind the digits spoil the number, whereas a word after a blank, as in "100
    // rows", is ignored.
    QTest::newRow("digits then letters") << Bytes("12abc\r\n1\r\n0\r\n0\r\n");
    // One more than the largest 32-bit integer. It fails as no number, while 20000, a number
    // merely out of range, is repaired.
    QTest::newRow("above int32") << Bytes("2147483648\r\n1\r\n0\r\n0\r\n");
    QTest::newRow("below int32") << Bytes("10\r\n1\r\n-2147483649\r\n0\r\n");
    QTest::newRow("huge digits") << QByteArray(5000, '9');
    QTest::newRow("sign alone") << Bytes("-\r\n1\r\n0\r\n0\r\n");
    QTest::newRow("two signs") << Bytes("+-5\r\n1\r\n0\r\n0\r\n");
    QTest::newRow("double minus") << Bytes("--5\r\n1\r\n0\r\n0\r\n");
    QTest::newRow("binary") << Bytes(
        "\x7f"
        "ELF\x02\x01\x01\0\0\0\0\xff\xfe");
    // The two bytes are one character that Unicode counts as a digit; only the ASCII digits are
    // accepted.
    QTest::newRow("utf-8 digits") << Bytes("\xd9\xa1\r\n1\r\n0\r\n0\r\n");
  }
  void notANumberFails() {
    QFETCH(QByteArray, file);
    const QString path = NewPath();
    QVERIFY(WriteBytes(path, file));
    ExpectFailure(path, file);
  }

  void folderFails() {
    const QString path = NewPath();
    QVERIFY(QDir().mkdir(path));
    ExpectFailure(path, {});
    QVERIFY(QFileInfo(path).isDir());
  }

  void pipeFailsWithoutWaiting() {
#ifdef Q_OS_LINUX
    const QString path = NewPath();
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    PipeWatch pipe(path);
    // Made before the call so that its count covers the whole attempt to read the pipe.
    const ReadMeter meter;
    QVERIFY(meter.Available());
    ExpectFailure(path, {});
    // Opened for reading, a pipe without a writer would wait for ever.
    QVERIFY2(!pipe.Released(), "the preferences waited on the pipe for a writer");
    const qint64 read = meter.Read();
    QVERIFY2(read < RefusalReadBound, qPrintable(QString::number(read)));
#else
    QSKIP("needs named pipes");
#endif
  }

  void unreadableFileFails() {
#ifdef Q_OS_UNIX
    const QString path = NewPath();
    const QByteArray bytes = Bytes("100\r\n2\r\n0\r\n1\r\n");
    QVERIFY(WriteBytes(path, bytes));
    QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    QFile probe(path);
    // The superuser can read the file in spite of its permissions, so there the case cannot be set
    // up.
    if (probe.open(QIODevice::ReadOnly)) QSKIP("the permissions do not hold for this user (root)");
    // The bytes are given as empty because the file cannot be read back at this point. The real
    // comparison follows once the owner may read it again.
    ExpectFailure(path, {});
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QCOMPARE(Contents(path), bytes);
#else
    QSKIP("needs POSIX permissions");
#endif
  }

  // A rewrite that fails costs nothing: the values read stand, nothing is said, and the file
  // stays as it was with no temporary file beside it.
  void rewriteFailureKeepsTheValuesAndTheFile() {
#ifdef Q_OS_LINUX
    const QString path = NewPath();
    const QByteArray bytes = Bytes("20000\r\n2\r\n3\r\n4\r\n");
    QVERIFY(WriteBytes(path, bytes));
    // Set after the test file is written, for from here on no file may grow, the rewritten
    // preferences included.
    FileSizeLimit sizeLimit(0);
    QVERIFY(sizeLimit.Active());
    ScriptedPrompter p;
    Workspace ws(p);
    SetOdd(ws);
    const PreferencesRead result = ReadPreferences(ws, path);
    // The result is kept and the limit lifted before anything is checked, so that the test's own
    // output does not run under the limit.
    sizeLimit.Lift();
    QCOMPARE(result, PreferencesRead::Read);
    // The repair of 20000 to 10 holds in memory although it could not be stored; the other three
    // are as read.
    QCOMPARE(Values(ws), (QList<int>{10, 2, 3, 4}));
    QVERIFY(p.log.isEmpty());
    QCOMPARE(Contents(path), bytes);
    // No temporary file is left beside it.
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
#else
    QSKIP("needs a file-size limit");
#endif
  }

  // --- Large files -----------------------------------------------------------------------

  void longFileWithGoodStartIsRead() {
    const QString path = NewPath();
    QByteArray bytes = Bytes("500\r\n4\r\n0\r\n2\r\n");
    // One endless line after the fourth value. It is neither parsed nor a reason to refuse the
    // file for its length.
    bytes += QByteArray(MaxPreferencesBytes * 4, 'x');
    QVERIFY(WriteBytes(path, bytes));
    ScriptedPrompter p;
    Workspace ws(p);
    QCOMPARE(ReadPreferences(ws, path), PreferencesRead::Read);
    QCOMPARE(Values(ws), (QList<int>{500, 4, 0, 2}));
    QCOMPARE(Contents(path), bytes);  // nothing to repair: not rewritten
  }

  // Blank lines and blanks before a value are passed over however many there are: the values
  // are read wherever they stand.
  void valuesFarIntoTheFileAreRead_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QList<int>>("values");
    const QList<int> all{500, 4, 0, 2};
    // The first value starts only after MaxPreferencesBytes blanks, so a reader that stopped at
    // that size would see no value at all.
    QTest::newRow("blanks before the first value")
        << QByteArray(MaxPreferencesBytes, ' ') + Bytes("500\r\n4\r\n0\r\n2\r\n") << all;
    QTest::newRow("blank lines before the first value")
        << QByteArray(MaxPreferencesBytes + 10, '\n') + Bytes("500\r\n4\r\n0\r\n2\r\n") << all;
    QTest::newRow("empty CR LF lines, far more than the first chunk")
        << Bytes("500\r\n4\r\n") + Bytes("\r\n").repeated(5 * MaxPreferencesBytes) +
               Bytes("0\r\n2\r\n")
        << all;
    // Here the line itself is longer than the limit: the 4 stands before the blanks and its line
    // end far behind them.
    QTest::newRow("a long second line")
        << Bytes("500\r\n4") + QByteArray(MaxPreferencesBytes, ' ') + Bytes("\r\n0\r\n2\r\n")
        << all;
    // Whether a fourth line follows is only known past the first chunk.
    QTest::newRow("empty lines after the third")
        << Bytes("500\r\n4\r\n0\r\n") + QByteArray(MaxPreferencesBytes, '\n') + Bytes("6\r\n")
        << QList<int>{500, 4, 0, 6};
    // Nothing but empty lines follows, so the fourth value is 0 at the end of the file, and the
    // file still counts as complete and is not rewritten.
    QTest::newRow("empty lines to the end after the third")
        << Bytes("500\r\n4\r\n0\r\n") + QByteArray(MaxPreferencesBytes * 2, '\n')
        << QList<int>{500, 4, 0, 0};
  }
  void valuesFarIntoTheFileAreRead() {
    QFETCH(QByteArray, file);
    QFETCH(QList<int>, values);
    const QString path = NewPath();
    QVERIFY(WriteBytes(path, file));
    ScriptedPrompter p;
    Workspace ws(p);
    QCOMPARE(ReadPreferences(ws, path), PreferencesRead::Read);
    QVERIFY(p.log.isEmpty());
    QCOMPARE(Values(ws), values);
    QCOMPARE(Contents(path), file);  // nothing to repair: not rewritten
  }

  // A value that is no 32-bit integer is refused however far into the file it stands, and a
  // NUL byte before a value refuses the file at once.
  void valuesPastTheFirstChunkFail_data() {
    QTest::addColumn<QByteArray>("file");
    // The number is beyond 32 bits after a few digits and has no line end, so it must be refused
    // although the line never closes.
    QTest::newRow("one long line of digits") << QByteArray(MaxPreferencesBytes * 2, '1');
    QTest::newRow("a word after blank lines")
        << Bytes("500\r\n") + QByteArray(MaxPreferencesBytes * 2, '\n') + Bytes("wide\r\n0\r\n");
    QTest::newRow("zeros after the first value")
        << Bytes("500\r\n") + QByteArray(MaxPreferencesBytes * 2, '\0');
  }
  void valuesPastTheFirstChunkFail() {
    QFETCH(QByteArray, file);
    const QString path = NewPath();
    QVERIFY(WriteBytes(path, file));
    ExpectFailure(path, file);
  }

  void largeFileOfZeroBytesFails() {
    const QString path = NewPath();
    // A sparse file: large on paper, nothing on disk.
    {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      // The cast comes before the shift because shifting a 32-bit int by 32 places is undefined.
      QVERIFY(f.resize(qint64(1) << 32));
    }
    const ReadMeter meter;
    QVERIFY(meter.Available());
    // The bytes are not compared, since that would load the whole file into memory; its size is
    // checked at the end instead.
    ExpectFailure(path, {}, false);
    // Four gigabytes must be refused, not read.
    const qint64 read = meter.Read();
    QVERIFY2(read < RefusalReadBound, qPrintable(QString::number(read)));
    QCOMPARE(QFileInfo(path).size(), qint64(1) << 32);
  }

  // --- Parsing and writing ---------------------------------------------------------------

  void parseStopsShortOfTheLimit_data() {
    // With truncated set, the bytes are only the start of a longer file, and the parser must tell
    // a finished value from one that the cut may have split.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("truncated");
    QTest::addColumn<bool>("ok");
    QTest::newRow("whole, ends in a value") << Bytes("10\r\n1\r\n0\r\n7") << false << true;
    // A 7 at the cut could be the start of 75, so more must be read. A line end or a blank after
    // it, as in the next two rows, settles the value.
    QTest::newRow("cut, the value may go on") << Bytes("10\r\n1\r\n0\r\n7") << true << false;
    QTest::newRow("cut after the fourth line") << Bytes("10\r\n1\r\n0\r\n7\r\n") << true << true;
    QTest::newRow("cut after the fourth value") << Bytes("10\r\n1\r\n0\r\n7 ") << true << true;
    // Three lines are enough for a whole file, as the next row shows, but after a cut a fourth may
    // still follow.
    QTest::newRow("cut after the third line") << Bytes("10\r\n1\r\n0\r\n") << true << false;
    QTest::newRow("whole, three lines") << Bytes("10\r\n1\r\n0\r\n") << false << true;
  }
  void parseStopsShortOfTheLimit() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, truncated);
    QFETCH(bool, ok);
    // None of the starting values equals the one expected in its place after a good parse, so
    // values left alone and values read cannot be confused.
    PreferenceValues v{1, 2, 3, 4};
    QCOMPARE(ParsePreferences(bytes, v, truncated), ok);
    if (ok) {
      QCOMPARE(v.MaxDataIndex, 10);
      // A 7 appears in the bytes only as the fourth value, so its absence means a file of three
      // lines, whose fourth value is 0.
      QCOMPARE(v.PrinterOption, bytes.contains('7') ? 7 : 0);
    } else {
      // A failed parse leaves the values alone.
      QCOMPARE(v.MaxDataIndex, 1);
      QCOMPARE(v.PrinterOption, 4);
    }
  }

  void writerBytes_data() {
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("defaults") << QList<int>{10, 1, 0, 0} << Bytes("10\r\n1\r\n0\r\n0\r\n");
    QTest::newRow("dotted black, large")
        << QList<int>{10000, 10, 0, 7} << Bytes("10000\r\n10\r\n0\r\n7\r\n");
    QTest::newRow("negative reserved")
        << QList<int>{25, 3, -5, 1} << Bytes("25\r\n3\r\n-5\r\n1\r\n");
    QTest::newRow("int32 ends") << QList<int>{1, 1, INT_MIN, INT_MAX}
                                << Bytes("1\r\n1\r\n-2147483648\r\n2147483647\r\n");
  }
  void writerBytes() {
    QFETCH(QList<int>, values);
    QFETCH(QByteArray, bytes);
    ScriptedPrompter p;
    Workspace ws(p);
    ws.MaxDataIndex = values[0];
    ws.BarWidth = values[1];
    ws.CfgReserved = values[2];
    ws.PrinterOption = values[3];
    QCOMPARE(PreferencesText(CurrentPreferences(ws)), bytes);
    const QString path = NewPath();
    // The old text is longer than any of the new ones, so a writer that did not cut the file would
    // leave a tail behind, and the comparison below would show it.
    QVERIFY(WriteBytes(path, Bytes("old contents that are longer than the new ones\r\n")));
    QString why;
    QVERIFY(WritePreferences(ws, path, &why));
    QVERIFY(why.isEmpty());
    QCOMPARE(Contents(path), bytes);
    QVERIFY(p.log.isEmpty());
  }

  void writerFailureReportsTheReason() {
    ScriptedPrompter p;
    Workspace ws(p);
    // The writer does not create missing folders: it fails, gives the reason through the pointer
    // and leaves nothing at the path.
    const QString path = dir_->filePath(QStringLiteral("no/such/folder/zel32.cfg"));
    QString why;
    QVERIFY(!WritePreferences(ws, path, &why));
    QVERIFY(!why.isEmpty());
    QVERIFY(!QFileInfo::exists(path));
    // The writer reports nothing itself; its callers do.
    QVERIFY(p.log.isEmpty());
    const QString folder = NewPath();
    QVERIFY(QDir().mkdir(folder));
    // A folder in the place of the file cannot be written, and it must not be removed to make room
    // for one.
    QVERIFY(!WritePreferences(ws, folder, &why));
    QVERIFY(QFileInfo(folder).isDir());
  }

  void textReadsBackAsRepaired() {
    // The fixed seed gives the same 2000 cases on each run, so a failure can be repeated.
    QRandomGenerator rng(20240601);
    for (int i = 0; i < 2000; ++i) {
      PreferenceValues v;
      v.MaxDataIndex = int(rng.generate());
      // A random 32-bit number hardly ever falls within 1 to 10, so each second case draws from
      // -20 to 19, where a quarter of the values are valid.
      v.BarWidth = i % 2 ? int(rng.bounded(-20, 20)) : int(rng.generate());
      v.CfgReserved = int(rng.generate());
      v.PrinterOption = int(rng.generate());
      PreferenceValues back;
      // No file and no workspace takes part, so the repair of the first two values belongs to the
      // parser itself. The last two come back unchanged whatever they are.
      QVERIFY(ParsePreferences(PreferencesText(v), back));
      const bool maxOk = v.MaxDataIndex >= 1 && v.MaxDataIndex <= 10000;
      const bool barOk = v.BarWidth >= 1 && v.BarWidth <= 10;
      QCOMPARE(back.MaxDataIndex, maxOk ? v.MaxDataIndex : 10);
      QCOMPARE(back.BarWidth, barOk ? v.BarWidth : 1);
      QCOMPARE(back.CfgReserved, v.CfgReserved);
      QCOMPARE(back.PrinterOption, v.PrinterOption);
    }
  }
};

// Runs without a GUI application object, so the test needs no display.
QTEST_GUILESS_MAIN(TestPreferences)
#include "tst_preferences.moc"
