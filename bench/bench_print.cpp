// Printing the graph: 21 series of Line & Fit with markers, 10,000 points each, on an A4
// landscape page of a 600-dpi PDF document, from the first page command to the finished file.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QPageSize>
#include <QPdfWriter>
#include <cmath>
#include <memory>

#include "FontsMain.h"
#include "engine/core/NumText.h"
#include "engine/core/SilentPrompter.h"
#include "engine/core/Workspace.h"
#include "engine/data/Series.h"
#include "engine/data/WorkspaceCopy.h"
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

  // One printed page, as the Print Graph command prints it; returns the document.
  QByteArray Print() {
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QPdfWriter writer(&out);
    writer.setResolution(600);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(QPageLayout::Landscape);
    PrintGraphDocument(writer, ws, true);
    return out.data();
  }
};

// What the document's compressed streams hold once inflated: above all the page's drawing
// commands, whose compression is most of the cost of a page of many figures.
qint64 InflatedStreamBytes(const QByteArray& pdf) {
  qint64 total = 0;
  qsizetype at = 0;
  while ((at = pdf.indexOf("stream", at)) >= 0) {
    qsizetype start = at + 6;
    if (pdf.mid(start, 2) == "\r\n")
      start += 2;
    else if (pdf.mid(start, 1) == "\n")
      ++start;
    else {
      at = start;  // "endstream" itself
      continue;
    }
    const qsizetype end = pdf.indexOf("endstream", start);
    if (end < 0) break;
    // qUncompress wants the size ahead of the data; a low guess only makes it grow its buffer.
    QByteArray packed("\x00\x10\x00\x00", 4);
    packed += pdf.mid(start, end - start);
    total += qUncompress(packed).size();
    at = end + 9;
  }
  return total;
}

void BM_PrintGraph(benchmark::State& state) {
  Scene scene(10000, int(state.range(0)), state.range(1) != 0);
  scene.Print();  // the first drawing sorts every series
  QByteArray pdf;
  for (auto _ : state)
    pdf = scene.Print();
  state.counters["pdf_kB"] = double(pdf.size()) / 1024;
  state.counters["inflated_kB"] = double(InflatedStreamBytes(pdf)) / 1024;
}
// Line & Fit with markers, as the screen's benchmark; a new series as it comes (Line with
// markers); Line & Bar; and Line alone.
BENCHMARK(BM_PrintGraph)
    ->Args({6, 1})
    ->Args({1, 1})
    ->Args({5, 0})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// What the window does before a printout goes to its own thread: it takes the copy of the
// workspace that the printout draws from (21 series of 10,000 points with their fits), with the
// points for the data tables or without them for the graph. The printout's thread builds the
// copy's series and frees it, which is not counted here.
void BM_PrintCopy(benchmark::State& state) {
  Scene scene(10000, 6, true);
  for (auto _ : state) {
    auto copy = std::make_unique<WorkspaceCopy>(scene.ws, state.range(0) != 0);
    state.PauseTiming();
    copy.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PrintCopy)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarksWithFonts(argc, argv);
}
