// Clipboard and sorting on a full grid: pasting 10,000 lines into a 10,000-row series, and
// SortData (which re-reads every cell first) on 10,000 points in reverse and in sorted order.
#include <benchmark/benchmark.h>

#include <QString>

#include "engine/core/NumText.h"
#include "engine/core/SilentPrompter.h"
#include "engine/core/Workspace.h"
#include "engine/data/Clipboard.h"
#include "engine/data/GridEdit.h"
#include "engine/data/Series.h"

namespace {

using namespace zel;

constexpr int Rows = 10000;

// X and Y of point i as a grid shows them: fractions, integers and scientific texts.
QString XText(Real x) {
  return NumToText(x, 14);
}
Real YValue(int i) {
  return (i % 7 == 0) ? Real(i) * 3.5E9L : Real(i % 113) * 0.37L - 20;
}

struct Session {
  SilentPrompter prompter;
  Workspace ws{prompter};
  Series* s;
  GridEdit* g;
  explicit Session() {
    ws.NewRowCount = Rows;
    s = ws.CreateSeries();
    g = new GridEdit(*s);
    // A window listening, as in the program.
    s->OnCellsChanged = [](int a, int b) { benchmark::DoNotOptimize(a + b); };
  }
  ~Session() { delete g; }
  // Points in rising (or falling) X, every cell holding its number text.
  void FillPoints(bool ascending) {
    for (int r = 1; r <= Rows; ++r) {
      const int i = ascending ? r : Rows + 1 - r;
      s->SetCellQuiet(ColX, r, XText(Real(i) * 1.25L - 3));
      s->SetCellQuiet(ColY, r, NumToText(YValue(i), 14));
    }
  }
};

// 10,000 short lines, as many as fit the most a paste reads: integers and halves.
QString PasteText(int variant) {
  QString text;
  for (int i = 0; i < Rows; ++i) {
    text += NumToText(Real((i + variant) % 1000), 14);
    text += QLatin1Char('\t');
    text += NumToText(Real((i * 7 + variant) % 99) / 2 - 12, 14);
    text += QLatin1String("\r\n");
  }
  return text;
}

void BM_PasteCells10000(benchmark::State& state) {
  Session session;
  // Two texts in turn, so every paste changes every cell.
  const QString texts[2] = {PasteText(0), PasteText(1)};
  if (texts[0].size() > MaxPasteChars || texts[1].size() > MaxPasteChars)
    state.SkipWithError("text longer than a paste reads");
  int k = 0;
  for (auto _ : state) {
    session.g->Col = 1;
    session.g->Row = 1;
    PasteCells(*session.s, *session.g, texts[k]);
    k ^= 1;
  }
  if (session.s->Cell(ColY, Rows).isEmpty())
    state.SkipWithError("paste did not reach the last row");
}
BENCHMARK(BM_PasteCells10000)->Unit(benchmark::kMillisecond);

void SortBench(benchmark::State& state, bool ascendingCells) {
  Session session;
  session.FillPoints(ascendingCells);
  // SortData leaves the grid as it is, so every run starts from the same cells; forgetting the
  // last sort makes each run read and sort them all again.
  for (auto _ : state) {
    session.s->InvalidateSort();
    session.s->SortData(true);
    benchmark::DoNotOptimize(session.s->SeriesXMax);
  }
  if (session.s->NumPoints != Rows) state.SkipWithError("points lost");
}

void BM_SortData10000Descending(benchmark::State& state) {
  SortBench(state, false);
}
BENCHMARK(BM_SortData10000Descending)->Unit(benchmark::kMillisecond);

void BM_SortData10000Sorted(benchmark::State& state) {
  SortBench(state, true);
}
BENCHMARK(BM_SortData10000Sorted)->Unit(benchmark::kMillisecond);

void BM_GridToData10000(benchmark::State& state) {
  Session session;
  session.FillPoints(true);
  for (auto _ : state) {
    session.s->GridToData();
    benchmark::DoNotOptimize(session.s->DataList.data());
  }
}
BENCHMARK(BM_GridToData10000)->Unit(benchmark::kMillisecond);

void BM_SortCommand10000(benchmark::State& state) {
  Session session;
  bool ascending = true;
  session.FillPoints(false);
  for (auto _ : state) {
    SortCommand(*session.s, ascending);
    ascending = !ascending;
  }
}
BENCHMARK(BM_SortCommand10000)->Unit(benchmark::kMillisecond);

void BM_CopyAndDuplicateText10000(benchmark::State& state) {
  Session session;
  session.FillPoints(true);
  for (auto _ : state) {
    QString copy = CopyCells(*session.s, QRect(1, 1, 3, Rows));
    QString dup = DuplicateText(*session.s);
    benchmark::DoNotOptimize(copy.size() + dup.size());
  }
}
BENCHMARK(BM_CopyAndDuplicateText10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
