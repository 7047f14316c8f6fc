// Graph files that cannot be read: the message, and the open workspace left as it was.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "EngineFixture.h"
#include "GraphFileLines.h"
#include "ScriptedPrompter.h"
#include "engine/core/NumText.h"
#include "engine/core/Workspace.h"
#include "engine/data/Series.h"
#include "engine/files/GraphFile.h"

#ifdef Q_OS_LINUX
#include <sys/stat.h>
#endif

using namespace zel;

class TestGraphReadFailure : public GraphFileSuite {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(dir_.isValid()); }

  void loadFailure_data() {
    QTest::addColumn<QByteArray>("content");

    const QList<QByteArray> globals = Globals();
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("blanks only") << QByteArray("  \r\n\r\n\t\n");
    QTest::newRow("word for count") << Lines({"abc"});
    QTest::newRow("binary") << QByteArray("\x01\x02\xff\xfe\x00\x7fGRA\x00", 10);
    QTest::newRow("data file") << Lines({" 1.5 2.5", " 2.5 3.5"});
    QTest::newRow("real count") << Lines({"1.5"});
    QTest::newRow("count overflow") << Lines({"99999999999"});
    QTest::newRow("negative count") << Lines({"-1"});
    QTest::newRow("count beyond file") << Lines({"2147483647", "1", "1"});
    QTest::newRow("negative rows") << Lines({"1", "-1", "1"});
    QTest::newRow("rows beyond file") << Lines({"1", "1000000", "1", " 1 2"});
    QTest::newRow("rows above any series") << Lines({"1", "100001", "1"}) + QByteArray(200010, ' ');
    QTest::newRow("series number 0") << Lines(QList<QByteArray>{"1"} + SeriesLines(0, {}));
    QTest::newRow("series number 22") << Lines(QList<QByteArray>{"1"} + SeriesLines(22, {}));
    QTest::newRow("series number -3") << Lines(QList<QByteArray>{"1"} + SeriesLines(-3, {}));
    QTest::newRow("series cut short") << Lines(QList<QByteArray>{"2"} + SeriesLines(1, {" 1 1"}));
    QTest::newRow("duplicate series number")
        << Lines(QList<QByteArray>{"2"} + SeriesLines(4, {" 1 1"}) + SeriesLines(4, {" 2 2"}));
    QTest::newRow("word in point") << Lines({"1", "2", "1", " 1.0 abc", " 2 3"});
    QTest::newRow("nan in point") << Lines({"1", "1", "1", " nan 1"});
    QTest::newRow("hex in point") << Lines({"1", "1", "1", " 0x10 1"});
    QList<QByteArray> badType = QList<QByteArray>{"1"} + SeriesLines(1, {});
    badType[3 + 2] = "Line";
    QTest::newRow("word for graph type") << Lines(badType);
    QList<QByteArray> badCoef = QList<QByteArray>{"1"} + SeriesLines(1, {});
    badCoef[3 + 6] = "inf";
    QTest::newRow("inf coefficient") << Lines(badCoef);
    badCoef[3 + 6] = "1E+5000";
    QTest::newRow("overflowing coefficient") << Lines(badCoef);
    badCoef[3 + 6] = "-1E+5000";
    QTest::newRow("negative overflowing coefficient") << Lines(badCoef);
    QList<QByteArray> badGlobal = QList<QByteArray>{"1"} + SeriesLines(1, {}) + globals;
    badGlobal[badGlobal.size() - 8 - 1] = "2.5";  // YRDecimals
    QTest::newRow("real for decimals") << Lines(badGlobal);
  }

  void loadFailure() {
    QFETCH(QByteArray, content);
    for (bool fromFile : {true, false}) {
      ScriptedPrompter p;
      Workspace ws(p);
      OpenWorkspace before(ws);
      const QString path = Fixture(content);
      const bool ok = fromFile ? LoadGraph(ws, path) : LoadGraphFromBytes(ws, content, path);
      QVERIFY(!ok);
      QVERIFY(ws.GraReadError);
      QCOMPARE(p.log, QStringList({QStringLiteral("The file ") + path + Incompatible}));
      QCOMPARE(p.messages[0].type, MsgType::Error);
      QCOMPARE(p.messages[0].buttons, MsgButtons(mbOK));
      // Nothing of the damaged file arrived and nothing of the open workspace went.
      before.Check();
    }
  }

  // A damaged file whose first series and the start of its second read well still changes
  // nothing: the file is read to its end before the open series are closed.
  void loadFailureAfterGoodSeriesKeepsTheWorkspace() {
    QList<QByteArray> l = {"2"};
    l += SeriesLines(6, {" 3 7", " 1 3"});
    l += {"3", "2", " 1 1", " 2 abc", " 3 3"};
    ScriptedPrompter p;
    Workspace ws(p);
    OpenWorkspace before(ws);
    QVERIFY(!LoadGraphFromBytes(ws, Lines(l), QStringLiteral("half.gra")));
    QVERIFY(ws.GraReadError);
    before.Check();
  }

  void loadFileFailure_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing file") << "missing";
    QTest::newRow("folder") << "folder";
