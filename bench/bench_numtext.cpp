// Speed of the number texts: every cell shown, typed, pasted or filled goes through them.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/core/NumText.h"

namespace {

using zel::Real;

// A mix like a filled grid: integers, fractions and values shown in scientific notation.
std::vector<Real> MixedValues() {
  std::mt19937_64 rng(2024);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<Real> v;
  for (int i = 0; i < 4096; ++i) {
    switch (i % 3) {
      case 0:
        v.push_back(Real(int(rng() % 2000001) - 1000000));
        break;
      case 1:
        v.push_back(Real(unit(rng)) * 1000 - 500);
        break;
      default:
        v.push_back(Real(unit(rng)) *
                    std::pow(10.0L, Real(int(rng() % 40) - 20 + (i % 2 ? 12 : -12))));
        break;
    }
  }
  return v;
}

std::vector<std::string> TypicalTexts() {
  std::vector<std::string> t;
  for (Real v : MixedValues())
    t.push_back(zel::NumToText(v, 14).toStdString());
  for (const char* s : {"12", " 2", "-.5E2", "1e+5", "3.14159", "-0.001", "2.5E10", "1,5", "abc",
                        "0.1", "100", "-7.25"})
    t.emplace_back(s);
  return t;
}

void BM_NumToText(benchmark::State& state) {
  const std::vector<Real> values = MixedValues();
  std::size_t i = 0;
  for (auto _ : state) {
    QString s = zel::NumToText(values[i], 14);
    benchmark::DoNotOptimize(s);
    i = (i + 1) % values.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NumToText);

void BM_CheckNumber(benchmark::State& state) {
  const std::vector<std::string> texts = TypicalTexts();
  std::size_t i = 0;
  for (auto _ : state) {
    Real v = 0;
    bool ok = zel::CheckNumber(std::string_view(texts[i]), v);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(v);
    i = (i + 1) % texts.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CheckNumber);

void BM_CheckNumberQString(benchmark::State& state) {
  std::vector<QString> texts;
  for (const std::string& s : TypicalTexts())
    texts.push_back(QString::fromStdString(s));
  std::size_t i = 0;
  for (auto _ : state) {
    Real v = 0;
    bool ok = zel::CheckNumber(QStringView(texts[i]), v);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(v);
    i = (i + 1) % texts.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CheckNumberQString);

void BM_FileReal(benchmark::State& state) {
  const std::vector<Real> values = MixedValues();
  std::size_t i = 0;
  for (auto _ : state) {
    std::string s = zel::FileReal(values[i]);
    benchmark::DoNotOptimize(s);
    i = (i + 1) % values.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FileReal);

void BM_ParseFileReal(benchmark::State& state) {
  std::vector<std::string> texts;
  for (Real v : MixedValues())
    texts.push_back(zel::FileReal(v));
  std::size_t i = 0;
  for (auto _ : state) {
    Real v = 0;
    bool ok = zel::ParseFileReal(texts[i], v);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(v);
    i = (i + 1) % texts.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseFileReal);

// Values over the whole exponent range, as an extreme data set or the missing values of a graph
// file hold them.
std::vector<Real> ExtremeValues() {
  std::mt19937_64 rng(4930);
  std::vector<Real> v;
  for (int i = 0; i < 4096; ++i)
    v.push_back(
        std::ldexp(Real(rng() | (std::uint64_t(1) << 63)), int(rng() % 32700) - 16350 - 63));
  return v;
}

void BM_NumToTextExtreme(benchmark::State& state) {
  const std::vector<Real> values = ExtremeValues();
  std::size_t i = 0;
  for (auto _ : state) {
    QString s = zel::NumToText(values[i], 14);
    benchmark::DoNotOptimize(s);
    i = (i + 1) % values.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NumToTextExtreme);

void BM_ParseFileRealExtreme(benchmark::State& state) {
  std::vector<std::string> texts;
  for (Real v : ExtremeValues())
    texts.push_back(zel::FileReal(v));
  std::size_t i = 0;
  for (auto _ : state) {
    Real v = 0;
    bool ok = zel::ParseFileReal(texts[i], v);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(v);
    i = (i + 1) % texts.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseFileRealExtreme);

}  // namespace

BENCHMARK_MAIN();
