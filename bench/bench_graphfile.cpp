// Loading and writing graph files: a workspace of 21 series of 10,000 rows, each with a cubic
// fit. Loading runs until every series is filled and refitted; writing includes reading the
// cells back and replacing the file.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <cmath>
#include <memory>

#include "engine/core/NumText.h"
#include "engine/core/SilentPrompter.h"
#include "engine/core/Workspace.h"
#include "engine/data/Series.h"
#include "engine/files/GraphFile.h"

namespace {

using namespace zel;

constexpr int Rows = 10000;

QTemporaryDir& TempDir() {
  static QTemporaryDir dir;
  return dir;
}

// Every series full and fitted with a cubic; a few empty cells as users leave them.
void FillWorkspace(Workspace& ws) {
  ws.NewRowCount = Rows;
  for (int n = 1; n <= Workspace::MaxSeries; ++n) {
    Series* s = ws.CreateSeries();
    for (int r = 0; r < Rows; ++r) {
      Tdata& p = s->DataList[size_t(r)];
      const Real x = Real(r) * 0.0137L + Real(n);
      p.X = x;
      p.Y = 0.5L * x * x * x - 2.25L * x * x + Real(n) * x + std::sin(double(r)) * 0.1L;
      p.XValid = r % 997 != 3;
      p.YValid = r % 1009 != 5;
    }
    s->DataToGrid();
    s->GraphType = 6;
    s->SeriesTitle = QStringLiteral("Series %1").arg(n);
    s->FitObj.FitKind = 3;
    s->FitObj.RunFit();
  }
}

const QString& GraphPath() {
  static const QString path = [] {
    const QString p = TempDir().filePath(QStringLiteral("bench.gra"));
    SilentPrompter prompter;
    Workspace ws(prompter);
    FillWorkspace(ws);
    if (!WriteGraph(ws, p)) std::abort();
    return p;
  }();
  return path;
}

void BM_LoadGraph(benchmark::State& state) {
  const QString& path = GraphPath();
  SilentPrompter prompter;
  auto ws = std::make_unique<Workspace>(prompter);
  for (auto _ : state) {
    state.PauseTiming();
    ws = std::make_unique<Workspace>(prompter);
    state.ResumeTiming();
    if (!LoadGraph(*ws, path) || ws->SpreadList.size() != size_t(Workspace::MaxSeries) ||
        !ws->SpreadList.back()->FitShown) {
      state.SkipWithError("load");
      break;
    }
  }
}
BENCHMARK(BM_LoadGraph)->Unit(benchmark::kMillisecond);

void BM_WriteGraph(benchmark::State& state) {
  const QString& path = GraphPath();
  SilentPrompter prompter;
  Workspace ws(prompter);
  if (!LoadGraph(ws, path)) {
    state.SkipWithError("load");
    return;
  }
  const QString out = TempDir().filePath(QStringLiteral("out.gra"));
  for (auto _ : state)
    if (!WriteGraph(ws, out)) state.SkipWithError("write");
}
BENCHMARK(BM_WriteGraph)->Unit(benchmark::kMillisecond);

// The bytes alone, without the file system.
void BM_GraphFileBytes(benchmark::State& state) {
  SilentPrompter prompter;
  Workspace ws(prompter);
  if (!LoadGraph(ws, GraphPath())) {
    state.SkipWithError("load");
    return;
  }
  for (auto _ : state)
    benchmark::DoNotOptimize(GraphFileBytes(ws));
}
BENCHMARK(BM_GraphFileBytes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
