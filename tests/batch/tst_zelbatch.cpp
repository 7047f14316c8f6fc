// zelbatch run as a process on small files: usage and failures, render, fit and convert, each
// compared with the same work done by the engine in this process.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "KilledSave.h"
#include "PdfText.h"
#include "ScriptedPrompter.h"
#include "SmallDisk.h"
#include "XmlCheck.h"
#include "engine/core/NumText.h"
#include "engine/core/Workspace.h"
#include "engine/data/Series.h"
#include "engine/files/DataFile.h"
#include "engine/files/GraphFile.h"
#include "engine/graph/AutoScale.h"
#include "engine/graph/Picture.h"

using namespace zel;

namespace {

// ZEL_BIN_DIR is a string literal given at compile time and joined to "/zelbatch" by the compiler,
// so the tests start the binary in that one folder whatever PATH holds.
const QString Program = QStringLiteral(ZEL_BIN_DIR "/zelbatch");

// The path is built without a look at the disk. Some tests compare it letter for letter with the
// path in the program's messages, so an argument and the text expected for it must both come from
// here.
QString Fixture(const QString& name) {
  return QStringLiteral(ZEL_FIXTURES "/batch/") + name;
}

// The exit code stays -1 and both texts stay empty when the program could not be started, ran out
// of time or was ended by a signal. The program's own statuses in these tests are 0, 1 and 2, so a
// comparison with any of them fails for such a run.
struct Result {
  int exitCode = -1;
  QByteArray out;
  QByteArray err;
};

// Runs the program; a `fileLimit` lets no file it writes grow beyond that many bytes. The
// program meets the limit as a shell's "ulimit -f" leaves it: SIGXFSZ would end it.
Result Run(const QStringList& args,
           const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
           qint64 fileLimit = 0) {
  QProcess p;
  // The environment is replaced whole, not added to. A caller that wants one variable changed
  // starts from systemEnvironment() and edits that copy.
  p.setProcessEnvironment(env);
#ifdef Q_OS_LINUX
  // The modifier runs in the child between fork and exec, so the limit and the signal setting bind
  // only the program and not this test process. SIGXFSZ is put back to its default because an
  // ignored signal would stay ignored through exec, and the program would then not meet the limit
  // as it does under a shell.
  if (fileLimit > 0)
    p.setChildProcessModifier([fileLimit] {
      ::signal(SIGXFSZ, SIG_DFL);
      // The present limits are read first so that only the soft one changes. The hard limit goes
      // back as it was, and lowering a soft limit needs no special right.
      struct rlimit limit;
      if (::getrlimit(RLIMIT_FSIZE, &limit) == 0) {
        limit.rlim_cur = rlim_t(fileLimit);
        ::setrlimit(RLIMIT_FSIZE, &limit);
      }
    });
#else
  // Outside Linux no limit is set and the program runs as in any other call; the macro only keeps
  // the compiler from warning of an unused parameter.
  Q_UNUSED(fileLimit);
#endif
  p.start(Program, args);
  Result r;
  // While it waits, QProcess gathers both output streams in memory, so a program that prints much
  // does not block on a full pipe. On the early return the destructor of p kills a program that
  // still runs, so none outlives its test.
  if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit) return r;
  r.exitCode = p.exitCode();
  r.out = p.readAllStandardOutput();
  r.err = p.readAllStandardError();
  return r;
}

// Three series of 2,000 points: every picture format of it runs to tens of kilobytes.
QString WriteLargeData(const QString& path) {
  // An empty string tells the caller that the file could not be opened or took fewer bytes than
  // given. Callers check for it before they start the program.
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return QString();
  QByteArray text;
  // X runs from 0.01 to 20 and series n holds n + 3 sin(7nx). The first row has x = 0.01, so its
  // first Y is 1 + 3 sin(0.07), written as 1.209829. Curves that swing this much keep the pictures
  // from shrinking to a few bytes when a format packs them.
  for (int r = 1; r <= 2000; ++r) {
    const double x = r * 0.01;
    text += QByteArray::number(x);
    for (int n = 1; n <= 3; ++n)
      text += ' ' + QByteArray::number(n + std::sin(x * n * 7) * 3, 'f', 6);
    text += "\r\n";
  }
  return f.write(text) == text.size() ? path : QString();
}

// One digit before the point and 17 after it make 18 significant digits, so 1 becomes
// "1.00000000000000000e+00", 23 characters, and a negative value takes one more. to_chars does not
// depend on the locale and writes no closing zero byte, which is why the length comes from end -
// buf.
QString Digits18(Real v) {
  char buf[64];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 17);
  return QString::fromLatin1(buf, end - buf);
}

// A workspace holding what opening the named file makes, as the program would.
struct Loaded {
  // The prompter must stand before the workspace: members are built in the order they are
  // declared, and ws is built with prompter. They are destroyed the other way round, so prompter
  // also outlasts ws.
  ScriptedPrompter prompter;
  Workspace ws{prompter};
  explicit Loaded(const QString& path) {
    // The reset comes before the file is read, so that nothing it sets can undo what the file
    // brings.
    ws.ResetGraphSettings();
    // The flag is found from the font families of the machine the test runs on, so its value can
    // differ from one machine to another. It is set before the file is read and before a test
    // draws with this workspace.
    ws.AbadiFontPresent =
        QFontDatabase::families().contains(QStringLiteral("Abadi MT Condensed Extra Bold"));
    // The ending is compared with its case, so only ".prn" in small letters goes to the data
    // reader and any other name is read as a graph file. A test that opens a data file here must
    // name it that way.
    if (path.endsWith(QLatin1String(".prn")))
      OpenDataFileAsSeries(ws, path);
    else
      LoadGraph(ws, path);
  }
};

// The line zelbatch prints for a series after the fit of the given kind done here; with the
// statistics of --stats when `stats`.
QString ExpectedFitLine(Series& s, int kind, bool stats = false) {
  // The fit is run on the caller's series itself, so its kind and results stay changed afterwards.
  // A test that also needs the series unfitted has to use it before this call.
  s.FitObj.FitKind = kind;
  s.FitObj.RunFit();
  // A refused series has a line of two fields only, its number and the word; the kind and the
  // numbers are left out. Callers recognise it by its ending.
  if (!s.FitObj.FitOK) return QStringLiteral("%1\trefused").arg(s.SeriesNumber);
  QStringList f{QString::number(s.SeriesNumber), QString::number(kind)};
  // Coefficients count from 1. With the series number and the kind in fields 0 and 1, the seven
  // short texts made here fill fields 2 to 8, and the same seven values in 18 digits fill fields 9
  // to 15, which makes 16 fields.
  for (size_t k = 1; k <= 7; ++k)
    f << NumToText(s.FitObj.Coef[k], 14);
  for (size_t k = 1; k <= 7; ++k)
    f << Digits18(s.FitObj.Coef[k]);
  // The statistics come after the 16 fields and never between them: errors of coefficients 1 to 6
  // in fields 16 to 21, the residual deviation in field 22 and the number of points in field 23.
  // The seventh coefficient has no error. Readers of the first 16 fields are not disturbed by the
  // option.
  if (stats) {
    const FitStatistics& st = s.FitObj.Statistics();
    for (size_t k = 1; k <= 6; ++k)
      f << Digits18(st.StdError[k]);
    f << Digits18(st.ResidualSD) << QString::number(st.Points);
  }
  return f.join(QLatin1Char('\t'));
}

// A data file of one series.
QString WriteSeries(const QString& path, const QList<QPair<double, double>>& points) {
  // As with the large file, an empty string means that the file could not be opened or took too
  // few bytes.
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return QString();
  // Seventeen significant digits are enough for a double to be read back as the same double, so
  // the fit starts from exactly the points given and a difference in the result cannot come from
  // this file.
  QByteArray text;
  for (const auto& [x, y] : points)
    text += QByteArray::number(x, 'g', 17) + ' ' + QByteArray::number(y, 'g', 17) + "\r\n";
  return f.write(text) == text.size() ? path : QString();
}

// QImage's comparison takes images of different formats as different even where their pixels look
// alike, and a picture read from a file need not have the format the engine draws in. Both sides
// of a comparison therefore pass through here. The comparison covers size and colours but not the
// stored resolution, which tests check on its own.
QImage Rgb(const QImage& i) {
  return i.convertToFormat(QImage::Format_RGB32);
}

// pixel() returns the alpha byte as well, so an opaque black would be 0xFF000000. The mask leaves
// red, green and blue, and black compares as 0 and white as 0xFFFFFF.
QRgb Pixel(const QImage& i, int x, int y) {
  return i.pixel(x, y) & 0xFFFFFF;
}

}  // namespace

