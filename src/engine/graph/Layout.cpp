#include <QtGlobal>
#include <algorithm>
#include <cstdint>

#include "engine/core/Workspace.h"
#include "engine/data/Series.h"
#include "engine/graph/DrawGraph.h"
#include "engine/graph/Layout.h"

namespace zel {

namespace {

// Pixel arithmetic in 64 bits (a printer page squared does not fit 32), truncating toward zero
// and brought back into the range of a pixel coordinate.
int Pixels(std::int64_t v) {
  return int(std::clamp<std::int64_t>(v, -(std::int64_t(1) << 30), std::int64_t(1) << 30));
}

}  // namespace

GraphFrame ComputeLayout(const Workspace& ws, int pageWidth, int pageHeight, int screenClass) {
  GraphFrame f;
  f.PageWidth = pageWidth;
  f.PageHeight = pageHeight;
  f.ScreenClass = screenClass;

  int titled = 0;
  for (const Series* s : ws.SpreadList) {
    if (s->LeftAxis)
      f.HasLeft = true;
    else
      f.HasRight = true;
    if (!s->SeriesTitle.isEmpty()) ++titled;
  }
  f.LegendRows = (titled + 2) / 3;
  f.MainCount =
      int(!ws.MainTitle1.isEmpty()) + int(!ws.MainTitle2.isEmpty()) + int(!ws.MainTitle3.isEmpty());
  f.XTitleCount =
      int(!ws.XTitle1.isEmpty()) + int(!ws.XTitle2.isEmpty()) + int(!ws.XTitle3.isEmpty());
  f.YTitleRows = (!ws.YLTitle.isEmpty() || !ws.YRTitle.isEmpty()) ? 2 : 1;

  using i64 = std::int64_t;
  const i64 pw = pageWidth, ph = pageHeight;
  f.SideUnit = Pixels(pw * 60 / 1000);
  // Room for the numbers (or the title) of an axis: two side units, else one.
  const bool leftNumbers = f.HasLeft && (!ws.MultiScaleYL || ws.LogY || !ws.YLTitle.isEmpty());
  const bool rightNumbers = f.HasRight && (!ws.MultiScaleYR || ws.LogY || !ws.YRTitle.isEmpty());
  f.PlotLeft = leftNumbers ? 2 * f.SideUnit : f.SideUnit;
  f.PlotWidth = Pixels(pw - f.PlotLeft - (rightNumbers ? 2 * i64(f.SideUnit) : f.SideUnit));
  f.BarUnit = Pixels(i64(f.PlotWidth) * 30 / 10000 + 1);
  f.RowUnit = Pixels(ph * 80 / 10000 + 1);
  f.PlotBottom = Pixels(ph - (32 * i64(f.LegendRows + f.XTitleCount) + 120) * ph / 1000);
  i64 plotHeight =
      ph -
      (32 * i64(f.MainCount + f.YTitleRows - 2 + f.LegendRows + f.XTitleCount) + 220) * ph / 1000;
  // A crowded page keeps a small plot rather than none.
  if (plotHeight < 80) plotHeight = 80 - (80 - plotHeight) * 25 / 20;
  if (plotHeight < 3) plotHeight = 3;
  f.PlotHeight = Pixels(plotHeight);
  f.BarHalf = Pixels(i64(ws.BarWidth) * f.BarUnit);

  const i64 h = f.PlotHeight, w = f.PlotWidth;
  i64 a, b;
  if (screenClass >= 1600) {
    a = h / 40 + 1 + h * h / 50000;
    b = w / 80 + 1 + w * w / 750000;
  } else {
    a = h / 25 + 1;
    b = w / 83 + 1;
  }
  // A font needs at least one point; only a page without width gets there.
  f.NumberSize = Pixels(std::max<i64>(1, std::min(a, b)));
  f.MarkSize = f.NumberSize / 3 + 1;

  f.FontName = (screenClass == 640 || !ws.AbadiFontPresent)
                   ? QStringLiteral("Times New Roman Bold")
                   : QStringLiteral("Abadi MT Condensed Extra Bold");
  return f;
}

GraphFrame ComputePrinterLayout(const Workspace& ws, int pageWidth, int pageHeight, bool portrait) {
  // Counts, side units, plot left and width and the bar unit are the screen's.
  GraphFrame f = ComputeLayout(ws, pageWidth, pageHeight, 1024);
  using i64 = std::int64_t;
  const i64 ph = pageHeight;
  f.RowUnit = Pixels(ph * (portrait ? 45 : 50) / 10000 + 1);
  const i64 t = f.RowUnit;
  // Room below the plot for the numbers, the X titles and the legend, above it for the main and
  // the Y titles, in row units.
  const i64 below = ph * 100 / 1000 + 4 * t * (f.LegendRows + f.XTitleCount);
  const i64 above = ph * 100 / 1000 + 4 * t * (f.MainCount + f.YTitleRows - 1);
  f.PlotBottom = Pixels(ph - below);
  // Only a page a few dozen pixels high runs out of room; it keeps a sliver of a plot.
  f.PlotHeight = Pixels(std::max<i64>(3, ph - below - above));
  f.BarHalf = std::max(1, f.BarHalf);
  f.MarkSize = 10;
  f.NumberSize = 10;
  f.FontName = QStringLiteral("Arial Narrow");
  return f;
}

}  // namespace zel
