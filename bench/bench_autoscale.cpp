// Auto Scale of the X and the left Y axis (what the windows' command runs) over 21 series of
// 10,000 points in random order. The first run after a change re-reads and sorts every series;
// a second run with no change finds them sorted.
#include <benchmark/benchmark.h>

#include <random>

#include "engine/core/NumText.h"
#include "engine/core/SilentPrompter.h"
#include "engine/core/Workspace.h"
#include "engine/data/Series.h"
#include "engine/graph/AutoScale.h"

namespace {

using namespace zel;

constexpr int kSeries = 21;
constexpr int kPoints = 10000;

struct Scene {
  SilentPrompter prompter;
  Workspace ws{prompter};
  Scene() {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> x(-500, 2500), y(-3.7, 5.2);
    ws.NewRowCount = kPoints;
    for (int s = 0; s < kSeries; ++s) {
      Series* series = ws.CreateSeries();
      series->LeftAxis = s % 3 != 2;
      for (int r = 1; r <= kPoints; ++r) {
        series->SetCell(ColX, r, NumToText(Real(x(rng))));
        series->SetCell(ColY, r, NumToText(Real(y(rng))));
      }
    }
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

void BM_AutoScaleAfterChange(benchmark::State& state) {
  Scene& scene = TheScene();
  for (auto _ : state) {
    // As after an edit of every series: each is read from its cells and sorted again.
    for (Series* s : scene.ws.SpreadList)
      s->InvalidateSort();
    AutoScaleGraph(scene.ws);
    benchmark::DoNotOptimize(scene.ws.XMax);
  }
}
BENCHMARK(BM_AutoScaleAfterChange)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_AutoScaleUnchanged(benchmark::State& state) {
  Scene& scene = TheScene();
  AutoScaleGraph(scene.ws);
  for (auto _ : state) {
    AutoScaleGraph(scene.ws);
    benchmark::DoNotOptimize(scene.ws.XMax);
  }
}
BENCHMARK(BM_AutoScaleUnchanged)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
