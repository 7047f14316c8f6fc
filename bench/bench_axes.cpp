// The axes of one redraw on a 1600 x 1200 picture: layout and ranges, then grid lines, ticks and
// scale numbers with the densest grid the settings allow (20 x 5 linear divisions per axis,
// 20 ticks on all three axes) and with 20 logarithmic decades on X and on the Y axes.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "FontsMain.h"
#include "engine/core/NumText.h"
#include "engine/core/SilentPrompter.h"
#include "engine/core/Workspace.h"
#include "engine/data/Series.h"
#include "engine/graph/DrawGraph.h"

namespace {

using namespace zel;

struct Scene {
  SilentPrompter prompter;
  Workspace ws{prompter};
  QImage picture{1600, 1200, QImage::Format_RGB32};

  explicit Scene(bool log) {
    ws.NewRowCount = 2;
    for (bool left : {true, false}) {
      Series* s = ws.CreateSeries();
      s->LeftAxis = left;
      s->SetCell(ColX, 1, NumToText(1));
      s->SetCell(ColY, 1, NumToText(1));
      s->SetCell(ColX, 2, NumToText(2));
      s->SetCell(ColY, 2, NumToText(2));
    }
    ws.MultiScaleX = ws.MultiScaleYL = ws.MultiScaleYR = false;
    ws.XMajorGrid = ws.YMajorGrid = 20;
    ws.XMinorGrid = ws.YMinorGrid = 5;
    ws.XTicks = ws.YLTicks = ws.YRTicks = 20;
    ws.XMin = ws.YLMin = ws.YRMin = log ? 1E-10L : -12.5L;
    ws.XMax = ws.YLMax = ws.YRMax = log ? 1E10L : 37.5L;
    ws.LogX = ws.LogY = log;
  }
  void Draw() {
    picture.fill(0);
    QPainter p(&picture);
    GraphFrame f = ComputeLayout(ws, 1600, 1200, 1600);
    PrepareAxisRanges(ws, f);
    DrawAxes(p, ws, f, GraphStyle{});
    DrawPlotFrame(p, f, GraphStyle{});
  }
};

void BM_Axes(benchmark::State& state) {
  Scene scene(state.range(0) != 0);
  scene.Draw();
  for (auto _ : state)
    scene.Draw();
}
BENCHMARK(BM_Axes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarksWithFonts(argc, argv);
}
