// Opening and saving data files: the pre-scan and the reader of a 10,000-line file with 22
// columns into 21 series (the Open command without making its windows), and writing one series.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/NumText.h"
#include "engine/core/SilentPrompter.h"
#include "engine/core/Workspace.h"
#include "engine/data/Series.h"
#include "engine/files/DataFile.h"

namespace {

using namespace zel;

constexpr int Lines = 10000;
constexpr int Columns = 22;

QTemporaryDir& TempDir() {
  static QTemporaryDir dir;
  return dir;
}

// A file as the program writes it: file reals, one blank apart, CR LF.
const QString& WideFile() {
  static const QString path = [] {
    const QString p = TempDir().filePath(QStringLiteral("wide.prn"));
    std::string text;
    text.reserve(size_t(Lines) * Columns * 24 + 2 * Lines);
    for (int r = 0; r < Lines; ++r) {
      for (int c = 0; c < Columns; ++c) {
        if (c) text += ' ';
        text += FileReal(Real(r) * 0.37L + Real(c) * 1.5e3L - 17.25L);
      }
      text += "\r\n";
    }
    QFile f(p);
    if (!f.open(QIODevice::WriteOnly)) std::abort();
    f.write(text.data(), qint64(text.size()));
    return p;
  }();
  return path;
}

struct OpenSession {
  SilentPrompter prompter;
  Workspace ws{prompter};
  std::vector<Series*> windows;
  explicit OpenSession(int rows) {
    ws.NewRowCount = rows;
    for (int k = 1; k < Columns; ++k)
      windows.push_back(ws.CreateSeries());
  }
};

void BM_PrescanAndRead(benchmark::State& state) {
  const QString& path = WideFile();
  for (auto _ : state) {
    state.PauseTiming();
    auto session = std::make_unique<OpenSession>(Lines);
    state.ResumeTiming();
    const auto scan = PrescanDataFile(session->ws, path);
    if (!scan || scan->rows != Lines || scan->columns != Columns) {
      state.SkipWithError("pre-scan");
      break;
    }
    if (!ReadDataFile(session->ws, path, session->windows, scan->rows)) {
      state.SkipWithError("read");
      break;
    }
    state.PauseTiming();
    session.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PrescanAndRead)->Unit(benchmark::kMillisecond);

void BM_Prescan(benchmark::State& state) {
  const QString& path = WideFile();
  SilentPrompter prompter;
  Workspace ws(prompter);
  for (auto _ : state)
    benchmark::DoNotOptimize(PrescanDataFile(ws, path));
}
BENCHMARK(BM_Prescan)->Unit(benchmark::kMillisecond);

// The reader alone still ends with putting every value into the grids (DataToGrid).
void BM_Read(benchmark::State& state) {
  const QString& path = WideFile();
  OpenSession session(Lines);
  for (auto _ : state)
    benchmark::DoNotOptimize(ReadDataFile(session.ws, path, session.windows, Lines));
}
BENCHMARK(BM_Read)->Unit(benchmark::kMillisecond);

// The grid side of reading, for comparison: DataToGrid of the 21 series.
void BM_DataToGrid21(benchmark::State& state) {
  const QString& path = WideFile();
  OpenSession session(Lines);
  ReadDataFile(session.ws, path, session.windows, Lines);
  for (auto _ : state)
    for (Series* s : session.windows)
      s->DataToGrid();
}
BENCHMARK(BM_DataToGrid21)->Unit(benchmark::kMillisecond);

void BM_WriteDataFile(benchmark::State& state) {
  SilentPrompter prompter;
  Workspace ws(prompter);
  ws.NewRowCount = Lines;
  Series* s = ws.CreateSeries();
  for (int r = 1; r <= Lines; ++r) {
    s->SetCell(ColX, r, NumToText(Real(r) * 0.25L, 14));
    if (r % 10) s->SetCell(ColY, r, NumToText(Real(r) * -3.75L + 1e5L, 14));
  }
  const QString path = TempDir().filePath(QStringLiteral("write.prn"));
  for (auto _ : state)
    if (!WriteDataFile(*s, path)) state.SkipWithError("write");
}
BENCHMARK(BM_WriteDataFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
