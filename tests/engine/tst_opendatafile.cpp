// Opening a data file as new series, as the Open command and zelbatch do.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "ScriptedPrompter.h"
#include "engine/core/Workspace.h"
#include "engine/data/Series.h"
#include "engine/files/DataFile.h"

using namespace zel;

// Makes the enum known to QVariant, which carries each table cell from opens_data to opens. It has
// to stand outside the class and ahead of the first addColumn and QFETCH that use the type.
Q_DECLARE_METATYPE(zel::DataFileOpen)

class TestOpenDataFile : public QObject {
  Q_OBJECT

 private slots:
  void opens_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("alreadyOpen");
    QTest::addColumn<DataFileOpen>("result");
    QTest::addColumn<QList<int>>("numbers");  // of the new series
    QTest::addColumn<bool>("capBox");
    QTest::newRow("three series") << QByteArray("1 2 3 4\r\n5 6 7 8\r\n") << 0
                                  << DataFileOpen::Opened << QList<int>{1, 2, 3} << false;
    // Four fields make an X and three Y columns, so three series are wanted. With 19 open only
    // numbers 20 and 21 are free: two are made, the third brings the beep and the message, and the
    // result is still Opened.
    QTest::newRow("capped at two")
        << QByteArray("1 2 3 4\r\n") << 19 << DataFileOpen::Opened << QList<int>{20, 21} << true;
    // Already at 21, so not even the first of the two wanted series is made. The result is
    // NoSeries and not Refused, because the file itself is good: the message about lines without
    // an X and a Y must stay out of the log.
    QTest::newRow("no room") << QByteArray("1 2 3\r\n") << 21 << DataFileOpen::NoSeries
                             << QList<int>{} << true;
    // Files that would make no series, or only empty ones, are refused with the reason.
    QTest::newRow("one number a line")
        << QByteArray("1\r\n2\r\n") << 0 << DataFileOpen::Refused << QList<int>{} << false;
    QTest::newRow("empty") << QByteArray() << 0 << DataFileOpen::Refused << QList<int>{} << false;
    QTest::newRow("decimal commas")
        << QByteArray("1,5 2,5\r\n") << 0 << DataFileOpen::Refused << QList<int>{} << false;
    QTest::newRow("no X number") << QByteArray("x 1 2\r\n") << 0 << DataFileOpen::Refused
                                 << QList<int>{} << false;
    // A word counts as a column and reads as an empty cell.
    QTest::newRow("word") << QByteArray("1 abc 3\r\n") << 0 << DataFileOpen::Opened
                          << QList<int>{1, 2} << false;
  }

  void opens() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, alreadyOpen);
    QFETCH(DataFileOpen, result);
    QFETCH(QList<int>, numbers);
    QFETCH(bool, capBox);
    QTemporaryDir dir;
    const QString path = dir.filePath("d.prn");
    {
      // The inner block closes the file, and so flushes it to disk, before OpenDataFileAsSeries
      // reads it by its path.
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(bytes);
    }
    ScriptedPrompter p;
    Workspace ws(p);
    for (int i = 0; i < alreadyOpen; ++i)
      ws.CreateSeries();
    // Counting starts after the series that were already open are made, so that only the redraws
    // of the opening itself are seen.
    int redraws = 0;
    ws.RedrawHook = [&] { ++redraws; };

    const OpenedDataFile opened = OpenDataFileAsSeries(ws, path);
    QCOMPARE(opened.result, result);
    QList<int> got;
    for (Series* s : opened.created) {
      got << s->SeriesNumber;
      // Each line is one row, counted here by its line feed. A row of the table that opens must
      // therefore end its last line with one.
      QCOMPARE(s->MaxIndex, int(bytes.count('\n')));
    }
    QCOMPARE(got, numbers);
    QCOMPARE(int(ws.SpreadList.size()), alreadyOpen + int(numbers.size()));
    // One beep however many series find no room: "no room" wants two series and still expects a
    // single beep.
    QCOMPARE(p.beeps, capBox ? 1 : 0);
    QCOMPARE(p.log.contains("Sorry the number of series is LIMITED to 21."), capBox);
    // One redraw for the whole file, not one for each new series, and none when nothing was made.
    QCOMPARE(redraws, result == DataFileOpen::Opened ? 1 : 0);
    QCOMPARE(
        p.log.contains(QStringLiteral("The file %1 has no line with an X and a Y number. A data "
                                      "file holds on each line an X and one or more Y values: "
                                      "numbers with a decimal point, separated by blanks or "
                                      "tabs.")
                           .arg(path)),
        result == DataFileOpen::Refused);
  }

  // The first field of a line is every new series' X, the following fields their Y values.
  void values() {
    QTemporaryDir dir;
    const QString path = dir.filePath("v.prn");
    {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("1 10 abc\r\n2 20 40\r\n");
    }
    ScriptedPrompter p;
    Workspace ws(p);
    const OpenedDataFile opened = OpenDataFileAsSeries(ws, path);
    QCOMPARE(opened.created.size(), size_t(2));
    Series* a = opened.created[0];
    Series* b = opened.created[1];
    QCOMPARE(a->Cell(ColX, 2), QString("2"));
    QCOMPARE(a->Cell(ColY, 2), QString("20"));
    QCOMPARE(b->Cell(ColX, 1), QString("1"));
    // The word in the first line leaves an empty cell rather than dropping the row, so 40 stays in
    // row 2 beside its X.
    QCOMPARE(b->Cell(ColY, 1), QString());
    QCOMPARE(b->Cell(ColY, 2), QString("40"));
    QCOMPARE(b->DataFileName, path);
    QCOMPARE(ws.NewRowCount, 2);
  }

  // Binary data (NUL bytes count as blanks between fields, so such a file looks like many
  // columns) is refused before any series is made, however far into the file the NUL lies.
  void binaryFileIsRefused_data() {
    QTest::addColumn<QByteArray>("bytes");
    // Forty times a digit and a NUL. The NUL is added with a length or a count, since a plain
    // literal would end at it.
    QByteArray wide;
    for (int i = 0; i < 40; ++i)
      wide += QByteArray("1", 1) + QByteArray(1, '\0');
    QTest::newRow("NUL-separated numbers") << wide + "\r\n";
    // The NUL is the very last byte, after 40000 good lines, so a look at the start of the file
    // alone would miss it.
    QTest::newRow("NUL after 200000 good bytes")
        << QByteArray("1 2 3\r\n").repeated(40000) + QByteArray(1, '\0');
  }
  void binaryFileIsRefused() {
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath("b.prn");
    {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(bytes);
    }
    ScriptedPrompter p;
    Workspace ws(p);
    const OpenedDataFile opened = OpenDataFileAsSeries(ws, path);
    QCOMPARE(opened.result, DataFileOpen::Refused);
    QVERIFY(ws.SpreadList.empty());
    // The whole log is compared, so a second message or the text of another refusal would fail
    // here too.
    QCOMPARE(p.log, QStringList{QStringLiteral("The file \"%1\" holds binary data (NUL bytes) "
                                               "and cannot be opened as a data file.")
                                    .arg(path)});
    QCOMPARE(p.beeps, 0);
  }

  // A file that cannot be used makes nothing and says why.
  void refused() {
    ScriptedPrompter p;
    Workspace ws(p);
    const OpenedDataFile opened = OpenDataFileAsSeries(ws, "/no/such/file.prn");
    QCOMPARE(opened.result, DataFileOpen::Refused);
    QVERIFY(opened.created.empty());
    QVERIFY(ws.SpreadList.empty());
    QCOMPARE(p.messages.size(), size_t(1));
    QCOMPARE(p.messages[0].type, MsgType::Error);
    QCOMPARE(p.messages[0].text, QString("The file /no/such/file.prn does not exist."));
  }
};

QTEST_MAIN(TestOpenDataFile)
#include "tst_opendatafile.moc"
