/*
 * Checks how text data files are pre-scanned, read, written and saved. Input bytes go into a
 * temporary folder, a pre-scan counts lines and fields, new series of that size are made in a
 * workspace, and the reader fills them; the outcome is compared as compact text such as "1 2|3 _".
 * Writing is compared byte for byte, and saving runs against a scripted prompter whose answers
 * must be queued before the call. The folder is made once before the first test and shared by the
 * later ones, so the file names in it must not collide.
 */
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <memory>
#include <optional>

#include "ChunkedLines.h"
#include "EngineFixture.h"
#include "ReadBound.h"
#include "ScriptedPrompter.h"
#include "engine/core/NumText.h"
#include "engine/core/Workspace.h"
#include "engine/data/Series.h"
#include "engine/files/DataFile.h"
#include "engine/files/FileReplace.h"

#ifdef Q_OS_LINUX
#include <sys/stat.h>
#endif

using namespace zel;

namespace {

// The L in the format demands a long double argument, so Real has to stay one. Fifteen significant
// digits match what the file's number form holds, and %g drops trailing zeros: 2.50 gives "2.5",
// while 64 digits of 1 give "1.11111111111111e+63".
QString RealText(Real v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15Lg", v);
  return QString::fromLatin1(buf);
}

// One row as "X Y", an empty value as "_".
QString RowText(const Tdata& p) {
  // The valid flag decides, not the number, so whatever an invalid X or Y still holds never shows
  // up in a comparison.
  return (p.XValid ? RealText(p.X) : QStringLiteral("_")) + QLatin1Char(' ') +
         (p.YValid ? RealText(p.Y) : QStringLiteral("_"));
}

// Every row of a series, joined by "|".
QString Rows(const Series& s) {
  // A series without rows gives an empty string, which is what the "empty file" case expects of
  // both its windows.
  QStringList rows;
  for (const Tdata& p : s.DataList)
    rows << RowText(p);
  return rows.join(QLatin1Char('|'));
}

// A row with both values missing. A missing value is written as 1E+4932 in the same 23-character
// form as a number: a place for the sign, 14 decimals and a four-digit exponent. One blank
// separates the two columns, hence the double blank before a positive Y.
const QByteArray MissingLine = Bytes(" 1.00000000000000E+4932  1.00000000000000E+4932\r\n");

}  // namespace

// Qt Test runs the private slots in the order of their declaration and feeds a test from the slot
// of the same name ending in _data. Helpers stand in plain private sections, since a helper among
// the slots could be taken for a test.
class TestDataFile : public QObject {
  Q_OBJECT

 private:
  // Made in initTestCase, so Path and Fixture must not be used before that. The folder and what is
  // in it go away with this object.
  std::unique_ptr<QTemporaryDir> dir_;
  // Numbers the unnamed fixtures f1.prn, f2.prn and so on, so that the rows of a data-driven test
  // do not share a file.
  int fileCounter_ = 0;

  QString Path(const QString& name) const { return dir_->filePath(name); }

  // Writes the bytes to a file and returns its path. Without a name a fresh numbered one is used;
  // with a name, an existing file of that name is replaced.
  QString Fixture(const QByteArray& content, const QString& name = QString()) {
    const QString path =
        Path(name.isEmpty() ? QStringLiteral("f%1.prn").arg(++fileCounter_) : name);
    // Opened without the Text flag, so that line ends reach the disk exactly as given on any
    // platform; the line end tests depend on it.
    QFile f(path);
    // QVERIFY contains a plain return and cannot be used in a function that returns a value, so a
    // failure here aborts the run.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) qFatal("cannot write fixture");
    f.write(content);
    f.close();
    return path;
  }

  // The Open command's part in front of the reader: pre-scan, then `windows` new series of that
  // many rows, then the read.
  static std::vector<Series*> OpenInto(Workspace& ws, const QString& path, int windows,
                                       bool* readOk = nullptr) {
    // Stays empty when the pre-scan fails. In that case readOk is not written to either, so
    // callers start it as false and check the vector's size.
    std::vector<Series*> created;
    QString why;
    const auto scan = PrescanDataFile(ws, path, &why);
    if (!scan) {
      qWarning() << "pre-scan failed:" << why;
      return created;
    }
    // Must come before CreateSeries: a new series takes its number of rows from here, and rows of
    // the file beyond that number would not be stored.
    ws.NewRowCount = scan->rows;
    for (int k = 0; k < windows; ++k)
      created.push_back(ws.CreateSeries());
    const bool ok = ReadDataFile(ws, path, created, scan->rows);
    if (readOk) *readOk = ok;
    return created;
  }

