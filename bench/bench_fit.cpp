// Speed of a fit on a full series: the grid is re-read, packed and sorted, the sums formed, the
// normal equations solved and the YFit column written back.

#include <benchmark/benchmark.h>

#include <QString>
#include <cmath>
#include <random>
#include <vector>

#include "SilentPrompter.h"
#include "core/NumText.h"
#include "core/Workspace.h"
#include "data/Series.h"

namespace {

using zel::Real;

// Unsorted X in [-5, 5) as NumToText texts with a noisy fifth-order Y or, for the fits on
// logarithms, X in [0.01, 10.01) with a noisy positive exponential.
struct Cells {
  std::vector<QString> x, y;
  Cells(int count, bool positive) {
    std::mt19937_64 rng(5);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < count; ++i) {
      const Real xv = positive ? Real(unit(rng)) * 10 + 0.01L : Real(unit(rng)) * 10 - 5;
      const Real noise = Real(unit(rng)) - 0.5L;
      const Real yv = positive
                          ? std::exp(0.3L * xv) * (1 + noise / 10)
                          : 1 - xv + 0.5L * xv * xv * xv - 0.01L * xv * xv * xv * xv * xv + noise;
      x.push_back(zel::NumToText(xv, 14));
      y.push_back(zel::NumToText(yv, 14));
    }
  }
  void Put(zel::Series& s) const {
    for (int r = 1; r <= int(x.size()); ++r) {
      s.SetCell(zel::ColX, r, x[size_t(r - 1)]);
      s.SetCell(zel::ColY, r, y[size_t(r - 1)]);
      s.SetCell(zel::ColYFit, r, QString());
    }
  }
};

void BM_RunFit(benchmark::State& state) {
  const int count = int(state.range(0));
  const int kind = int(state.range(1));
  zel::SilentPrompter prompter;
  zel::Workspace ws(prompter);
  ws.NewRowCount = count;
  zel::Series* s = ws.CreateSeries();
  const Cells cells(count, kind >= 6);
  s->FitObj.FitKind = kind;
  for (auto _ : state) {
    // Each run starts from the same unsorted grid without a YFit column.
    state.PauseTiming();
    cells.Put(*s);
    state.ResumeTiming();
    s->FitObj.RunFit();
    benchmark::DoNotOptimize(s->FitObj.Coef);
  }
  if (!s->FitObj.FitOK) state.SkipWithError("the fit was refused");
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_RunFit)
    ->Args({10000, 5})
    ->Args({10000, 1})
    ->Args({10000, 6})
    ->Args({10000, 7})
    ->Args({1000, 5})
    ->Unit(benchmark::kMillisecond);

// The solve alone, independent of the number of points: seven 6 x 6 determinants.
void BM_FifthOrderDeterminants(benchmark::State& state) {
  std::array<zel::Quad, 11> s;
  for (std::size_t k = 0; k < s.size(); ++k)
    s[k] = zel::Quad(k + 1) * zel::Quad(k + 2);
  std::array<zel::Quad, 36> m;
  for (std::size_t i = 0; i < 6; ++i)
    for (std::size_t j = 0; j < 6; ++j)
      m[i * 6 + j] = s[i + j];
  for (auto _ : state) {
    zel::Quad d = zel::TFitObj::MX66(s);
    benchmark::DoNotOptimize(d);
    for (int j = 0; j < 6; ++j) {
      zel::Quad n = zel::TFitObj::MX6(m);
      benchmark::DoNotOptimize(n);
    }
  }
}
BENCHMARK(BM_FifthOrderDeterminants)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
