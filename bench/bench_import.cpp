// Importing a table from another program: a CSV file of 100,000 rows and 22 columns with decimal
// commas (semicolons between the fields, as spreadsheets write them for such numbers) and a
// header line. The detection and preview (the head only), the reading alone, the whole import
// into 21 series (without windows), and the Import Data dialog end to end: the preview, then OK
// until the 21 windows are laid out, with the longest time the window's thread did not answer.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "app/core/MDIMainF.h"
#include "app/dialogs/ImportF.h"
#include "engine/core/SilentPrompter.h"
#include "engine/core/Workspace.h"
#include "engine/data/Series.h"
#include "engine/files/ImportTable.h"

namespace {

using namespace zel;

constexpr int Rows = 100000;
constexpr int Columns = 22;

QTemporaryDir& TempDir() {
  static QTemporaryDir dir;
  return dir;
}

const QString& CommaFile() {
  static const QString path = [] {
    const QString p = TempDir().filePath(QStringLiteral("wide.csv"));
    std::string text = "x";
    for (int c = 1; c < Columns; ++c)
      text += ";y" + std::to_string(c);
    text += "\r\n";
    text.reserve(size_t(Rows) * Columns * 14);
    char buf[32];
    for (int r = 0; r < Rows; ++r) {
      for (int c = 0; c < Columns; ++c) {
        if (c) text += ';';
        const int n = std::snprintf(buf, sizeof buf, "%.6f", r * 0.37 + c * 1.5e3 - 17.25);
        for (int i = 0; i < n; ++i)
          text += buf[i] == '.' ? ',' : buf[i];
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

void BM_DetectAndPreview(benchmark::State& state) {
  const QString& path = CommaFile();
  for (auto _ : state) {
    const ImportHead head = ReadImportHead(path);
    const ImportFormat f = DetectImportFormat(head);
    const ImportPreview p = PreviewImport(head, f);
    if (f.decimal != DecimalMark::Comma || p.rows.size() != size_t(ImportPreviewRows)) {
      state.SkipWithError("detection");
      break;
    }
  }
}
BENCHMARK(BM_DetectAndPreview)->Unit(benchmark::kMillisecond);

ImportFormat Format() {
  ImportFormat f;
  f.separator = FieldSeparator::Semicolon;
  f.decimal = DecimalMark::Comma;
  f.headerLines = 1;
  return f;
}

void BM_ReadImportTable(benchmark::State& state) {
  const QString& path = CommaFile();
  for (auto _ : state) {
    ImportedTable t;
    QString error;
    if (!ReadImportTable(path, Format(), Workspace::MaxSeries, t, error) || t.rows != Rows ||
        t.yColumns != Columns - 1) {
      state.SkipWithError("read");
      break;
    }
  }
}
BENCHMARK(BM_ReadImportTable)->Unit(benchmark::kMillisecond);

// The parse step alone: the rows and numbers of the file already in memory, as the reader
// takes them (fields split, decimal commas read, each number's cell decided), in bytes a second.
void BM_ParseTableInMemory(benchmark::State& state) {
  QFile file(CommaFile());
  if (!file.open(QIODevice::ReadOnly)) std::abort();
  const QByteArray bytes = file.readAll();
  for (auto _ : state) {
    LineReader in(bytes);
    Real sum = 0;
    int rows = 0;
    for (;;) {
      const ImportRowEnd end =
          ReadImportRow(in, FieldSeparator::Semicolon, [&](int, std::string_view text, bool) {
            Real v = 0;
            if (ImportFieldValue(text, DecimalMark::Comma, v)) sum += v;
            return true;
          });
      if (end.fields < 0) break;
      ++rows;
    }
    benchmark::DoNotOptimize(sum);
    if (rows != Rows + 1) {
      state.SkipWithError("rows");
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ParseTableInMemory)->Unit(benchmark::kMillisecond);

// The import as zelbatch runs it: read, 21 series, their grids side by side.
void BM_ImportTableFile(benchmark::State& state) {
  const QString& path = CommaFile();
  for (auto _ : state) {
    state.PauseTiming();
    auto prompter = std::make_unique<SilentPrompter>();
    auto ws = std::make_unique<Workspace>(*prompter);
    state.ResumeTiming();
    if (!ImportTableFile(*ws, path, Format(), EachSeriesSideBySide) ||
        ws->SpreadList.size() != size_t(Columns - 1)) {
      state.SkipWithError("import");
      break;
    }
    state.PauseTiming();
    ws.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ImportTableFile)->Unit(benchmark::kMillisecond);

void Settle() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

void BM_ImportDialog(benchmark::State& state) {
  const QString& path = CommaFile();
  SilentPrompter prompter(mbYes);
  Workspace ws(prompter);
  TMDIMainF main(ws, {});
  main.resize(1280, 960);
  main.show();
  Settle();
  // A tick every 5 ms: the longest gap between two is the longest the window stood still.
  QElapsedTimer clock;
  qint64 last = 0, stall = 0;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const qint64 now = clock.elapsed();
    stall = std::max(stall, now - last);
    last = now;
  });
  double previewMs = 0, stallMs = 0;
  for (auto _ : state) {
    QElapsedTimer preview;
    preview.start();
    TImportF dialog(main, path);
    dialog.show();
    Settle();
    previewMs = double(preview.nsecsElapsed()) / 1e6;
    clock.start();
    last = stall = 0;
    tick.start(5);
    dialog.OKBtnClick();
    Settle();
    tick.stop();
    stallMs = double(stall);
    state.PauseTiming();
    if (ws.SpreadList.size() != size_t(Columns - 1)) state.SkipWithError("expected 21 series");
    main.CloseAll(true);
    Settle();
    state.ResumeTiming();
  }
  state.counters["preview_ms"] = previewMs;
  state.counters["longest_stall_ms"] = stallMs;
}
BENCHMARK(BM_ImportDialog)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