 private slots:
  // A line held whole in the reader's buffer is read in place, one that runs over the buffer's
  // end byte by byte; both give the same fields. The reference is the line without its end,
  // which is never held whole.
  void rowAcrossChunks_data() {
    // stopAfter is the number of fields after which the callback asks the reader to stop; 99 is
    // more than any of these lines has, so it means the whole line.
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("stopAfter");
    QTest::newRow("file reals") << QByteArray(" 1.50000000000000E+0000 -2.5E-0003") << 99;
    QTest::newRow("blanks and controls") << QByteArray("\t1 \x01 2\t\t3  ") << 99;
    // Fields are cut at 64 characters, so the 150 digits become pieces of 64, 64 and 22, with "8"
    // as the fourth field.
    QTest::newRow("long run split") << (QByteArray(150, '7') + " 8") << 99;
    QTest::newRow("stops early") << QByteArray("1 2 3 4 5") << 2;
    QTest::newRow("only blanks") << QByteArray("   \t") << 99;
  }
  void rowAcrossChunks() {
    QFETCH(QByteArray, line);
    QFETCH(int, stopAfter);
    // Turns one row into text, fields first and then the returned count, so that a difference in
    // either shows. The field is copied at once because a string_view does not own its characters.
    // With stopAfter 2 the callback returns false at index 1, after "1|2|" has been collected.
    auto row = [stopAfter](LineReader& in) {
      QString out;
      const int count = ReadPrnRow(in, [&](int index, std::string_view field) {
        out += QString::fromLatin1(field.data(), qsizetype(field.size())) + QLatin1Char('|');
        return index + 1 < stopAfter;
      });
      return out + QString::number(count);
    };
    CheckRowsAcrossChunks(line, row);
  }

