// Writes the sample files of the program with its own writers, so they are always valid:
//   make_samples DIR
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cmath>
#include <cstdio>

#include "engine/core/NumText.h"
#include "engine/core/Prompter.h"
#include "engine/core/Workspace.h"
#include "engine/data/Series.h"
#include "engine/files/DataFile.h"
#include "engine/files/GraphFile.h"

namespace {

using namespace zel;

// Builds a set of graphs and two data tables from formulas and writes them into the folder named
// on the command line. One Workspace serves them all: main adds series, fits and titles and sets
// the scales, then Save writes the graph and empties the workspace, so a graph must be complete
// before Save is called. A failure shows either as false from a writer or as a message to the
// prompter, and both end in exit code 1.
class QuietPrompter : public Prompter {
 public:
  void Beep() override {}
  // Answers at once, so a run with nobody at the screen never waits. The type is ignored: even a
  // mere warning makes the run fail, though the remaining samples are still written.
  MsgButton Message(MsgType, const QString& text, MsgButtons, int) override {
    std::fprintf(stderr, "%s\n", qPrintable(text));
    failed = true;
    return mbOK;
  }
  bool OpenFileName(FileDialogRequest&) override { return false; }
  bool SaveFileName(FileDialogRequest&) override { return false; }
  bool failed = false;
};

using Fn = double (*)(double, int);

// Rows count from 1, so row r holds x0 + dx * (r - 1): from 1 in steps of 0.5, row 20 holds 10.5.
// `f` is a plain function pointer and its lambdas can capture nothing, so a loop counter reaches
// them through `n`.
Series* AddSeries(Workspace& ws, int rows, double x0, double dx, Fn f, int n) {
  ws.NewRowCount = rows;
  Series* s = ws.CreateSeries();
  for (int r = 1; r <= rows; ++r) {
    const double x = x0 + dx * (r - 1);
    s->SetCell(ColX, r, NumToText(x));
    s->SetCell(ColY, r, NumToText(f(x, n)));
  }
  return s;
}

// Runs on the cells as they stand, so the series must be filled first. The titles below show the
// kinds in use: 1, 2, 3 and 5 are polynomial orders, 6 power, 7 exponential and 8 natural log.
void Fit(Series* s, int kind, int graphType) {
  s->GraphType = graphType;
  s->FitObj.FitKind = kind;
  s->FitObj.RunFit();
}

void Fixed(Workspace& ws, Real x0, Real x1, Real y0, Real y1, int xTicks, int yTicks, int dec) {
  ws.MultiScaleX = ws.MultiScaleYL = ws.MultiScaleYR = false;
  ws.XMin = x0;
  ws.XMax = x1;
  ws.YLMin = ws.YRMin = y0;
  ws.YLMax = ws.YRMax = y1;
  ws.XMajorGrid = ws.XTicks = xTicks;
  ws.YMajorGrid = ws.YLTicks = ws.YRTicks = yTicks;
  ws.XMinorGrid = ws.YMinorGrid = 2;
  ws.XDecimals = ws.YLDecimals = ws.YRDecimals = dec;
}

// Empties the workspace even when the write failed, so the next graph does not inherit these
// series. Pointers from AddSeries must not be used afterwards.
bool Save(Workspace& ws, const QDir& dir, const char* name) {
  const bool ok = WriteGraph(ws, dir.filePath(QString::fromLatin1(name)));
  ws.DestroyAllSeries();
  ws.ResetGraphSettings();
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: make_samples DIR\n");
    return 2;
  }
  const QDir dir(QString::fromLocal8Bit(argv[1]));
  QuietPrompter p;
  Workspace ws(p);
  bool ok = true;

  // demo21: every series number, so every marker shape and colour, several graph types.
  for (int n = 1; n <= Workspace::MaxSeries; ++n) {
    Series* s = AddSeries(
        ws, 12, 0, 1, [](double x, int k) { return k * 0.5 + std::sin(x * 0.5 + k) + x * 0.05; },
        n);
    s->SeriesTitle = QStringLiteral("Series %1").arg(n);
    s->GraphType = n == 10 ? 5 : n == 15 ? 4 : 1;  // one series with bars, one markers only
  }
  // Must follow the loop, whose graph type it replaces.
  Fit(ws.SpreadList[0], 1, 6);
  ws.MainTitle1 = QStringLiteral("Twenty-one series");
  ws.MainTitle2 = QStringLiteral("every marker shape and colour");
  ws.XTitle1 = QStringLiteral("X");
  ws.YLTitle = QStringLiteral("Y");
  Fixed(ws, 0, 12, 0, 12, 6, 6, 0);
  // `&=` does not short-circuit, so later samples are written even after one has failed.
  ok &= Save(ws, dir, "demo21.gra");

