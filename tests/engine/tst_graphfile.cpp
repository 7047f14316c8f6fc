/*
 * Tests how a workspace of data series and graph settings is written to a graph file, read back,
 * and left alone when a read fails. The file is a fixed order of text lines, so the helpers build
 * expected contents as line lists in that order and tests reach a field by its index. The written
 * form is checked against a golden file, and hand-built lines are loaded to check defaults, limits
 * and refusals. A scripted prompter stands in for the user and records the dialogs, beeps and
 * messages. The temporary folder made in initTestCase must exist before a test asks for a path or
 * fixture.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "EngineFixture.h"
#include "FileSizeLimit.h"
#include "ScriptedPrompter.h"
#include "engine/core/NumText.h"
#include "engine/core/Workspace.h"
#include "engine/data/Series.h"
#include "engine/files/DataFile.h"
#include "engine/files/FileReplace.h"
#include "engine/files/GraphFile.h"

#ifdef Q_OS_LINUX
#include <sys/stat.h>
#endif

using namespace zel;

namespace {

const QString Incompatible = QStringLiteral(" has an incompatible format.");

// Reals are compared through this text because a value with more digits than the file keeps cannot
// come back as the same Real, though both sides still give the same file form.
QString FileText(Real v) {
  return QString::fromStdString(FileReal(v));
}

// The line end also follows the last line, as in a written file. An empty entry therefore still
// counts as a line, which the empty titles rely on.
QByteArray Lines(const QList<QByteArray>& lines) {
  QByteArray out;
  for (const QByteArray& l : lines)
    out += l + "\r\n";
  return out;
}

// The fields of a series after its points: left axis, points, line, no title, no fit, Default
// colour, printer option 0.
QList<QByteArray> SeriesTail() {
  // In order: LeftAxis, ShowPoints, GraphType, title, FitShown, FitKind. Booleans are stored as 0
  // for true, so the two zeros mean left axis and points shown, while the 1 before the kind means
  // that no fit is shown.
  QList<QByteArray> l = {"0", "0", "1", "", "1", "0"};
  for (int k = 0; k < 7; ++k)
    l << " 0.00000000000000E+0000";
  // Colour and printer option are stored as the value plus 2: 4 is PrintColor 2 and 2 is
  // PrinterOption 0. With them the tail has 15 lines, so a series without points takes 17,
  // counting its row count and number.
  l << "4"
    << "2";
  return l;
}

// The graph settings after the series, with the values of a reset workspace.
QList<QByteArray> Globals() {
  // The six axis limits come first, at indices 0 to 5: XMax, XMin, YLMax, YLMin, YRMax, YRMin.
  // Tests add up such group sizes to reach a later field, so a line added or moved here shifts
  // those sums.
  QList<QByteArray> l;
  for (int k = 0; k < 6; ++k)
    l << " 0.00000000000000E+0000";
  // Indices 6 to 8 are the multi-scale flags, 9 is ConstantK, 10 the combined log code, 11 LogY,
  // 12 MaxDataIndex and 13 BarWidth. The log code 1 stands for linear X with exponential format.
  l << "0"
    << "0"
    << "0"
    << " 0.00000000000000E+0000"
    << "1"
    << "1"
    << "10"
    << "1";
  // Four grid settings and three tick counts, followed by the decimals of the three axes.
  for (int k = 0; k < 7; ++k)
    l << "1";
  l << "2"
    << "2"
    << "2";
  // Three main titles, three X titles, then the left and right Y titles. They end the file, so
  // tests count back from the end: size() - 8 is MainTitle1 and size() - 1 is YRTitle.
  for (int k = 0; k < 8; ++k)
    l << "";
  return l;
}

// One series of `rows` point lines "X Y" with the default tail.
QList<QByteArray> SeriesLines(int number, const QList<QByteArray>& points) {
  // The row count stands before the series number. After the leading series count of a file, a
  // first series without points has its rows at index 1, its number at 2 and its tail from 3 on.
  QList<QByteArray> l = {QByteArray::number(points.size()), QByteArray::number(number)};
  l += points;
  l += SeriesTail();
  return l;
}

// Cells are addressed by rows from 1 to MaxIndex, whereas DataList counts from 0: row r belongs to
// DataList[r - 1]. Empty cells give empty texts, so the list length is always MaxIndex.
QStringList Column(const Series& s, int col) {
  QStringList texts;
  for (int r = 1; r <= s.MaxIndex; ++r)
    texts << s.Cell(col, r);
  return texts;
}

// The workspace the golden file was written from, field by field as the file lists it.
void BuildGolden(Workspace& ws) {
  // NewRowCount sets the rows of the next series created, so it has to be set before CreateSeries.
  // Row 2 stays empty and row 3 gets only a Y, which covers a wholly missing and a half missing
  // point.
  ws.NewRowCount = 3;
  Series* s1 = ws.CreateSeries();  // number 1
  s1->SetCell(ColX, 1, QStringLiteral("2"));
  s1->SetCell(ColY, 1, QStringLiteral("-3"));
  s1->SetCell(ColY, 3, QStringLiteral("-4"));
  s1->SeriesTitle = QStringLiteral("First series");

  ws.NewRowCount = 4;
  // LoadSeriesNumber together with LoadingSeries makes CreateSeries take the given number instead
  // of the next free one. This leaves number 2 unused, so the golden file also shows that gaps
  // survive.
  ws.LoadSeriesNumber = 3;
  ws.LoadingSeries = true;
  Series* s3 = ws.CreateSeries();
  // The points (3,7), (1,3) and (2,5) lie on y = 1 + 2x and are entered unsorted with row 2 empty.
  // RunFit sorts them and moves the gap to the end, which gives X the order 1, 2, 3, empty. It
  // must run after the cells and FitKind are set.
  s3->SetCell(ColX, 1, QStringLiteral("3"));
  s3->SetCell(ColY, 1, QStringLiteral("7"));
  s3->SetCell(ColX, 3, QStringLiteral("1"));
  s3->SetCell(ColY, 3, QStringLiteral("3"));
  s3->SetCell(ColX, 4, QStringLiteral("2"));
  s3->SetCell(ColY, 4, QStringLiteral("5"));
  s3->LeftAxis = false;
  s3->ShowPoints = false;
  s3->GraphType = 6;
  s3->SeriesTitle = QString::fromUtf8("\xce\xb1 fit");
  s3->PrintColor = 14;
  s3->FitObj.FitKind = 1;
  s3->FitObj.RunFit();

  ws.NewRowCount = 0;
  ws.LoadSeriesNumber = 7;
  ws.LoadingSeries = true;
  Series* s7 = ws.CreateSeries();
  s7->ShowPoints = false;
  s7->GraphType = 4;
  s7->PrintColor = 0;
  s7->FitObj.FitKind = 8;
  // Coefficients count from 1, so the leading 0 only fills Coef[0], which the file does not carry.
  // They are set by hand without RunFit, as a series without rows has nothing to fit, and must be
  // kept as they are.
  s7->FitObj.Coef = {0, -0.5L, 1.000000000000004999L, 0, 0, 0, 0, 0.75L};

  ws.PrinterOption = 5;
  // These limits try the number format: a repeating fraction, an 18-digit value where the file
  // keeps 15 digits, a value just under 10, and exponents of 4000, which are beyond the range of a
  // double and need an extended Real.
  ws.XMax = 1 / 3.0L;
  ws.XMin = -2.5E-10L;
  ws.YLMax = 123456789012345678.0L;
  ws.YLMin = 9.9999999999999995L;
  ws.YRMax = 1E+4000L;
  ws.YRMin = -2.5E-4000L;
  ws.MultiScaleX = false;
  ws.MultiScaleYL = true;
  ws.MultiScaleYR = false;
  ws.ConstantK = 6.02214076E23L;
  ws.LogX = true;
  ws.LogExpFormat = false;
  ws.LogY = true;
  ws.MaxDataIndex = 25;
  ws.BarWidth = 3;
  ws.XMajorGrid = 4;
  ws.XMinorGrid = 5;
  ws.YMajorGrid = 6;
  ws.YMinorGrid = 2;
  ws.XTicks = 10;
  ws.YLTicks = 8;
  ws.YRTicks = 7;
  ws.XDecimals = 0;
  ws.YLDecimals = 3;
  ws.YRDecimals = 8;
  ws.MainTitle1 = QStringLiteral("Main One");
  ws.MainTitle2 = QString::fromUtf8("\u201cQuoted\u201d \u2013 \u20ac5");
  // The literal is split because a hex escape takes every hex digit that follows; joined, the C
  // would become part of \xb0.
  ws.MainTitle3 = QString::fromUtf8(
      "Temp \xc2\xb0"
      "C");
  ws.XTitle1 = QStringLiteral("X axis");
  ws.XTitle3 = QStringLiteral("  padded  ");
  ws.YLTitle = QStringLiteral("Left");
  ws.YRTitle = QStringLiteral("Right");
}

// Every setting and every series field and cell that the file carries; reals as their file
// form, since the file keeps 15 digits.
void CompareWorkspaces(const Workspace& a, const Workspace& b) {
  // The sizes are compared first because a failing QCOMPARE returns from this helper, which keeps
  // the loop from indexing past the end of b. Only the helper is left then; the calling test goes
  // on, but is already marked as failed.
  QCOMPARE(b.SpreadList.size(), a.SpreadList.size());
  for (size_t i = 0; i < a.SpreadList.size(); ++i) {
    const Series& x = *a.SpreadList[i];
    const Series& y = *b.SpreadList[i];
    QCOMPARE(y.SeriesNumber, x.SeriesNumber);
    QCOMPARE(y.MaxIndex, x.MaxIndex);
    QCOMPARE(Column(y, ColX), Column(x, ColX));
    QCOMPARE(Column(y, ColY), Column(x, ColY));
    QCOMPARE(Column(y, ColYFit), Column(x, ColYFit));
    QCOMPARE(y.LeftAxis, x.LeftAxis);
    QCOMPARE(y.ShowPoints, x.ShowPoints);
    QCOMPARE(y.GraphType, x.GraphType);
    QCOMPARE(y.SeriesTitle, x.SeriesTitle);
    QCOMPARE(y.FitShown, x.FitShown);
    QCOMPARE(y.FitObj.FitKind, x.FitObj.FitKind);
    // Index 0 is left out because the file holds seven coefficients, 1 to 7.
    for (size_t k = 1; k <= 7; ++k)
      QCOMPARE(FileText(y.FitObj.Coef[k]), FileText(x.FitObj.Coef[k]));
    // Checked on the loaded side alone: a loaded series must count its stored coefficients as
    // usable even where no fit is shown.
    QVERIFY(y.FitObj.FitOK);
    QCOMPARE(y.PrintColor, x.PrintColor);
  }
  QCOMPARE(b.PrinterOption, a.PrinterOption);
  QCOMPARE(FileText(b.XMax), FileText(a.XMax));
  QCOMPARE(FileText(b.XMin), FileText(a.XMin));
  QCOMPARE(FileText(b.YLMax), FileText(a.YLMax));
  QCOMPARE(FileText(b.YLMin), FileText(a.YLMin));
  QCOMPARE(FileText(b.YRMax), FileText(a.YRMax));
  QCOMPARE(FileText(b.YRMin), FileText(a.YRMin));
  QCOMPARE(b.MultiScaleX, a.MultiScaleX);
  QCOMPARE(b.MultiScaleYL, a.MultiScaleYL);
  QCOMPARE(b.MultiScaleYR, a.MultiScaleYR);
  QCOMPARE(FileText(b.ConstantK), FileText(a.ConstantK));
  QCOMPARE(b.LogX, a.LogX);
  QCOMPARE(b.LogExpFormat, a.LogExpFormat);
  QCOMPARE(b.LogY, a.LogY);
  QCOMPARE(b.MaxDataIndex, a.MaxDataIndex);
  QCOMPARE(b.BarWidth, a.BarWidth);
  QCOMPARE(b.XMajorGrid, a.XMajorGrid);
  QCOMPARE(b.XMinorGrid, a.XMinorGrid);
  QCOMPARE(b.YMajorGrid, a.YMajorGrid);
  QCOMPARE(b.YMinorGrid, a.YMinorGrid);
  QCOMPARE(b.XTicks, a.XTicks);
  QCOMPARE(b.YLTicks, a.YLTicks);
  QCOMPARE(b.YRTicks, a.YRTicks);
  QCOMPARE(b.XDecimals, a.XDecimals);
  QCOMPARE(b.YLDecimals, a.YLDecimals);
  QCOMPARE(b.YRDecimals, a.YRDecimals);
  QCOMPARE(b.MainTitle1, a.MainTitle1);
  QCOMPARE(b.MainTitle2, a.MainTitle2);
  QCOMPARE(b.MainTitle3, a.MainTitle3);
  QCOMPARE(b.XTitle1, a.XTitle1);
  QCOMPARE(b.XTitle2, a.XTitle2);
  QCOMPARE(b.XTitle3, a.XTitle3);
  QCOMPARE(b.YLTitle, a.YLTitle);
  QCOMPARE(b.YRTitle, a.YRTitle);
}

QString GoldenPath() {
  return QStringLiteral(ZEL_FIXTURES "/graphfile/golden.gra");
}

// The first differing line, for a readable failure.
QString FirstDifference(const QByteArray& got, const QByteArray& want) {
  // Splitting at LF leaves the CR at the end of each piece, so a wrong line end is found as a
  // difference too and appears in the message as %0D.
  const QList<QByteArray> g = got.split('\n'), w = want.split('\n');
  for (qsizetype i = 0; i < std::max(g.size(), w.size()); ++i) {
    // The shorter side is filled up with a marker, so missing or surplus lines at the end are
    // reported as well. The marker goes through the same encoding and is printed as %3Cnone%3E.
    const QByteArray a = i < g.size() ? g[i] : "<none>", b = i < w.size() ? w[i] : "<none>";
    if (a != b)
      return QStringLiteral("line %1: got [%2] want [%3]")
          .arg(i + 1)
          .arg(QString::fromLatin1(a.toPercentEncoding(" +-.")),
               QString::fromLatin1(b.toPercentEncoding(" +-.")));
  }
  // Reached for equal contents only, since any differing byte changes at least one of the pieces.
  return QStringLiteral("no line differs");
}

}  // namespace

// A workspace in use before a load is tried: one series with a cell, a title and a fit shown,
// a setting and the name of its graph file. Check() tells that a failed load left all of it.
struct OpenWorkspace {
  Workspace& ws;
  // Points at the series held in ws.SpreadList, so it may be used only while that series is still
  // in the list.
  Series* s;
  explicit OpenWorkspace(Workspace& w) : ws(w) {
    ws.NewRowCount = 3;
    // Number 5 instead of the 1 that a fresh workspace would give, so a series renumbered or
    // created anew does not pass for the old one.
    ws.LoadSeriesNumber = 5;
    ws.LoadingSeries = true;
    s = ws.CreateSeries();
    s->SetCell(ColX, 2, QStringLiteral("4"));
    s->SetCell(ColY, 2, QStringLiteral("9"));
    s->SeriesTitle = QStringLiteral("kept");
    s->FitShown = true;
    ws.XMax = 5;
    ws.MainTitle1 = QStringLiteral("Before");
    ws.GraFileName = QStringLiteral("/somewhere/before.gra");
  }
  void Check() const {
    // Size and pointer come first. If the series was closed, the check returns here before s is
    // dereferenced; the pointer also tells the same object from a new one with equal contents.
    QCOMPARE(ws.SpreadList.size(), size_t(1));
    QCOMPARE(ws.SpreadList[0], s);
    QCOMPARE(s->SeriesNumber, 5);
    QCOMPARE(s->MaxIndex, 3);
    QCOMPARE(s->Cell(ColX, 2), QStringLiteral("4"));
    QCOMPARE(s->Cell(ColY, 2), QStringLiteral("9"));
    QCOMPARE(s->SeriesTitle, QStringLiteral("kept"));
    QVERIFY(s->FitShown);
    QCOMPARE(double(ws.XMax), 5.0);
    QCOMPARE(ws.MainTitle1, QStringLiteral("Before"));
    QCOMPARE(ws.GraFileName, QStringLiteral("/somewhere/before.gra"));
  }
};

// Qt Test runs the private slots in order of declaration, with initTestCase before the others. A
// slot named like a test plus _data fills the table whose rows that test fetches with QFETCH, one
// run per row.
class TestGraphFile : public QObject {
  Q_OBJECT

 private:
  // Owns the folder of all fixtures and outputs; it is deleted with its contents when the test
  // object goes.
  std::unique_ptr<QTemporaryDir> dir_;
  int counter_ = 0;

  QString Path(const QString& name) const { return dir_->filePath(name); }

  // Without a name each call gets a new one from the counter (f1.gra, f2.gra), so data rows do not
  // overwrite each other's files. The QFile closes when the function returns, so the content is on
  // disk before the caller loads it.
  QString Fixture(const QByteArray& content, const QString& name = QString()) {
    const QString path = Path(name.isEmpty() ? QStringLiteral("f%1.gra").arg(++counter_) : name);
    QFile f(path);
    // qFatal rather than QVERIFY, because QVERIFY returns without a value and cannot stand in a
    // function that returns a string.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) qFatal("cannot write fixture");
    f.write(content);
    return path;
  }

 private slots:
  void initTestCase() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
  }

  // --- Writing ---------------------------------------------------------------------------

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
    // A plain comparison with FirstDifference as its message names the differing line, which is
    // easier to read than two long byte arrays.
    QVERIFY2(got == want, qPrintable(FirstDifference(got, want)));
    QCOMPARE(GraphFileBytes(ws), want);
    QCOMPARE(ws.GraFileName, path);
    QVERIFY(p.messages.empty());
  }

  // The text in the cell has 12 digits and the point holds the full 1/3, so the written digits
  // tell the source: 3.33333333333000 comes from the cell. Row 2 has empty cells, so both its
  // values are written as the missing mark 1E+4932 although its point is flagged valid.
  void writeTakesPointsFromCells() {
    ScriptedPrompter p;
    Workspace ws(p);
    ws.NewRowCount = 2;
    Series* s = ws.CreateSeries();
    s->SetCell(ColX, 1, QStringLiteral("0.333333333333"));
    s->SetCell(ColY, 1, QStringLiteral("5"));
    // Points that disagree with the cells: the cells win.
    s->DataList[0] = Tdata{1 / 3.0L, 99, 0, true, true, false};
    s->DataList[1] = Tdata{4, 4, 0, true, true, false};
    const QList<QByteArray> lines = GraphFileBytes(ws).split('\n');
    QCOMPARE(lines[3], QByteArray(" 3.33333333333000E-0001  5.00000000000000E+0000\r"));
    QCOMPARE(lines[4], QByteArray(" 1.00000000000000E+4932  1.00000000000000E+4932\r"));
  }

  void writeBooleansZeroForTrue() {
    ScriptedPrompter p;
    Workspace ws(p);
    ws.NewRowCount = 0;
    Series* s = ws.CreateSeries();
    // The bytes are made anew at each call, so the later calls see the flags changed in between.
    // With no rows, index 3 is the first line after series count, row count and series number.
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
    // Index 13 in a file without series: the series count, six limits, three multi-scale flags,
    // ConstantK, log code and LogY come before it.
    QCOMPARE(lines[1 + 6 + 3 + 1 + 1 + 1], QByteArray("10\r"));
    QCOMPARE(ws.MaxDataIndex, 0);  // the bytes alone change nothing
    // Writing the file sets it to the 10 it writes.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ten.gra"));
    QVERIFY(WriteGraph(ws, path));
    QCOMPARE(ws.MaxDataIndex, 10);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll().split('\n')[1 + 6 + 3 + 1 + 1 + 1], QByteArray("10\r"));
  }

  // The code adds 1 for linear X and 2 for decimal format: log X with exponential is 0, and linear
  // X with decimal is 1 + 2 = 3.
  void logCode_data() {
    QTest::addColumn<bool>("logX");
    QTest::addColumn<bool>("expFormat");
    QTest::addColumn<int>("code");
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
    // Both flags start as the opposite of what is expected, so the load has to set each of them
    // for the test to pass.
    back.LogX = !logX;
    back.LogExpFormat = !expFormat;
    QVERIFY(LoadGraphFromBytes(back, bytes, QStringLiteral("log.gra")));
    QCOMPARE(back.LogX, logX);
    QCOMPARE(back.LogExpFormat, expFormat);
  }

  // A title is written in single Windows-1252 bytes if every character has one and the result
  // would not read as UTF-8; otherwise the whole title is written as UTF-8. The reader takes valid
  // UTF-8 as such and all else as Windows-1252, so the third column must equal the title, line
  // ends aside.
  void writeTextsKeepEveryCharacter_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("readBack");
    QTest::newRow("ascii") << QStringLiteral("Plain") << QByteArray("Plain") << "Plain";
    QTest::newRow("latin-1") << QString::fromUtf8("\xc2\xb5m \xc3\xbc") << QByteArray("\xb5m \xfc")
                             << QString::fromUtf8("\xc2\xb5m \xc3\xbc");
    QTest::newRow("beyond latin-1")
        << QString::fromUtf8("\xce\xb1\xe2\x82\xac") << QByteArray("\xce\xb1\xe2\x82\xac")
        << QString::fromUtf8("\xce\xb1\xe2\x82\xac");
    // Latin-1 bytes that would read as UTF-8 are written as UTF-8.
    QTest::newRow("latin-1 looking like utf-8")
        << QString::fromUtf8("\xc3\x83\xc2\xa9") << QByteArray("\xc3\x83\xc2\xa9")
        << QString::fromUtf8("\xc3\x83\xc2\xa9");
    // The expected bytes are split after \x93 because the A that follows is a hex digit and would
    // be taken into the escape.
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
    // One character without a Windows-1252 byte turns the whole line to UTF-8, so the quotes take
    // three bytes each here instead of one. A line never mixes the two encodings.
    QTest::newRow("windows-1252 mixed with beyond")
        << QString::fromUtf8("\u201c\u03b1\u201d") << QByteArray("\xe2\x80\x9c\xce\xb1\xe2\x80\x9d")
        << QString::fromUtf8("\u201c\u03b1\u201d");
    // CR and LF are replaced one by one, so a CR LF pair gives two blanks. Left in, a line end
    // would split the title and shift every field after it.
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
    // YRTitle is the last line of the file, so the end of the bytes shows it. The series title is
    // at index 6 because the series has no rows.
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
    // The folder does not exist, so the write fails and the hook must not be called a second time.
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
    // Empty rows are written too: 500 point lines of 49 bytes are about 24 KB, far past the limit
    // of 1000, so the write breaks off within the points.
    ws.NewRowCount = 500;
    ws.CreateSeries();
    FileReplacer::FoldersRefuseTemporaryFiles = true;
    FileSizeLimit sizeLimit(1000);
    QVERIFY(sizeLimit.Active());
    // The result is kept and both settings are undone before the checks, since a failing check
    // returns at once and would leave them in force for the tests that follow.
    const bool ok = WriteGraph(ws, path);
    sizeLimit.Lift();
    FileReplacer::FoldersRefuseTemporaryFiles = false;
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
    // Only the bare default name counts as no file. The same name with a folder is a real file and
    // appears in the caption, without its folder and in capitals.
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

  // --- Save dialog -----------------------------------------------------------------------

  void saveNewFile() {
    ScriptedPrompter p;
    Workspace ws(p);
    const QString path = Path(QStringLiteral("fresh.gra"));
    // The answer for the save dialog is queued before the call that shows it. The log then holds
    // only "save", so a new file brings no further question.
    p.files.push_back({true, path});
    SaveGraphAs(ws);
    QCOMPARE(ws.GraFileName, path);
    QCOMPARE(Contents(path), GraphFileBytes(ws));
    QCOMPARE(p.log, QStringList({"save"}));
  }

  void saveToCurrentFileDoesNotAsk() {
    const QString path = Fixture("old\r\n");
    ScriptedPrompter p;
    Workspace ws(p);
    // The target exists, but it is the workspace's own file, so it is replaced without a question
    // about overwriting. The single log entry shows this.
    ws.GraFileName = path;
    p.files.push_back({true, path});
    SaveGraphAs(ws);
    QCOMPARE(p.log, QStringList({"save"}));
    QCOMPARE(Contents(path), GraphFileBytes(ws));
  }

  // --- Reading ---------------------------------------------------------------------------

  void roundTrip_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("written file") << "written";
    QTest::newRow("golden file") << "golden";
    QTest::newRow("golden bytes") << "bytes";
    QTest::newRow("lone LF line ends") << "lf";
    QTest::newRow("lone CR line ends") << "cr";
  }

  void roundTrip() {
    QFETCH(QString, how);
    ScriptedPrompter p;
    Workspace original(p);
    BuildGolden(original);

    QString path = GoldenPath();
    QByteArray golden = Contents(path);
    if (how == QStringLiteral("written")) {
      path = Path(QStringLiteral("round.gra"));
      QVERIFY(WriteGraph(original, path));
    } else if (how == QStringLiteral("lf")) {
      // The replacement works on a copy, because golden is needed unchanged for the last
      // comparison: a file read with LF or CR alone is written back with CR LF.
      path = Fixture(QByteArray(golden).replace("\r\n", "\n"));
    } else if (how == QStringLiteral("cr")) {
      path = Fixture(QByteArray(golden).replace("\r\n", "\r"));
    }

    // The loading side has its own prompter, so its log holds only what the load itself reported.
    ScriptedPrompter q;
    Workspace loaded(q);
    // A successful load must clear the flag, not just leave it alone.
    loaded.GraReadError = true;  // left over from an earlier failure
    const bool ok = how == QStringLiteral("bytes")
                        ? LoadGraphFromBytes(loaded, golden, QStringLiteral("mem.gra"))
                        : LoadGraph(loaded, path);
    QVERIFY(ok);
    QVERIFY(!loaded.GraReadError);
    QVERIFY2(q.log.isEmpty(), qPrintable(q.log.join(QLatin1Char('|'))));
    QCOMPARE(loaded.GraFileName, how == QStringLiteral("bytes") ? QStringLiteral("mem.gra") : path);
    CompareWorkspaces(original, loaded);
    // Series numbers are marked used; the cells and the points agree.
    QVERIFY(loaded.SeriesUsed[1] && loaded.SeriesUsed[3] && loaded.SeriesUsed[7]);
    QVERIFY(!loaded.SeriesUsed[2]);
    const Series& s1 = *loaded.SpreadList[0];
    QCOMPARE(Column(s1, ColX), QStringList({"2", "", ""}));
    QCOMPARE(Column(s1, ColY), QStringList({"-3", "", "-4"}));
    // Row 2 had neither value and row 3 only a Y; X and Y are flagged apart, so a half missing
    // point keeps the half it has.
    QVERIFY(!s1.DataList[1].XValid && !s1.DataList[1].YValid);
    QVERIFY(!s1.DataList[2].XValid && s1.DataList[2].Y == -4);
    QVERIFY(s1.DataList[0].XValid && s1.DataList[0].X == 2 && s1.DataList[0].Y == -3);
    // Writing what was read gives the golden bytes again.
    QCOMPARE(GraphFileBytes(loaded), golden);
  }

  void loadReplacesSeriesAndTellsTheProgram() {
    ScriptedPrompter p;
    Workspace ws(p);
    ws.NewRowCount = 5;
    for (int k = 0; k < 4; ++k)
      ws.CreateSeries();
    int closed = 0, created = 0, destroyed = 0;
    ws.AllSeriesClosedHook = [&closed] { ++closed; };
    ws.SeriesCreatedHook = [&created](Series*) { ++created; };
    ws.SeriesDestroyingHook = [&destroyed](Series*) { ++destroyed; };
    QVERIFY(LoadGraph(ws, GoldenPath()));
    // Four destroyed series still give one AllSeriesClosed call. The golden file uses the numbers
    // 1, 3 and 7, so the old numbers 2 and 4 must be free again afterwards.
    QCOMPARE(destroyed, 4);
    QCOMPARE(closed, 1);
    QCOMPARE(created, 3);
    QCOMPARE(ws.SpreadList.size(), size_t(3));
    QVERIFY(!ws.SeriesUsed[2] && !ws.SeriesUsed[4]);
  }

  void loadSortsAndRefits() {
    // Series 5 before series 2; series 5 carries a fit with stale coefficients and unsorted
    // points, series 2 a kept kind without a fit.
    QList<QByteArray> l = {"2", "3", "5", " 3 7", " 1 3", " 2 5", "0", "0", "6", "fit", "0", "1"};
    for (int k = 0; k < 7; ++k)
      l << " 9.00000000000000E+0000";
    l << "4"
      << "2";
    l += {"1", "2", " 1 1", "0", "0", "1", "", "1", "2"};
    for (int k = 0; k < 7; ++k)
      l << " 8.00000000000000E+0000";
    l << "4"
      << "2";
    l += Globals();
    ScriptedPrompter p;
    Workspace ws(p);
    // The load orders the series by number and reruns only the fit that is shown. Series 5 gives 1
    // + 2x, so the stored 9s are replaced, including Coef[3], which becomes 0. Series 2 shows no
    // fit, so its stored 8s stay and its YFit column remains empty.
    QVERIFY(LoadGraphFromBytes(ws, Lines(l), QStringLiteral("fit.gra")));
    QCOMPARE(ws.SpreadList.size(), size_t(2));
    QCOMPARE(ws.SpreadList[0]->SeriesNumber, 2);
    Series& fitted = *ws.SpreadList[1];
    QCOMPARE(fitted.SeriesNumber, 5);
    QVERIFY(fitted.FitShown);
    QCOMPARE(double(fitted.FitObj.Coef[1]), 1.0);
    QCOMPARE(double(fitted.FitObj.Coef[2]), 2.0);
    QCOMPARE(double(fitted.FitObj.Coef[3]), 0.0);
    QCOMPARE(Column(fitted, ColX), QStringList({"1", "2", "3"}));
    QCOMPARE(Column(fitted, ColYFit), QStringList({"3", "5", "7"}));
    Series& kept = *ws.SpreadList[0];
    QVERIFY(!kept.FitShown);
    QCOMPARE(kept.FitObj.FitKind, 2);
    QVERIFY(kept.FitObj.FitOK);
    QCOMPARE(double(kept.FitObj.Coef[7]), 8.0);
    QCOMPARE(Column(kept, ColYFit), QStringList({""}));
    QVERIFY(p.log.isEmpty());
  }

  void loadRefusedFitKeepsKind() {
    // A logarithmic fit of a negative X is refused with a beep.
    QList<QByteArray> l = {"1", "2", "1", " -1 2", " 2 3", "0", "0", "3", "", "0", "8"};
    for (int k = 0; k < 7; ++k)
      l << " 0.00000000000000E+0000";
    l << "4"
      << "2";
    l += Globals();
    ScriptedPrompter p;
    Workspace ws(p);
    // The refused fit does not make the load fail. The series is kept with its kind, only without
    // a shown fit.
    QVERIFY(LoadGraphFromBytes(ws, Lines(l), QStringLiteral("refused.gra")));
    QCOMPARE(p.log, QStringList({"beep"}));
    QVERIFY(!ws.SpreadList[0]->FitShown);
    QCOMPARE(ws.SpreadList[0]->FitObj.FitKind, 8);
  }

  void loadBooleans_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<bool>("value");
    QTest::newRow("0") << QByteArray("0") << true;
    QTest::newRow("1") << QByteArray("1") << false;
    QTest::newRow("2") << QByteArray("2") << false;
    QTest::newRow("-1") << QByteArray("-1") << false;
    QTest::newRow("+0") << QByteArray("+0") << true;
  }

  // One stored text is put into a series field and two settings, so all are read by the same rule:
  // zero is true, any other integer false. LeftAxis keeps its 0 and shows that the neighbouring
  // field is not touched.
  void loadBooleans() {
    QFETCH(QByteArray, stored);
    QFETCH(bool, value);
    QList<QByteArray> l = SeriesLines(1, {});
    l.prepend("1");
    l[4] = stored;  // ShowPoints
    QList<QByteArray> g = Globals();
    g[6 + 1] = stored;          // MultiScaleYL
    g[6 + 3 + 1 + 1] = stored;  // LogY
    l += g;
    ScriptedPrompter p;
    Workspace ws(p);
    QVERIFY(LoadGraphFromBytes(ws, Lines(l), QStringLiteral("b.gra")));
    QCOMPARE(ws.SpreadList[0]->ShowPoints, value);
    QVERIFY(ws.SpreadList[0]->LeftAxis);
    QCOMPARE(ws.MultiScaleYL, value);
    QCOMPARE(ws.LogY, value);
  }

  // A code of 2 or more is the value plus 2, so 16 gives colour 14. Anything lower falls back to
  // colour 2 and option 0, the defaults.
  void loadPrinterCodes_data() {
    QTest::addColumn<int>("storedColor");
    QTest::addColumn<int>("color");
    QTest::addColumn<int>("storedOption");
    QTest::addColumn<int>("option");
    QTest::newRow("default") << 4 << 2 << 2 << 0;
    QTest::newRow("black, large font") << 2 << 0 << 6 << 4;
    QTest::newRow("blue") << 16 << 14 << 9 << 7;
    QTest::newRow("stored 0 and 1 are default") << 0 << 2 << 1 << 0;
    QTest::newRow("stored 1") << 1 << 2 << 0 << 0;
    QTest::newRow("negative") << -7 << 2 << -7 << 0;
  }

  void loadPrinterCodes() {
    QFETCH(int, storedColor);
    QFETCH(int, color);
    QFETCH(int, storedOption);
    QFETCH(int, option);
    QList<QByteArray> l = SeriesLines(1, {});
    l.prepend("1");
    // The last two lines of the series are addressed from the end, so this must be done before the
    // settings are appended.
    l[l.size() - 2] = QByteArray::number(storedColor);
    l[l.size() - 1] = QByteArray::number(storedOption);
    l += Globals();
    ScriptedPrompter p;
    Workspace ws(p);
    // A starting value that no row expects, which shows that the option is taken from the series
    // lines even though the workspace holds it.
    ws.PrinterOption = 3;
    QVERIFY(LoadGraphFromBytes(ws, Lines(l), QStringLiteral("c.gra")));
    QCOMPARE(ws.SpreadList[0]->PrintColor, color);
    QCOMPARE(ws.PrinterOption, option);
    // And written back as the value plus 2.
    const QList<QByteArray> back = GraphFileBytes(ws).split('\n');
    QCOMPARE(back[16], QByteArray::number(color + 2) + "\r");
    QCOMPARE(back[17], QByteArray::number(option + 2) + "\r");
  }

  // A coordinate is missing when it is greater than 9.999999999999999999E+4930; that value itself
  // is still a number. The sign counts, so the negative mark is an ordinary value. Positive
  // overflow counts as missing, and underflow becomes 0. Cells show large and tiny values with six
  // digits.
  void loadMissingThreshold_data() {
    QTest::addColumn<QByteArray>("token");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("cell");
    QTest::newRow("sentinel") << QByteArray("1.00000000000000E+4932") << false << "";
    QTest::newRow("above threshold") << QByteArray("1.0E+4931") << false << "";
    QTest::newRow("largest real") << QByteArray("1.18E+4932") << false << "";
    QTest::newRow("beyond any real") << QByteArray("1E+5000") << false << "";
    QTest::newRow("threshold itself")
        << QByteArray("9.999999999999999999E+4930") << true << "1.00000E+4931";
    QTest::newRow("below threshold")
        << QByteArray("9.99999999999999E+4930") << true << "1.00000E+4931";
    QTest::newRow("negative sentinel")
        << QByteArray("-1.00000000000000E+4932") << true << "-1.00000E+4932";
    QTest::newRow("plain") << QByteArray("2.5") << true << "2.5";
    QTest::newRow("denormal") << QByteArray("1E-4940") << true << "1.00000E-4940";
    QTest::newRow("underflow to zero") << QByteArray("1E-99999") << true << "0";
  }

  void loadMissingThreshold() {
    QFETCH(QByteArray, token);
    QFETCH(bool, valid);
    QFETCH(QString, cell);
    QList<QByteArray> l = SeriesLines(1, {" " + token + " " + token});
    l.prepend("1");
    l += Globals();
    ScriptedPrompter p;
    Workspace ws(p);
    QVERIFY(LoadGraphFromBytes(ws, Lines(l), QStringLiteral("t.gra")));
    const Tdata& d = ws.SpreadList[0]->DataList[0];
    QCOMPARE(d.XValid, valid);
    QCOMPARE(d.YValid, valid);
    // A missing coordinate is held as 0 with its flag off, not as the huge mark from the file.
    if (!valid) QVERIFY(d.X == 0 && d.Y == 0);
    QCOMPARE(ws.SpreadList[0]->Cell(ColX, 1), cell);
    QCOMPARE(ws.SpreadList[0]->Cell(ColY, 1), cell);
  }

  // What zero means differs by field: booleans become true, log code 0 gives log X with
  // exponential format, and colour, graph type and row limit take their defaults 2, 1 and 10.
  // BarWidth, grids and decimals become plain 0, and the old title is cleared rather than kept.
  void loadPastTheEndReadsZeros() {
    // Cut after the first point line of two: the rest reads as zeros and empty texts.
    ScriptedPrompter p;
    Workspace ws(p);
    ws.MainTitle1 = QStringLiteral("old");
    ws.BarWidth = 4;
    QVERIFY(LoadGraphFromBytes(ws, Lines({"1", "2", "5", " 1.5 2.5"}), QStringLiteral("cut.gra")));
    QVERIFY(p.log.isEmpty());
    QCOMPARE(ws.SpreadList.size(), size_t(1));
    const Series& s = *ws.SpreadList[0];
    QCOMPARE(s.SeriesNumber, 5);
    QCOMPARE(Column(s, ColX), QStringList({"1.5", "0"}));
    QCOMPARE(Column(s, ColY), QStringList({"2.5", "0"}));
    QVERIFY(s.LeftAxis && s.ShowPoints);
    QCOMPARE(s.GraphType, 1);  // 0 is no graph type
    QCOMPARE(s.SeriesTitle, QString());
    QCOMPARE(s.PrintColor, 2);
    QCOMPARE(s.FitObj.FitKind, 0);
    QCOMPARE(ws.PrinterOption, 0);
    QCOMPARE(double(ws.XMax), 0.0);
    QVERIFY(ws.MultiScaleX && ws.MultiScaleYL && ws.MultiScaleYR);
    QVERIFY(ws.LogX && ws.LogExpFormat && ws.LogY);
    QCOMPARE(ws.MaxDataIndex, 10);
    QCOMPARE(ws.BarWidth, 0);
    QCOMPARE(ws.XMajorGrid, 0);
    QCOMPARE(ws.YRDecimals, 0);
    QCOMPARE(ws.MainTitle1, QString());
  }

  // One number is taken from a setting's line and two from a point's, separated by blanks or tabs,
  // and the rest up to the line end is skipped. If the 3 and 4 after the first point were not
  // skipped, they would be read as the next point.
  void loadIgnoresRestOfLine() {
    QList<QByteArray> l = {"1 series", "2\trows", "4 number", " 1 2 3 4", " 5   6 x"};
    QList<QByteArray> tail = SeriesTail();
    tail[2] = "3 graph type";
    l += tail;
    QList<QByteArray> g = Globals();
    g[0] = " 7.5E+0000 XMax";
    g[6 + 3 + 1 + 1 + 1] = "500 rows";
    l += g;
    ScriptedPrompter p;
    Workspace ws(p);
    QVERIFY(LoadGraphFromBytes(ws, Lines(l), QStringLiteral("x.gra")));
    const Series& s = *ws.SpreadList[0];
    QCOMPARE(s.SeriesNumber, 4);
    QCOMPARE(Column(s, ColX), QStringList({"1", "5"}));
    QCOMPARE(Column(s, ColY), QStringList({"2", "6"}));
    QCOMPARE(s.GraphType, 3);
    QCOMPARE(double(ws.XMax), 7.5);
    QCOMPARE(ws.MaxDataIndex, 500);
  }

  void loadPointYOnNextLine() {
    // Numbers skip line ends before them, so a point's Y may stand on the next line.
    QList<QByteArray> l = {"1", "1", "2", " 5", " 6"};
    l += SeriesTail();
    l += Globals();
    ScriptedPrompter p;
    Workspace ws(p);
    QVERIFY(LoadGraphFromBytes(ws, Lines(l), QStringLiteral("y.gra")));
    QCOMPARE(Column(*ws.SpreadList[0], ColY), QStringList({"6"}));
    // The 0 after the point was read as LeftAxis, so the reader went on at the right line; taking
    // the 6 for it would have given false.
    QVERIFY(ws.SpreadList[0]->LeftAxis);
  }

  // A row limit above 10000 becomes 10000, and one of zero or less becomes 10. A graph type
  // outside 1 to 7 becomes 1, so 8, 0 and -3 all do. These values are corrected without refusing
  // the file.
  void loadGuardsSettings_data() {
    QTest::addColumn<int>("storedRows");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("storedType");
    QTest::addColumn<int>("type");
    QTest::newRow("as stored") << 500 << 500 << 7 << 7;
    QTest::newRow("limit") << 10000 << 10000 << 1 << 1;
    QTest::newRow("above limit") << 20000 << 10000 << 8 << 1;
    QTest::newRow("zero") << 0 << 10 << 0 << 1;
    QTest::newRow("negative") << -5 << 10 << -3 << 1;
  }

  void loadGuardsSettings() {
    QFETCH(int, storedRows);
    QFETCH(int, rows);
    QFETCH(int, storedType);
    QFETCH(int, type);
    QList<QByteArray> l = SeriesLines(2, {});
    l.prepend("1");
    l[3 + 2] = QByteArray::number(storedType);
    QList<QByteArray> g = Globals();
    g[6 + 3 + 1 + 1 + 1] = QByteArray::number(storedRows);
    g[6 + 3 + 1 + 1 + 1 + 1] = "-4";  // bar width as stored
    l += g;
    ScriptedPrompter p;
    Workspace ws(p);
    QVERIFY(LoadGraphFromBytes(ws, Lines(l), QStringLiteral("g.gra")));
    QCOMPARE(ws.MaxDataIndex, rows);
    QCOMPARE(ws.SpreadList[0]->GraphType, type);
    QCOMPARE(ws.BarWidth, -4);
  }

  void loadLongTextIsCut() {
    QList<QByteArray> l = {"0"};
    QList<QByteArray> g = Globals();
    // The surplus is skipped up to the line end; otherwise it would be taken for the next title.
    // MainTitle3 reading "after" shows that the lines still match.
    g[g.size() - 8] = QByteArray(MaxGraphTextBytes + 10, 'a');
    // A cut inside a two-byte character drops the half character.
    g[g.size() - 7] = QByteArray(MaxGraphTextBytes - 1, 'b') + "\xc3\xa9\xc3\xa9";
    g[g.size() - 6] = "after";
    l += g;
    ScriptedPrompter p;
    Workspace ws(p);
    QVERIFY(LoadGraphFromBytes(ws, Lines(l), QStringLiteral("long.gra")));
    QCOMPARE(ws.MainTitle1, QString(MaxGraphTextBytes, QLatin1Char('a')));
    QCOMPARE(ws.MainTitle2, QString(MaxGraphTextBytes - 1, QLatin1Char('b')));
    QCOMPARE(ws.MainTitle3, QStringLiteral("after"));
  }

  // Titles written by the Windows program: bytes that are not UTF-8 are Windows-1252, so 0x80 to
  // 0x9F are the euro, curly quotes and dashes rather than control characters.
  void loadWindows1252Texts() {
    QList<QByteArray> l = {"0"};
    QList<QByteArray> g = Globals();
    g[g.size() - 8] = "\x93Sales\x94 \x96 \x80 \xb0";
    // The encoding is decided for each text on its own, so one file may hold both kinds.
    g[g.size() - 7] = "caf\xc3\xa9";  // valid UTF-8 stays UTF-8
    l += g;
    ScriptedPrompter p;
    Workspace ws(p);
    QVERIFY(LoadGraphFromBytes(ws, Lines(l), QStringLiteral("win.gra")));
    QCOMPARE(ws.MainTitle1, QString::fromUtf8("\u201cSales\u201d \u2013 \u20ac \u00b0"));
    QCOMPARE(ws.MainTitle2, QString::fromUtf8("caf\u00e9"));
  }

  void loadCapsSeries() {
    // 25 series: the first 21 are kept, the cap box comes once, and the settings after the
    // dropped series are read as usual.
    QList<QByteArray> l = {"25"};
    for (int n = 1; n <= 25; ++n) {
      QList<QByteArray> s = SeriesLines(n, {" " + QByteArray::number(n) + " 1"});
      // Index 6 within the series: row count, number, one point, then LeftAxis, ShowPoints and
      // GraphType come before the title.
      s[2 + 1 + 3] = "title " + QByteArray::number(n);
      s[s.size() - 1] = QByteArray::number(n + 2);  // printer option
      l += s;
    }
    QList<QByteArray> g = Globals();
    g[0] = " 4.00000000000000E+0000";
    g[g.size() - 1] = "right title";
    l += g;
    ScriptedPrompter p;
    Workspace ws(p);
    // Series 22 to 25 carry numbers above 21, which would make the file invalid in a series that
    // is kept. Being dropped, they only have to be read past.
    QVERIFY(LoadGraphFromBytes(ws, Lines(l), QStringLiteral("many.gra")));
    const QString cap = QStringLiteral("Sorry the number of series is LIMITED to 21.");
    QCOMPARE(p.log, QStringList({"beep", cap}));
    QCOMPARE(p.messages[0].type, MsgType::Error);
    QCOMPARE(p.messages[0].buttons, MsgButtons(mbOK));
    QCOMPARE(ws.SpreadList.size(), size_t(21));
    for (int n = 1; n <= 21; ++n) {
      QCOMPARE(ws.SpreadList[size_t(n - 1)]->SeriesNumber, n);
      QCOMPARE(ws.SpreadList[size_t(n - 1)]->SeriesTitle, QStringLiteral("title %1").arg(n));
    }
    // The option of the last kept series holds: series 21 stores 23, which is 21 plus 2. The
    // dropped series do not change it, or it would be 25.
    QCOMPARE(ws.PrinterOption, 21);
    QCOMPARE(double(ws.XMax), 4.0);
    QCOMPARE(ws.YRTitle, QStringLiteral("right title"));
  }

  void loadCapWithEmptyTail() {
    // Series past the cap that the file no longer holds are empty: nothing to read.
    QList<QByteArray> l = {"40"};
    for (int n = 1; n <= 22; ++n)
      l += SeriesLines(n, {});
    l.last() = "";
    ScriptedPrompter p;
    Workspace ws(p);
    QVERIFY(LoadGraphFromBytes(ws, Lines(l), QStringLiteral("tail.gra")));
    QCOMPARE(ws.SpreadList.size(), size_t(21));
    QCOMPARE(p.beeps, 1);
    QCOMPARE(p.messages.size(), size_t(1));
  }

  // Each content must be refused as a whole. Unlike the corrected settings, these are texts that
  // are no number of the expected kind, counts the file cannot hold, and series numbers outside 1
  // to 21 or used twice.
  void loadFailure_data() {
    QTest::addColumn<QByteArray>("content");

    const QList<QByteArray> globals = Globals();
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("blanks only") << QByteArray("  \r\n\r\n\t\n");
    QTest::newRow("word for count") << Lines({"abc"});
    // The length is given because the content holds zero bytes, at which a plain literal would
    // end.
    QTest::newRow("binary") << QByteArray("\x01\x02\xff\xfe\x00\x7fGRA\x00", 10);
    QTest::newRow("data file") << Lines({" 1.5 2.5", " 2.5 3.5"});
    QTest::newRow("real count") << Lines({"1.5"});
    QTest::newRow("count overflow") << Lines({"99999999999"});
    QTest::newRow("negative count") << Lines({"-1"});
    QTest::newRow("count beyond file") << Lines({"2147483647", "1", "1"});
    QTest::newRow("negative rows") << Lines({"1", "-1", "1"});
    QTest::newRow("rows beyond file") << Lines({"1", "1000000", "1", " 1 2"});
    // The blanks make the file long enough to hold that many rows, so it is the limit on rows that
    // has to refuse it, not the length of the file.
    QTest::newRow("rows above any series") << Lines({"1", "100001", "1"}) + QByteArray(200010, ' ');
    QTest::newRow("series number 0") << Lines(QList<QByteArray>{"1"} + SeriesLines(0, {}));
    QTest::newRow("series number 22") << Lines(QList<QByteArray>{"1"} + SeriesLines(22, {}));
    QTest::newRow("series number -3") << Lines(QList<QByteArray>{"1"} + SeriesLines(-3, {}));
    QTest::newRow("series cut short") << Lines(QList<QByteArray>{"2"} + SeriesLines(1, {" 1 1"}));
    QTest::newRow("duplicate series number")
        << Lines(QList<QByteArray>{"2"} + SeriesLines(4, {" 1 1"}) + SeriesLines(4, {" 2 2"}));
    QTest::newRow("word in point") << Lines({"1", "2", "1", " 1.0 abc", " 2 3"});
    QTest::newRow("nan in point") << Lines({"1", "1", "1", " nan 1"});
    // Only positive overflow may stand for a missing coordinate; a negative one is an error.
    QTest::newRow("negative overflow in point") << Lines({"1", "1", "1", " -1E+5000 1"});
    QTest::newRow("hex in point") << Lines({"1", "1", "1", " 0x10 1"});
    QList<QByteArray> badType = QList<QByteArray>{"1"} + SeriesLines(1, {});
    badType[3 + 2] = "Line";
    QTest::newRow("word for graph type") << Lines(badType);
    QList<QByteArray> badCoef = QList<QByteArray>{"1"} + SeriesLines(1, {});
    // Index 9 is the first coefficient: three leading lines, then six tail fields. Coefficients
    // have no missing mark, so even a positive overflow is refused here, unlike in a point.
    badCoef[3 + 6] = "inf";
    QTest::newRow("inf coefficient") << Lines(badCoef);
    badCoef[3 + 6] = "1E+5000";
    QTest::newRow("overflowing coefficient") << Lines(badCoef);
    QList<QByteArray> badGlobal = QList<QByteArray>{"1"} + SeriesLines(1, {}) + globals;
    badGlobal[badGlobal.size() - 8 - 1] = "2.5";  // YRDecimals
    QTest::newRow("real for decimals") << Lines(badGlobal);
  }

  void loadFailure() {
    QFETCH(QByteArray, content);
    // Both ways of loading must fail alike, each in a fresh workspace. For the bytes, the path
    // serves only as the name shown in the message.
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
    // Series 6 is complete and series 2 breaks at its second point. A reader that created series
    // as it went would have closed series 5 by then.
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
    // Opening a pipe without a writer can block, and /dev/zero never ends, so a load that simply
    // read them would hang. Both must be refused as files of an unreadable format.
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
    // Without any input file, one row with an empty path is added, which the test turns into a
    // skip.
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
      // The warning about too many series may come before the error, so it is taken off the count;
      // exactly one message must remain.
      QCOMPARE(
          p.messages.size() -
              (p.log.contains(QStringLiteral("Sorry the number of series is LIMITED to 21.")) ? 1
                                                                                              : 0),
          size_t(1));
      return;
    }
    QVERIFY(ws.SpreadList.size() <= size_t(Workspace::MaxSeries));
    // The second and third writes are compared, not the first, so changes made by the first reload
    // do not count. From then on, reading and writing must leave the bytes as they are.
    const QByteArray once = GraphFileBytes(ws);
    Workspace again(p);
    QVERIFY(LoadGraphFromBytes(again, once, path));
    const QByteArray twice = GraphFileBytes(again);
    Workspace third(p);
    QVERIFY(LoadGraphFromBytes(third, twice, path));
    QCOMPARE(GraphFileBytes(third), twice);
  }
};

// Runs the tests with a core application and no display. The moc include after it is needed
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestGraphFile)
#include "tst_graphfile.moc"
