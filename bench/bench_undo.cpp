// Undo and Redo of a paste of 10,000 lines: into a new 10-row window, which the paste grows to
// 10,000 rows and the undo shrinks back, and over a full 10,000-row series. Undo alone, undo
// with the graph redrawn into a screen-sized picture as the program does after it, and the paste
// itself with and without the history recording it. The history's bytes after the runs are a
// counter.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QString>

#include "FontsMain.h"
#include "engine/core/NumText.h"
#include "engine/core/SilentPrompter.h"
#include "engine/core/Workspace.h"
#include "engine/data/Clipboard.h"
#include "engine/data/GridEdit.h"
#include "engine/data/Series.h"
#include "engine/data/UndoHistory.h"
#include "engine/graph/DrawGraph.h"

namespace {

using namespace zel;

constexpr int Rows = 10000;

QString PasteText(int variant) {
  QString text;
  for (int i = 0; i < Rows; ++i) {
    text += NumToText(Real(i) * 0.25L + variant, 14);
    text += QLatin1Char('\t');
    text += NumToText(Real((i * 7 + variant) % 99) / 2 - 12, 14);
    text += QLatin1String("\r\n");
  }
  return text;
}

struct Session {
  SilentPrompter prompter;
  Workspace ws{prompter};
  Series* s;
  GridEdit* g;
  QImage picture{1280, 976, QImage::Format_RGB32};
  explicit Session(bool history, int rows, bool redraw = false) {
    if (history) ws.KeepHistory();
    ws.NewRowCount = rows;
    s = ws.CreateSeries();
    g = new GridEdit(*s);
    s->OnCellsChanged = [](int a, int b) { benchmark::DoNotOptimize(a + b); };
    if (redraw)
      ws.RedrawHook = [this] {
        QPainter p(&picture);
        DrawGraph(p, ws, picture.width(), picture.height(), picture.width());
      };
  }
  ~Session() { delete g; }
  void Paste(const QString& text) {
    g->Col = ColX;
    g->Row = 1;
    PasteCells(*s, *g, text);
  }
};

// Undo of the paste, the redo that brings it back outside the timing.
void UndoBench(benchmark::State& state, int rows, bool redraw) {
  Session session(true, rows, redraw);
  if (rows == Rows) session.Paste(PasteText(1));
  session.Paste(PasteText(0));
  UndoHistory& h = *session.ws.History();
  for (auto _ : state) {
    h.Undo();
    state.PauseTiming();
    h.Redo();
    state.ResumeTiming();
  }
  if (session.s->Cell(ColY, Rows).isEmpty()) state.SkipWithError("redo lost the paste");
  state.counters["history_bytes"] = double(h.Bytes());
}

void BM_UndoPasteIntoNewWindow(benchmark::State& state) {
  UndoBench(state, 10, false);
}
BENCHMARK(BM_UndoPasteIntoNewWindow)->Unit(benchmark::kMillisecond);

void BM_UndoPasteOverFullSeries(benchmark::State& state) {
  UndoBench(state, Rows, false);
}
BENCHMARK(BM_UndoPasteOverFullSeries)->Unit(benchmark::kMillisecond);

void BM_UndoPasteOverFullSeriesAndRedraw(benchmark::State& state) {
  UndoBench(state, Rows, true);
}
BENCHMARK(BM_UndoPasteOverFullSeriesAndRedraw)->Unit(benchmark::kMillisecond);

void BM_RedoPasteOverFullSeries(benchmark::State& state) {
  Session session(true, Rows);
  session.Paste(PasteText(1));
  session.Paste(PasteText(0));
  UndoHistory& h = *session.ws.History();
  for (auto _ : state) {
    state.PauseTiming();
    h.Undo();
    state.ResumeTiming();
    h.Redo();
  }
}
BENCHMARK(BM_RedoPasteOverFullSeries)->Unit(benchmark::kMillisecond);

// The paste as the program runs it, recorded; beside it the same paste without a history.
void PasteBench(benchmark::State& state, bool history) {
  Session session(history, Rows);
  const QString texts[2] = {PasteText(0), PasteText(1)};
  int k = 0;
  for (auto _ : state) {
    session.Paste(texts[k]);
    k ^= 1;
  }
  if (history) state.counters["history_bytes"] = double(session.ws.History()->Bytes());
}

void BM_PasteRecorded(benchmark::State& state) {
  PasteBench(state, true);
}
BENCHMARK(BM_PasteRecorded)->Unit(benchmark::kMillisecond);

void BM_PasteUnrecorded(benchmark::State& state) {
  PasteBench(state, false);
}
BENCHMARK(BM_PasteUnrecorded)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarksWithFonts(argc, argv);
}
