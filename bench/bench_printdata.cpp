// Printing the data tables: series of 1,000 fitted rows each onto A4 at 300 dpi as PDF, about
// 100 pages (5 series) and about 400 pages (21 series). Peak memory is read after each size, the
// smaller first, so a printout that kept its pages would show a higher peak for the larger one.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cmath>

#include "FontsMain.h"
#include "engine/core/NumText.h"
#include "engine/core/SilentPrompter.h"
#include "engine/core/Workspace.h"
#include "engine/data/PrintData.h"
#include "engine/data/Series.h"

namespace {

using namespace zel;

// The high-water mark of the resident set, in megabytes.
double PeakRssMegabytes() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:"))
      return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
  return 0;
}

struct Tables {
  SilentPrompter prompter;
  Workspace ws{prompter};

  Tables(int series, int rows) {
    ws.NewRowCount = rows;
    for (int n = 1; n <= series; ++n) {
      Series* s = ws.CreateSeries();
      for (int r = 1; r <= rows; ++r) {
        const double x = r * 0.01;
        s->SetCell(ColX, r, NumToText(x));
        s->SetCell(ColY, r, NumToText(n + std::sin(x * n) * 3 + x * 0.1));
      }
      s->SeriesTitle = QStringLiteral("Series %1").arg(n);
      s->FitObj.FitKind = 2;
      s->FitObj.RunFit();
    }
  }
};

void BM_PrintData(benchmark::State& state) {
  Tables tables(int(state.range(0)), 1000);
  const double beforeMB = PeakRssMegabytes();
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("tables.pdf"));
  int pages = 0;
  for (auto _ : state) {
    QPdfWriter writer(pdf);
    writer.setResolution(300);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
    const PrintOutcome r = PrintData(writer, tables.ws);
    if (!r.ok) state.SkipWithError("the printout failed");
    pages = r.pages;
  }
  state.counters["pages"] = pages;
  state.counters["peak_rss_MB"] = PeakRssMegabytes();
  // What printing added to the peak over the series themselves.
  state.counters["printing_MB"] = PeakRssMegabytes() - beforeMB;
  state.counters["pdf_MB"] = double(QFile(pdf).size()) / (1024 * 1024);
}
BENCHMARK(BM_PrintData)->Arg(5)->Arg(21)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarksWithFonts(argc, argv);
}
