// Printing the graph: 21 series of Line & Fit with markers, 10,000 points each, on an A4
// landscape page of a 600-dpi PDF document, from the first page command to the finished file.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <cmath>

#include "SilentPrompter.h"
#include "engine/core/NumText.h"
#include "engine/core/Workspace.h"
#include "engine/data/Series.h"
#include "engine/graph/PrintGraph.h"

namespace {

using namespace zel;

struct Scene {
  SilentPrompter prompter;
  Workspace ws{prompter};

  Scene(int points, int graphType, bool markers) {
    ws.NewRowCount = points;
    for (int n = 1; n <= Workspace::MaxSeries; ++n) {
      Series* s = ws.CreateSeries();
      for (int r = 1; r <= points; ++r) {
        const double x = r * 0.01;
        s->SetCell(ColX, r, NumToText(x));
        s->SetCell(ColY, r, NumToText(n + std::sin(x * n) * 3 + x * 0.1));
      }
      s->GraphType = graphType;
      s->ShowPoints = markers;
      s->SeriesTitle = QStringLiteral("Series %1").arg(n);
      s->FitObj.FitKind = 2;
      s->FitObj.RunFit();
    }
  }

  // One printed page; returns the size of the document.
  qint64 Print() {
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QPdfWriter writer(&out);
    writer.setResolution(600);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(QPageLayout::Landscape);
    QPainter p(&writer);
    PrintGraph(p, ws, PrinterPage{writer.width(), writer.height(), false, true});
    p.end();
    return out.size();
  }
};

void BM_PrintGraph(benchmark::State& state) {
  Scene scene(10000, int(state.range(0)), state.range(1) != 0);
  scene.Print();  // the first drawing sorts every series
  qint64 bytes = 0;
  for (auto _ : state)
    bytes = scene.Print();
  state.counters["pdf_kB"] = double(bytes) / 1024;
}
// Line & Fit with markers, as the screen's benchmark; Line & Bar; and Line alone.
BENCHMARK(BM_PrintGraph)
    ->Args({6, 1})
    ->Args({5, 0})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);  // fonts
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
