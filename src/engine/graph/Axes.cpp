#include <QLine>
#include <QPainter>
#include <QPen>
#include <QPoint>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/Workspace.h"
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

}  // namespace

void DrawAxes(QPainter& p, Workspace& ws, const GraphFrame& f, const GraphStyle& style) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setFont(GraphFont(f.FontName, f.NumberSize));
  const QPen minorPen(style.MinorGrid, style.MinorPenWidth, style.MinorGridStyle);
  const QPen majorPen(style.Major, style.MajorPenWidth);

  const int B = f.PlotBottom, H = f.PlotHeight, L = f.PlotLeft, W = f.PlotWidth;
  const int R = L + W, T = B - H, s = f.MarkSize, t = f.RowUnit;
  const int xLabelY = int(i64(t) * 35 / 10) + B;
  const int n = f.YLDecades != -1 ? f.YLDecades : f.YRDecades;
  const bool yFixed = !ws.MultiScaleYL || !ws.MultiScaleYR;
  const bool logXGrid = !ws.MultiScaleX && ws.LogX;
  const bool linXGrid = !ws.MultiScaleX && !ws.LogX;
  const bool logYGrid = yFixed && ws.LogY && n <= kMaxLogDecades;
  const bool linYGrid = yFixed && !ws.LogY;

  std::vector<QLine> lines;
  auto vertical = [&](int x) { lines.emplace_back(x, B, x, T); };
  auto horizontal = [&](int y) { lines.emplace_back(L, y, R, y); };
  auto flush = [&](const QPen& pen) {
    if (lines.empty()) return;
    p.setPen(pen);
    p.drawLines(lines.data(), int(lines.size()));
    lines.clear();
  };

  // Minor grid lines.
  if (logXGrid && f.XDecades <= kMaxLogDecades && f.XDecades > 0) {
    for (int d = 0; d < f.XDecades; ++d)
      for (int k = 2; k <= 9; ++k)
        vertical(L + Step(d, W, f.XDecades) + int(DecadeStep(k, W) / f.XDecades));
  }
  if (logYGrid && n > 0) {
    for (int d = 0; d < n; ++d)
      for (int k = 2; k <= 9; ++k)
        horizontal(B - Step(d, H, n) - int(DecadeStep(k, H) / n));
  }
  if (linXGrid) {
    if (i64(ws.XMajorGrid) * ws.XMinorGrid > 100) ws.XMinorGrid = 5;
    const i64 major = ws.XMajorGrid, minor = ws.XMinorGrid;
    if (Divides(major) && Divides(minor)) {
      for (i64 d = 0; d < major; ++d)
        for (i64 k = 1; k < minor; ++k)
          vertical(L + Step(d, W, major) + Step(k, W, major * minor));
    }
  }
  if (linYGrid) {
    if (i64(ws.YMajorGrid) * ws.YMinorGrid > 100) ws.YMinorGrid = 5;
    const i64 major = ws.YMajorGrid, minor = ws.YMinorGrid;
    if (Divides(major) && Divides(minor)) {
      for (i64 d = 0; d < major; ++d)
        for (i64 k = 1; k < minor; ++k)
          horizontal(B - Step(d, H, major) - Step(k, H, major * minor));
    }
  }
  flush(minorPen);

  // Majors, numbers and ticks, in white. A number is drawn before its tick, so a tick is never
  // hidden by the number's cell; grid lines drawn earlier are.
  p.setPen(majorPen);
  const QColor bg = style.Background;
  auto label = [&](int x, int y, const QString& text, quint16 format) {
    DrawLabel(p, x, y, text, format, bg);
  };

  // Logarithmic X: the line at each power of ten is the tick and the major grid line at once.
  if (logXGrid && f.XDecades > 0 && f.XDecades <= kMaxLogDecades) {
    for (int d = 0; d <= f.XDecades; ++d) {
      const int x = Step(d, W, f.XDecades) + L;
      label(x, xLabelY, PowerLabel(f.XExponent + d, false, ws.LogExpFormat), Workspace::TextCenter);
      p.drawLine(x, B + t / 2, x, T);
    }
  }

  // Logarithmic Y: major lines, then the left numbers.
  if (logYGrid && n > 0) {
    for (int d = 1; d < n; ++d)
      horizontal(B - Step(d, H, n));
    flush(majorPen);
  }
  if (logYGrid && f.YLDecades > 0 && f.YLDecades <= kMaxLogDecades) {
    for (int d = 0; d <= f.YLDecades; ++d) {
      const int y = B - Step(d, H, f.YLDecades);
      label(L - 2 * s, y, PowerLabel(f.YLExponent + d, true, ws.LogExpFormat),
            Workspace::TextRight);
      p.drawLine(L - s, y, L, y);
    }
  }

  // Linear X.
  if (linXGrid) {
    const i64 major = ws.XMajorGrid;
    if (Divides(major)) {
      for (i64 d = 1; d < major; ++d)
        vertical(Step(d, W, major) + L);
      flush(majorPen);
    }
    const LabelForm form = ChooseXLabelForm(ws.XMax, ws.XMin, ws.XDecimals, ws.XTicks);
    ws.XDecimals = form.decimals;
    if (form.general && (f.ScreenClass == 640 || f.ScreenClass == 800) && ws.XTicks > 10)
      ws.XTicks = 10;
    const i64 ticks = ws.XTicks;
    if (Divides(ticks)) {
      for (i64 d = 0; d <= ticks; ++d) {
        const int x = Step(d, W, ticks) + L;
        label(x, xLabelY,
              LinearLabel(TickValue(d, ws.XMax, ws.XMin, ticks), form.general, form.decimals),
              Workspace::TextCenter);
        p.drawLine(x, B, x, B + t / 2 + 1);
      }
    }
  }

  // Linear Y: major lines, then the left numbers.
  if (linYGrid) {
    const i64 major = ws.YMajorGrid;
    if (Divides(major)) {
      for (i64 d = 1; d < major; ++d)
        horizontal(B - Step(d, H, major));
      flush(majorPen);
    }
    if (!ws.MultiScaleYL) {
      const LabelForm form = ChooseYLabelForm(ws.YLMax, ws.YLMin, ws.YLDecimals);
      ws.YLDecimals = form.decimals;
      const i64 ticks = ws.YLTicks;
      if (f.HasLeft && Divides(ticks)) {
        for (i64 d = 0; d <= ticks; ++d) {
          const int y = B - Step(d, H, ticks);
          label(L - 2 * s, y,
                LinearLabel(TickValue(d, ws.YLMax, ws.YLMin, ticks), form.general, form.decimals),
                Workspace::TextRight);
          p.drawLine(L, y, L - s, y);
        }
      }
    }
  }

  // Right Y: its logarithmic numbers follow the left axis' decades, however many.
  if (f.HasRight) {
    if (ws.LogY && !ws.MultiScaleYR) {
      if (f.YRDecades > 0) {
        for (int d = 0; d <= f.YRDecades; ++d) {
          const int y = B - Step(d, H, f.YRDecades);
          label(R + 2 * s, y, PowerLabel(f.YRExponent + d, false, ws.LogExpFormat),
                Workspace::TextLeft);
          p.drawLine(R, y, R + s, y);
        }
      }
    } else if (!ws.MultiScaleYR) {
      const LabelForm form = ChooseYLabelForm(ws.YRMax, ws.YRMin, ws.YRDecimals);
      ws.YRDecimals = form.decimals;
      const i64 ticks = ws.YRTicks;
      if (Divides(ticks)) {
        for (i64 d = 0; d <= ticks; ++d) {
          const int y = B - Step(d, H, ticks);
          label(R + 2 * s, y,
                LinearLabel(TickValue(d, ws.YRMax, ws.YRMin, ticks), form.general, form.decimals),
                Workspace::TextLeft);
          p.drawLine(R, y, R + s, y);
        }
      }
    }
  }
  p.restore();
}

void DrawPlotFrame(QPainter& p, const GraphFrame& f, const GraphStyle& style) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QPen(style.Major, style.MajorPenWidth));
  p.setBrush(Qt::NoBrush);
  const int L = f.PlotLeft, R = f.PlotRight(), B = f.PlotBottom, T = f.PlotTop();
  const QPoint corners[5] = {{L, B}, {R, B}, {R, T}, {L, T}, {L, B}};
  p.drawPolyline(corners, 5);
  p.restore();
}

}  // namespace zel
