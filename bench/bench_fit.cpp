// Speed of a fit on a full series: the grid is re-read, packed and sorted, the sums formed, the
// normal equations solved and the YFit column written back.

#include <benchmark/benchmark.h>

#include <QString>
#include <cmath>
#include <random>
#include <vector>

#include "SilentPrompter.h"
#include "engine/core/NumText.h"
#include "engine/core/Workspace.h"
#include "engine/data/Series.h"
#include "engine/fit/FitObj.h"

namespace {

using zel::Real;

// The X of a series: unsorted in [-5, 5); or, for the fits on logarithms, in [0.01, 10.01);
// or spread over sixty decades, from 1E-30 to 1E30, whose exact sums are thousands of bits long.
enum class Spread { Centred, Positive, Decades };

// X as NumToText texts with a noisy fifth-order Y or, for the fits on logarithms, a noisy
// positive exponential.
struct Cells {
  std::vector<QString> x, y;
  Cells(int count, Spread spread) {
    std::mt19937_64 rng(5);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < count; ++i) {
      Real xv;
      switch (spread) {
        case Spread::Centred:
          xv = Real(unit(rng)) * 10 - 5;
          break;
        case Spread::Positive:
          xv = Real(unit(rng)) * 10 + 0.01L;
          break;
        case Spread::Decades:
          xv = std::pow(10.0L, Real(unit(rng)) * 60 - 30) * (unit(rng) < 0.5 ? -1 : 1);
          break;
      }
      const Real noise = Real(unit(rng)) - 0.5L;
      const Real yv = spread == Spread::Positive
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
  const Spread spread = state.range(2) ? Spread::Decades
                        : kind >= 6    ? Spread::Positive
                                       : Spread::Centred;
  const Cells cells(count, spread);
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
// Arguments: points, kind, X over sixty decades (1) or not (0).
BENCHMARK(BM_RunFit)
    ->Args({10000, 5, 0})
    ->Args({10000, 1, 0})
    ->Args({10000, 6, 0})
    ->Args({10000, 7, 0})
    ->Args({1000, 5, 0})
    ->Args({10000, 5, 1})
    ->Unit(benchmark::kMillisecond);

// The fit as the batch runs it: coefficients only, no YFit column and no grid texts.
void BM_RunFitCoefficients(benchmark::State& state) {
  const int count = int(state.range(0));
  zel::SilentPrompter prompter;
  zel::Workspace ws(prompter);
  ws.NewRowCount = count;
  zel::Series* s = ws.CreateSeries();
  const Cells cells(count, Spread::Centred);
  s->FitObj.FitKind = int(state.range(1));
  for (auto _ : state) {
    state.PauseTiming();
    cells.Put(*s);
    state.ResumeTiming();
    s->FitObj.RunFitCoefficients();
    benchmark::DoNotOptimize(s->FitObj.Coef);
  }
  if (!s->FitObj.FitOK) state.SkipWithError("the fit was refused");
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_RunFitCoefficients)->Args({10000, 5})->Unit(benchmark::kMillisecond);

// The solve alone, independent of the number of points: seven 6 x 6 determinants of sums of
// the size that 10,000 points with 64-bit mantissas give (Σ a^k of about 64·k + 14 bits).
void BM_FifthOrderDeterminants(benchmark::State& state) {
  std::mt19937_64 rng(3);
  std::array<mpz_class, 11> s;
  for (std::size_t k = 0; k < s.size(); ++k) {
    s[k] = 1;
    for (std::size_t limb = 0; limb <= k; ++limb)
      s[k] = (s[k] << 64) + static_cast<unsigned long>(rng());
  }
  std::array<mpz_class, 36> m;
  for (std::size_t i = 0; i < 6; ++i)
    for (std::size_t j = 0; j < 6; ++j)
      m[i * 6 + j] = s[i + j];
  for (auto _ : state) {
    mpz_class d = zel::TFitObj::MX66(s);
    benchmark::DoNotOptimize(d);
    for (int j = 0; j < 6; ++j) {
      mpz_class n = zel::TFitObj::MX6(m);
      benchmark::DoNotOptimize(n);
    }
  }
}
BENCHMARK(BM_FifthOrderDeterminants)->Unit(benchmark::kMicrosecond);

// The fitted curve at one X, as the graph asks for it once per pixel column: a fifth-order fit
// of 1,000 points, sampled across and beyond the data.
void BM_YFIT(benchmark::State& state) {
  zel::SilentPrompter prompter;
  zel::Workspace ws(prompter);
  ws.NewRowCount = 1000;
  zel::Series* s = ws.CreateSeries();
  const Cells cells(1000, state.range(0) ? Spread::Decades : Spread::Centred);
  cells.Put(*s);
  s->FitObj.FitKind = 5;
  s->FitObj.RunFit();
  std::vector<Real> xs;
  for (int i = 0; i < 1600; ++i)
    xs.push_back(state.range(0) ? std::pow(10.0L, Real(i) / 1600 * 60 - 30)
                                : Real(i) / 1600 * 12 - 6);
  for (auto _ : state)
    for (Real x : xs) {
      Real y = s->FitObj.YFIT(x);
      benchmark::DoNotOptimize(y);
    }
  state.SetItemsProcessed(state.iterations() * int64_t(xs.size()));
}
BENCHMARK(BM_YFIT)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
