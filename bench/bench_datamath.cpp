// Data math on a full grid: "Cell * K" over a whole 10,000-row column with its statistics and
// the rewritten cells, and the running integral of 10,000 points with its sort and the grid
// rewritten from the sorted list.
#include <benchmark/benchmark.h>

#include <QString>

#include "engine/core/NumText.h"
#include "engine/core/SilentPrompter.h"
#include "engine/core/Workspace.h"
#include "engine/data/DataMath.h"
#include "engine/data/Series.h"

namespace {

using namespace zel;

constexpr int Rows = 10000;

struct Session {
  SilentPrompter prompter;
  Workspace ws{prompter};
  Series* s;
  Session() {
    ws.NewRowCount = Rows;
    s = ws.CreateSeries();
    // A window listening, as in the program.
    s->OnCellsChanged = [](int a, int b) { benchmark::DoNotOptimize(a + b); };
  }
  // Points in falling X with fractional, integer and large Y texts.
  void FillPoints() {
    for (int r = 1; r <= Rows; ++r) {
      const int i = Rows + 1 - r;
      s->SetCellQuiet(ColX, r, NumToText(Real(i) * 0.75L - 3, 14));
      const Real y = (i % 7 == 0) ? Real(i) * 3.5E5L : Real(i % 113) * 0.37L - 20;
      s->SetCellQuiet(ColY, r, NumToText(y, 14));
    }
  }
};

void BM_CellTimesKColumn10000(benchmark::State& state) {
  Session session;
  session.FillPoints();
  CellsUsed used;
  used.Mode = YColumnCells;
  // K and 1/K in turn, so every run rewrites every cell and the values stay in range.
  const QString k[2] = {QStringLiteral("4"), QStringLiteral(".25")};
  int turn = 0;
  Real total = 0;
  for (auto _ : state) {
    OperateCommand(*session.s, used, OpMultiplyK, k[turn],
                   [&total](const CellStats& st) { total = st.Total; });
    turn ^= 1;
  }
  benchmark::DoNotOptimize(total);
  if (session.s->Cell(ColY, Rows).isEmpty()) state.SkipWithError("cells lost");
}
BENCHMARK(BM_CellTimesKColumn10000)->Unit(benchmark::kMillisecond);

void BM_Integral10000(benchmark::State& state) {
  Session session;
  for (auto _ : state) {
    // Every run starts from the same unsorted cells; refilling them is not measured.
    state.PauseTiming();
    session.FillPoints();
    state.ResumeTiming();
    XYOperate(*session.s, XYIntegral);
  }
  if (session.s->Cell(ColY, Rows).isEmpty()) state.SkipWithError("points lost");
}
BENCHMARK(BM_Integral10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