#ifdef Q_OS_LINUX
    QTest::newRow("pipe") << "fifo";
    QTest::newRow("device") << "device";
#endif
  }

  void loadFileFailure() {
    QFETCH(QString, kind);
    QString path;
    if (kind == QStringLiteral("missing")) {
      path = Path(QStringLiteral("no-such.gra"));
    } else if (kind == QStringLiteral("folder")) {
      path = Path(QStringLiteral("folder.gra"));
      QVERIFY(QDir().mkpath(path));
    } else if (kind == QStringLiteral("device")) {
      path = QStringLiteral("/dev/zero");
    } else {
#ifdef Q_OS_LINUX
      path = Path(QStringLiteral("pipe.gra"));
      QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#endif
    }
    ScriptedPrompter p;
    Workspace ws(p);
    OpenWorkspace before(ws);
    QVERIFY(!LoadGraph(ws, path));
    QVERIFY(ws.GraReadError);
    QCOMPARE(p.log, QStringList({QStringLiteral("The file ") + path + Incompatible}));
    before.Check();
  }

  void loadTooLargeFile() {
    const QString path = Path(QStringLiteral("huge.gra"));
    {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("1\r\n");
      // Sparse: no disk space is used.
      QVERIFY(f.resize(MaxGraphFileBytes + 1));
    }
    ScriptedPrompter p;
    Workspace ws(p);
    QVERIFY(!LoadGraph(ws, path));
    QVERIFY(ws.GraReadError);
    QCOMPARE(p.log, QStringList({QStringLiteral("The file ") + path +
                                 QStringLiteral(" is too large: a graph file may hold at most "
                                                "512 MB.")}));
    QFile::remove(path);
  }

  void loadRegressionInputs_data() {
    QTest::addColumn<QString>("path");
    const QDir dir(QStringLiteral(ZEL_FIXTURES "/graphfile/regress"));
    const QStringList names = dir.entryList(QDir::Files, QDir::Name);
    for (const QString& name : names)
      QTest::newRow(qPrintable(name)) << dir.filePath(name);
    if (names.isEmpty()) QTest::newRow("none") << QString();
  }

  // Inputs that once crashed, hung or ran away: each loads or fails with one message, and what
  // loaded writes and reads back to the same bytes.
  void loadRegressionInputs() {
    QFETCH(QString, path);
    if (path.isEmpty()) QSKIP("no regression inputs");
    ScriptedPrompter p;
    Workspace ws(p);
    const bool ok = LoadGraph(ws, path);
    QCOMPARE(ok, !ws.GraReadError);
    if (!ok) {
      QCOMPARE(
          p.messages.size() -
              (p.log.contains(QStringLiteral("Sorry the number of series is LIMITED to 21.")) ? 1
                                                                                              : 0),
          size_t(1));
      return;
    }
    QVERIFY(ws.SpreadList.size() <= size_t(Workspace::MaxSeries));
    const QByteArray once = GraphFileBytes(ws);
    Workspace again(p);
    QVERIFY(LoadGraphFromBytes(again, once, path));
    const QByteArray twice = GraphFileBytes(again);
    Workspace third(p);
    QVERIFY(LoadGraphFromBytes(third, twice, path));
    QCOMPARE(GraphFileBytes(third), twice);
  }
};

QTEST_GUILESS_MAIN(TestGraphReadFailure)
#include "tst_graphreadfailure.moc"
