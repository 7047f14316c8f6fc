// Redrawing the graph: 21 series of Line & Fit with markers into a 1600 x 1200 picture, for
// 10,000 and for 100 points a series, with the pixels of the series kept from the redraw before
// and with nothing kept, and the redraw that follows one cell edit. Then writing
// that picture as a PNG file: the program's writer (libpng, no filter, zlib level 2) beside Qt's
// own PNG writer with its default settings. The file goes to memory-backed storage when there
// is one, so the figure is the encoder's, not the disk's.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <cmath>

#include "FontsMain.h"
#include "engine/core/NumText.h"
#include "engine/core/SilentPrompter.h"
#include "engine/core/Workspace.h"
#include "engine/data/Series.h"
#include "engine/graph/DrawGraph.h"
#include "engine/graph/Picture.h"
#include "engine/graph/SeriesPictures.h"

namespace {

using namespace zel;

struct Scene {
  SilentPrompter prompter;
  Workspace ws{prompter};
  QImage picture{1600, 1200, QImage::Format_RGB32};

  explicit Scene(int points) {
    ws.NewRowCount = points;
    for (int n = 1; n <= Workspace::MaxSeries; ++n) {
      Series* s = ws.CreateSeries();
      for (int r = 1; r <= points; ++r) {
        const double x = r * 0.01;
        s->SetCell(ColX, r, NumToText(x));
        s->SetCell(ColY, r, NumToText(n + std::sin(x * n) * 3 + x * 0.1));
      }
      s->GraphType = 6;
      s->ShowPoints = true;
      s->SeriesTitle = QStringLiteral("Series %1").arg(n);
      s->FitObj.FitKind = 2;
      s->FitObj.RunFit();
    }
  }
  void Draw() {
    QPainter p(&picture);
    DrawGraph(p, ws, 1600, 1200, 1600);
  }
};

void BM_DrawGraph(benchmark::State& state) {
  Scene scene(int(state.range(0)));
  scene.Draw();  // the first redraw sorts every series
  for (auto _ : state)
    scene.Draw();
}
BENCHMARK(BM_DrawGraph)->Arg(10000)->Arg(100)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same with nothing kept from the redraw before, as after a change of scale or size: every
// series is drawn.
void BM_DrawGraphAfresh(benchmark::State& state) {
  Scene scene(int(state.range(0)));
  scene.Draw();
  for (auto _ : state) {
    DropSeriesPictures();
    scene.Draw();
  }
}
BENCHMARK(BM_DrawGraphAfresh)->Arg(10000)->Arg(100)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One cell of one series changes between redraws: only that series is read again.
void BM_RedrawAfterEdit(benchmark::State& state) {
  Scene scene(10000);
  scene.Draw();
  Series* s = scene.ws.SpreadList[10];
  int k = 0;
  for (auto _ : state) {
    s->BeginEdit(ColY, 500);
    s->SetCell(ColY, 500, NumToText(++k % 7));
    s->CommitEdit();
    scene.Draw();
  }
}
BENCHMARK(BM_RedrawAfterEdit)->Unit(benchmark::kMillisecond)->MinTime(2.0);

QString PngTarget() {
  const QString shm = QStringLiteral("/dev/shm");
  return (QFileInfo(shm).isWritable() ? shm : QDir::tempPath()) + QStringLiteral("/zel_bench.png");
}

// Writes the redrawn picture once an iteration with `write`; the counter is the file's size.
template <typename Write>
void WritePicture(benchmark::State& state, Write write) {
  Scene scene(10000);
  scene.picture.setDotsPerMeterX(GraphDotsPerMeter);
  scene.picture.setDotsPerMeterY(GraphDotsPerMeter);
  scene.Draw();
  const QString name = PngTarget();
  for (auto _ : state)
    if (!write(scene.picture, name)) state.SkipWithError("the file could not be written");
  state.counters["bytes"] = double(QFileInfo(name).size());
  QFile::remove(name);
}

void BM_WritePng(benchmark::State& state) {
  WritePicture(state, [](const QImage& picture, const QString& name) {
    return WriteRasterPicture(picture, name, PictureFormat::Png);
  });
}
BENCHMARK(BM_WritePng)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_WritePngQtDefault(benchmark::State& state) {
  WritePicture(state, [](const QImage& picture, const QString& name) {
    QSaveFile file(name);
    return file.open(QIODevice::WriteOnly) && picture.save(&file, "PNG") && file.flush() &&
           file.commit();
  });
}
BENCHMARK(BM_WritePngQtDefault)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarksWithFonts(argc, argv);
}
