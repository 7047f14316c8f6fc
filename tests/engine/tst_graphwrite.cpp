// Writing the graph file: its bytes field by field, the texts in it, and Save As.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "EngineFixture.h"
#include "FileSizeLimit.h"
#include "GlobalSwitches.h"
#include "GraphFileLines.h"
#include "ScriptedPrompter.h"
#include "engine/core/NumText.h"
#include "engine/core/Workspace.h"
#include "engine/data/Series.h"
#include "engine/files/FileReplace.h"
#include "engine/files/GraphFile.h"

using namespace zel;

// Checks the bytes that GraphFileBytes and WriteGraph make of a Workspace, and what WriteGraph and
// SaveGraphAs change in it. A test that needs a Workspace builds its own on a ScriptedPrompter,
// which stands in for the user: answers are queued before the call, and its log and messages show
// afterwards what was asked or told. Bytes are split at LF, so the expected lines end in CR. They
// are picked by index, which depends on the series and rows set up before. Some tests load the
// bytes into a second Workspace to show that nothing is lost.
class TestGraphWrite : public GraphFileSuite {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(dir_.isValid()); }

  void writeMatchesGoldenFile() {
    ScriptedPrompter p;
    Workspace ws(p);
    BuildGolden(ws);
    // The fit packed and sorted series 3 and filled its YFit column.
    QCOMPARE(Column(*ws.SpreadList[1], ColX), QStringList({"1", "2", "3", ""}));
    QVERIFY(ws.SpreadList[1]->FitShown);

    const QString path = Path(QStringLiteral("golden-out.gra"));
    QVERIFY(WriteGraph(ws, path));
    const QByteArray got = Contents(path), want = Contents(GoldenPath());
    QVERIFY2(got == want, qPrintable(FirstDifference(got, want)));
    // The bytes built in memory are the bytes written, so the tests below that call GraphFileBytes
    // alone speak for the file as well.
    QCOMPARE(GraphFileBytes(ws), want);
    QCOMPARE(ws.GraFileName, path);
    QVERIFY(p.messages.empty());
  }

  void writeTakesPointsFromCells() {
    ScriptedPrompter p;
    Workspace ws(p);
    ws.NewRowCount = 2;
    Series* s = ws.CreateSeries();
    s->SetCell(ColX, 1, QStringLiteral("0.333333333333"));
    s->SetCell(ColY, 1, QStringLiteral("5"));
    // Points that disagree with the cells: the cells win.
    s->DataList[0] = Tdata{1 / 3.0L, 99, 0, true, true, false};
    // Row 2 has no cells, so this point must be written as the missing value 1E+4932 in both
    // columns, not as 4 and 4.
    s->DataList[1] = Tdata{4, 4, 0, true, true, false};
    const QList<QByteArray> lines = GraphFileBytes(ws).split('\n');
    // The cell has twelve 3s, so the written digits end in 000; the point's 1/3 would give 3s to
    // the end, and its Y 99 instead of 5.
    QCOMPARE(lines[3], QByteArray(" 3.33333333333000E-0001  5.00000000000000E+0000\r"));
    QCOMPARE(lines[4], QByteArray(" 1.00000000000000E+4932  1.00000000000000E+4932\r"));
  }

  void writeBooleansZeroForTrue() {
    ScriptedPrompter p;
    Workspace ws(p);
    // Without rows there are no point lines, so the series' flags move up to index 3 and 4, where
    // the points stood in the test above.
    ws.NewRowCount = 0;
    Series* s = ws.CreateSeries();
    // Builds the bytes anew on every call, so the later checks see the changed flags.
    const auto line = [&ws](int i) { return GraphFileBytes(ws).split('\n')[i]; };
    QCOMPARE(line(3), QByteArray("0\r"));  // LeftAxis
    QCOMPARE(line(4), QByteArray("0\r"));  // ShowPoints
    s->LeftAxis = false;
    s->ShowPoints = false;
    QCOMPARE(line(3), QByteArray("1\r"));
    QCOMPARE(line(4), QByteArray("1\r"));
  }

  void writeMaxDataIndexZeroAsTen() {
    ScriptedPrompter p;
    Workspace ws(p);
    ws.MaxDataIndex = 0;
    const QList<QByteArray> lines = GraphFileBytes(ws).split('\n');
    // The sum counts the groups of lines ahead of this one: index 13 when there is no series.
    QCOMPARE(lines[1 + 6 + 3 + 1 + 1 + 1], QByteArray("10\r"));
    QCOMPARE(ws.MaxDataIndex, 0);  // the bytes alone change nothing
    // Writing the file sets it to the 10 it writes.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ten.gra"));
    QVERIFY(WriteGraph(ws, path));
    QCOMPARE(ws.MaxDataIndex, 10);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Read from disk, since ws holds 10 by now and its bytes would show 10 whatever the file got.
    QCOMPARE(f.readAll().split('\n')[1 + 6 + 3 + 1 + 1 + 1], QByteArray("10\r"));
  }

  void logCode_data() {
    QTest::addColumn<bool>("logX");
    QTest::addColumn<bool>("expFormat");
    QTest::addColumn<int>("code");
    // The code is 1 for linear X plus 2 for decimal format, so linear X with decimals gives 1 + 2
    // = 3.
    QTest::newRow("log X, exponential") << true << true << 0;
    QTest::newRow("linear X, exponential") << false << true << 1;
    QTest::newRow("log X, decimal") << true << false << 2;
    QTest::newRow("linear X, decimal") << false << false << 3;
  }

  void logCode() {
    QFETCH(bool, logX);
    QFETCH(bool, expFormat);
    QFETCH(int, code);
    ScriptedPrompter p;
    Workspace ws(p);
    ws.LogX = logX;
    ws.LogExpFormat = expFormat;
    const QByteArray bytes = GraphFileBytes(ws);
    QCOMPARE(bytes.split('\n')[1 + 6 + 3 + 1], QByteArray::number(code) + "\r");

    Workspace back(p);
    // Start from the opposite settings, so that a load that leaves them alone fails.
    back.LogX = !logX;
    back.LogExpFormat = !expFormat;
    QVERIFY(LoadGraphFromBytes(back, bytes, QStringLiteral("log.gra")));
    QCOMPARE(back.LogX, logX);
    QCOMPARE(back.LogExpFormat, expFormat);
  }

  // A text is written with one byte per character when Windows-1252 has them all and the bytes
  // cannot be mistaken for UTF-8; otherwise the whole text goes out as UTF-8.
  void writeTextsKeepEveryCharacter_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("readBack");
    QTest::newRow("ascii") << QStringLiteral("Plain") << QByteArray("Plain") << "Plain";
    QTest::newRow("latin-1") << QString::fromUtf8("\xc2\xb5m \xc3\xbc") << QByteArray("\xb5m \xfc")
                             << QString::fromUtf8("\xc2\xb5m \xc3\xbc");
    // The alpha has no Windows-1252 byte, so the euro sign is written as three UTF-8 bytes too,
    // not as its single 0x80.
    QTest::newRow("beyond latin-1")
        << QString::fromUtf8("\xce\xb1\xe2\x82\xac") << QByteArray("\xce\xb1\xe2\x82\xac")
        << QString::fromUtf8("\xce\xb1\xe2\x82\xac");
    // Latin-1 bytes that would read as UTF-8 are written as UTF-8.
    QTest::newRow("latin-1 looking like utf-8")
        << QString::fromUtf8("\xc3\x83\xc2\xa9") << QByteArray("\xc3\x83\xc2\xa9")
        << QString::fromUtf8("\xc3\x83\xc2\xa9");
    // The literal is broken after \x93 because the hex escape would otherwise take the A as a
    // further digit.
    QTest::newRow("windows-1252") << QString::fromUtf8("\u201cA\u201d \u2013 \u20ac \u2122 \u0160")
                                  << QByteArray(
                                         "\x93"
                                         "A\x94 \x96 \x80 \x99 \x8a")
                                  << QString::fromUtf8("\u201cA\u201d \u2013 \u20ac \u2122 \u0160");
    // The five codes Windows-1252 leaves unassigned stand for the C1 controls of their value.
    QTest::newRow("unassigned windows-1252 codes")
        << QString::fromUtf8("\u0081\u008d\u008f\u0090\u009d") << QByteArray("\x81\x8d\x8f\x90\x9d")
        << QString::fromUtf8("\u0081\u008d\u008f\u0090\u009d");
    // Another C1 control has no byte of its own: its code is a Windows-1252 character.
    QTest::newRow("C1 control") << QString::fromUtf8("a\u0080") << QByteArray("a\xc2\x80")
                                << QString::fromUtf8("a\u0080");
    QTest::newRow("windows-1252 mixed with beyond")
        << QString::fromUtf8("\u201c\u03b1\u201d") << QByteArray("\xe2\x80\x9c\xce\xb1\xe2\x80\x9d")
        << QString::fromUtf8("\u201c\u03b1\u201d");
    // CR and LF each become one blank, so CR LF gives two. A line end left in the text would shift
    // the lines after it.
    QTest::newRow("line ends become blanks")
        << QStringLiteral("a\r\nb\nc") << QByteArray("a  b c") << QStringLiteral("a  b c");
    QTest::newRow("blanks kept") << QStringLiteral("  x  ") << QByteArray("  x  ") << "  x  ";
  }

  void writeTextsKeepEveryCharacter() {
    QFETCH(QString, title);
    QFETCH(QByteArray, line);
    QFETCH(QString, readBack);
    ScriptedPrompter p;
    Workspace ws(p);
    ws.YRTitle = title;
    ws.NewRowCount = 0;
    ws.CreateSeries()->SeriesTitle = title;
    const QByteArray bytes = GraphFileBytes(ws);
    // The text is set both as series title and as YRTitle, so it must stand at index 6 and as the
    // last line. The CR LF in front makes sure that nothing precedes it on that last line.
    QVERIFY(bytes.endsWith("\r\n" + line + "\r\n"));
    QCOMPARE(bytes.split('\n')[6], line + "\r");

    Workspace back(p);
    QVERIFY(LoadGraphFromBytes(back, bytes, QStringLiteral("t.gra")));
    QCOMPARE(back.YRTitle, readBack);
    QCOMPARE(back.SpreadList[0]->SeriesTitle, readBack);
  }

  void writeRedrawsOnSuccessOnly() {
    ScriptedPrompter p;
    Workspace ws(p);
    int redraws = 0;
    ws.RedrawHook = [&redraws] { ++redraws; };
    QVERIFY(WriteGraph(ws, Path(QStringLiteral("redraw.gra"))));
    QCOMPARE(redraws, 1);
    // The folder does not exist, so the write fails and the count must stay at 1.
    QVERIFY(!WriteGraph(ws, Path(QStringLiteral("no/such/dir/x.gra"))));
    QCOMPARE(redraws, 1);
  }

  // Written in place, a write that fails half way is still reported (the buffer is flushed and
  // every step checked), not taken for a saved file.
  void inPlaceWriteFailureIsReported() {
#ifdef Q_OS_LINUX
    const QString path = Fixture(QByteArrayLiteral("old graph\r\n"), QStringLiteral("inplace.gra"));
    ScriptedPrompter p;
    Workspace ws(p);
    // Empty rows are written too, 49 bytes each with CR LF, so 500 rows make about 24,500 bytes,
    // far above the limit of 1000.
    ws.NewRowCount = 500;
    ws.CreateSeries();
    const FoldersRefusingTemporaryFiles inPlace;
    FileSizeLimit sizeLimit(1000);
    QVERIFY(sizeLimit.Active());
    const bool ok = WriteGraph(ws, path);
    // The result is kept in ok and the limit lifted before the checks, so a failing check is
    // reported without the limit in force.
    sizeLimit.Lift();
    QVERIFY(!ok);
    QCOMPARE(p.messages.size(), size_t(1));
    QVERIFY(p.messages[0].text.startsWith(
        QStringLiteral("The file %1 could not be written: ").arg(path)));
#else
    QSKIP("needs a file-size limit");
#endif
  }

  void graphCaption_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("caption");
    // The bare name stands for no file; with a folder in front, as in the last row, the same name
    // is a file like others.
    QTest::newRow("no file") << "NoName.gra"
                             << "Graph";
    QTest::newRow("with folder") << "/data/run1.gra"
                                 << "Graph   -   RUN1.GRA";
    QTest::newRow("other folder, same name") << "/x/NoName.gra"
                                             << "Graph   -   NONAME.GRA";
  }

  void graphCaption() {
    QFETCH(QString, file);
    QFETCH(QString, caption);
    QCOMPARE(GraphCaption(file), caption);
  }

  // Save As.

  void saveNewFile() {
    ScriptedPrompter p;
    Workspace ws(p);
    const QString path = Path(QStringLiteral("fresh.gra"));
    // Queued before the call: the file dialog is accepted with this path.
    p.files.push_back({true, path});
    SaveGraphAs(ws);
    QCOMPARE(ws.GraFileName, path);
    QCOMPARE(Contents(path), GraphFileBytes(ws));
    QCOMPARE(p.log, QStringList({"save"}));
  }

  // The chosen file exists, but it is the workspace's current one, so the log holds the file
  // dialog alone and no question about replacing it.
  void saveToCurrentFileDoesNotAsk() {
    const QString path = Fixture("old\r\n");
    ScriptedPrompter p;
    Workspace ws(p);
    ws.GraFileName = path;
    p.files.push_back({true, path});
    SaveGraphAs(ws);
    QCOMPARE(p.log, QStringList({"save"}));
    QCOMPARE(Contents(path), GraphFileBytes(ws));
  }
};

QTEST_GUILESS_MAIN(TestGraphWrite)
#include "tst_graphwrite.moc"
