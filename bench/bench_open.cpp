// The Open command end to end: a .prn of 10,000 lines and 22 columns becomes 21 filled data
// windows. Also reports the peak memory of the process with those 21 windows open, and what
// they add to the program as it was before the first opening (added_MiB).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QTemporaryDir>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/core/MDIMainF.h"
#include "engine/core/NumText.h"
#include "engine/core/SilentPrompter.h"
#include "engine/core/Workspace.h"

namespace {

using namespace zel;

QString WideFile(const QTemporaryDir& dir) {
  const QString path = dir.filePath(QStringLiteral("wide.prn"));
  std::string text;
  for (int r = 0; r < 10000; ++r) {
    for (int c = 0; c < 22; ++c) {
      if (c) text += ' ';
      text += FileReal(Real(r) * 0.37L + Real(c) * 1.5e3L - 17.25L);
    }
    text += "\r\n";
  }
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) std::abort();
  f.write(text.data(), qint64(text.size()));
  return path;
}

long StatusKiB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + key.size());
  return 0;
}

void Settle() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

void BM_OpenWideDataFile(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = WideFile(dir);
  SilentPrompter prompter(mbYes);
  Workspace ws(prompter);
  TMDIMainF main(ws, {});
  main.resize(1280, 960);
  main.show();
  Settle();
  const long before = StatusKiB("VmRSS");
  for (auto _ : state) {
    main.OpenFile(path, 1);
    Settle();  // the windows are laid out and painted
    state.PauseTiming();
    if (ws.SpreadList.size() != 21) state.SkipWithError("expected 21 series");
    state.counters["peak_MiB"] = double(StatusKiB("VmHWM")) / 1024.0;
    state.counters["rss_MiB"] = double(StatusKiB("VmRSS")) / 1024.0;
    state.counters["added_MiB"] = double(StatusKiB("VmRSS") - before) / 1024.0;
    main.CloseAll(true);
    Settle();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenWideDataFile)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
