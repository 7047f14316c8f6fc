// Reading the graph file: what each field becomes, files of the old program, and the limits
// a file meets when it is read.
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

using namespace zel;

// Builds graph files as lists of lines, loads them into a fresh Workspace and checks the series,
// settings and prompts that result. Fields are found by position, so many tests take ready lines
// from SeriesLines, SeriesTail and Globals, overwrite a few by index, and put the series count in
// front. Each Workspace is given a ScriptedPrompter, whose log then shows the beeps and messages a
// load caused. A slot ending in _data fills a table, and Qt Test runs the slot it is named after
// once per row. The tests share no workspace, only the temporary directory that initTestCase
// checks first.
class TestGraphRead : public GraphFileSuite {
  Q_OBJECT

 private slots:
  // Qt Test calls this slot before the others and skips them when it fails, so no test runs
  // without its directory.
  void initTestCase() { QVERIFY(dir_.isValid()); }

  void roundTrip_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("written file") << "written";
    QTest::newRow("golden file") << "golden";
    QTest::newRow("golden bytes") << "bytes";
    QTest::newRow("lone LF line ends") << "lf";
    QTest::newRow("lone CR line ends") << "cr";
  }

  // Loads the same content by five routes and expects the same workspace from each. The row
  // "golden file" has no branch below: path simply keeps its first value, the golden file itself.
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
      // The replacement works in place, so it is done on a copy; golden must stay unchanged for
      // the byte comparison at the end.
      path = Fixture(QByteArray(golden).replace("\r\n", "\n"));
    } else if (how == QStringLiteral("cr")) {
      path = Fixture(QByteArray(golden).replace("\r\n", "\r"));
    }

    ScriptedPrompter q;
    Workspace loaded(q);
    // A successful load has to clear this flag, not merely leave it alone; without the preset the
    // check below would pass either way.
    loaded.GraReadError = true;  // left over from an earlier failure
    const bool ok = how == QStringLiteral("bytes")
                        ? LoadGraphFromBytes(loaded, golden, QStringLiteral("mem.gra"))
                        : LoadGraph(loaded, path);
    QVERIFY(ok);
    QVERIFY(!loaded.GraReadError);
    QVERIFY2(q.log.isEmpty(), qPrintable(q.log.join(QLatin1Char('|'))));
    // A load from memory records the name it was handed, a load from disk the full path.
    QCOMPARE(loaded.GraFileName, how == QStringLiteral("bytes") ? QStringLiteral("mem.gra") : path);
    CompareWorkspaces(original, loaded);
    // Series numbers are marked used; the cells and the points agree.
    QVERIFY(loaded.SeriesUsed[1] && loaded.SeriesUsed[3] && loaded.SeriesUsed[7]);
    QVERIFY(!loaded.SeriesUsed[2]);
    const Series& s1 = *loaded.SpreadList[0];
    QCOMPARE(Column(s1, ColX), QStringList({"2", "", ""}));
    // X and Y can be missing separately: row 2 lacks both, row 3 lacks only X and still keeps its
    // Y of -4. A missing value shows as an empty cell.
    QCOMPARE(Column(s1, ColY), QStringList({"-3", "", "-4"}));
    QVERIFY(!s1.DataList[1].XValid && !s1.DataList[1].YValid);
    QVERIFY(!s1.DataList[2].XValid && s1.DataList[2].Y == -4);
    QVERIFY(s1.DataList[0].XValid && s1.DataList[0].X == 2 && s1.DataList[0].Y == -3);
    // Writing what was read gives the golden bytes again.
    QCOMPARE(GraphFileBytes(loaded), golden);
  }

  // Loading into a workspace that already has series removes them first and reports each step
  // through the hooks.
  void loadReplacesSeriesAndTellsTheProgram() {
    ScriptedPrompter p;
    Workspace ws(p);
    ws.NewRowCount = 5;
    for (int k = 0; k < 4; ++k)
      ws.CreateSeries();
    int closed = 0, created = 0, destroyed = 0;
    // The hooks are set after the four series exist, so the counters see only what the load itself
    // does.
    ws.AllSeriesClosedHook = [&closed] { ++closed; };
    ws.SeriesCreatedHook = [&created](Series*) { ++created; };
    ws.SeriesDestroyingHook = [&destroyed](Series*) { ++destroyed; };
    QVERIFY(LoadGraph(ws, GoldenPath()));
    QCOMPARE(destroyed, 4);
    // The closing of the old series is reported once for the whole set, while destroying and
    // creating are reported per series: four old ones go, the golden file's three arrive.
    QCOMPARE(closed, 1);
    QCOMPARE(created, 3);
    QCOMPARE(ws.SpreadList.size(), size_t(3));
    // The golden file holds series 1, 3 and 7, so 2 and 4 must be free afterwards, with no mark
    // left from the replaced series.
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
    // Here fit shown is "1", meaning false, followed by fit kind 2.
    l += {"1", "2", " 1 1", "0", "0", "1", "", "1", "2"};
    for (int k = 0; k < 7; ++k)
      l << " 8.00000000000000E+0000";
    l << "4"
      << "2";
    l += Globals();
    ScriptedPrompter p;
    Workspace ws(p);
    QVERIFY(LoadGraphFromBytes(ws, Lines(l), QStringLiteral("fit.gra")));
    QCOMPARE(ws.SpreadList.size(), size_t(2));
    // Series end up ordered by number, not by their place in the file, so number 2 comes first
    // although it was stored second.
    QCOMPARE(ws.SpreadList[0]->SeriesNumber, 2);
    Series& fitted = *ws.SpreadList[1];
    QCOMPARE(fitted.SeriesNumber, 5);
    QVERIFY(fitted.FitShown);
    // The points 1 3, 2 5 and 3 7 lie on y = 1 + 2x. The stored 9s must give way to 1 and 2, and
    // the coefficient this fit does not use becomes 0.
    QCOMPARE(double(fitted.FitObj.Coef[1]), 1.0);
    QCOMPARE(double(fitted.FitObj.Coef[2]), 2.0);
    QCOMPARE(double(fitted.FitObj.Coef[3]), 0.0);
    QCOMPARE(Column(fitted, ColX), QStringList({"1", "2", "3"}));
    // The fitted column follows the sorted X values: 1 + 2 * 1 = 3, then 5, then 7.
    QCOMPARE(Column(fitted, ColYFit), QStringList({"3", "5", "7"}));
    Series& kept = *ws.SpreadList[0];
    QVERIFY(!kept.FitShown);
    QCOMPARE(kept.FitObj.FitKind, 2);
    QVERIFY(kept.FitObj.FitOK);
    // A fit that is not shown is not computed again, so its stored 8s survive and its fitted
    // column stays empty.
    QCOMPARE(double(kept.FitObj.Coef[7]), 8.0);
    QCOMPARE(Column(kept, ColYFit), QStringList({""}));
    QVERIFY(p.log.isEmpty());
  }

  // A fit that cannot be computed does not make the load fail: the fit is switched off, but its
  // kind stays stored in the series.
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
    QVERIFY(LoadGraphFromBytes(ws, Lines(l), QStringLiteral("refused.gra")));
    QCOMPARE(p.log, QStringList({"beep"}));
    QVERIFY(!ws.SpreadList[0]->FitShown);
    QCOMPARE(ws.SpreadList[0]->FitObj.FitKind, 8);
  }

  // In the file 0 means true and any of the other numbers tried here means false, the reverse of
  // C++. The number is what counts, not the text, so "+0" is true as well.
  void loadBooleans_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<bool>("value");
    QTest::newRow("0") << QByteArray("0") << true;
    QTest::newRow("1") << QByteArray("1") << false;
    QTest::newRow("2") << QByteArray("2") << false;
    QTest::newRow("-1") << QByteArray("-1") << false;
    QTest::newRow("+0") << QByteArray("+0") << true;
  }

  void loadBooleans() {
    QFETCH(QByteArray, stored);
    QFETCH(bool, value);
    QList<QByteArray> l = SeriesLines(1, {});
    l.prepend("1");
    l[4] = stored;  // ShowPoints
    // Globals begins with six numbers, then the three MultiScale settings for X, left Y and right
    // Y, then two more settings before LogY. MultiScaleYL is therefore at 6 + 1 and LogY at 6 + 3
    // + 1 + 1.
    QList<QByteArray> g = Globals();
    g[6 + 1] = stored;          // MultiScaleYL
    g[6 + 3 + 1 + 1] = stored;  // LogY
    l += g;
    ScriptedPrompter p;
    Workspace ws(p);
    QVERIFY(LoadGraphFromBytes(ws, Lines(l), QStringLiteral("b.gra")));
    QCOMPARE(ws.SpreadList[0]->ShowPoints, value);
    // The neighbouring field keeps its own value, which shows that the changed line was the
    // intended one.
    QVERIFY(ws.SpreadList[0]->LeftAxis);
    QCOMPARE(ws.MultiScaleYL, value);
    QCOMPARE(ws.LogY, value);
  }

  // Both codes are stored as the value plus 2, so 16 is color 14 and 9 is option 7. Stored numbers
  // below 2 have no value behind them and give the defaults, color 2 and option 0.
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
    // The last two lines of a series are the printer color and the printer option.
    l[l.size() - 2] = QByteArray::number(storedColor);
    l[l.size() - 1] = QByteArray::number(storedOption);
    l += Globals();
    ScriptedPrompter p;
    Workspace ws(p);
    // Starts from a value that no row expects, so an option left untouched by the load would show
    // up as 3.
    ws.PrinterOption = 3;
    QVERIFY(LoadGraphFromBytes(ws, Lines(l), QStringLiteral("c.gra")));
    QCOMPARE(ws.SpreadList[0]->PrintColor, color);
    QCOMPARE(ws.PrinterOption, option);
    // And written back as the value plus 2.
    const QList<QByteArray> back = GraphFileBytes(ws).split('\n');
    QCOMPARE(back[16], QByteArray::number(color + 2) + "\r");
    QCOMPARE(back[17], QByteArray::number(option + 2) + "\r");
  }

  // Values from 1.0E+4931 upward count as missing, and the last value below that is still a
  // number, even though its cell rounds to 1.00000E+4931. The limit is one-sided: the negative
  // sentinel is an ordinary value. These sizes lie far beyond double, which ends near 1.8E+308.
  void loadMissingThreshold_data() {
    QTest::addColumn<QByteArray>("token");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("cell");
    QTest::newRow("sentinel") << QByteArray("1.00000000000000E+4932") << false << "";
    QTest::newRow("above threshold") << QByteArray("1.0E+4931") << false << "";
    QTest::newRow("largest real") << QByteArray("1.18E+4932") << false << "";
    QTest::newRow("beyond any real") << QByteArray("1E+5000") << false << "";
    // Too large for a real is missing whatever the sign, not a damaged file.
    QTest::newRow("negative, beyond any real") << QByteArray("-1E+5000") << false << "";
    QTest::newRow("negative, far beyond any real") << QByteArray("-7.5E+99999") << false << "";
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
    // A missing value is also stored as 0, so the number left in the point does not depend on the
    // token.
    if (!valid) QVERIFY(d.X == 0 && d.Y == 0);
    QCOMPARE(ws.SpreadList[0]->Cell(ColX, 1), cell);
    QCOMPARE(ws.SpreadList[0]->Cell(ColY, 1), cell);
  }

  // A number missing at the end of the file reads as 0, and each field then treats that 0 by its
  // own rule: booleans become true, and graph type, printer color and row limit fall back to 1, 2
  // and 10.
  void loadPastTheEndReadsZeros() {
    // Cut after the first point line of two: the rest reads as zeros and empty texts.
    ScriptedPrompter p;
    Workspace ws(p);
    // Old settings are planted here to show that a short file overwrites them with zeros and empty
    // texts instead of keeping them.
    ws.MainTitle1 = QStringLiteral("old");
    ws.BarWidth = 4;
    QVERIFY(LoadGraphFromBytes(ws, Lines({"1", "2", "5", " 1.5 2.5"}), QStringLiteral("cut.gra")));
    QVERIFY(p.log.isEmpty());
    QCOMPARE(ws.SpreadList.size(), size_t(1));
    const Series& s = *ws.SpreadList[0];
    QCOMPARE(s.SeriesNumber, 5);
    // The row count of 2 still decides the length, so the second point exists and is 0, not
    // missing.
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

  // After the numbers a field needs, the rest of its line is skipped. A point takes two numbers,
  // so " 1 2 3 4" gives X 1 and Y 2, and the next point starts on the next line.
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
    // Had the 6 been left over, it would have been read as the left axis and given false, so this
    // shows the fields are still in step.
    QVERIFY(ws.SpreadList[0]->LeftAxis);
  }

  // The row limit is held to at most 10000, and zero or a negative number gives 10. Graph types 1
  // and 7 are kept, while 0, 8 and negatives become 1.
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
    // Bar width has no such guard: the negative value must come through as it is.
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
    // The last eight lines of Globals are texts: the three main titles come first, and the right
    // axis title is last.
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
    // The cut-off part of a long line is skipped, not read as the next title.
    QCOMPARE(ws.MainTitle3, QStringLiteral("after"));
  }

  // Titles written by the Windows program: bytes that are not UTF-8 are Windows-1252, so 0x80 to
  // 0x9F are the euro, curly quotes and dashes rather than control characters.
  void loadWindows1252Texts() {
    QList<QByteArray> l = {"0"};
    QList<QByteArray> g = Globals();
    // A hex escape runs on as long as hex digits follow, so a letter from A to F or a digit
    // directly after one of these would change the byte.
    g[g.size() - 8] = "\x93Sales\x94 \x96 \x80 \xb0";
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
      s[2 + 1 + 3] = "title " + QByteArray::number(n);
      // Series n stores n + 2, which reads back as option n, so the final option tells which
      // series was the last to set it.
      s[s.size() - 1] = QByteArray::number(n + 2);  // printer option
      l += s;
    }
    QList<QByteArray> g = Globals();
    g[0] = " 4.00000000000000E+0000";
    g[g.size() - 1] = "right title";
    l += g;
    ScriptedPrompter p;
    Workspace ws(p);
    QVERIFY(LoadGraphFromBytes(ws, Lines(l), QStringLiteral("many.gra")));
    const QString cap = QStringLiteral("Sorry the number of series is LIMITED to 21.");
    // The beep and the message appear once, although four series are dropped.
    QCOMPARE(p.log, QStringList({"beep", cap}));
    QCOMPARE(p.messages[0].type, MsgType::Error);
    QCOMPARE(p.messages[0].buttons, MsgButtons(mbOK));
    QCOMPARE(ws.SpreadList.size(), size_t(21));
    for (int n = 1; n <= 21; ++n) {
      QCOMPARE(ws.SpreadList[size_t(n - 1)]->SeriesNumber, n);
      QCOMPARE(ws.SpreadList[size_t(n - 1)]->SeriesTitle, QStringLiteral("title %1").arg(n));
    }
    // Series 21 is the last one kept and stored 23. A 25 here would mean the dropped series had
    // still changed the setting.
    QCOMPARE(ws.PrinterOption, 21);
    // The first and last global fields are both right only if exactly the lines of the four
    // dropped series were skipped.
    QCOMPARE(double(ws.XMax), 4.0);
    QCOMPARE(ws.YRTitle, QStringLiteral("right title"));
  }

  // The count promises 40 series but the lines stop within the 22nd. The load still succeeds,
  // keeps 21 and warns once.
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
};

// Creates a QCoreApplication without a GUI, so the tests need no display. The moc include below is
// needed because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestGraphRead)
#include "tst_graphread.moc"
