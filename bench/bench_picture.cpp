// Writing the graph picture as a PNG file: 21 series of Line & Fit with markers, 10,000 points a
// series, on a 1600 x 1200 picture drawn once. The file goes to memory-backed storage when there
// is one, so the figure is the encoder's, not the disk's. Beside the program's writer (libpng,
// no filter, zlib level 2) stands Qt's own PNG writer with its default settings.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QSaveFile>
#include <cmath>

#include "SilentPrompter.h"
#include "engine/core/NumText.h"
#include "engine/core/Workspace.h"
#include "engine/data/Series.h"
#include "engine/graph/Picture.h"

namespace {

using namespace zel;

QString Target() {
  const QString shm = QStringLiteral("/dev/shm");
  return (QFileInfo(shm).isWritable() ? shm : QDir::tempPath()) + QStringLiteral("/zel_bench.png");
}

struct Scene {
  SilentPrompter prompter;
  Workspace ws{prompter};
  GraphPage page = GraphWindowPage(1600, 1200, 20, ScreenSizeClass(1600));
  QImage picture;

  Scene() {
    ws.NewRowCount = 10000;
    for (int n = 1; n <= Workspace::MaxSeries; ++n) {
      Series* s = ws.CreateSeries();
      for (int r = 1; r <= 10000; ++r) {
        const double x = r * 0.01;
        s->SetCell(ColX, r, NumToText(x));
        s->SetCell(ColY, r, NumToText(n + std::sin(x * n) * 3 + x * 0.1));
      }
      s->GraphType = 6;
      s->ShowPoints = true;
      s->FitObj.FitKind = 2;
      s->FitObj.RunFit();
    }
    picture = RenderGraphPicture(ws, page);
  }
};

void BM_WritePng(benchmark::State& state) {
  Scene scene;
  const QString name = Target();
  for (auto _ : state)
    if (!WriteGraphPicture(scene.ws, scene.page, name, PictureFormat::Png, nullptr, &scene.picture))
      state.SkipWithError("the file could not be written");
  state.counters["bytes"] = double(QFileInfo(name).size());
  QFile::remove(name);
}
BENCHMARK(BM_WritePng)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_WritePngQtDefault(benchmark::State& state) {
  Scene scene;
  const QString name = Target();
  for (auto _ : state) {
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly) || !scene.picture.save(&file, "PNG") || !file.flush() ||
        !file.commit())
      state.SkipWithError("the file could not be written");
  }
  state.counters["bytes"] = double(QFileInfo(name).size());
  QFile::remove(name);
}
BENCHMARK(BM_WritePngQtDefault)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);  // fonts
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
