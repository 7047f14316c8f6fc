// What a file opens as: by the first four characters of its extension, and for any other name by
// what it reads as; and the whole names the program keeps.
#include <QtTest>

#include <QDir>
#include <QTemporaryDir>

#include "EngineFixture.h"
#include "ScriptedPrompter.h"
#include "engine/files/FileKind.h"

using namespace zel;

Q_DECLARE_METATYPE(zel::FileKind)

namespace {

// Three lines of three numbers: a data file of two series, which the graph file reader would
// take as one series numbered 7 of four rows.
const QByteArray kThreeColumns = "1 2 3\r\n4 5 6\r\n7 8 9\r\n";

}  // namespace

class TestFileKind : public QObject {
  Q_OBJECT

 private slots:
  void byName_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<FileKind>("kind");
    QTest::newRow("data file") << "/d/pts.prn" << FileKind::Data;
    QTest::newRow("mixed case") << "/d/pts.PrN" << FileKind::Data;
    QTest::newRow("longer extension, four characters count") << "/d/pts.prnx" << FileKind::Data;
    QTest::newRow("graph file") << "/d/T.gra" << FileKind::Graph;
    QTest::newRow("graph file, upper case") << "T.GRA" << FileKind::Graph;
    QTest::newRow("graph, longer extension") << "/d/T.graph" << FileKind::Graph;
    QTest::newRow("relative graph file") << "gk/T.gra" << FileKind::Graph;
    QTest::newRow("csv") << "/d/t.csv" << FileKind::Table;
    QTest::newRow("tsv") << "/d/t.TSV" << FileKind::Table;
    QTest::newRow("tab") << "/d/t.tab" << FileKind::Table;
    QTest::newRow("text") << "/d/t.txt" << FileKind::Other;
    QTest::newRow("three letters short") << "/d/t.pr" << FileKind::Other;
    QTest::newRow("no extension") << "/d/prn" << FileKind::Other;
    QTest::newRow("dot in the folder only") << "/d.prn/data" << FileKind::Other;
    QTest::newRow("last extension counts") << "/d/t.prn.bak" << FileKind::Other;
    QTest::newRow("ends in a dot") << "/d/t." << FileKind::Other;
    QTest::newRow("empty") << "" << FileKind::Other;
  }
  void byName() {
    QFETCH(QString, path);
    QFETCH(FileKind, kind);
    QCOMPARE(FileKindOfName(path), kind);
  }

  // A name of its own kind decides whatever the file holds; only another name is tried by its
  // contents, the graph file reader first.
  void toOpen_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<FileKind>("kind");
    QTest::newRow("data file the graph reader would take")
        << "pts.prn" << kThreeColumns << FileKind::Data;
    QTest::newRow("data file of words") << "w.prn" << QByteArray("abc\r\n") << FileKind::Data;
    QTest::newRow("csv holding a graph file") << "t.csv" << kThreeColumns << FileKind::Table;
    QTest::newRow("graph file of words") << "g.gra" << QByteArray("abc\r\n") << FileKind::Graph;
    QTest::newRow("other name read as a graph file") << "g.bak" << kThreeColumns << FileKind::Graph;
    QTest::newRow("other name read as a data file")
        << "e.dat" << QByteArray("1 2\r\nabc\r\n") << FileKind::Data;
    QTest::newRow("other name read as a table")
        << "h.txt" << QByteArray("t;u\n1,5;2,5\n") << FileKind::Table;
    QTest::newRow("other name read as nothing")
        << "j.xyz" << QByteArray("abc\r\n") << FileKind::Other;
  }
  void toOpen() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(FileKind, kind);
    QTemporaryDir dir;
    const QString path = WriteFile(dir, name, bytes);
    QVERIFY(!path.isEmpty());
    ScriptedPrompter p;
    Workspace ws(p);
    QCOMPARE(FileKindToOpen(ws, path), kind);
    // Nothing is shown and no series is made while looking.
    QVERIFY(p.log.isEmpty());
    QVERIFY(ws.SpreadList.empty());
  }

  void absoluteNames_data() {
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("kept");
    const QString here = QDir::currentPath();
    QTest::newRow("relative") << "gk/T.gra" << here + "/gk/T.gra";
    QTest::newRow("bare name") << "T.gra" << here + "/T.gra";
    QTest::newRow("dot folder") << "./gk/../T.gra" << here + "/T.gra";
    QTest::newRow("absolute") << "/tmp/x/T.gra"
                              << "/tmp/x/T.gra";
    QTest::newRow("absolute, untidy") << "/tmp//x/./y/../T.gra"
                                      << "/tmp/x/T.gra";
    QTest::newRow("empty stays empty") << ""
                                       << "";
  }
  void absoluteNames() {
    QFETCH(QString, given);
    QFETCH(QString, kept);
    QCOMPARE(AbsoluteFileName(given), kept);
  }
};

QTEST_MAIN(TestFileKind)
#include "tst_filekind.moc"
