// Speed of a fit on a full series: the grid is re-read, packed and sorted, the sums formed, the
// normal equations solved and the YFit column written back.

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/NumText.h"
#include "engine/core/SilentPrompter.h"
#include "engine/core/Workspace.h"
#include "engine/data/Series.h"
#include "engine/files/GraphFile.h"
#include "engine/fit/Exact.h"
#include "engine/fit/FitObj.h"

namespace {

using zel::Real;

// The X of a series: unsorted in [-5, 5); or, for the fits on logarithms, in [0.01, 10.01);
// or spread over sixty decades, from 1E-30 to 1E30, whose exact sums are thousands of bits long;
// or spread over the whole range of the reals, from 1E-4930 to 1E4930.
enum class Spread { Centred, Positive, Decades, Extreme };

// The largest resident size of the process so far, in bytes.
long PeakResident() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss * 1024L;
}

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
        case Spread::Extreme:
          xv = std::pow(10.0L, Real(unit(rng)) * 9860 - 4930);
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
  // Y alternating between 1E4930 and 1E-4930: sums as wide as the range of the reals.
  void ExtremeY() {
    for (size_t i = 0; i < y.size(); ++i)
      y[i] = i % 2 ? QStringLiteral("1E-4930") : QStringLiteral("1E4930");
  }
  void Put(zel::Series& s) const {
    for (int r = 1; r <= int(x.size()); ++r) {
      s.SetCell(zel::ColX, r, x[size_t(r - 1)]);
      s.SetCell(zel::ColY, r, y[size_t(r - 1)]);
      s.SetCell(zel::ColYFit, r, QString());
    }
  }
};

// The fit, then its statistics when withStatistics (as the Statistics area, the Fit Report and
// zelbatch fit --stats ask for them).
void RunFitRows(benchmark::State& state, bool withStatistics) {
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
    if (withStatistics) benchmark::DoNotOptimize(s->FitObj.Statistics().StdError);
  }
  if (!s->FitObj.FitOK) state.SkipWithError("the fit was refused");
  state.SetItemsProcessed(state.iterations() * count);
}

void BM_RunFit(benchmark::State& state) {
  RunFitRows(state, false);
}
void BM_RunFitStatistics(benchmark::State& state) {
  RunFitRows(state, true);
}
// Arguments: points, kind, X over sixty decades (1) or not (0).
BENCHMARK(BM_RunFit)
    ->Args({10000, 5, 0})
    ->Args({10000, 1, 0})
    ->Args({10000, 6, 0})
    ->Args({10000, 7, 0})
    ->Args({1000, 5, 0})
    ->Args({10000, 5, 1})
    ->Args({21, 5, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunFitStatistics)
    ->Args({10000, 5, 0})
    ->Args({10000, 1, 0})
    ->Args({10000, 6, 0})
    ->Args({10000, 7, 0})
    ->Args({1000, 5, 0})
    ->Args({10000, 5, 1})
    ->Args({21, 5, 0})
    ->Unit(benchmark::kMillisecond);

// Y alternating between 1E4930 and 1E-4930, with X in [-5, 5) or, when the third argument is 1,
// over the whole range of the reals too. The coefficients of such data may leave the range of
// the reals (the fit is then refused); the work is the same. peakMiB is how much the largest
// resident size grew while the fits ran: meaningful for a row run alone (--benchmark_filter).
void BM_RunFitExtreme(benchmark::State& state) {
  const int count = int(state.range(0));
  zel::SilentPrompter prompter;
  zel::Workspace ws(prompter);
  ws.NewRowCount = count;
  zel::Series* s = ws.CreateSeries();
  Cells cells(count, state.range(2) ? Spread::Extreme : Spread::Centred);
  cells.ExtremeY();
  s->FitObj.FitKind = int(state.range(1));
  cells.Put(*s);
  const long before = PeakResident();
  for (auto _ : state) {
    state.PauseTiming();
    cells.Put(*s);
    state.ResumeTiming();
    s->FitObj.RunFit();
    benchmark::DoNotOptimize(s->FitObj.Coef);
  }
  state.counters["peakMiB"] = double(PeakResident() - before) / (1 << 20);
  state.SetItemsProcessed(state.iterations() * count);
}
// Arguments: points, kind, X over the whole range (1) or not (0).
BENCHMARK(BM_RunFitExtreme)
    ->Args({10000, 1, 0})
    ->Args({10000, 5, 0})
    ->Args({10000, 1, 1})
    ->Args({10000, 5, 1})
    ->Unit(benchmark::kMillisecond);

// The exact sums and the solve alone, without the grid's texts: 10,000 points with Y alternating
// between 1E4930 and 1E-4930 and X in [-5, 5) or over the whole range too; arguments: the
// order and the X.
void BM_SumsAndSolveExtreme(benchmark::State& state) {
  std::mt19937_64 rng(5);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<Real> u, v;
  for (int i = 0; i < 10000; ++i) {
    u.push_back(state.range(1) ? std::pow(10.0L, Real(unit(rng)) * 9860 - 4930)
                               : Real(unit(rng)) * 10 - 5);
    v.push_back(i % 2 ? 1E-4930L : 1E4930L);
  }
  std::sort(u.begin(), u.end());
  const int m = int(state.range(0)) + 1;
  for (auto _ : state) {
    zel::PowerSums sums;
    sums.Form(u, v);
    mpz_class det;
    std::vector<mpz_class> num;
    sums.SolveNormal(m, det, num);
    benchmark::DoNotOptimize(det);
    state.counters["workKiB"] = double(sums.WorkBytes) / 1024;
  }
}
BENCHMARK(BM_SumsAndSolveExtreme)
    ->Args({1, 0})
    ->Args({5, 0})
    ->Args({5, 1})
    ->Unit(benchmark::kMillisecond);

// A graph file of 21 series of 10,000 rows, X in [0, 10) and Y alternating between 1E4930 and
// 1E-4930, every series fitted (orders 1 to 5 in turn): loading refits all of them.
void BM_LoadGraphExtreme(benchmark::State& state) {
  static QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("extreme.gra"));
  {
    zel::SilentPrompter prompter;
    zel::Workspace ws(prompter);
    ws.NewRowCount = 10000;
    for (int n = 1; n <= zel::Workspace::MaxSeries; ++n) {
      zel::Series* s = ws.CreateSeries();
      for (int r = 0; r < 10000; ++r) {
        zel::Tdata& p = s->DataList[size_t(r)];
        p.X = Real(r) / 1000 + Real(n) / 64;
        p.Y = r % 2 ? 1E-4930L : 1E4930L;
        p.XValid = p.YValid = true;
      }
      s->DataToGrid();
      s->GraphType = 6;
      s->FitShown = true;
      s->FitObj.FitKind = 1 + (n - 1) % 5;
    }
    if (!zel::WriteGraph(ws, path)) {
      state.SkipWithError("write");
      return;
    }
  }
  zel::SilentPrompter prompter;
  auto ws = std::make_unique<zel::Workspace>(prompter);
  const long before = PeakResident();
  for (auto _ : state) {
    state.PauseTiming();
    ws = std::make_unique<zel::Workspace>(prompter);
    state.ResumeTiming();
    if (!zel::LoadGraph(*ws, path) || ws->SpreadList.size() != size_t(zel::Workspace::MaxSeries)) {
      state.SkipWithError("load");
      break;
    }
  }
  state.counters["peakMiB"] = double(PeakResident() - before) / (1 << 20);
}
BENCHMARK(BM_LoadGraphExtreme)->Unit(benchmark::kMillisecond);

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