  // demo12: two axes, a fit and a legend.
  for (int n = 1; n <= 12; ++n) {
    Series* s = AddSeries(
        ws, 20, 1, 0.5, [](double x, int k) { return (k % 3 + 1) * std::log(x) + k * 0.3; }, n);
    s->SeriesTitle = QStringLiteral("Run %1").arg(n);
    s->LeftAxis = n <= 8;
  }
  Fit(ws.SpreadList[1], 8, 6);
  ws.MainTitle1 = QStringLiteral("Twelve runs on two axes");
  ws.XTitle1 = QStringLiteral("Time (s)");
  ws.YLTitle = QStringLiteral("Left runs");
  ws.YRTitle = QStringLiteral("Right runs");
  Fixed(ws, 0, 10, 0, 10, 5, 5, 1);
  ok &= Save(ws, dir, "demo12.gra");

  // logbar: logarithmic axes and bars.
  Series* bars = AddSeries(
      ws, 12, 1, 1, [](double x, int) { return std::pow(2.0, x); }, 1);
  bars->GraphType = 2;
  bars->SeriesTitle = QStringLiteral("Powers of two (bars)");
  Series* curve = AddSeries(
      ws, 12, 1, 1, [](double x, int) { return 3 * std::pow(x, 2.5); }, 2);
  curve->SeriesTitle = QStringLiteral("3 X^2.5, power fit");
  Fit(curve, 6, 6);
  // A logarithmic axis cannot show zero, so the ranges start at 1. X runs from 1 to 12, the bars
  // from 2 to 4096 and the curve from 3 to about 1496, all inside the limits.
  ws.LogX = ws.LogY = true;
  ws.MultiScaleX = ws.MultiScaleYL = ws.MultiScaleYR = false;
  ws.XMin = 1;
  ws.XMax = 100;
  ws.YLMin = ws.YRMin = 1;
  ws.YLMax = ws.YRMax = 10000;
  ws.MainTitle1 = QStringLiteral("Log-log plot with bars");
  ws.XTitle1 = QStringLiteral("X");
  ok &= Save(ws, dir, "logbar.gra");

  // math_p1: polynomial fits of several orders.
  const int kinds1[] = {1, 2, 3, 5};
  for (int i = 0; i < 4; ++i) {
    // `i` only lifts each curve one unit above the last; the order of its fit comes from kinds1.
    Series* s = AddSeries(
        ws, 15, -3, 0.5,
        [](double x, int k) { return 0.2 * x * x * x - x + k + std::cos(3 * x) * 0.3; }, i);
    s->SeriesTitle = QStringLiteral("Order %1 fit").arg(kinds1[i]);
    Fit(s, kinds1[i], 6);
  }
  ws.MainTitle1 = QStringLiteral("Polynomial fits");
  Fixed(ws, -4, 4, -4, 10, 8, 7, 0);
  ok &= Save(ws, dir, "math_p1.gra");

  // math_p2: power, exponential and natural-log fits.
  Series* pw = AddSeries(
      ws, 12, 0.5, 0.5, [](double x, int) { return 1.5 * std::pow(x, 1.3); }, 0);
  pw->SeriesTitle = QStringLiteral("Power fit");
  Fit(pw, 6, 6);
  Series* ex = AddSeries(
      ws, 12, 0.5, 0.5, [](double x, int) { return 0.8 * std::exp(0.35 * x); }, 0);
  ex->SeriesTitle = QStringLiteral("Exponential fit");
  Fit(ex, 7, 6);
  Series* ln = AddSeries(
      ws, 12, 0.5, 0.5, [](double x, int) { return 2 + 3 * std::log(x); }, 0);
  ln->SeriesTitle = QStringLiteral("Natural log fit");
  Fit(ln, 8, 6);
  ws.MainTitle1 = QStringLiteral("Transformed fits");
  // Y starts below zero because the natural-log curve does: at x = 0.5 it is about -0.08.
  Fixed(ws, 0, 6, -2, 14, 6, 8, 0);
  ok &= Save(ws, dir, "math_p2.gra");

  // Data files: one series, and a file of eight columns (seven series).
  Series* one = AddSeries(
      ws, 10, 1, 1, [](double x, int) { return x * x; }, 0);
  ok &= WriteDataFile(*one, dir.filePath(QStringLiteral("datadem1.prn")));
  ws.DestroyAllSeries();
  // Built under a temporary name, so an earlier table stays in place until the new one is closed.
  QFile wide(dir.filePath(QStringLiteral("datadem8.prn.tmp")));
  if (wide.open(QIODevice::WriteOnly)) {
    for (int r = 0; r < 25; ++r) {
      const double x = r * 0.25;
      QByteArray line = QByteArray(FileReal(x).c_str());
      for (int c = 1; c <= 7; ++c)
        line += ' ' + QByteArray(FileReal(c + std::sin(x * c * 0.5)).c_str());
      // The file is opened without QIODevice::Text, so lines end in CR LF on every platform.
      wide.write(line + "\r\n");
    }
    wide.close();
    // QFile::rename does not overwrite, so the old table must go first. The result is ignored
    // because a first run has nothing to remove; a file that stays makes the rename fail.
    QFile::remove(dir.filePath(QStringLiteral("datadem8.prn")));
    ok &= wide.rename(dir.filePath(QStringLiteral("datadem8.prn")));
  } else {
    ok = false;
  }
  return ok && !p.failed ? 0 : 1;
}