// Qt Test calls these slots in the order declared, and one with a companion ending in _data once
// for each row of that table. Most tests run the program on files in a temporary folder and check
// status, printed text and files left behind; many then do the same work through Loaded and
// compare. Status 0 means done, 1 that a fit was refused, and 2 that the command line, the input
// or the output failed. In the tables an "@" stands for the temporary folder, which does not exist
// yet when the rows are made.
class TestZelbatch : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs this slot before the others and runs none of them when it fails, so a missing
  // binary gives one clear message instead of a failure in each test.
  void initTestCase() { QVERIFY2(QFileInfo(Program).isExecutable(), qPrintable(Program)); }

  // A save in place that a kill ended half way gets the file's old contents back when zelbatch
  // starts next, whatever it is asked to do; its help says what saving in place promises.
  void startPutsBackAKilledSaveInPlace() {
    const OwnCacheFolder cache;
    QTemporaryDir dir;
    const QString path = dir.filePath("kept.gra");
    // Old and new contents differ in letter and in length, so a file that is cut short,
    // overwritten in part or fully replaced cannot be mistaken for the old one.
    const QByteArray old(200'000, 'o');
    // The file is opened anew at each call, so each call sees what is on the disk at that moment.
    // A file that cannot be opened gives a text that equals no contents used here, so it does not
    // pass for an empty file.
    auto contents = [&path] {
      QFile f(path);
      return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    };
    {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly) && f.write(old) == old.size());
    }
    QVERIFY(KillSaveInPlace(path, QByteArray(500'000, 'n')));
    // The file must really be damaged at this point. If the kill had come before the first write,
    // the later comparison with the old contents would succeed without anything having been put
    // back.
    QVERIFY(contents() != old);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The program has to look for the kept copy in the test's own cache folder; without this line
    // it would look in the cache of the user who runs the tests.
    env.insert(QStringLiteral("XDG_CACHE_HOME"), cache.Path());

    // Asking for help has nothing to do with the damaged file, and its name is not even given.
    // That the file is whole afterwards shows that the restoring belongs to the start of the
    // program and not to a command.
    const Result r = Run({"--help"}, env);
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(contents(), old);
    // The kept copy must be gone once it has been used. Hidden files are listed too, so that a
    // copy whose name starts with a dot would not be missed.
    QCOMPARE(QDir(cache.Path() + "/zelvo-graphics").entryList(QDir::Files | QDir::Hidden),
             QStringList());
    // simplified() turns each run of spaces and line breaks into one space, so the sentences are
    // found wherever the help breaks its lines.
    const QByteArray said = r.out.simplified();
    QVERIFY(said.contains("a copy of its old contents is kept in $XDG_CACHE_HOME/zelvo-graphics"));
    QVERIFY(
        said.contains("gets them back at the next start of zelbatch or zel32 or the next "
                      "save of that file"));
  }

  void help() {
    const Result r = Run({"--help"});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.contains("zelbatch render INPUT -o OUTPUT [--size WxH]"));
    QVERIFY(r.out.contains("zelbatch fit INPUT --kind K [--series N] [--stats]"));
    QVERIFY(r.out.contains("zelbatch convert INPUT -o OUTPUT.gra"));
    QVERIFY(r.out.contains("--separator tab|comma|semicolon|space"));
    QVERIFY(r.out.contains("--x-column N|row"));
    QVERIFY(r.out.contains("--stats"));
    QVERIFY(r.out.contains("fields 17 to 22; 0 for a coefficient the kind does not use"));
    QVERIFY(r.out.contains("the errors and the deviation are then 0"));
    QVERIFY(r.out.contains("transformed coordinates"));
    QVERIFY(r.out.contains("--auto-scale"));
    // The heading must come once. A text that already brings its own heading and is printed under
    // another one would show it twice.
    QVERIFY(!r.out.contains("Usage:\nUsage:"));
    QVERIFY(r.err.isEmpty());
  }

  void badUsage_data() {
    // An argument that starts with "@" is placed in the row's temporary folder by the test. Rows
    // differ in one thing from a command that would work, so the refusal can only come from that
    // thing.
    QTest::addColumn<QStringList>("args");
    const QString small = Fixture("small.prn");
    QTest::newRow("nothing") << QStringList{};
    QTest::newRow("unknown command") << QStringList{"draw", small};
    QTest::newRow("render without output") << QStringList{"render", small};
    QTest::newRow("render to text") << QStringList{"render", small, "-o", "@out.txt"};
    QTest::newRow("size zero") << QStringList{"render", small, "-o", "@out.png", "--size", "0x10"};
    QTest::newRow("size word") << QStringList{"render", small, "-o", "@out.png", "--size", "big"};
    // The largest side is 8192 pixels, so 9000 is over the limit although the height of 100 is
    // allowed.
    QTest::newRow("size huge") << QStringList{"render",   small,    "-o",
                                              "@out.png", "--size", "9000x100"};
    QTest::newRow("size without value") << QStringList{"render", small, "-o", "@out.png", "--size"};
    QTest::newRow("fit without kind") << QStringList{"fit", small};
    QTest::newRow("kind 0") << QStringList{"fit", small, "--kind", "0"};
    QTest::newRow("kind 9") << QStringList{"fit", small, "--kind=9"};
    QTest::newRow("kind word") << QStringList{"fit", small, "--kind", "linear"};
    QTest::newRow("series 22") << QStringList{"fit", small, "--kind", "1", "--series", "22"};
    QTest::newRow("fit with output") << QStringList{"fit", small, "--kind", "1", "-o", "@out.png"};
    QTest::newRow("kind on render")
        << QStringList{"render", small, "-o", "@out.png", "--kind", "1"};
    // convert takes data files and tables only. The graph file is refused for its kind, as a fault
    // of the command line with the hint at --help, before its bad contents could matter.
    QTest::newRow("convert a graph file")
        << QStringList{"convert", Fixture("bad.gra"), "-o", "@out.gra"};
    QTest::newRow("convert to png") << QStringList{"convert", small, "-o", "@out.png"};
    // notes.doc exists nowhere. The refusal as bad usage shows that the input's name is judged
    // before anything is opened.
    QTest::newRow("document input") << QStringList{"render", "notes.doc", "-o", "@out.png"};
    QTest::newRow("two inputs") << QStringList{"render", small, small, "-o", "@out.png"};
    QTest::newRow("auto-scale on fit") << QStringList{"fit", small, "--kind", "1", "--auto-scale"};
    QTest::newRow("stats on render") << QStringList{"render", small, "-o", "@out.png", "--stats"};
    QTest::newRow("stats with a value") << QStringList{"fit", small, "--kind", "1", "--stats=2"};
    QTest::newRow("auto-scale with value")
        << QStringList{"render", small, "-o", "@out.png", "--auto-scale=1"};
    QTest::newRow("unknown option") << QStringList{"render", small, "-o", "@out.png", "--colour"};
    QTest::newRow("screen width zero")
        << QStringList{"render", small, "-o", "@out.png", "--screen-width", "0"};
    QTest::newRow("screen width on fit")
        << QStringList{"fit", small, "--kind", "1", "--screen-width", "1600"};
  }

  void badUsage() {
    QFETCH(QStringList, args);
    QTemporaryDir dir;
    // Only a leading "@" is replaced here, so the rows of this table have to give the output as an
    // argument of its own and not joined to its option.
    for (QString& a : args)
      if (a.startsWith('@')) a = dir.filePath(a.mid(1));
    const Result r = Run(args);
    QCOMPARE(r.exitCode, 2);
    // Standard output stays empty on a refusal, so a caller that reads results from it gets none
    // by mistake, and the empty folder shows that no output file was begun.
    QVERIFY(r.out.isEmpty());
    QVERIFY(r.err.startsWith("zelbatch: "));
    QVERIFY(r.err.contains("--help"));
    QVERIFY(QDir(dir.path()).isEmpty());
  }

  // The refusal names the first argument at fault, whichever way an option is written.
  void usageMessages_data() {
    QTest::addColumn<QStringList>("args");
    // The message is the part between "zelbatch: " and the line that points to --help; the test
    // adds both. It must match to the letter, so a change of wording in the program has to be made
    // here too.
    QTest::addColumn<QString>("message");
    const QString small = Fixture("small.prn");
    QTest::newRow("nothing") << QStringList{} << "no command given";
    QTest::newRow("unknown command") << QStringList{"draw", small} << "unknown command \"draw\"";
    // The first argument is taken as the command whatever it looks like, so an option in that
    // place is reported as an unknown command and not as an option.
    QTest::newRow("option before the command")
        << QStringList{"--size", "10x10", "render", small} << "unknown command \"--size\"";
    QTest::newRow("no input") << QStringList{"render", "-o", "@out.png"}
                              << "render takes one input file";
    QTest::newRow("two inputs") << QStringList{"fit", small, small, "--kind", "1"}
                                << "fit takes one input file";
    // After "--" even a name with a leading dash is an input. "-x.prn" is therefore the second
    // input here, and the message is about the number of inputs and not about an option -x.
    QTest::newRow("inputs after --")
        << QStringList{"render", small, "-o", "@out.png", "--", "-x.prn"}
        << "render takes one input file";
    QTest::newRow("two outputs") << QStringList{"render", small, "-o", "@a.png", "--output=@b.png"}
                                 << "more than one output given";
    QTest::newRow("empty output") << QStringList{"render", small, "--output="}
                                  << "the output name is empty";
    QTest::newRow("output last") << QStringList{"render", small, "-o"} << "-o needs a value";
    QTest::newRow("size last") << QStringList{"render", small, "-o", "@out.png", "--size"}
                               << "--size needs a value";
    QTest::newRow("fit with -o") << QStringList{"fit", small, "--kind", "1", "-o", "@out.png"}
                                 << "fit prints its results and takes no -o";
    QTest::newRow("fit with --output")
        << QStringList{"fit", small, "--kind", "1", "--output", "@out.png"}
        << "fit prints its results and takes no --output";
    QTest::newRow("kind on render")
        << QStringList{"render", small, "-o", "@out.png", "--kind=1"} << "--kind belongs to fit";
    QTest::newRow("series on convert")
        << QStringList{"convert", small, "-o", "@out.gra", "--series", "1"}
        << "--series belongs to fit";
    QTest::newRow("size on fit") << QStringList{"fit", small, "--kind", "1", "--size", "10x10"}
                                 << "--size belongs to render";
    // The line has two faults, an option that does not belong to fit and a kind out of range. The
    // option stands first and is the one named.
    QTest::newRow("auto-scale on fit") << QStringList{"fit", small, "--auto-scale", "--kind", "0"}
                                       << "--auto-scale belongs to render and convert";
    QTest::newRow("auto-scale with value")
        << QStringList{"render", small, "-o", "@out.png", "--auto-scale=yes"}
        << "--auto-scale takes no value";
    QTest::newRow("unknown long option")
        << QStringList{"render", small, "--colour=red", "-o", "@out.png"}
        << "unknown option --colour";
    QTest::newRow("unknown short option")
        << QStringList{"render", small, "-o", "@out.png", "-x"} << "unknown option -x";
    QTest::newRow("long option with one dash")
        << QStringList{"render", small, "-o", "@out.png", "-size", "10x10"}
        << "unknown option -size";
    QTest::newRow("size word") << QStringList{"render", small, "-o", "@out.png", "--size", "big"}
                               << "--size takes WxH, each from 1 to 8192 pixels, not \"big\"";
    // The first size is good and the second is not. The message quotes "0x5", which shows that a
    // later value replaces the earlier one and that only the last is judged.
    QTest::newRow("the last size counts")
        << QStringList{"render", small, "-o", "@out.png", "--size", "10x10", "--size=0x5"}
        << "--size takes WxH, each from 1 to 8192 pixels, not \"0x5\"";
    QTest::newRow("screen width")
        << QStringList{"render", small, "-o", "@out.png", "--screen-width", "9000"}
        << "--screen-width takes a width from 1 to 8192 pixels, not \"9000\"";
    // The word after --kind is its value even with a leading dash, so "-1" is refused as a number
    // out of range and not as an unknown option.
    QTest::newRow("kind") << QStringList{"fit", small, "--kind", "-1"}
                          << "--kind takes a fit kind from 1 to 8, not \"-1\"";
    QTest::newRow("no kind") << QStringList{"fit", small} << "fit needs --kind K";
    QTest::newRow("series") << QStringList{"fit", small, "--kind", "1", "--series", "0"}
                            << "--series takes a series number from 1 to 21, not \"0\"";
    QTest::newRow("render without output")
        << QStringList{"render", small} << "render needs -o OUTPUT";
    QTest::newRow("convert without output")
        << QStringList{"convert", small} << "convert needs -o OUTPUT.gra";
    // The name is given without "@" because the message repeats it as written, and the folder's
    // path is not known while the rows are made. Nothing is written for it, since the name is
    // refused first.
    QTest::newRow("render to text") << QStringList{"render", small, "-o", "out.txt"}
                                    << "the output out.txt names no picture format (.png, .bmp, "
                                       ".svg or .pdf)";
    QTest::newRow("dpi zero") << QStringList{"render", small, "-o", "@g.png", "--dpi", "0"}
                              << "--dpi takes a resolution from 1 to 9600 dots an inch, not \"0\"";
    QTest::newRow("dpi on fit") << QStringList{"fit", small, "--kind", "1", "--dpi", "300"}
                                << "--dpi belongs to render";
    QTest::newRow("style") << QStringList{"render", small, "-o", "@g.png", "--style=glossy"}
                           << "--style takes screen or paper, not \"glossy\"";
    QTest::newRow("fit kind") << QStringList{"render", small, "-o", "@g.png", "--fit", "9"}
                              << "--fit takes a fit kind from 1 to 8, not \"9\"";
    QTest::newRow("fit on convert")
        << QStringList{"convert", small, "-o", "@g.gra", "--fit", "1"} << "--fit belongs to render";
    QTest::newRow("four titles") << QStringList{"render",  small, "-o",      "@g.png",
                                                "--title", "a",   "--title", "b",
                                                "--title", "c",   "--title", "d"}
                                 << "--title is given at most three times, one a line";
    QTest::newRow("title on fit") << QStringList{"fit", small, "--kind", "1", "--xtitle", "x"}
                                  << "--xtitle belongs to render";
    QTest::newRow("size unit unknown")
        << QStringList{"render", small, "-o", "@g.png", "--size", "10x10cm"}
        << "--size takes WxH, each from 1 to 8192 pixels, not \"10x10cm\"";
    QTest::newRow("size in mm, zero")
        << QStringList{"render", small, "-o", "@g.png", "--size", "0x10mm"}
        << "--size takes WxH, each from 1 to 8192 pixels, not \"0x10mm\"";
    // 1000 mm are 1000 / 25.4 * 600 = 23622.05 pixels and 10 mm are 236.2, so the message shows
    // 23622 x 236. Each number is fine by itself; only the size and the resolution together go
    // over 8192.
    QTest::newRow("size in mm, too many pixels")
        << QStringList{"render", small, "-o", "@g.png", "--size", "1000x10mm", "--dpi", "600"}
        << "--size at 600 dpi makes 23622 x 236 pixels; each side can be from 1 to 8192";
    // No --dpi is given, so 96 counts: 0.001 in makes 0.096 pixels, rounded to 0, and 1 in makes
    // 96. A size that vanishes in rounding is refused just as one that is too large.
    QTest::newRow("size in inches, under a pixel")
        << QStringList{"render", small, "-o", "@g.png", "--size=0.001x1in"}
        << "--size at 96 dpi makes 0 x 96 pixels; each side can be from 1 to 8192";
    QTest::newRow("document input") << QStringList{"fit", "notes.doc", "--kind", "1"}
                                    << "the input notes.doc is neither a data file (.prn), a graph "
                                       "file (.gra) nor a table (.csv, .tsv, .txt, .dat)";
    // No file t.csv is made for this and the next rows. The values of the table options are
    // checked before the table is opened, otherwise the message would be about the missing file.
    QTest::newRow("separator word")
        << QStringList{"convert", "t.csv", "-o", "@o.gra", "--separator", "pipe"}
        << "--separator takes tab, comma, semicolon or space, not \"pipe\"";
    QTest::newRow("decimal word") << QStringList{"convert", "t.csv", "-o", "@o.gra",
                                                 "--decimal=dot"}
                                  << "--decimal takes point or comma, not \"dot\"";
    QTest::newRow("header 101") << QStringList{"convert", "t.csv",    "-o",
                                               "@o.gra",  "--header", "101"}
                                << "--header takes a number of lines from 0 to 100, not \"101\"";
    QTest::newRow("x-column 0") << QStringList{"fit", "t.tsv", "--kind", "1", "--x-column", "0"}
                                << "--x-column takes a column from 1 to 100000 or row, not \"0\"";
    // The message ends with the input as it was given, here the full path of the fixture, so that
    // path is joined on when the row is made.
    QTest::newRow("table options on a data file")
        << QStringList{"convert", small, "-o", "@o.gra", "--decimal", "comma"}
        << "--separator, --decimal, --header and --x-column read a table (.csv, .tsv, .txt, "
           ".dat), not " +
               small;
  }

  void usageMessages() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    QTemporaryDir dir;
    // Unlike in badUsage, each "@" is replaced wherever it stands, because rows such as
    // "--output=@b.png" join it to an option. The fixture paths pass through here as well and may
    // therefore hold no "@" of their own.
    for (QString& a : args)
      a.replace('@', dir.path() + '/');
    const Result r = Run(args);
    QCOMPARE(r.exitCode, 2);
    // The whole of standard error is compared, so a second message or a stray warning from a
    // library fails the test as much as a wrong word does.
    QCOMPARE(QString::fromUtf8(r.err), "zelbatch: " + message + "\nTry \"zelbatch --help\".\n");
    QVERIFY(r.out.isEmpty());
    QVERIFY(QDir(dir.path()).isEmpty());
  }

  // An option is written with "=" or apart, a one-letter one also joined to its value; "--"
  // ends the options; --help wins over anything else on the line.
  void optionSpellings_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QSize>("size");
    const QString small = Fixture("small.prn");
    QTest::newRow("apart") << QStringList{"render", small, "-o", "@g.png", "--size", "300x200"}
                           << QSize(300, 200);
    QTest::newRow("joined") << QStringList{"render", "--size=300x200", "-o@g.png", small}
                            << QSize(300, 200);
    // Without --size the picture has 1600 x 1200 pixels, so this row also fixes the default size.
    QTest::newRow("long output") << QStringList{"render", small, "--output", "@g.png"}
                                 << QSize(1600, 1200);
    QTest::newRow("input after --")
        << QStringList{"render", "--output=@g.png", "--size", "320x240", "--", small}
        << QSize(320, 240);
  }

  void optionSpellings() {
    QFETCH(QStringList, args);
    QFETCH(QSize, size);
    QTemporaryDir dir;
    for (QString& a : args)
      a.replace('@', dir.path() + '/');
    const Result r = Run(args);
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.isEmpty(), r.err.constData());
    // An image that cannot be read has the size 0 x 0, so this one comparison also shows that the
    // file exists and holds a picture.
    QCOMPARE(QImage(dir.filePath("g.png")).size(), size);
  }

  void helpWins_data() {
    QTest::addColumn<QStringList>("args");
    QTest::newRow("after a command") << QStringList{"render", "--help"};
    // Both the command and the option before -h are unknown, and still the status is 0 and nothing
    // goes to standard error. The search for help has to come before any judgement of the other
    // arguments.
    QTest::newRow("short, among faults") << QStringList{"draw", "--colour", "-h"};
  }

  void helpWins() {
    QFETCH(QStringList, args);
    const Result r = Run(args);
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.startsWith("Usage:\n"));
    QVERIFY(r.err.isEmpty());
  }

  void unreadableInput_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("message");
    for (const char* command : {"render", "fit", "convert"}) {
      const QString c = QString::fromLatin1(command);
      QTest::addRow("%s missing", command) << c << "@missing.prn"
                                           << "does not exist.";
      QTest::addRow("%s folder", command) << c << "@folder.prn"
                                          << "is not a regular file";
      // convert refuses a graph file for its kind, with status 2 but with a different message;
      // badUsage has that row. Three commands with two rows each and two with this one make eight
      // rows.
      if (c != "convert")
        QTest::addRow("%s bad graph file", command)
            << c << Fixture("bad.gra")
            << "The file " + Fixture("bad.gra") + " has an incompatible format.";
    }
  }

  // The input cannot be read: the program's message, status 2, and an existing output file is
  // left as it was.
  void unreadableInput() {
    QFETCH(QString, command);
    QFETCH(QString, input);
    QFETCH(QString, message);
    QTemporaryDir dir;
    // The folder is made for every row, though only the rows whose input is "@folder.prn" use it.
    // Its name ends like a data file's, so it passes the check of the name and fails only on
    // opening.
    QVERIFY(QDir(dir.path()).mkdir("folder.prn"));
    if (input.startsWith('@')) input = dir.filePath(input.mid(1));
    const QString output = dir.filePath(command == "convert" ? "out.gra" : "out.png");
    {
      // The file is closed at the end of this block, which puts its three bytes on the disk before
      // the program starts.
      QFile old(output);
      QVERIFY(old.open(QIODevice::WriteOnly));
      old.write("old");
    }
    QStringList args{command, input};
    // fit takes no output, so in its rows the old file is only a bystander that has to stay
    // untouched, while render and convert are told to replace it.
    if (command == "fit")
      args << "--kind"
           << "1";
    else
      args << "-o" << output;
    const Result r = Run(args);
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(QString::fromUtf8(r.err).contains(message), r.err.constData());
    QVERIFY(r.out.isEmpty());
    QFile old(output);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("old"));
  }

  void unwritableOutput_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("name");
    QTest::newRow("png") << "render"
                         << "out.png";
    QTest::newRow("svg") << "render"
                         << "out.svg";
    QTest::newRow("gra") << "convert"
                         << "out.gra";
  }

  void unwritableOutput() {
    QFETCH(QString, command);
    QFETCH(QString, name);
    QTemporaryDir dir;
    // The folder in the path is never made. The empty folder checked at the end shows that the
    // program neither creates missing folders nor leaves a file elsewhere in this one.
    const QString output = dir.filePath("no such folder/") + name;
    const Result r = Run({command, Fixture("small.prn"), "-o", output});
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains("could not be written"), r.err.constData());
    QVERIFY(QDir(dir.path()).isEmpty());
  }

  void outputOnFullDisk_data() {
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("size");
    QTest::addColumn<int>("freeBytes");
    for (const char* ext : {"png", "bmp", "svg", "pdf"}) {
      const QString e = QString::fromLatin1(ext);
      // With nothing free, the same picture would fit only over the old one, so a program that
      // overwrote it in place might get through or spoil it. With 8 KB free, the larger picture
      // can begin and breaks off part way. Four formats make eight rows.
      QTest::addRow("%s, the same picture on a full disk", ext) << e << "200x150" << 0;
      QTest::addRow("%s, a larger one, 8 KB free", ext) << e << "1600x1200" << 8192;
    }
  }

  // A good picture is on a disk with little or no room left: the new one is refused with the
  // disk's reason and status 2, and the good one stays as it was.
  void outputOnFullDisk() {
    QFETCH(QString, extension);
    QFETCH(QString, size);
    QFETCH(int, freeBytes);
    QTemporaryDir dir;
    // The input lies in the ordinary temporary folder and not on the small disk, so filling that
    // disk cannot get in the way of reading it.
    const QString input = WriteLargeData(dir.filePath("large.prn"));
    QVERIFY(!input.isEmpty());
    SmallDisk disk(2 * 1024 * 1024);
    if (!disk.Mounted()) QSKIP("a disk of its own needs the right to mount one");
    const QString output = disk.FilePath("old." + extension);
    // The good picture is written by the program while there is still room. It is then read into
    // memory before the disk is filled, since it is what the file must still hold at the end.
    QCOMPARE(Run({"render", input, "-o", output, "--size", "200x150"}).exitCode, 0);
    QFile file(output);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray old = file.readAll();
    file.close();
    QVERIFY(!old.isEmpty());
    if (extension == "svg") QCOMPARE(XmlProblem(old), QString());
    QVERIFY(disk.FillLeaving(freeBytes));

    const Result r = Run({"render", input, "-o", output, "--size", size});
    QCOMPARE(r.exitCode, 2);
    // The system's own text for a full disk must be in the message. Status 2 alone would also fit
    // a failure for some other reason.
    QVERIFY2(r.err.contains(std::strerror(ENOSPC)), r.err.constData());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), old);
    // Beside the file that fills the disk only the old picture may be left. A temporary file from
    // the failed attempt, hidden or not, would keep up space on a disk that has none.
    QCOMPARE(QDir(QFileInfo(output).path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"filler", "old." + extension}));
  }

  void outputOverSizeLimit_data() {
    QTest::addColumn<QString>("extension");
    for (const char* ext : {"png", "bmp", "svg", "pdf", "gra"})
      QTest::newRow(ext) << QString::fromLatin1(ext);
  }

  // The limit is reported like any failed write: status 2, the system's reason, the old file
  // kept. The program is not ended by the limit's signal.
  void outputOverSizeLimit() {
    QFETCH(QString, extension);
    QTemporaryDir dir;
    const QString input = WriteLargeData(dir.filePath("large.prn"));
    QVERIFY(!input.isEmpty());
    const QString output = dir.filePath("old." + extension);
    {
      QFile old(output);
      QVERIFY(old.open(QIODevice::WriteOnly));
      old.write("old");
    }
    // A graph file comes from convert and the picture formats from render, so the row's extension
    // picks the command that can write it.
    const QString command = extension == "gra" ? "convert" : "render";
    // The environment is passed only to reach the third parameter. 4096 bytes are well under what
    // this input makes in any of the formats, while the old file of three bytes lies within the
    // limit.
    const Result r =
        Run({command, input, "-o", output}, QProcessEnvironment::systemEnvironment(), 4096);
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains(std::strerror(EFBIG)), r.err.constData());
    QFile old(output);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("old"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"large.prn", "old." + extension}));
  }

  // The screen's width sets the sizes of fonts and marks; by default it is the picture's.
  void screenWidth() {
    QTemporaryDir dir;
    const QString out = dir.filePath("g.png");
    QCOMPARE(Run({"render", Fixture("small.prn"), "-o", out, "--size", "1000x800", "--screen-width",
                  "1600"})
                 .exitCode,
             0);
    Loaded here(Fixture("small.prn"));
    // The page has 1000 x 800 pixels but the class of a screen 1600 wide. The last comparison
    // draws the same page with the class for 1000 and must differ; if the two classes drew alike,
    // the first comparison would succeed even with the option ignored.
    const QImage wide =
        RenderGraphPicture(here.ws, GraphWindowPage(1000, 800, 20, ScreenSizeClass(1600)));
    QVERIFY(Rgb(QImage(out)) == Rgb(wide));
    QVERIFY(Rgb(wide) != Rgb(RenderGraphPicture(
                             here.ws, GraphWindowPage(1000, 800, 20, ScreenSizeClass(1000)))));
  }

  void renderSizeAndLayout_data() {
    QTest::addColumn<QStringList>("size");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("400x300") << QStringList{"--size", "400x300"} << 400 << 300;
    // The "X" between the sides may be a capital, and the value may be joined with "=".
    QTest::newRow("800x600") << QStringList{"--size=800X600"} << 800 << 600;
    // 100 x 50 is under the smallest window, so the picture comes out as 160 x 120 with status 0.
    // Each side is raised to its own minimum, and the shape asked for is not kept.
    QTest::newRow("enlarged like the window") << QStringList{"--size", "100x50"} << 160 << 120;
    QTest::newRow("default") << QStringList{} << 1600 << 1200;
  }

  // The picture has the window's size; the page above the two 20-pixel menu bars holds the
  // plot frame where the layout puts it for two series on the left axis without titles.
  void renderSizeAndLayout() {
    QFETCH(QStringList, size);
    QFETCH(int, width);
    QFETCH(int, height);
    QTemporaryDir dir;
    const QString out = dir.filePath("g.png");
    const Result r = Run(QStringList{"render", Fixture("small.prn"), "-o", out} + size);
    QCOMPARE(r.exitCode, 0);
    QImage img(out);
    QCOMPARE(img.size(), QSize(width, height));

    // For 400 x 300 the page is 260 high and the side margin 24, so the frame runs from 24 to 376.
    // Its bottom is 260 - 31 = 229 and its height 260 - 48 = 212, which puts the top at 17. The
    // divisions drop fractions, as in 120 * 260 / 1000 = 31, so multiplying first and dividing
    // last matters for hitting the exact pixel.
    const int pageHeight = height - 40;
    const int side = width * 60 / 1000;
    const int left = side, right = width - side;
    const int bottom = pageHeight - 120 * pageHeight / 1000;
    int plotHeight = pageHeight - 188 * pageHeight / 1000;
    // Only the 160 x 120 row gets here. Its page is 80 high, which gives a plot height of 80 - 15
    // = 65; the 15 missing from 80 are stretched to 15 * 25 / 20 = 18, so the height is 62. With
    // the bottom at 71, the top is then 9.
    if (plotHeight < 80) plotHeight = 80 - (80 - plotHeight) * 25 / 20;  // a crowded page
    const int top = bottom - plotHeight;
    const QRgb white = 0xFFFFFF, black = 0;
    // Three points on the frame must be white: its corner, the middle of its top and the middle of
    // its right side. The pixel just outside the corner must be black, so a frame that is shifted
    // or thicker is noticed. The other black points lie at the page's edge, in the menu strip and
    // inside the plot.
    QCOMPARE(Pixel(img, left, top), white);
    QCOMPARE(Pixel(img, (left + right) / 2, top), white);
    QCOMPARE(Pixel(img, right, (top + bottom) / 2), white);
    QCOMPARE(Pixel(img, left - 1, top - 1), black);
    QCOMPARE(Pixel(img, 1, 1), black);
    QCOMPARE(Pixel(img, width / 2, height - 5), black);
    QCOMPARE(Pixel(img, left + 5, top + 5), black);
  }

  // Every pixel is the engine's: the data file opened as the Open command opens it, drawn on
  // the page of a window of that size.
  void renderMatchesTheEngine_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("format");
    QTest::newRow("prn png") << "small.prn"
                             << "png";
    QTest::newRow("prn bmp") << "small.prn"
                             << "bmp";
    QTest::newRow("quad png") << "quad.prn"
                              << "png";
  }

  void renderMatchesTheEngine() {
    QFETCH(QString, file);
    QFETCH(QString, format);
    QTemporaryDir dir;
    const QString out = dir.filePath("g." + format);
    const Result r = Run({"render", Fixture(file), "-o", out, "--size", "640x480"});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.isEmpty());
    const QImage got(out);
    QVERIFY(!got.isNull());

    // The expected picture is made from the same fixture by the same engine calls, with nothing
    // stored from an earlier run. PNG and BMP keep each colour exactly, so the comparison needs no
    // tolerance.
    Loaded here(Fixture(file));
    const QImage expected =
        RenderGraphPicture(here.ws, GraphWindowPage(640, 480, 20, ScreenSizeClass(640)));
    QCOMPARE(expected.size(), QSize(640, 480));
    QVERIFY(Rgb(got) == Rgb(expected));
  }

  // A graph file with titles, a right-axis series and a fit, written here and rendered by the
  // process, gives the picture its loaded workspace gives here.
  void renderGraphFile() {
    QTemporaryDir dir;
    const QString gra = dir.filePath("titled.gra");
    {
      // This workspace lives only within the block. What is compared later comes from the file
      // alone, so a setting that WriteGraph did not store cannot slip through from memory into
      // both pictures.
      Loaded made(Fixture("small.prn"));
      made.ws.MainTitle1 = "Main title";
      made.ws.XTitle1 = "X title";
      made.ws.YLTitle = "Left";
      made.ws.YRTitle = "Right";
      // Multi-scale is switched off for the left axis and its limits are set by hand, so the file
      // has to carry limits that were not worked out from the data.
      made.ws.MultiScaleYL = false;
      made.ws.YLMin = 0;
      made.ws.YLMax = 12;
      Series* s2 = made.ws.SpreadList[1];
      s2->LeftAxis = false;
      s2->SeriesTitle = "Second";
      Series* s1 = made.ws.SpreadList[0];
      s1->SeriesTitle = "First";
      // The series is set to type 6 and then fitted before the file is written, so that the file
      // carries a fitted series and not only a wish for one.
      s1->GraphType = 6;
      s1->FitObj.FitKind = 2;
      s1->FitObj.RunFit();
      QVERIFY(WriteGraph(made.ws, gra));
    }
    const QString out = dir.filePath("g.png");
    const Result r = Run({"render", gra, "-o", out, "--size", "700x500"});
    QCOMPARE(r.exitCode, 0);
    Loaded here(gra);
    QCOMPARE(int(here.ws.SpreadList.size()), 2);
    const QImage expected =
        RenderGraphPicture(here.ws, GraphWindowPage(700, 500, 20, ScreenSizeClass(700)));
    QVERIFY(Rgb(QImage(out)) == Rgb(expected));
    // The titles make it a different picture from the bare data file's.
    Loaded bare(Fixture("small.prn"));
    QVERIFY(Rgb(QImage(out)) !=
            Rgb(RenderGraphPicture(bare.ws, GraphWindowPage(700, 500, 20, ScreenSizeClass(700)))));
  }

  // --auto-scale runs the windows' Auto Scale command after reading: the picture and the graph
  // file hold the limits and the grid it chooses.
  void autoScale() {
    QTemporaryDir dir;
    const QString png = dir.filePath("g.png");
    const QString gra = dir.filePath("g.gra");
    Result r =
        Run({"render", Fixture("small.prn"), "--auto-scale", "-o", png, "--size", "640x480"});
    QCOMPARE(r.exitCode, 0);
    r = Run({"convert", Fixture("small.prn"), "-o", gra, "--auto-scale"});
    QCOMPARE(r.exitCode, 0);

    Loaded here(Fixture("small.prn"));
    // This picture has to be drawn before AutoScaleGraph, which changes the workspace itself. It
    // is needed to show that the option made a difference at all.
    const QImage plain =
        RenderGraphPicture(here.ws, GraphWindowPage(640, 480, 20, ScreenSizeClass(640)));
    AutoScaleGraph(here.ws);
    QVERIFY(!here.ws.MultiScaleX && !here.ws.MultiScaleYL);
    const QImage scaled =
        RenderGraphPicture(here.ws, GraphWindowPage(640, 480, 20, ScreenSizeClass(640)));
    QVERIFY(Rgb(QImage(png)) == Rgb(scaled));
    QVERIFY(Rgb(QImage(png)) != Rgb(plain));

    // The graph file written by convert is read back, so what is compared from here on went
    // through the file and not only through the engine in this process.
    Loaded written(gra);
    QCOMPARE(written.ws.XMax, here.ws.XMax);
    QCOMPARE(written.ws.XMin, here.ws.XMin);
    QCOMPARE(written.ws.YLMax, here.ws.YLMax);
    QCOMPARE(written.ws.YLMin, here.ws.YLMin);
    QCOMPARE(written.ws.MultiScaleX, false);
    QCOMPARE(written.ws.MultiScaleYL, false);
    // Both series of small.prn are on the left axis. The right axis has nothing to scale and keeps
    // its multi-scale setting, while the other two axes lose theirs.
    QCOMPARE(written.ws.MultiScaleYR, true);
    QCOMPARE(written.ws.XMajorGrid, here.ws.XMajorGrid);
    QCOMPARE(written.ws.XMinorGrid, here.ws.XMinorGrid);
    QCOMPARE(written.ws.YMajorGrid, here.ws.YMajorGrid);
    QCOMPARE(written.ws.XTicks, here.ws.XTicks);
    QCOMPARE(written.ws.YLTicks, here.ws.YLTicks);
    QCOMPARE(written.ws.YLDecimals, here.ws.YLDecimals);
    // small.prn: X 1..5 and Y 0..11 give 0..5 and 0..11 (11 major divisions on Y).
    QCOMPARE(NumToText(written.ws.XMax), QStringLiteral("5"));
    QCOMPARE(NumToText(written.ws.YLMax), QStringLiteral("11"));
    QCOMPARE(written.ws.YMajorGrid, 11);
  }

  void renderVectorFormats_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<QByteArray>("contains");
    QTest::newRow("svg") << "g.svg" << QByteArray("<?xml") << QByteArray("viewBox=\"0 0 400 300\"");
    // The ending decides the format whatever its case, so a name in capitals must still give an
    // SVG.
    QTest::newRow("upper-case svg") << "G.SVG" << QByteArray("<?xml") << QByteArray("<svg");
    QTest::newRow("pdf") << "g.pdf" << QByteArray("%PDF-") << QByteArray("%%EOF");
  }

  void renderVectorFormats() {
    QFETCH(QString, name);
    QFETCH(QByteArray, start);
    QFETCH(QByteArray, contains);
    QTemporaryDir dir;
    const QString out = dir.filePath(name);
    const Result r = Run({"render", Fixture("small.prn"), "-o", out, "--size", "400x300"});
    QCOMPARE(r.exitCode, 0);
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(bytes.startsWith(start));
    QVERIFY(bytes.contains(contains));
    // The start and one inner text would also be found in a file that breaks off, so an SVG is
    // parsed as a whole. For the PDF the search for its end mark does that work.
    if (start == "<?xml") QCOMPARE(XmlProblem(bytes), QString());
  }

  // The SVG is the same picture: drawn back, it matches the PNG but for the edges that
  // smoothing moves.
  void svgShowsThePicture() {
    QTemporaryDir dir;
    const QString svg = dir.filePath("g.svg"), png = dir.filePath("g.png");
    for (const QString& out : {svg, png})
      QCOMPARE(Run({"render", Fixture("quad.prn"), "-o", out, "--size", "400x300"}).exitCode, 0);
    const QImage raster = Rgb(QImage(png));
    QCOMPARE(XmlFileProblem(svg), QString());
    QSvgRenderer renderer(svg);
    QVERIFY(renderer.isValid());
    QCOMPARE(renderer.viewBox(), QRect(0, 0, 400, 300));
    QImage drawn(raster.size(), QImage::Format_RGB32);
    // The image starts in magenta so that any part the SVG leaves unpainted counts as different.
    // On a black start, a missing background would look right.
    drawn.fill(Qt::magenta);
    {
      // The painter ends with this block, before the pixels are read; an image should not be read
      // while a painter is still at work on it.
      QPainter p(&drawn);
      renderer.render(&p);
    }
    int same = 0;
    for (int y = 0; y < drawn.height(); ++y)
      for (int x = 0; x < drawn.width(); ++x)
        same += drawn.pixel(x, y) == raster.pixel(x, y);
    // Of 400 x 300 = 120,000 pixels more than 114,000 must agree exactly. The other five percent
    // leave room for smoothed edges, while a missing background would cost far more than that.
    QVERIFY2(same > drawn.width() * drawn.height() * 95 / 100, qPrintable(QString::number(same)));
  }

  // No display is needed, whatever the environment names.
  void renderWithoutDisplay_data() {
    QTest::addColumn<QString>("platform");
    QTest::newRow("unset") << QString();
    QTest::newRow("xcb without a server") << "xcb";
  }

  void renderWithoutDisplay() {
    QFETCH(QString, platform);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // All three variables are removed first, so that a desktop or a build machine that sets one of
    // them cannot make the "unset" row pass or fail by chance.
    env.remove("QT_QPA_PLATFORM");
    env.remove("WAYLAND_DISPLAY");
    env.remove("DISPLAY");
    if (!platform.isEmpty()) {
      env.insert("QT_QPA_PLATFORM", platform);
      // Display :97 stands for a server that does not answer. A program that followed the
      // environment would try to load xcb, find no server and not start.
      env.insert("DISPLAY", ":97");
    }
    QTemporaryDir dir;
    const QString out = dir.filePath("g.png");
    const Result r = Run({"render", Fixture("small.prn"), "-o", out, "--size", "320x240"}, env);
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(QImage(out).size(), QSize(320, 240));
  }

  // More Y columns than series: the series-cap message, and the first 21 columns drawn.
  void seriesCap() {
    QTemporaryDir dir;
    const QString prn = dir.filePath("wide.prn");
    {
      QFile f(prn);
      QVERIFY(f.open(QIODevice::WriteOnly));
      // Column c holds c times the row number and X is the row number, so series c lies on a line
      // with intercept 0 and slope c. The last line printed must then begin with series 21, kind 1
      // and the coefficients 0 and 21. Had the wrong columns been dropped, the slope would show
      // it.
      for (int row = 1; row <= 3; ++row) {
        QByteArray line = QByteArray::number(row);
        for (int c = 1; c <= 23; ++c)
          line += ' ' + QByteArray::number(row * c);
        f.write(line + "\r\n");
      }
    }
    const Result r = Run({"fit", prn, "--kind", "1"});
    // Leaving out the columns beyond the cap is not a failure: the message goes to standard error,
    // and the status stays 0.
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.err.contains("Sorry the number of series is LIMITED to 21."));
    const QList<QByteArray> lines = r.out.trimmed().split('\n');
    QCOMPARE(lines.size(), 21);
    QVERIFY(lines.last().startsWith("21\t1\t0\t21\t"));
  }

  // Each line is what RunFit gives after the grid held the values, for every kind.
  void fitMatchesTheEngine_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("kind");
    // Two files and eight kinds make 16 rows. The kinds that a file's data do not allow are kept,
    // because a refusal has to match the engine as well.
    for (const QString file : {"small.prn", "quad.prn"})
      for (int kind = 1; kind <= 8; ++kind)
        QTest::newRow(qPrintable(QStringLiteral("%1 kind %2").arg(file).arg(kind))) << file << kind;
  }

  void fitMatchesTheEngine() {
    QFETCH(QString, file);
    QFETCH(int, kind);
    const Result r = Run({"fit", Fixture(file), "--kind", QString::number(kind)});
    Loaded here(Fixture(file));
    QStringList expected;
    // One refused series is enough for status 1, but the other series are still fitted and
    // printed, in the order of SpreadList.
    bool refused = false;
    for (Series* s : here.ws.SpreadList) {
      expected << ExpectedFitLine(*s, kind);
      refused = refused || expected.last().endsWith("refused");
    }
    QCOMPARE(r.exitCode, refused ? 1 : 0);
    QCOMPARE(QString::fromUtf8(r.out), expected.join('\n') + '\n');
  }

  // --stats: the same 16 fields, then the engine's statistics, for every kind.
  void fitStatsMatchesTheEngine_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("kind");
    for (const QString file : {"small.prn", "quad.prn"})
      for (int kind = 1; kind <= 8; ++kind)
        QTest::newRow(qPrintable(QStringLiteral("%1 kind %2").arg(file).arg(kind))) << file << kind;
  }
  void fitStatsMatchesTheEngine() {
    QFETCH(QString, file);
    QFETCH(int, kind);
    const Result r = Run({"fit", Fixture(file), "--stats", "--kind", QString::number(kind)});
    Loaded here(Fixture(file));
    QStringList expected;
    for (Series* s : here.ws.SpreadList) {
      expected << ExpectedFitLine(*s, kind, true);
      // 24 fields have 23 tabs between them. A refused line has just one tab even with --stats, so
      // it is left out of this count.
      if (!expected.last().endsWith("refused")) QCOMPARE(expected.last().count('\t'), 23);
    }
    QCOMPARE(QString::fromUtf8(r.out), expected.join('\n') + '\n');
  }

  // The NIST StRD set Wampler3 (x = 0 .. 20, degree 5): its certified standard deviations of
  // the coefficients and the residual standard deviation, to the 15 digits certified.
  void fitStatsWampler3() {
    const QList<double> ys{760,    -2042,  2111,    -1684,   3888,    1858,    11379,
                           17560,  39287,  64382,   113159,  175108,  273291,  400186,
                           581243, 811568, 1121004, 1506550, 2002767, 2611612, 3369180};
    QList<QPair<double, double>> points;
    for (int x = 0; x <= 20; ++x)
      points << qMakePair(double(x), ys[x]);
    QTemporaryDir dir;
    const QString prn = WriteSeries(dir.filePath("wampler3.prn"), points);
    QVERIFY(!prn.isEmpty());
    // Kind 5 is the polynomial of degree 5 with six coefficients. The points grow as high powers
    // of x, which makes this a hard test for rounding in the fit.
    const Result r = Run({"fit", prn, "--kind", "5", "--stats"});
    QCOMPARE(r.exitCode, 0);
    const QStringList fields = QString::fromUtf8(r.out).trimmed().split('\t');
    QCOMPARE(fields.size(), 24);
    // The first six values are the deviations of the coefficients, compared with fields 16 to 21,
    // and the seventh is the residual deviation, compared with field 22.
    const double certified[7] = {2152.32624678170, 2363.55173469681, 779.343524331583,
                                 101.475507550350, 5.64566512170752, 0.112324854679312,
                                 2360.14502379268};
    for (int k = 0; k < 7; ++k) {
      const QString digits = fields[16 + k];
      QCOMPARE(digits.size(), 23);
      // The tolerance is relative because the values run from about 0.1 to more than 2000. A fixed
      // one that suits the largest would say little about the smallest.
      QVERIFY2(qAbs(digits.toDouble() - certified[k]) <= 1e-13 * certified[k], qPrintable(digits));
    }
    QCOMPARE(fields[23], QString("21"));
  }

  // As many points as coefficients: no errors, so 0; an unused coefficient's error is 0 too.
  void fitStatsWithoutPointsToSpare() {
    QTemporaryDir dir;
    // A line has two coefficients, so two points leave none to spare and the residual deviation
    // would be 0 divided by 0. The program must print plain zeros there, not "nan", and still
    // count 2 points.
    const QString prn = WriteSeries(dir.filePath("two.prn"), {{1, 2}, {3, 7}});
    const Result r = Run({"fit", prn, "--kind", "1", "--stats"});
    QCOMPARE(r.exitCode, 0);
    const QStringList fields = QString::fromUtf8(r.out).trimmed().split('\t');
    QCOMPARE(fields.size(), 24);
    for (int k = 16; k < 23; ++k)
      QCOMPARE(fields[k], QString("0.00000000000000000e+00"));
    QCOMPARE(fields[23], QString("2"));
    // Without --stats the line is as it always was.
    QCOMPARE(QString::fromUtf8(Run({"fit", prn, "--kind", "1"}).out).trimmed().split('\t'),
             fields.mid(0, 16));
  }

  void fitKnownCoefficients_data() {
    QTest::addColumn<QStringList>("args");
    // The nine short fields are the series, the kind and seven coefficients. The numbers are
    // written without a zero before the point, so 0.5 is ".5".
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QList<double>>("values");
    // The first series of small.prn lies on y = 1 + 2x and quad.prn on y = 2 - 3x + 0.5x², so the
    // coefficients are known without the engine. This is a check that does not rest on comparing
    // the engine with itself.
    QTest::newRow("line") << QStringList{Fixture("small.prn"), "--kind", "1", "--series", "1"}
                          << QStringList{"1", "1", "1", "2", "0", "0", "0", "0", "1"}
                          << QList<double>{1, 2, 0, 0, 0, 0, 1};
    QTest::newRow("parabola") << QStringList{Fixture("quad.prn"), "--kind", "2"}
                              << QStringList{"1", "2", "2", "-3", ".5", "0", "0", "0", "1"}
                              << QList<double>{2, -3, 0.5, 0, 0, 0, 1};
  }

  void fitKnownCoefficients() {
    QFETCH(QStringList, args);
    QFETCH(QStringList, shown);
    QFETCH(QList<double>, values);
    const Result r = Run(QStringList{"fit"} + args);
    QCOMPARE(r.exitCode, 0);
    const QStringList fields = QString::fromUtf8(r.out).trimmed().split('\t');
    QCOMPARE(fields.size(), 16);
    QCOMPARE(fields.mid(0, 9), shown);
    for (int k = 0; k < 7; ++k) {
      const QString digits = fields[9 + k];
      QCOMPARE(digits.size(), digits.startsWith('-') ? 24 : 23);  // d.17 digits e±dd
      // The long digits are compared with a small tolerance, since the last of 18 digits may carry
      // rounding from the fit. The short texts above must match exactly.
      QVERIFY2(qAbs(digits.toDouble() - values[k]) < 1e-15, qPrintable(digits));
    }
  }

  // The second series of small.prn holds a Y of 0: no power fit. The first is still fitted.
  void fitRefused() {
    Result r = Run({"fit", Fixture("small.prn"), "--kind", "6"});
    QCOMPARE(r.exitCode, 1);
    const QList<QByteArray> lines = r.out.trimmed().split('\n');
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines[0].startsWith("1\t6\t"));
    QCOMPARE(lines[1], QByteArray("2\trefused"));

    // With --series only that series is fitted. The good first series is neither printed nor able
    // to change the status, which comes from the refused one alone.
    r = Run({"fit", Fixture("small.prn"), "--kind", "7", "--series", "2"});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.out, QByteArray("2\trefused\n"));

    // Three points on one X fix no line: the system is singular.
    r = Run({"fit", Fixture("samex.prn"), "--kind", "1"});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.out, QByteArray("1\trefused\n"));
  }

  void fitUnknownSeries() {
    const Result r = Run({"fit", Fixture("small.prn"), "--kind", "1", "--series", "3"});
    // A series number in the allowed range that the file does not hold is status 2, not 1: there
    // was no fit to refuse. A number outside 1 to 21 is refused earlier, with the usage hint.
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.out.isEmpty());
    QVERIFY(r.err.contains("holds no series 3"));
  }

  // The graph file is the one the program writes for the workspace of the opened data file, and
  // reads back into the same series.
  // Titles read from a graph file may hold control characters, which XML allows in no form: the
  // SVG shows each as the box the screen draws for it, and stays XML.
  void svgOfTitlesWithControlCharacters() {
    QTemporaryDir dir;
    const QString gra = dir.filePath("control.gra");
    {
      Loaded made(Fixture("small.prn"));
      made.ws.MainTitle1 = QStringLiteral("Bell\x07 and escape\x1b[31m");
      made.ws.XTitle1 = QString(QChar(1)) + QStringLiteral("start");
      // The tab is a control character that XML does allow, so it is not turned into a box; only
      // the character after "and" is. The text looked for later starts after the tab.
      made.ws.XTitle2 = QStringLiteral("tab\tand\x1f");
      made.ws.SpreadList[0]->SeriesTitle = QStringLiteral("series\x02");
      QVERIFY(WriteGraph(made.ws, gra));
    }
    Loaded back(gra);
    // The characters must have survived the graph file. If writing or reading dropped them, the
    // SVG would be well formed without the program having done anything for it.
    QCOMPARE(back.ws.MainTitle1, QStringLiteral("Bell\x07 and escape\x1b[31m"));
    const QString svg = dir.filePath("g.svg");
    const Result r = Run({"render", gra, "-o", svg, "--size", "700x500"});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(XmlFileProblem(svg), QString());
    QFile f(svg);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Read as lines of writing, not as runs: how a line splits into runs depends on the fonts
    // installed.
    const QStringList lines = SvgTextLines(f.readAll());
    // This is the hollow square that takes the place of each control character. One character
    // gives one box, so "Bell", the bell character and the escape before "[31m" give two boxes in
    // that title.
    const QChar box(0x25A1);
    for (const QString& shown :
         {QStringLiteral("Bell%1 and escape%1[31m").arg(box), QStringLiteral("%1start").arg(box),
          QStringLiteral("and%1").arg(box), QStringLiteral("series%1").arg(box)})
      QVERIFY2(SvgShows(lines, shown),
               qPrintable(shown + QStringLiteral(" in ") + lines.join(QLatin1Char('|'))));
    // No control character reaches the picture, whatever run it would fall in.
    for (const QString& line : lines)
      for (const QChar c : line)
        QVERIFY2(c.unicode() >= 0x20 || c == QLatin1Char('\t'), qPrintable(line));
    QSvgRenderer renderer(svg);
    QVERIFY(renderer.isValid());
  }

  // The reading above, on the runs a drawing whose glyphs come from two fonts is written as:
  // runs on one baseline join, lines on other baselines or after a drawn line stay apart.
  void svgRunsOfOneLineJoin() {
    // The first three texts share the baseline 20 and make one line. "next" and "apart" share the
    // baseline 40 but have a drawn line between them, so they stay two lines.
    const QByteArray svg =
        "<?xml version=\"1.0\"?><svg xmlns=\"http://www.w3.org/2000/svg\"><g>"
        "<text x=\"10\" y=\"20\" font-family=\"A\">Bell</text>\n"
        "<text x=\"30\" y=\"20\" font-family=\"B\">\u25a1</text>\n"
        "<text x=\"36\" y=\"20\" font-family=\"A\"> and</text></g>\n"
        "<g><text x=\"10\" y=\"40\">next</text>\n<polyline points=\"0,0 1,1\"/>"
        "<text x=\"10\" y=\"40\">apart</text></g></svg>";
    QCOMPARE(XmlProblem(svg), QString());
    const QStringList lines = SvgTextLines(svg);
    QCOMPARE(lines, (QStringList{QStringLiteral("Bell\u25a1 and"), "next", "apart"}));
    // This text takes the end of the first run, the second run whole and the start of the third,
    // so it is found only if the runs are joined in order and without extra spaces.
    QVERIFY(SvgShows(lines, QStringLiteral("l\u25a1 a")));
    QVERIFY(!SvgShows(lines, QStringLiteral("nextapart")));
  }

  // An output that is a named pipe is written into, as other command-line tools do: the reader
  // gets the whole picture and the pipe stays a pipe.
  void renderIntoNamedPipe_data() {
    QTest::addColumn<bool>("throughLink");
    QTest::newRow("pipe") << false;
    QTest::newRow("link to a pipe") << true;
  }
  void renderIntoNamedPipe() {
    QFETCH(bool, throughLink);
    QTemporaryDir dir;
    // Through a link, the pipe has a name of its own and out.png is the link to it; otherwise
    // out.png is the pipe itself. The program is given out.png in both cases.
    const QString pipe = dir.filePath(throughLink ? "pipe" : "out.png");
    const QString output = dir.filePath("out.png");
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    if (throughLink) QVERIFY(QFile::link(pipe, output));
    // Opened before the program starts, without waiting, so that the program's opening finds a
    // reader and nothing waits on a pipe that was replaced.
    const int reader = ::open(QFile::encodeName(pipe).constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(reader >= 0);
    QProcess p;
    p.start(Program, {"render", Fixture("small.prn"), "-o", output, "--size", "300x200"});
    QByteArray received;
    bool finished = false;
    // A read that returns nothing does not mean the end: it gives 0 while no writer has the pipe
    // open and -1 while a writer has sent nothing yet. The loop therefore leaves only when the
    // program has ended and a read after that still finds nothing, so bytes left in the pipe at
    // the end are not lost.
    for (;;) {
      pollfd in{reader, POLLIN, 0};
      ::poll(&in, 1, 20);
      char buffer[65536];
      const ssize_t n = ::read(reader, buffer, sizeof buffer);
      if (n > 0) {
        received.append(buffer, n);
        continue;
      }
      if (finished) break;  // drained after the end
      // waitForFinished also returns false when the program is already over, so the state is asked
      // as well; without it the loop could run on for ever.
      finished = p.waitForFinished(20) || p.state() == QProcess::NotRunning;
    }
    ::close(reader);
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    QVERIFY(received.startsWith("\x89PNG"));
    QImage picture;
    QVERIFY(picture.loadFromData(received, "PNG"));
    QCOMPARE(picture.size(), QSize(300, 200));
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(output).constData(), &st), 0);
    // stat follows a link, so this looks at the pipe in both rows. A program that wrote a new file
    // and renamed it over the name would leave a regular file here.
    QVERIFY(S_ISFIFO(st.st_mode));
    // Qt lists pipes only with the System filter. One entry, or two with the link, shows that no
    // temporary file was left beside the pipe.
    QCOMPARE(QDir(dir.path())
                 .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot | QDir::Hidden)
                 .size(),
             throughLink ? 2 : 1);
  }

  void outputIntoDevice_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("name");
    QTest::newRow("render") << "render"
                            << "out.svg";
    QTest::newRow("convert") << "convert"
                             << "out.gra";
  }

  // A link to a device (the null device, made here as root can) is written through: the link and
  // the device stay what they were.
  void outputIntoDevice() {
    QFETCH(QString, command);
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString device = dir.filePath("null");
    const QByteArray node = QFile::encodeName(device);
    // Device 1, 3 is the null device on Linux. A node of the test's own is used so that a program
    // that replaced its target would spoil only this one and not the machine's /dev/null.
    if (::mknod(node.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
      QSKIP("making a device needs root");
    // Making the node can succeed on a filesystem that does not let devices be opened. Trying it
    // here keeps that from looking like a failure of the program.
    const int probe = ::open(node.constData(), O_WRONLY);
    if (probe < 0) QSKIP("devices cannot be opened on this filesystem");
    ::close(probe);
    const QString output = dir.filePath(name);
    QVERIFY(QFile::link(device, output));
    const Result r = Run({command, Fixture("small.prn"), "-o", output});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.isEmpty(), r.err.constData());
    struct stat st;
    // lstat looks at the link itself and stat at what it was made for, so the two checks together
    // notice a link that was replaced as well as a device that was.
    QCOMPARE(::lstat(QFile::encodeName(output).constData(), &st), 0);
    QVERIFY(S_ISLNK(st.st_mode));
    QCOMPARE(::stat(node.constData(), &st), 0);
    QVERIFY(S_ISCHR(st.st_mode));
    QCOMPARE(QDir(dir.path())
                 .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot | QDir::Hidden)
                 .size(),
             2);
  }

  // A folder is never an output.
  void outputThatCannotBeWritten() {
    QTemporaryDir dir;
    const QString output = dir.filePath("folder.png");
    QVERIFY(QDir().mkdir(output));
    const Result r = Run({"render", Fixture("small.prn"), "-o", output});
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains("Is a directory"), r.err.constData());
    QVERIFY(QFileInfo(output).isDir());
  }

  // A size in millimetres or inches is that size at the resolution, each side rounded to the
  // nearest pixel; the resolution is stored in the picture. Pixels stay pixels.
  void renderSizeUnits_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("dpi");
    // 100 mm at 300 dpi are 1181.10 pixels and 75 mm are 885.83, so one side is rounded down and
    // the other up to 1181 x 886.
    QTest::newRow("100x75mm at 300 dpi")
        << QStringList{"--size", "100x75mm", "--dpi", "300"} << QSize(1181, 886) << 300;
    QTest::newRow("dpi first") << QStringList{"--dpi=300", "--size=100x75MM"} << QSize(1181, 886)
                               << 300;
    QTest::newRow("inches") << QStringList{"--size", "4x3in", "--dpi", "150"} << QSize(600, 450)
                            << 150;
    // 2.5 in at 101 dpi are 252.5 pixels, and the half goes up to 253; 1.25 in are 126.25, which
    // gives 126.
    QTest::newRow("decimal inches")
        << QStringList{"--size", "2.5x1.25in", "--dpi", "101"} << QSize(253, 126) << 101;
    QTest::newRow("mm at the default 96 dpi")
        << QStringList{"--size", "100x75mm"} << QSize(378, 283) << 96;
    QTest::newRow("pixels keep their count")
        << QStringList{"--size", "640x480", "--dpi", "300"} << QSize(640, 480) << 300;
  }

  void renderSizeUnits() {
    QFETCH(QStringList, args);
    QFETCH(QSize, size);
    QFETCH(int, dpi);
    QTemporaryDir dir;
    const QString out = dir.filePath("g.png");
    const Result r = Run(QStringList{"render", Fixture("small.prn"), "-o", out} + args);
    QCOMPARE(r.exitCode, 0);
    const QImage picture(out);
    QCOMPARE(picture.size(), size);
    // The file stores dots per metre as a whole number: 300 dpi are 300 / 0.0254 = 11811.02,
    // stored as 11811. The expected value is rounded in the same way.
    QCOMPARE(picture.dotsPerMeterX(), qRound(dpi / 0.0254));
    // The screen picture at any resolution is the window's picture of that many pixels.
    Loaded here(Fixture("small.prn"));
    QVERIFY(Rgb(picture) ==
            Rgb(RenderGraphPicture(here.ws, GraphWindowPage(size.width(), size.height(), 20,
                                                            ScreenSizeClass(size.width())))));
  }

  // Every format in both styles: the size and the background of each, read back from the file
  // (SVG drawn back after an XML parse, PDF through poppler).
  void renderStyles_data() {
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("style");
    QTest::addColumn<QStringList>("size");
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<QString>("pageSize");  // the PDF's page in points, as pdfinfo shows it
    for (const char* ext : {"png", "bmp", "svg", "pdf"})
      for (const char* style : {"screen", "paper"}) {
        const QString e = QString::fromLatin1(ext);
        QTest::addRow("%s %s pixels", ext, style)
            << e << QString::fromLatin1(style) << QStringList{"--size", "480x360"}
            << QSize(480, 360) << "360 x 270";
        // 100 x 75 mm at 150 dpi are 590.55 x 442.91 pixels, so 591 x 443. In points the same size
        // is 283.46 x 212.60, so the page is 283 x 213. Worked out from the rounded pixels the
        // width would be 283.68, which is nearer to 284.
        QTest::addRow("%s %s mm", ext, style)
            << e << QString::fromLatin1(style) << QStringList{"--size", "100x75mm", "--dpi", "150"}
            << QSize(591, 443) << "283 x 213";
        QTest::addRow("%s %s in", ext, style)
            << e << QString::fromLatin1(style) << QStringList{"--size", "3x4in", "--dpi", "120"}
            << QSize(360, 480) << "216 x 288";
      }
  }

  void renderStyles() {
    QFETCH(QString, extension);
    QFETCH(QString, style);
    QFETCH(QStringList, size);
    QFETCH(QSize, pixels);
    QFETCH(QString, pageSize);
    QTemporaryDir dir;
    const QString out = dir.filePath("g." + extension);
    const Result r =
        Run(QStringList{"render", Fixture("quad.prn"), "-o", out, "--style", style} + size);
    QCOMPARE(r.exitCode, 0);
    // These pages are all smaller than the sheet the paper layout is made for.
    if (style == "paper")
      QCOMPARE(QString::fromUtf8(r.err), "zelbatch: " + PaperTextsCrowdedWarning() + "\n");
    else
      QVERIFY2(r.err.isEmpty(), r.err.constData());
    // Paper has a white ground and the screen picture a black one, so one pixel near a corner
    // tells the two styles apart.
    const QRgb background = style == "paper" ? 0xFFFFFF : 0;
    if (extension == "pdf") {
      // The skip comes after the checks of status and messages, so these hold for the PDF rows
      // even on a machine without the tool.
      if (!pdftext::HaveTool("pdfinfo")) QSKIP("pdfinfo (poppler-utils) reads the page back");
      QCOMPARE(pdftext::PageSize(out), pageSize);
      return;
    }
    QImage picture;
    if (extension == "svg") {
      QCOMPARE(XmlFileProblem(out), QString());
      QSvgRenderer renderer(out);
      QVERIFY(renderer.isValid());
      QCOMPARE(renderer.viewBox().size(), pixels);
      picture = QImage(pixels, QImage::Format_RGB32);
      picture.fill(Qt::magenta);
      QPainter p(&picture);
      renderer.render(&p);
    } else {
      picture = QImage(out);
    }
    QCOMPARE(picture.size(), pixels);
    QCOMPARE(Pixel(picture, 2, 2), background);
    QCOMPARE(Pixel(picture, pixels.width() - 3, pixels.height() - 3), background);
    // The plot frame is drawn in the other colour.
    int other = 0;
    // One row of pixels across the middle must cross the frame's sides, so a page with nothing but
    // its background fails here.
    for (int x = 0; x < pixels.width(); ++x)
      other += Pixel(picture, x, pixels.height() / 2) != background;
    QVERIFY(other > 0);
  }

  // The SVG states its size at its resolution, in millimetres.
  void svgPhysicalSize_data() {
    QTest::addColumn<QString>("style");
    QTest::newRow("screen") << "screen";
    QTest::newRow("paper") << "paper";
  }

  void svgPhysicalSize() {
    QFETCH(QString, style);
    QTemporaryDir dir;
    const QString out = dir.filePath("g.svg");
    QCOMPARE(Run({"render", Fixture("small.prn"), "-o", out, "--size", "100x75mm", "--dpi", "300",
                  "--style", style})
                 .exitCode,
             0);
    QCOMPARE(XmlFileProblem(out), QString());
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray svg = f.readAll();
    // The size is that of the whole pixels and not the one asked for: 1181 / 300 * 25.4 = 99.9913
    // mm and 886 / 300 * 25.4 = 75.0147 mm. Width, height and viewBox thus agree with each other
    // exactly.
    QVERIFY2(svg.contains("width=\"99.9913mm\" height=\"75.0147mm\""), svg.left(400).constData());
    QVERIFY(svg.contains("viewBox=\"0 0 1181 886\""));
  }

  // A paper page too small for the printer's rows is still written, with a warning; a printed
  // sheet's size at a printer's resolution, or any screen picture, has none.
  void paperPageTooSmall_data() {
    // The first entry of each row is the output's name, which the test takes off and places in its
    // folder; the rest goes to the program unchanged.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("warns");
    QTest::newRow("paper 100x75mm")
        << QStringList{"g.png", "--size", "100x75mm", "--dpi", "300", "--style", "paper"} << true;
    QTest::newRow("paper 640x480")
        << QStringList{"g.png", "--size", "640x480", "--style", "paper"} << true;
    QTest::newRow("paper letter") << QStringList{"g.pdf", "--size",  "8.5x11in", "--dpi",
                                                 "300",   "--style", "paper"}
                                  << false;
    // At 600 dpi the sheet has 7016 x 4961 pixels, still within the 8192 allowed for a side.
    QTest::newRow("paper A4 landscape")
        << QStringList{"g.pdf", "--size", "297x210mm", "--dpi", "600", "--style", "paper"} << false;
    QTest::newRow("screen 160x120") << QStringList{"g.png", "--size", "160x120"} << false;
  }

  void paperPageTooSmall() {
    QFETCH(QStringList, args);
    QFETCH(bool, warns);
    QTemporaryDir dir;
    const QString out = dir.filePath(args.takeFirst());
    const Result r = Run(QStringList{"render", Fixture("quad.prn"), "-o", out} + args);
    // The crowded page is only a warning: the status stays 0 and the picture is written, so a
    // script that checks the status goes on.
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(QString::fromUtf8(r.err),
             warns ? "zelbatch: " + PaperTextsCrowdedWarning() + "\n" : QString());
    QVERIFY(QFileInfo(out).size() > 0);
  }

  // The paper style is Print Graph's page drawn by the engine at the picture's resolution.
  void paperMatchesTheEngine() {
    QTemporaryDir dir;
    const QString out = dir.filePath("g.png");
    QCOMPARE(Run({"render", Fixture("quad.prn"), "-o", out, "--style", "paper", "--size",
                  "150x100mm", "--dpi", "200"})
                 .exitCode,
             0);
    Loaded here(Fixture("quad.prn"));
    PictureSpec wanted;
    wanted.Style = PictureStyle::Paper;
    // 150 mm at 200 dpi are 1181.10 pixels and 100 mm are 787.40. The engine is given whole pixels
    // here, so the test does the rounding that the program does for --size. The 7874 below are 200
    // / 0.0254 dots per metre.
    wanted.Width = 1181;
    wanted.Height = 787;
    wanted.Dpi = 200;
    const QImage expected = RenderPicture(here.ws, wanted);
    QCOMPARE(QImage(out).size(), QSize(1181, 787));
    QVERIFY(Rgb(QImage(out)) == Rgb(expected));
    QCOMPARE(expected.dotsPerMeterX(), 7874);
  }

  // --fit draws every series fitted, as Line & Fit; --title, --xtitle and --ytitle set the main,
  // X and left Y titles. The picture is the one the engine draws for the same settings.
  void fitAndTitles_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("fitKind");
    // The list is either empty, for a row without titles, or has five entries: three main lines,
    // then X and Y. An unused main line is an empty text, so the test can index the list without
    // further checks.
    QTest::addColumn<QStringList>("titles");  // main lines, X, Y
    QTest::newRow("fit") << QStringList{"--fit", "2"} << 2 << QStringList{};
    QTest::newRow("titles") << QStringList{"--title",  "First",    "--title=Second", "--xtitle",
                                           "Time (s)", "--ytitle", "Height"}
                            << 0 << QStringList{"First", "Second", "", "Time (s)", "Height"};
    QTest::newRow("a finished figure")
        << QStringList{"--fit",    "3", "--auto-scale", "--title", "Quad",
                       "--xtitle", "x", "--ytitle",     "y"}
        << 3 << QStringList{"Quad", "", "", "x", "y"};
  }

  void fitAndTitles() {
    QFETCH(QStringList, args);
    QFETCH(int, fitKind);
    QFETCH(QStringList, titles);
    QTemporaryDir dir;
    const QString out = dir.filePath("g.png");
    const Result r =
        Run(QStringList{"render", Fixture("quad.prn"), "-o", out, "--size", "640x480"} + args);
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.isEmpty(), r.err.constData());
    Loaded here(Fixture("quad.prn"));
    // The unchanged picture is drawn first, since the steps below alter the same workspace. At the
    // end it shows that the options had a visible effect.
    const QImage plain =
        RenderGraphPicture(here.ws, GraphWindowPage(640, 480, 20, ScreenSizeClass(640)));
    // Kind 0 stands for no --fit in the row. Otherwise each series is fitted first and then set to
    // type 6, the type that shows the fitted curve.
    if (fitKind)
      for (Series* s : here.ws.SpreadList) {
        s->FitObj.FitKind = fitKind;
        s->FitObj.RunFit();
        QVERIFY(s->FitObj.FitOK);
        s->GraphType = 6;
      }
    if (!titles.isEmpty()) {
      here.ws.MainTitle1 = titles[0];
      here.ws.MainTitle2 = titles[1];
      here.ws.MainTitle3 = titles[2];
      here.ws.XTitle1 = titles[3];
      here.ws.YLTitle = titles[4];
    }
    if (args.contains("--auto-scale")) AutoScaleGraph(here.ws);
    const QImage expected =
        RenderGraphPicture(here.ws, GraphWindowPage(640, 480, 20, ScreenSizeClass(640)));
    QVERIFY(Rgb(QImage(out)) == Rgb(expected));
    QVERIFY(Rgb(expected) != Rgb(plain));
  }

  // A refused fit is reported and leaves its series without a curve; the picture is written
  // all the same, with status 1.
  void renderWithRefusedFit() {
    QTemporaryDir dir;
    const QString out = dir.filePath("g.png");
    const Result r = Run({"render", Fixture("small.prn"), "-o", out, "--fit", "6"});
    QCOMPARE(r.exitCode, 1);
    // The message is compared whole, so it also shows that the first series, which can be fitted,
    // is not reported.
    QCOMPARE(r.err, QByteArray("zelbatch: The fit of series 2 was refused.\n"));
    QCOMPARE(QImage(out).size(), QSize(1600, 1200));
  }

  // A table from another program: what the importer works out, or what the line says instead;
  // the graph file holds the series the program's import makes.
  void convertTable_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("series");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QString>("y2");  // row 2 of the first series
    // Semicolons part the fields, commas are decimal signs, the first line holds names, and the
    // last cell is no number. A reader that took the comma as the separator would get other
    // columns and other values.
    const QByteArray table = "Zeit;Spannung;Strom\r\n0,5;1,25;0,1\r\n1,5;2,5;x\r\n";
    QTest::newRow("detected") << table << QStringList{} << 2 << QStringList{"Spannung", "Strom"}
                              << "2.5";
    // With the row number as X the first column is no longer used up as X and becomes a series
    // itself. There are three series instead of two, and row 2 of the first one is the 1,5 of
    // "Zeit".
    QTest::newRow("row number as X") << table << QStringList{"--x-column", "row"} << 3
                                     << QStringList{"Zeit", "Spannung", "Strom"} << "1.5";
    // Without a header line the names count as row 1. The first line of numbers moves to row 2, so
    // the value there is 1.25 and not 2.5, and the series have no titles.
    QTest::newRow("no header") << table << QStringList{"--header", "0"} << 2 << QStringList{"", ""}
                               << "1.25";
    // X is the third column, so columns 1 and 2 become the series, and row 2 of the first one is
    // 2.
    QTest::newRow("all said") << QByteArray("1\t2.5\t3\n2\t3.5\t4\n")
                              << QStringList{"--separator", "tab", "--decimal",  "point",
                                             "--header",    "0",   "--x-column", "3"}
                              << 2 << QStringList{"", ""} << "2";
  }
  void convertTable() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, options);
    QTemporaryDir dir;
    const QString csv = dir.filePath("t.csv");
    {
      QFile f(csv);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(bytes);
    }
    const QString gra = dir.filePath("t.gra");
    const Result r = Run(QStringList{"convert", csv, "-o", gra} + options);
    QCOMPARE(r.exitCode, 0);
    ScriptedPrompter p;
    Workspace back(p);
    QVERIFY(LoadGraph(back, gra));
    // QTEST compares with the column of that name in the current row, so series, titles and y2
    // need no QFETCH of their own.
    QTEST(int(back.SpreadList.size()), "series");
    QStringList titles;
    for (const Series* s : back.SpreadList)
      titles << s->SeriesTitle;
    QTEST(titles, "titles");
    QTEST(back.SpreadList[0]->Cell(ColY, 2), "y2");
  }

  void convertRoundTrip() {
    QTemporaryDir dir;
    const QString gra = dir.filePath("small.gra");
    const Result r = Run({"convert", Fixture("small.prn"), "-o", gra});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.isEmpty());
    QFile f(gra);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray written = f.readAll();

    Loaded opened(Fixture("small.prn"));
    // The file must equal the engine's bytes one for one. Reading it back afterwards catches what
    // this cannot: a writer that loses something in the same way on both sides.
    QCOMPARE(written, GraphFileBytes(opened.ws));

    ScriptedPrompter p;
    Workspace back(p);
    QVERIFY(LoadGraph(back, gra));
    QVERIFY(!back.GraReadError);
    QCOMPARE(int(back.SpreadList.size()), 2);
    for (int i = 0; i < 2; ++i) {
      Series* a = opened.ws.SpreadList[size_t(i)];
      Series* b = back.SpreadList[size_t(i)];
      QCOMPARE(b->SeriesNumber, i + 1);
      QCOMPARE(b->MaxIndex, 5);
      for (int row = 1; row <= 5; ++row)
        for (int col : {ColX, ColY})
          QCOMPARE(b->Cell(col, row), a->Cell(col, row));
    }
    // This zero is a real value in the data. It must come back as "0" and not as an empty cell,
    // which would change the number of points.
    QCOMPARE(back.SpreadList[1]->Cell(ColY, 3), QString("0"));
    QVERIFY(p.messages.empty());
  }

  // The input opens by its kind as the program opens it: a data file is never tried as a graph
  // file (three columns would read as one graph series of four zeros), and a table holding a
  // graph file is still a table.
  void inputOpensByItsKind_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");  // the start of each printed line
    QTest::addColumn<QString>("points");     // the last field of --stats: the points fitted
    QByteArray twenty;
    for (int i = 1; i <= 20; ++i)
      twenty += QByteArray::number(i) + ' ' + QByteArray::number(2 * i + 1) + "\r\n";
    QTest::newRow("three columns") << "pts.prn" << QByteArray("1 2 3\r\n4 5 6\r\n7 8 9\r\n")
                                   << QStringList{"1\t1\t", "2\t1\t"} << "3";
    // The ending is in capitals and must still mean a data file. The points lie on y = 2x + 1, so
    // the line starts with the coefficients 1 and 2.
    QTest::newRow("twenty points") << "pts.PRN" << twenty << QStringList{"1\t1\t1\t2\t"} << "20";
    QTest::newRow("table with three lines of numbers")
        << "pts.csv" << QByteArray("1,2,3\r\n4,5,6\r\n7,8,9\r\n") << QStringList{"1\t1\t", "2\t1\t"}
        << "3";
  }
  void inputOpensByItsKind() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QFETCH(QString, points);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(bytes);
    }
    const Result r = Run({"fit", path, "--kind", "1", "--stats"});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.isEmpty(), r.err.constData());
    const QStringList printed = QString::fromUtf8(r.out).trimmed().split('\n');
    QCOMPARE(printed.size(), lines.size());
    for (int i = 0; i < lines.size(); ++i) {
      QVERIFY2(printed[i].startsWith(lines[i]), qPrintable(printed[i]));
      // The last field of --stats is the number of points. It shows that each row of the file
      // became a point, which the start of the line alone would not.
      QCOMPARE(printed[i].split('\t').last(), points);
    }
  }

  // A name relative to the working folder is read from there and kept whole: the reader's
  // message names the file from the root.
  void relativeInputIsKeptWhole() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("gk"));
    QVERIFY(QFile::copy(Fixture("small.prn"), dir.filePath("gk/small.prn")));
    QVERIFY(QFile::copy(Fixture("bad.gra"), dir.filePath("gk/bad.gra")));
    // Run does not set a working folder, so the process is handled here directly. The same
    // QProcess serves both runs, the second being started only after the first has ended and been
    // read.
    QProcess p;
    p.setWorkingDirectory(dir.path());
    p.start(Program, {"fit", "gk/small.prn", "--kind", "1"});
    QVERIFY(p.waitForFinished(120000));
    QCOMPARE(p.exitCode(), 0);
    QVERIFY(p.readAllStandardOutput().startsWith("1\t1\t"));
    p.start(Program, {"fit", "gk/bad.gra", "--kind", "1"});
    QVERIFY(p.waitForFinished(120000));
    QCOMPARE(p.exitCode(), 2);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    // The program was given "gk/bad.gra", but the message must hold the full path with the folder
    // "gk" still in it.
    QVERIFY2(
        err.contains(
            QString("The file %1 has an incompatible format.").arg(dir.filePath("gk/bad.gra"))),
        qPrintable(err));
  }

  // A table with more Y columns than series says so, as a data file does, and the first 21
  // columns become series.
  void tableSeriesCap_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("yColumns");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("capped");
    QTest::newRow("23 Y columns") << "wide.csv" << 23 << QStringList{} << true;
    QTest::newRow("21 Y columns") << "wide.csv" << 21 << QStringList{} << false;
    // 21 Y columns fit when the first column is X. With the row number as X that column becomes a
    // series too, which makes 22 and sets off the message.
    QTest::newRow("22 columns, row number as X")
        << "wide.csv" << 21 << QStringList{"--x-column", "row"} << true;
    QTest::newRow("23 Y columns, tab-separated text") << "wide.txt" << 23 << QStringList{} << true;
  }
  void tableSeriesCap() {
    QFETCH(QString, name);
    QFETCH(int, yColumns);
    QFETCH(QStringList, options);
    QFETCH(bool, capped);
    // The separator follows the ending: a tab for .txt and a comma for .csv. No option names it,
    // so the program has to find it out.
    const char sep = name.endsWith(".txt") ? '\t' : ',';
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      for (int row = 1; row <= 3; ++row) {
        QByteArray line = QByteArray::number(row);
        for (int c = 1; c <= yColumns; ++c)
          line += sep + QByteArray::number(row * c);
        f.write(line + "\r\n");
      }
    }
    const Result r = Run(QStringList{"fit", path, "--kind", "1"} + options);
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.err.contains("zelbatch: Sorry the number of series is LIMITED to 21.\n"), capped);
    if (!capped) QVERIFY2(r.err.isEmpty(), r.err.constData());
    // In each row 21 series remain, whether the table had just that many or was cut down to them.
    QCOMPARE(r.out.trimmed().split('\n').size(), 21);
  }

  // The reader of standard output or of a named pipe goes before the program has written all:
  // the program says so and ends with status 2 instead of being killed by the signal.
  void readerGoesEarly_data() {
    QTest::addColumn<QString>("where");
    QTest::newRow("standard output") << "stdout";
    QTest::newRow("named pipe") << "fifo";
  }
  void readerGoesEarly() {
    QFETCH(QString, where);
    QTemporaryDir dir;
    QProcess p;
    // SIGPIPE as a shell leaves it, whatever this test program does with it.
    int pipeEnds[2] = {-1, -1};
    if (where == "stdout") {
      // The read end is closed at once, so the program's first write already finds no reader. Both
      // ends are close-on-exec, so the program inherits neither; what it keeps is the copy that
      // dup2 makes as its standard output, since such a copy does not carry that flag.
      QCOMPARE(::pipe2(pipeEnds, O_CLOEXEC), 0);
      ::close(pipeEnds[0]);  // nobody reads
      const int writeEnd = pipeEnds[1];
      // The modifier runs after QProcess has set up the child's streams, so dup2 replaces the
      // standard output made there. Standard error is left alone, and the message can still be
      // read from it.
      p.setChildProcessModifier([writeEnd] {
        ::signal(SIGPIPE, SIG_DFL);
        ::dup2(writeEnd, STDOUT_FILENO);
      });
      p.start(Program, {"fit", Fixture("small.prn"), "--kind", "1"});
      QVERIFY(p.waitForFinished(120000));
      ::close(writeEnd);
      QCOMPARE(p.exitStatus(), QProcess::NormalExit);
      QCOMPARE(p.exitCode(), 2);
      const QByteArray err = p.readAllStandardError();
      QVERIFY2(err.contains("zelbatch: The results could not be written to standard output: "),
               err.constData());
      return;
    }
    const QString fifo = dir.filePath("out.bmp");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Not handed down to the program: its own copy would keep a reader on the pipe.
    const int reader =
        ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    QVERIFY(reader >= 0);
    p.setChildProcessModifier([] { ::signal(SIGPIPE, SIG_DFL); });
    // A picture far larger than the pipe holds.
    p.start(Program, {"render", Fixture("small.prn"), "-o", fifo, "--size", "2000x2000"});
    QByteArray received;
    QElapsedTimer waited;
    waited.start();
    // The reader waits only for the first bytes, which prove that the program has begun to write,
    // and is then closed in the middle of the picture. The time limit and the look at the
    // program's state keep the loop from waiting for ever on a program that writes nothing.
    while (received.isEmpty() && waited.elapsed() < 120000 && p.state() != QProcess::NotRunning) {
      pollfd in{reader, POLLIN, 0};
      ::poll(&in, 1, 20);
      char buffer[4096];
      const ssize_t n = ::read(reader, buffer, sizeof buffer);
      if (n > 0) received.append(buffer, n);
    }
    ::close(reader);
    // The two letters open every BMP file, so what arrived before the reader went was really the
    // start of the picture.
    QVERIFY(received.startsWith("BM"));
    QVERIFY(p.waitForFinished(120000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 2);
    const QByteArray err = p.readAllStandardError();
    QVERIFY2(err.contains("could not be written"), err.constData());
  }
};

// QTEST_MAIN creates the application object before the tests run; the font list and the text drawn
// in this process need one.
QTEST_MAIN(TestZelbatch)
#include "tst_zelbatch.moc"
