// The fitted curve: one sample per pixel column, traced into polylines and the jumps between
// the plot's edges.
#include <QPainter>
#include <cmath>
#include <optional>

#include "engine/core/Workspace.h"
#include "engine/data/Series.h"
#include "engine/graph/SeriesParts.h"

namespace zel {

void DrawCurve(QPainter& p, const Workspace& ws, Series& s, const SeriesMapping& map,
               const GraphFrame& frame, DrawnTiles* drawn) {
  const int left = frame.PlotLeft, width = frame.PlotWidth, bottom = frame.PlotBottom;
  CurveTracer tracer(frame.PlotTop(), bottom);
  for (int column = left; column <= frame.PlotRight(); ++column) {
    const Real m = Real(column - left) * map.X.Span / Real(width) + map.X.Origin;
    const Real x = ws.LogX ? std::exp(m) : m;
    if (!std::isfinite(x)) continue;
    Real v = s.FitObj.YFIT(x);
    // Where the model is undefined (a power or log fit at X <= 0) its value is no point of the
    // curve: the pen lifts, so nothing joins the parts on either side of the gap.
    if (!s.FitObj.EvalOK) {
      tracer.Lift();
      continue;
    }
    if (!std::isfinite(v)) continue;
    // Where the fit is not positive on a logarithmic axis it runs below the plot.
    if (ws.LogY) v = v > 0 ? std::log(v) : map.Y.Origin - 1;
    const std::optional<int> offset = PixelOffset(v, map.Y.Origin, map.Y.Span, frame.PlotHeight);
    if (!offset) continue;
    tracer.Sample(column, bottom - *offset);
  }
  tracer.Finish();
  PolylineSegments curve(MergesStraightRuns(p.pen()));
  std::vector<QPoint> dots;
  for (const std::vector<QPoint>& run : tracer.Runs) {
    if (run.size() == 1) dots.push_back(run.front());
    curve.Break();
    for (const QPoint& point : run)
      curve.Add(point);
  }
  if (drawn) {
    for (const QPoint& dot : dots)
      drawn->Add(dot.x(), dot.y());
    for (const QLine& l : curve.Lines)
      drawn->AddLine(l);
    for (const QLine& l : tracer.Jumps)
      drawn->AddLine(l);
  }
  DrawLineList(p, curve.Lines);
  DrawLineList(p, tracer.Jumps);
  if (!dots.empty()) p.drawPoints(dots.data(), int(dots.size()));
}

void CurveTracer::LineTo(QPoint p) {
  if (current_.empty() || current_.back() != p) current_.push_back(p);
}

void CurveTracer::MoveTo(QPoint p) {
  Finish();
  current_.push_back(p);
}

void CurveTracer::Finish() {
  if (!current_.empty()) Runs.push_back(std::move(current_));
  current_.clear();
}

void CurveTracer::Lift() {
  up_ = true;
  above_ = below_ = false;
}

void CurveTracer::Sample(int column, std::optional<int> row) {
  if (!row) return;
  const int y = *row;
  if (y < top_ || y > bottom_) {
    const bool low = y > bottom_;
    if (!up_) LineTo(QPoint(column, low ? bottom_ : top_));
    if (low)
      below_ = true;
    else
      above_ = true;
    if (above_ && below_) {
      // Crossed from one side to the other between two columns: join the edges here.
      (low ? above_ : below_) = false;
      Jumps.emplace_back(column, bottom_, column, top_);
    }
    up_ = true;
    return;
  }
  if (up_) {
    MoveTo(QPoint(column, below_ ? bottom_ : above_ ? top_ : y));
    LineTo(QPoint(column, y));
    up_ = above_ = below_ = false;
  } else {
    LineTo(QPoint(column, y));
  }
}

}  // namespace zel
