#include <QLine>
#include <QPainter>
#include <QPen>
#include <QPoint>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/Workspace.h"
#include "engine/graph/AxesPlan.h"
#include "engine/graph/AxisLabels.h"
#include "engine/graph/DrawGraph.h"
#include "engine/graph/GraphText.h"

namespace zel {

namespace {

using i64 = std::int64_t;

// Logarithmic grids and numbers are left out beyond this many decades.
constexpr int kMaxLogDecades = 20;
// A division or tick count beyond this comes only from a foreign file; the element it governs is
// left out rather than drawn line by line for minutes.
constexpr i64 kMaxCount = 10000;

bool Divides(i64 count) {
  return count > 0 && count <= kMaxCount;
}

// The pixel arithmetic of the axes: 64-bit products, division truncating toward zero.
int Step(i64 index, i64 extent, i64 count) {
  return int(index * extent / count);
}

// Trunc(log10(k) × extent): where the multiple k of a decade falls within one decade.
i64 DecadeStep(int k, int extent) {
  return i64(std::trunc(Log10Of(Real(k)) * Real(extent)));
}

// Scale value d of `count` between min and max.
Real TickValue(i64 d, Real max, Real min, i64 count) {
  return Real(d) * (max - min) / Real(count) + min;
}

// Where the numbers and ticks of one scale go: count + 1 evenly spaced stops along an edge.
enum class Edge { Bottom, Left, Right };

struct ScaleGeometry {
  int Bottom, Height, Left, Width, Right, Top;  // the plot area
  int RowUnit;                                  // an X tick is half of it long
  int YGap, YTick;  // distance of the Y numbers from the axis, length of a Y tick
};

// The stops d = 0..count of one scale, each with its number (textOf(d)) and tick. The X numbers
// stand at labelY; `log` makes an X tick the full decade line and turns a left tick around, as
// the logarithmic axes draw them.
template <class TextOf>
void AddTicks(ScalePlan& scale, const ScaleGeometry& g, Edge edge, i64 count, bool log, int labelY,
              TextOf textOf) {
  for (i64 d = 0; d <= count; ++d) {
    AxisTick tick;
    tick.Text = textOf(d);
    if (edge == Edge::Bottom) {
      const int x = Step(d, g.Width, count) + g.Left;
      tick.At = QPoint(x, labelY);
      tick.Tick = log ? QLine(x, g.Bottom + g.RowUnit / 2, x, g.Top)
                      : QLine(x, g.Bottom, x, g.Bottom + g.RowUnit / 2 + 1);
    } else {
      const int y = g.Bottom - Step(d, g.Height, count);
      if (edge == Edge::Left) {
        tick.At = QPoint(g.Left - g.YGap, y);
        tick.Tick =
            log ? QLine(g.Left - g.YTick, y, g.Left, y) : QLine(g.Left, y, g.Left - g.YTick, y);
      } else {
        tick.At = QPoint(g.Right + g.YGap, y);
        tick.Tick = QLine(g.Right, y, g.Right + g.YTick, y);
      }
    }
    scale.Ticks.push_back(std::move(tick));
  }
}

}  // namespace

AxesPlan PlanAxes(const Workspace& ws, const GraphFrame& f, const GraphStyle& style) {
  AxesPlan plan;
  plan.NumberFace = style.NumberFace.isEmpty() ? f.FontName : style.NumberFace;
  plan.NumberPointSize = style.NumberPointSize > 0 ? style.NumberPointSize : f.NumberSize;
  AxesWriteBack& back = plan.WriteBack;

  const int B = f.PlotBottom, H = f.PlotHeight, L = f.PlotLeft, W = f.PlotWidth;
  const int R = L + W, T = B - H, t = f.RowUnit;
  const ScaleGeometry g{.Bottom = B,
                        .Height = H,
                        .Left = L,
                        .Width = W,
                        .Right = R,
                        .Top = T,
                        .RowUnit = t,
                        .YGap = style.YNumberGap.value_or(2 * f.MarkSize),
                        .YTick = style.YTickLength.value_or(f.MarkSize)};
  const int xLabelY = int(i64(t) * style.XNumberRow / 10) + B;
  const int xPowerLabelY = ws.LogExpFormat ? xLabelY : int(i64(t) * style.XPlainPowerRow / 10) + B;
  const int n = f.YLDecades != -1 ? f.YLDecades : f.YRDecades;
  const bool yFixed = !ws.MultiScaleYL || !ws.MultiScaleYR;
  const bool logXGrid = !ws.MultiScaleX && ws.LogX;
  const bool linXGrid = !ws.MultiScaleX && !ws.LogX;
  const bool logYGrid = yFixed && ws.LogY && n <= kMaxLogDecades;
  const bool linYGrid = yFixed && !ws.LogY;

  auto vertical = [&](std::vector<QLine>& lines, int x) { lines.emplace_back(x, B, x, T); };
  auto horizontal = [&](std::vector<QLine>& lines, int y) { lines.emplace_back(L, y, R, y); };

  // Minor grid lines. A linear grid of more than 100 minor divisions falls back to 5 minors.
  if (logXGrid && f.XDecades <= kMaxLogDecades && f.XDecades > 0) {
    for (int d = 0; d < f.XDecades; ++d)
      for (int k = 2; k <= 9; ++k)
        vertical(plan.Minor, L + Step(d, W, f.XDecades) + int(DecadeStep(k, W) / f.XDecades));
  }
  if (logYGrid && n > 0) {
    for (int d = 0; d < n; ++d)
      for (int k = 2; k <= 9; ++k)
        horizontal(plan.Minor, B - Step(d, H, n) - int(DecadeStep(k, H) / n));
  }
  auto addLinearMinors = [&](std::optional<int>& reduced, int majorGrid, int minorGrid,
                             bool alongX) {
    if (i64(majorGrid) * minorGrid > 100) reduced = minorGrid = 5;
    const i64 major = majorGrid, minor = minorGrid;
    if (!Divides(major) || !Divides(minor)) return;
    for (i64 d = 0; d < major; ++d)
      for (i64 k = 1; k < minor; ++k) {
        if (alongX)
          vertical(plan.Minor, L + Step(d, W, major) + Step(k, W, major * minor));
        else
          horizontal(plan.Minor, B - Step(d, H, major) - Step(k, H, major * minor));
      }
  };
  if (linXGrid) addLinearMinors(back.XMinorGrid, ws.XMajorGrid, ws.XMinorGrid, true);
  if (linYGrid) addLinearMinors(back.YMinorGrid, ws.YMajorGrid, ws.YMinorGrid, false);

  // The X scale: on a logarithmic axis the line at each power of ten is the tick and the major
  // grid line at once.
  plan.X.Format = Workspace::TextCenter;
  if (logXGrid && f.XDecades > 0 && f.XDecades <= kMaxLogDecades) {
    AddTicks(plan.X, g, Edge::Bottom, f.XDecades, true, xPowerLabelY,
             [&](i64 d) { return PowerLabel(f.XExponent + int(d), false, ws.LogExpFormat); });
  }
  if (linXGrid) {
    const i64 major = ws.XMajorGrid;
    if (Divides(major)) {
      for (i64 d = 1; d < major; ++d)
        vertical(plan.X.Majors, Step(d, W, major) + L);
    }
    const LabelForm form = ChooseXLabelForm(ws.XMax, ws.XMin, ws.XDecimals, ws.XTicks);
    back.XDecimals = form.decimals;
    i64 ticks = ws.XTicks;
    if (style.CapGeneralXTicks && form.general && (f.ScreenClass == 640 || f.ScreenClass == 800) &&
        ticks > 10)
      back.XTicks = int(ticks = 10);
    if (Divides(ticks)) {
      AddTicks(plan.X, g, Edge::Bottom, ticks, false, xLabelY, [&](i64 d) {
        return LinearLabel(TickValue(d, ws.XMax, ws.XMin, ticks), form.general, form.decimals);
      });
    }
  }

  // The left scale, with the horizontal major lines of both Y axes.
  plan.Left.Format = Workspace::TextRight;
  if (logYGrid && n > 0) {
    for (int d = 1; d < n; ++d)
      horizontal(plan.Left.Majors, B - Step(d, H, n));
  }
  if (logYGrid && f.YLDecades > 0 && f.YLDecades <= kMaxLogDecades) {
    AddTicks(plan.Left, g, Edge::Left, f.YLDecades, true, 0,
             [&](i64 d) { return PowerLabel(f.YLExponent + int(d), true, ws.LogExpFormat); });
  }
  if (linYGrid) {
    const i64 major = ws.YMajorGrid;
    if (Divides(major)) {
      for (i64 d = 1; d < major; ++d)
        horizontal(plan.Left.Majors, B - Step(d, H, major));
    }
    if (!ws.MultiScaleYL) {
      const LabelForm form = ChooseYLabelForm(ws.YLMax, ws.YLMin, ws.YLDecimals);
      back.YLDecimals = form.decimals;
      const i64 ticks = ws.YLTicks;
      if (f.HasLeft && Divides(ticks)) {
        AddTicks(plan.Left, g, Edge::Left, ticks, false, 0, [&](i64 d) {
          return LinearLabel(TickValue(d, ws.YLMax, ws.YLMin, ticks), form.general, form.decimals);
        });
      }
    }
  }

  // The right scale: its logarithmic numbers follow the left axis' decades, however many.
  plan.Right.Format = Workspace::TextLeft;
  if (f.HasRight) {
    if (ws.LogY && !ws.MultiScaleYR) {
      if (f.YRDecades > 0) {
        AddTicks(plan.Right, g, Edge::Right, f.YRDecades, true, 0,
                 [&](i64 d) { return PowerLabel(f.YRExponent + int(d), false, ws.LogExpFormat); });
      }
    } else if (!ws.MultiScaleYR) {
      const LabelForm form = ChooseYLabelForm(ws.YRMax, ws.YRMin, ws.YRDecimals);
      back.YRDecimals = form.decimals;
      const i64 ticks = ws.YRTicks;
      if (Divides(ticks)) {
        AddTicks(plan.Right, g, Edge::Right, ticks, false, 0, [&](i64 d) {
          return LinearLabel(TickValue(d, ws.YRMax, ws.YRMin, ticks), form.general, form.decimals);
        });
      }
    }
  }
  return plan;
}

void ApplyAxesPlan(Workspace& ws, const AxesPlan& plan) {
  const AxesWriteBack& back = plan.WriteBack;
  if (back.XMinorGrid) ws.XMinorGrid = *back.XMinorGrid;
  if (back.YMinorGrid) ws.YMinorGrid = *back.YMinorGrid;
  if (back.XDecimals) ws.XDecimals = *back.XDecimals;
  if (back.XTicks) ws.XTicks = *back.XTicks;
  if (back.YLDecimals) ws.YLDecimals = *back.YLDecimals;
  if (back.YRDecimals) ws.YRDecimals = *back.YRDecimals;
}

namespace {

// One scale: its major lines, then each number before its tick, so that a tick is never hidden
// by the number's cell; grid lines drawn earlier are.
void PaintScale(QPainter& p, const ScalePlan& scale, const QPen& majorPen,
                const QColor& background) {
  if (!scale.Majors.empty()) {
    p.setPen(majorPen);
    p.drawLines(scale.Majors.data(), int(scale.Majors.size()));
  }
  for (const AxisTick& tick : scale.Ticks) {
    DrawLabel(p, tick.At.x(), tick.At.y(), tick.Text, scale.Format, background);
    p.drawLine(tick.Tick);
  }
}

}  // namespace

void PaintAxes(QPainter& p, const AxesPlan& plan, const GraphStyle& style) {
  const PainterSave keep(p);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setFont(GraphFont(plan.NumberFace, plan.NumberPointSize));
  if (!plan.Minor.empty()) {
    p.setPen(QPen(style.MinorGrid, style.MinorPenWidth, style.MinorGridStyle));
    p.drawLines(plan.Minor.data(), int(plan.Minor.size()));
  }
  const QPen majorPen(style.Major, style.MajorPenWidth);
  p.setPen(majorPen);
  for (const ScalePlan* scale : {&plan.X, &plan.Left, &plan.Right})
    PaintScale(p, *scale, majorPen, style.Background);
}

void DrawAxes(QPainter& p, Workspace& ws, const GraphFrame& f, const GraphStyle& style) {
  const AxesPlan plan = PlanAxes(ws, f, style);
  ApplyAxesPlan(ws, plan);
  PaintAxes(p, plan, style);
}

void DrawPlotFrame(QPainter& p, const GraphFrame& f, const GraphStyle& style) {
  const PainterSave keep(p);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QPen(style.Major, style.MajorPenWidth));
  p.setBrush(Qt::NoBrush);
  const int L = f.PlotLeft, R = f.PlotRight(), B = f.PlotBottom, T = f.PlotTop();
  const QPoint corners[5] = {{L, B}, {R, B}, {R, T}, {L, T}, {L, B}};
  p.drawPolyline(corners, 5);
}

}  // namespace zel