  // Runs once before the other tests. If the folder cannot be made, the failure here keeps Qt Test
  // from running the rest.
  void initTestCase() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
  }

  // --- Writing ---------------------------------------------------------------------------

  void writeNewWindowOfTenRows() {
    ScriptedPrompter p;
    Workspace ws(p);
    ws.NewRowCount = 10;
    Series* s = ws.CreateSeries();
    // Rows count from 1 in SetCell and Cell, but from 0 in DataList.
    s->SetCell(ColX, 1, QStringLiteral("1"));
    s->SetCell(ColY, 1, QStringLiteral("-2.5"));
    const QString path = Path(QStringLiteral("ten.prn"));

    QVERIFY(WriteDataFile(*s, path));

    QByteArray expected = Bytes(" 1.00000000000000E+0000 -2.50000000000000E+0000\r\n");
    // The nine rows left empty are written as well, so the file keeps the row count of the window.
    for (int r = 2; r <= 10; ++r)
      expected += MissingLine;
    QCOMPARE(Contents(path), expected);
    QCOMPARE(s->DataFileName, path);
    QCOMPARE(s->Caption(), QStringLiteral("Series Number: 1   -   TEN.PRN"));
    // Writing directly asks nothing and reports nothing; the dialogs belong to SaveData.
    QVERIFY(p.log.isEmpty());
  }

  void readBackTenRows() {
    // Ten rows as the program writes them, one point and nine missing ones; made here, so that
    // the test needs no other test to run first.
    QByteArray bytes = Bytes(" 1.00000000000000E+0000 -2.50000000000000E+0000\r\n");
    for (int r = 2; r <= 10; ++r)
      bytes += MissingLine;
    const QString path = Fixture(bytes, QStringLiteral("tenread.prn"));
    ScriptedPrompter p;
    Workspace ws(p);
    int redraws = 0;
    ws.RedrawHook = [&] { ++redraws; };

    // Scanned once here to check the counts themselves; OpenInto then scans again for its own use.
    const auto scan = PrescanDataFile(ws, path);
    QVERIFY(scan);
    QCOMPARE(scan->rows, 10);
    QCOMPARE(scan->columns, 2);

    bool ok = false;
    const auto windows = OpenInto(ws, path, 1, &ok);
    QVERIFY(ok);
    QCOMPARE(windows.size(), size_t(1));
    const Series& s = *windows[0];
    QCOMPARE(s.MaxIndex, 10);
    QCOMPARE(Rows(s), QStringLiteral("1 -2.5|_ _|_ _|_ _|_ _|_ _|_ _|_ _|_ _|_ _"));
    QCOMPARE(s.Cell(ColX, 1), QStringLiteral("1"));
    QCOMPARE(s.Cell(ColY, 1), QStringLiteral("-2.5"));
    for (int r = 2; r <= 10; ++r) {
      QVERIFY(s.Cell(ColX, r).isEmpty());
      QVERIFY(s.Cell(ColY, r).isEmpty());
    }
    QCOMPARE(s.DataFileName, path);
    QCOMPARE(s.Caption(), QStringLiteral("Series Number: 1   -   TENREAD.PRN"));
    // One read causes one redraw, and the two pre-scans cause none.
    QCOMPARE(redraws, 1);
    QVERIFY(p.messages.empty());
  }

  void writeAndReadRowWithXOnly() {
    ScriptedPrompter p;
    Workspace ws(p);
    ws.NewRowCount = 2;
    Series* s = ws.CreateSeries();
    s->SetCell(ColX, 1, QStringLiteral("3"));
    s->SetCell(ColX, 2, QStringLiteral("4"));
    s->SetCell(ColY, 2, QStringLiteral("5"));
    const QString path = Path(QStringLiteral("xonly.prn"));
    QVERIFY(WriteDataFile(*s, path));
    QCOMPARE(Contents(path), Bytes(" 3.00000000000000E+0000  1.00000000000000E+4932\r\n"
                                   " 4.00000000000000E+0000  5.00000000000000E+0000\r\n"));

    // A second workspace, so that the values found can come from nowhere but the file.
    ScriptedPrompter p2;
    Workspace ws2(p2);
    const auto windows = OpenInto(ws2, path, 1);
    QCOMPARE(windows.size(), size_t(1));
    // The 1E+4932 written for the empty Y comes back as a missing value, not as a huge number.
    QCOMPARE(Rows(*windows[0]), QStringLiteral("3 _|4 5"));
    QVERIFY(windows[0]->Cell(ColY, 1).isEmpty());
  }

  void writeIsByteExact() {
    ScriptedPrompter p;
    Workspace ws(p);
    ws.NewRowCount = 7;
    Series* s = ws.CreateSeries();
    // The columns are X, Y and YFit; nullptr leaves the cell empty. The sixth row has a YFit value
    // alone and so must be written as a row with both values missing.
    const char* cells[7][3] = {{"1", "-2.5", "9"},
                               {"0", "0", nullptr},
                               {"-0.001", nullptr, nullptr},
                               {nullptr, "123456.789", nullptr},
                               {"1E100", "-1e-100", nullptr},
                               {nullptr, nullptr, "4"},
                               {"0.1", "-99999999999999.9", nullptr}};
    // The table counts from 0 and SetCell's rows from 1. ColX + c relies on ColX, ColY and ColYFit
    // being consecutive.
    for (int r = 0; r < 7; ++r)
      for (int c = 0; c < 3; ++c)
        if (cells[r][c]) s->SetCell(ColX + c, r + 1, QString::fromLatin1(cells[r][c]));
    const QString path = Path(QStringLiteral("exact.prn"));
    QVERIFY(WriteDataFile(*s, path));
    // The YFit column is never written.
    const QByteArray expected = Bytes(
        " 1.00000000000000E+0000 -2.50000000000000E+0000\r\n"
        " 0.00000000000000E+0000  0.00000000000000E+0000\r\n"
        "-1.00000000000000E-0003  1.00000000000000E+4932\r\n"
        " 1.00000000000000E+4932  1.23456789000000E+0005\r\n"
        " 1.00000000000000E+0100 -1.00000000000000E-0100\r\n"
        " 1.00000000000000E+4932  1.00000000000000E+4932\r\n"
        " 1.00000000000000E-0001 -9.99999999999999E+0013\r\n");
    QCOMPARE(Contents(path), expected);
  }

  void writeReplacesWholeFile() {
    // Far longer than the 98 bytes written next (two lines of 49), so any old content left behind
    // the new end would show.
    const QString path = Fixture(QByteArray(5000, 'x'));
    ScriptedPrompter p;
    Workspace ws(p);
    ws.NewRowCount = 2;
    Series* s = ws.CreateSeries();
    QVERIFY(WriteDataFile(*s, path));
    QCOMPARE(Contents(path), MissingLine + MissingLine);
  }

  void writtenValuesReadBackEqual() {
    // None has more than the 15 significant digits the file stores, so equality can be exact.
    // 7E-4000 is far below the range of a double and would become 0 if a value passed through one
    // on the way.
    const QStringList texts = {QStringLiteral("0.1"),
                               QStringLiteral("0.333333333333333"),
                               QStringLiteral("6.02214076E23"),
                               QStringLiteral("-1.5E-300"),
                               QStringLiteral("123456789012345"),
                               QStringLiteral("7E-4000")};
    ScriptedPrompter p;
    Workspace ws(p);
    ws.NewRowCount = int(texts.size());
    Series* s = ws.CreateSeries();
    for (int r = 1; r <= texts.size(); ++r) {
      s->SetCell(ColX, r, texts[r - 1]);
      // Y takes the list backwards, so that each text is tried in both columns: row 1 holds 0.1
      // and 7E-4000, the last row the reverse.
      s->SetCell(ColY, r, texts[texts.size() - r]);
    }
    const QString path = Path(QStringLiteral("roundtrip.prn"));
    QVERIFY(WriteDataFile(*s, path));

    ScriptedPrompter p2;
    Workspace ws2(p2);
    const auto windows = OpenInto(ws2, path, 1);
    QCOMPARE(windows.size(), size_t(1));
    for (int r = 1; r <= texts.size(); ++r) {
      Real x = 0, y = 0;
      // The expected value comes from the original text through CheckNumber, not from the first
      // series, so an error made while filling the cells would be noticed too.
      QVERIFY(CheckNumber(QStringView(texts[r - 1]), x));
      QVERIFY(CheckNumber(QStringView(texts[texts.size() - r]), y));
      const Tdata& d = windows[0]->DataList[size_t(r - 1)];
      QVERIFY2(d.XValid && d.X == x, qPrintable(texts[r - 1]));
      QVERIFY2(d.YValid && d.Y == y, qPrintable(texts[texts.size() - r]));
    }
  }

  // --- Saving ----------------------------------------------------------------------------

  void saveNewWindow() {
    ScriptedPrompter p;
    Workspace ws(p);
    ws.NewRowCount = 1;
    Series* s = ws.CreateSeries();
    const QString path = Path(QStringLiteral("newsave.prn"));
    // The answer to the file dialog, accepted with this path. It has to be queued before SaveData
    // runs.
    p.files.push_back({true, path});

    SaveData(*s);

    QCOMPARE(p.fileRequests.size(), size_t(1));
    // The dialog is offered the name without its extension, which is passed separately as
    // DefaultExt.
    QCOMPARE(p.fileRequests[0].FileName, QStringLiteral("NoName"));
    QCOMPARE(p.fileRequests[0].DefaultExt, QStringLiteral("prn"));
    QCOMPARE(p.fileRequests[0].Filter, QStringLiteral("Data File|*.prn"));
    // The file did not exist, so the save dialog is the single prompt and no question about
    // overwriting follows.
    QCOMPARE(p.log, QStringList{QStringLiteral("save")});
    QCOMPARE(Contents(path), MissingLine);
    QCOMPARE(s->DataFileName, path);
  }

  void saveCancelled() {
    ScriptedPrompter p;
    Workspace ws(p);
    ws.NewRowCount = 1;
    Series* s = ws.CreateSeries();
    // No file answer is queued, which the prompter treats as a cancelled dialog. The series must
    // then keep its default name and plain caption.
    SaveData(*s);
    QCOMPARE(p.log, QStringList{QStringLiteral("save")});
    QCOMPARE(s->DataFileName, QStringLiteral("NoName.prn"));
    QCOMPARE(s->Caption(), QStringLiteral("Series Number: 1"));
  }

  void saveToOwnFileDoesNotAsk() {
    ScriptedPrompter p;
    Workspace ws(p);
    ws.NewRowCount = 1;
    Series* s = ws.CreateSeries();
    const QString path = Path(QStringLiteral("own.prn"));
    // Writing gives the series this path as its own name, which is what later makes the save to
    // the same path pass without a question.
    QVERIFY(WriteDataFile(*s, path));
    // Changed after the first write, so that the final comparison proves the file was really
    // written again.
    s->SetCell(ColX, 1, QStringLiteral("2"));
    p.files.push_back({true, path});

    SaveData(*s);

    QCOMPARE(p.fileRequests[0].FileName, Path(QStringLiteral("own")));
    QCOMPARE(p.log, QStringList{QStringLiteral("save")});
    QCOMPARE(p.beeps, 0);
    QCOMPARE(Contents(path), Bytes(" 2.00000000000000E+0000  1.00000000000000E+4932\r\n"));
  }

  void saveToNameDifferingInCaseAsks() {
    ScriptedPrompter p;
    Workspace ws(p);
    ws.NewRowCount = 1;
    Series* s = ws.CreateSeries();
    // Names are compared with regard to case: case.prn is the series' own file, and CASE.prn
    // counts as another one that already exists and needs a question.
    const QString own = Path(QStringLiteral("case.prn"));
    QVERIFY(WriteDataFile(*s, own));
    const QString other = Fixture(QByteArrayLiteral("other\r\n"), QStringLiteral("CASE.prn"));
    p.files.push_back({true, other});
    p.answers.push_back(mbNo);

    SaveData(*s);

    QCOMPARE(p.beeps, 1);
    QCOMPARE(p.messages.size(), size_t(1));
    QCOMPARE(p.messages[0].text, QStringLiteral("The File  ") + other +
                                     QStringLiteral("  already exists overwrite it?"));
    // After the answer No nothing may change: neither the other file nor the name the series
    // holds.
    QCOMPARE(Contents(other), QByteArrayLiteral("other\r\n"));
    QCOMPARE(s->DataFileName, own);
  }

  // --- Pre-scan --------------------------------------------------------------------------

  void prescanCounts_data() {
    // Rows are lines, empty ones included; columns is the largest number of fields found on one
    // line. "1 2 3 4" followed by "5 6" gives 2 rows and 4 columns.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::newRow("four numbers") << Bytes("1 2 3 4\r\n5 6\r\n") << 2 << 4;
    QTest::newRow("word counts as a column") << Bytes("1 abc 3\r\n") << 1 << 3;
    QTest::newRow("empty file") << QByteArray() << 0 << 0;
    QTest::newRow("one number a line") << Bytes("1\r\n2\r\n3\r\n") << 3 << 1;
    QTest::newRow("empty lines count") << Bytes("1 2\r\n\r\n\r\n") << 3 << 2;
    QTest::newRow("blank line counts") << Bytes("  \t \r\n1 2\r\n") << 2 << 2;
    QTest::newRow("CR LF is one line end") << Bytes("1\r\n2\r\n") << 2 << 1;
    QTest::newRow("LF alone ends a line") << Bytes("1 2 3\n4 5\n") << 2 << 3;
    QTest::newRow("CR alone ends a line") << Bytes("1 2 3\r4 5\r") << 2 << 3;
    // CR LF is a pair in that order alone. In LF CR each one ends a line, so an empty line lies
    // between "1" and "2" and the count is 3.
    QTest::newRow("LF CR is two line ends") << Bytes("1\n\r2\r\n") << 3 << 1;
    QTest::newRow("no line end at the end") << Bytes("1 2\r\n3 4 5") << 2 << 3;
    // A line end at the very end of the file adds no row, but characters after it do, even when
    // they are blanks.
    QTest::newRow("blanks after the last line end") << Bytes("1 2\r\n  ") << 2 << 2;
    // The literal is split because a hex escape takes as many hex digits as follow: "\x1a3" would
    // be one escape instead of a control character and a "3".
    QTest::newRow("tabs and controls separate") << Bytes(
                                                       "1\t2\x01\x1a"
                                                       "3\r\n")
                                                << 1 << 3;
    QTest::newRow("field of 64") << QByteArray(64, '7') + " 1\r\n" << 1 << 2;
    // The 65 digits give a field of 64 and one of 1, which with the "1" after the blank makes 3
    // columns.
    QTest::newRow("field of 65 splits") << QByteArray(65, '7') + " 1\r\n" << 1 << 3;
    QTest::newRow("run of 130 splits twice") << QByteArray(130, 'a') << 1 << 3;
    QTest::newRow("bytes above ASCII") << Bytes("\xff\xfe 1 \x80\n\n") << 2 << 3;
  }

  void prescanCounts() {
    QFETCH(QByteArray, content);
    QFETCH(int, rows);
    QFETCH(int, columns);
    ScriptedPrompter p;
    Workspace ws(p);
    // A marker to show that a successful pre-scan leaves the reason text alone.
    QString why = QStringLiteral("untouched");
    const auto scan = PrescanDataFile(ws, Fixture(content), &why);
    QVERIFY2(scan, qPrintable(why));
    QCOMPARE(scan->rows, rows);
    QCOMPARE(scan->columns, columns);
    QCOMPARE(why, QStringLiteral("untouched"));
    QVERIFY(p.log.isEmpty());
  }

  void prescanReadsNumbersIntoReadValue() {
    ScriptedPrompter p;
    Workspace ws(p);
    ws.ReadValue = 99;
    QVERIFY(PrescanDataFile(ws, Fixture(Bytes("1 2.5 abc\r\nx\r\n"))));
    // The last text that was a number stays: 1, then 2.5, while "abc" and "x" change nothing.
    QCOMPARE(ws.ReadValue, Real(2.5L));
    QVERIFY(PrescanDataFile(ws, Fixture(Bytes("nan 1e99999\r\n"))));
    QCOMPARE(ws.ReadValue, Real(2.5L));  // neither is a number that can be held
  }

  void prescanAcceptsMaximumRows() {
    ScriptedPrompter p;
    Workspace ws(p);
    // The limit itself is still accepted; the "too many lines" case uses one line more. The lines
    // are empty, hence 0 columns.
    const auto scan = PrescanDataFile(ws, Fixture(QByteArray(MaxDataFileRows, '\n')));
    QVERIFY(scan);
    QCOMPARE(scan->rows, MaxDataFileRows);
    QCOMPARE(scan->columns, 0);
  }

  void prescanRefuses_data() {
    QTest::addColumn<QString>("what");
    // A part of the reason text, enough to tell that the input was refused for the right cause.
    QTest::addColumn<QString>("mentions");
    QTest::newRow("missing file") << "missing"
                                  << "does not exist";
    QTest::newRow("folder") << "folder"
                            << "not a regular file";
    QTest::newRow("device") << "device"
                            << "not a regular file";
    QTest::newRow("pipe") << "pipe"
                          << "not a regular file";
    QTest::newRow("too many lines")
        << "lines" << QString("more than %1 lines").arg(MaxDataFileRows);
    QTest::newRow("too large") << "large"
                               << "too large";
    QTest::newRow("binary zeros only") << "zeros"
                                       << "binary data (NUL bytes)";
    QTest::newRow("binary mix") << "binary"
                                << "binary data (NUL bytes)";
  }

  void prescanRefuses() {
    QFETCH(QString, what);
    QFETCH(QString, mentions);
    const QString path = BadInput(what);
    // BadInput gives an empty path where the system lacks such an input, for example a pipe
    // outside Linux.
    if (path.isEmpty()) QSKIP("not available here");
    ScriptedPrompter p;
    Workspace ws(p);
    QString why;
    std::optional<PipeWatch> pipe;
    // Set up before the pre-scan, since it has to be watching by the time the pipe could be
    // opened.
    if (what == QLatin1String("pipe")) pipe.emplace(path);
    // Started after the input has been made and read straight after the pre-scan, so that it
    // measures the pre-scan and not the setup.
    const ReadMeter meter;
    QVERIFY(meter.Available());
    QVERIFY(!PrescanDataFile(ws, path, &why));
    // A device or a pipe read to its end would not end, and a file of hundreds of megabytes is
    // refused by its size: none of them is read beyond a bound.
    const qint64 read = meter.Read();
    QVERIFY2(read < RefusalReadBound, qPrintable(QString::number(read)));
    // Opened for reading, a pipe without a writer would wait for ever.
    if (pipe) QVERIFY2(!pipe->Released(), "the prescan waited on the pipe for a writer");
    // The reason must name the file as well as the cause. The pre-scan hands it back and shows no
    // message of its own.
    QVERIFY2(why.contains(path) && why.contains(mentions), qPrintable(why));
    QVERIFY(p.log.isEmpty());
  }

  // --- Reading ---------------------------------------------------------------------------

  void read_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("windows");
    QTest::addColumn<QStringList>("expected");  // rows of each window

    // All windows share the first field as X, and window k, counted from 0, takes field k + 2 as
    // Y. So "1 2 3" gives "1 2" to the first window and "1 3" to the second.
    QTest::newRow("two lines fill two windows")
        << Bytes("1 2 3\r\n4 5 6\r\n") << 2 << QStringList{"1 2|4 5", "1 3|4 6"};
    QTest::newRow("word between numbers") << Bytes("1 abc 3\r\n") << 2 << QStringList{"1 _", "1 3"};
    // A comma is no decimal point and a number may not end in a point, so "1,5" and "2." both read
    // as missing.
    QTest::newRow("comma and trailing point")
        << Bytes("1,5 2\r\n3 2.\r\n") << 1 << QStringList{"_ 2|3 _"};
    QTest::newRow("word as X") << Bytes("x 1 2\r\n") << 2 << QStringList{"_ 1", "_ 2"};
    // The reader passes over an empty line without using a row, although the pre-scan counted it.
    // The values move up and the spare row stays missing at the end.
    QTest::newRow("empty line shifts rows")
        << Bytes("1 2\r\n\r\n3 4\r\n") << 1 << QStringList{"1 2|3 4|_ _"};
    QTest::newRow("blank line shifts rows")
        << Bytes("  \t\r\n1 2\r\n") << 1 << QStringList{"1 2|_ _"};
    // Unlike an empty line, a line with one field does use up its row. X is stored only together
    // with a Y field, so the row stays missing altogether.
    QTest::newRow("line with X only stores nothing")
        << Bytes("1\r\n2 3\r\n") << 1 << QStringList{"_ _|2 3"};
    QTest::newRow("fields beyond the windows ignored")
        << Bytes("1 2 3 4\r\n5 6 7 8\r\n") << 1 << QStringList{"1 2|5 6"};
    // The first line has no third field, so the second window gets nothing for that row, not even
    // X.
    QTest::newRow("fewer fields than windows")
        << Bytes("1 2\r\n3 4 5\r\n") << 2 << QStringList{"1 2|3 4", "_ _|3 5"};
    QTest::newRow("CR LF") << Bytes("1 2\r\n3 4\r\n") << 1 << QStringList{"1 2|3 4"};
    QTest::newRow("LF alone") << Bytes("1 2\n3 4\n") << 1 << QStringList{"1 2|3 4"};
    QTest::newRow("LF alone, two windows")
        << Bytes("1 2 3\n4 5\n") << 2 << QStringList{"1 2|4 5", "1 3|_ _"};
    QTest::newRow("CR alone") << Bytes("1 2\r3 4\r") << 1 << QStringList{"1 2|3 4"};
    QTest::newRow("mixed line ends")
        << Bytes("1 2\r\n3 4\n5 6\r7 8") << 1 << QStringList{"1 2|3 4|5 6|7 8"};
    QTest::newRow("no line end") << Bytes("1 2") << 1 << QStringList{"1 2"};
    QTest::newRow("tabs and controls") << Bytes(
                                              "\t1\t\x0b"
                                              "2\r\n")
                                       << 1 << QStringList{"1 2"};
    QTest::newRow("written form") << Bytes(" 1.00000000000000E+0000 -2.50000000000000E+0000\r\n")
                                  << 1 << QStringList{"1 -2.5"};
    QTest::newRow("missing value written") << MissingLine << 1 << QStringList{"_ _"};
    // This and the next case enclose the limit from which a value counts as missing. It lies well
    // below the 1E+4932 that is written, which leaves room for rounding.
    QTest::newRow("threshold is missing")
        << Bytes("9.999999999999999999E+4930 1\r\n") << 1 << QStringList{"_ 1"};
    QTest::newRow("just below the threshold")
        << Bytes("9.99999999999999E+4930 1\r\n") << 1 << QStringList{"9.99999999999999e+4930 1"};
    // The limit applies to positive values alone, so -1E+4932 is kept as a number.
    QTest::newRow("large negative is a value")
        << Bytes("-1E+4932 1\r\n") << 1 << QStringList{"-1e+4932 1"};
    QTest::newRow("NaN") << Bytes("NaN 1\r\n2 nan\r\n") << 1 << QStringList{"_ 1|2 _"};
    // Too large in either direction is missing, but too small becomes 0 and is a valid value.
    QTest::newRow("out of range") << Bytes("1E99999 1\r\n2 1E99999\r\n3 -1E99999\r\n4 1E-99999\r\n")
                                  << 1 << QStringList{"_ 1|2 _|3 _|4 0"};
    QTest::newRow("point forms") << Bytes(".5 +7\r\n-.25 1e3\r\n") << 1
                                 << QStringList{"0.5 7|-0.25 1000"};
    QTest::newRow("field of 64") << QByteArray(64, '1') + " 2\r\n"
                                 << 1 << QStringList{"1.11111111111111e+63 2"};
    // The first 64 digits become X and the "5" left over becomes Y, although no blank stands
    // between them.
    QTest::newRow("field of 65 splits") << QByteArray(64, '1') + "5\r\n"
                                        << 1 << QStringList{"1.11111111111111e+63 5"};
    // 200 characters split into four fields (64, 64, 64 and 8), so the numbers 1 and 2 are fields
    // five and six, beyond what two windows take.
    QTest::newRow("long word") << QByteArray(200, 'w') + " 1 2\r\n"
                               << 2 << QStringList{"_ _", "_ _"};
    QTest::newRow("high bytes") << Bytes("\xff\xfe 1\r\n") << 1 << QStringList{"_ 1"};
    QTest::newRow("empty file") << QByteArray() << 2 << QStringList{"", ""};

    QByteArray hugeLine;
    hugeLine.reserve(1000002);
    while (hugeLine.size() < 1000000)
      hugeLine += "1 ";
    // The second line proves that the reader skips the unused rest of the huge line and finds the
    // next row at its proper start.
    hugeLine += "\r\n3 4\r\n";
    QTest::newRow("line of a million characters")
        << hugeLine << 2 << QStringList{"1 1|3 4", "1 1|_ _"};
    QTest::newRow("a million characters, no blank")
        << QByteArray(1000000, '1') << 2
        << QStringList{"1.11111111111111e+63 1.11111111111111e+63",
                       "1.11111111111111e+63 1.11111111111111e+63"};
  }

  void read() {
    QFETCH(QByteArray, content);
    QFETCH(int, windows);
    QFETCH(QStringList, expected);
    ScriptedPrompter p;
    Workspace ws(p);
    bool ok = false;
    const auto made = OpenInto(ws, Fixture(content), windows, &ok);
    QVERIFY(ok);
    QCOMPARE(int(made.size()), windows);
    QStringList got;
    for (const Series* s : made)
      got << Rows(*s);
    // One string per window, so a value stored in the wrong window fails just as a wrong value
    // does.
    QCOMPARE(got, expected);
    QVERIFY(p.log.isEmpty());
  }

  void readSetsNameCaptionsAndGrid() {
    const QString path = Fixture(Bytes("1 2 3\r\n4 5 6\r\n"), QStringLiteral("Mixed.Prn"));
    ScriptedPrompter p;
    Workspace ws(p);
    // Applies to the older window; OpenInto then sets the count to 2 for the new ones.
    ws.NewRowCount = 1;
    Series* before = ws.CreateSeries();  // an older window keeps its state
    int redraws = 0;
    ws.RedrawHook = [&] { ++redraws; };
    const auto made = OpenInto(ws, path, 2);
    QCOMPARE(made.size(), size_t(2));
    QCOMPARE(made[0]->SeriesNumber, 2);
    QCOMPARE(made[1]->SeriesNumber, 3);
    // Only the last new window takes the file's name; all new ones show it in the caption.
    QCOMPARE(made[0]->DataFileName, QStringLiteral("NoName.prn"));
    QCOMPARE(made[1]->DataFileName, path);
    QCOMPARE(made[0]->Caption(), QStringLiteral("Series Number: 2   -   MIXED.PRN"));
    QCOMPARE(made[1]->Caption(), QStringLiteral("Series Number: 3   -   MIXED.PRN"));
    QCOMPARE(before->Caption(), QStringLiteral("Series Number: 1"));
    // The grid cells are filled along with the data; the YFit cells, for which the file has no
    // values, stay empty.
    QCOMPARE(made[0]->Cell(ColX, 2), QStringLiteral("4"));
    QCOMPARE(made[0]->Cell(ColY, 2), QStringLiteral("5"));
    QCOMPARE(made[1]->Cell(ColY, 1), QStringLiteral("3"));
    QVERIFY(made[1]->Cell(ColYFit, 1).isEmpty());
    QCOMPARE(redraws, 1);
  }

  void readWithoutWindowsReadsNothing() {
    ScriptedPrompter p;
    Workspace ws(p);
    int redraws = 0;
    ws.RedrawHook = [&] { ++redraws; };
    // With no series to fill, the call succeeds before the file matters: this path does not exist,
    // yet no error is shown.
    QVERIFY(ReadDataFile(ws, Path(QStringLiteral("no such file.prn")), {}, 5));
    QVERIFY(p.log.isEmpty());
    QCOMPARE(redraws, 0);
  }

  void readStopsAtWindowRows() {
    // The file grew after the pre-scan: rows beyond the windows are not stored anywhere.
    const QString path = Fixture(Bytes("1 2\r\n3 4\r\n5 6\r\n7 8\r\n"));
    ScriptedPrompter p;
    Workspace ws(p);
    ws.NewRowCount = 2;
    Series* s = ws.CreateSeries();
    // The row count passed is 4 but the series has 2 rows, so the reader must also heed the size
    // of the series itself.
    QVERIFY(ReadDataFile(ws, path, {s}, 4));
    QCOMPARE(Rows(*s), QStringLiteral("1 2|3 4"));
  }

  void readFailure_data() {
    QTest::addColumn<QString>("what");
    QTest::newRow("missing file") << "missing";
    QTest::newRow("folder") << "folder";
    QTest::newRow("device") << "device";
    QTest::newRow("pipe") << "pipe";
    QTest::newRow("too large") << "large";
  }

  void readFailure() {
    QFETCH(QString, what);
    const QString path = BadInput(what);
    if (path.isEmpty()) QSKIP("not available here");
    ScriptedPrompter p;
    Workspace ws(p);
    ws.NewRowCount = 3;
    Series* a = ws.CreateSeries();
    Series* b = ws.CreateSeries();
    int redraws = 0;
    ws.RedrawHook = [&] { ++redraws; };

    // Unlike the pre-scan, the reader reports a failure to the user itself, with one error box,
    // and returns false.
    QVERIFY(!ReadDataFile(ws, path, {a, b}, 3));

    QCOMPARE(p.messages.size(), size_t(1));
    QCOMPARE(p.messages[0].type, MsgType::Error);
    QCOMPARE(p.messages[0].buttons, MsgButtons(mbOK));
    QCOMPARE(p.messages[0].text,
             QStringLiteral("The file ") + path + QStringLiteral(" has an incompatible format."));
    // The last window is the one that takes the file's name after a successful read, so it is the
    // one to check here.
    QCOMPARE(b->DataFileName, QStringLiteral("NoName.prn"));
    QCOMPARE(b->Caption(), QStringLiteral("Series Number: 2"));
    QCOMPARE(Rows(*a), QStringLiteral("_ _|_ _|_ _"));
    QCOMPARE(redraws, 0);
  }

 private:
  // A path that a data file reader must refuse, made on demand; empty when the system has none.
  QString BadInput(const QString& what) {
    // The caller must not have made this name before; no test here creates it.
    if (what == QLatin1String("missing")) return Path(QStringLiteral("missing.prn"));
    if (what == QLatin1String("folder")) {
      // The folder bears the extension of a data file, so the name alone cannot give it away.
      // mkpath also succeeds when the folder is already there.
      QDir(dir_->path()).mkpath(QStringLiteral("folder.prn"));
      return Path(QStringLiteral("folder.prn"));
    }
    if (what == QLatin1String("device"))
      return QFile::exists(QStringLiteral("/dev/zero")) ? QStringLiteral("/dev/zero") : QString();
    if (what == QLatin1String("pipe")) {
#ifdef Q_OS_LINUX
      const QString path = Path(QStringLiteral("pipe.prn"));
      // Two tests ask for the pipe in the same folder, and mkfifo fails on an existing name, so
      // one already made is used again.
      if (!QFile::exists(path) && mkfifo(QFile::encodeName(path).constData(), 0600) != 0)
        return QString();
      return path;
#else
      return QString();
#endif
    }
    if (what == QLatin1String("zeros")) return Fixture(QByteArray(100, '\0'), "zeros.prn");
    // Split after the NUL because "\x001" would be read as a single escape. NUL bytes are mixed
    // here with high bytes, a digit and line ends.
    if (what == QLatin1String("binary"))
      return Fixture(Bytes("\x00\xff\xfe\x00"
                           "1\x00\x80\n\n"),
                     "binary.prn");
    if (what == QLatin1String("lines")) {
      const QString path = Path(QStringLiteral("lines.prn"));
      // One line above the limit, the smallest count that must be refused.
      if (!QFile::exists(path)) Fixture(QByteArray(MaxDataFileRows + 1, '\n'), "lines.prn");
      return path;
    }
    if (what == QLatin1String("large")) {
      // Sparse: takes no room on disk.
      const QString path = Path(QStringLiteral("large.prn"));
      QFile f(path);
      // One byte above the limit. Resizing extends the file without writing its content; where
      // that fails, the empty path makes the test skip.
      if (!f.open(QIODevice::WriteOnly) || !f.resize(MaxDataFileBytes + 1)) return QString();
      return path;
    }
    return QString();
  }
};

// Runs on a core application without a display, which is enough because the dialogs go through
// ScriptedPrompter. The moc file is included below because the Q_OBJECT class is defined in a
// source file, not in a header.
QTEST_GUILESS_MAIN(TestDataFile)
#include "tst_datafile.moc"
