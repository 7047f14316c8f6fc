// Markers, bars and the polyline through the points of a series, and the lines they are drawn
// with.
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

#include "engine/core/Workspace.h"
#include "engine/data/Series.h"
#include "engine/graph/LineStamps.h"
#include "engine/graph/MarkerStamp.h"
#include "engine/graph/SeriesParts.h"

namespace zel {

bool MergesStraightRuns(const QPen& pen) {
  return pen.widthF() <= 2;
}

void DrawLineList(QPainter& p, const std::vector<QLine>& lines) {
  if (lines.empty()) return;
  const QPaintEngine* engine = p.paintEngine();
  if (!engine || engine->type() != QPaintEngine::SVG) {
    DrawLinesStamped(p, lines);
    return;
  }
  // An SVG document writes every line drawn as an element of its own: a dense series made tens
  // of megabytes that browsers and editors load for a minute. One figure of separate strokes
  // looks the same, each stroke with its own ends and no joints, the pen and the order being one.
  // (A PDF page writes the same commands either way.)
  QPainterPath strokes;
  for (const QLine& l : lines) {
    strokes.moveTo(l.p1());
    strokes.lineTo(l.p2());
  }
  const QBrush brush = p.brush();
  p.setBrush(Qt::NoBrush);
  p.drawPath(strokes);
  p.setBrush(brush);
}

PlacedPoints PlacePoints(const Workspace& ws, const Series& s, const SeriesMapping& map,
                         const GraphFrame& frame, bool mergeStraightRuns) {
  PlacedPoints placed;
  const int left = frame.PlotLeft, right = frame.PlotRight();
  const int bottom = frame.PlotBottom, top = frame.PlotTop();
  const bool line = DrawsLine(s.GraphType);
  PolylineSegments polyline(mergeStraightRuns);
  const int count = std::min(s.NumPoints, int(s.DataList.size()));
  placed.Pixels.reserve(size_t(std::max(count, 0)));
  for (int i = 0; i < count; ++i) {
    const Tdata& d = s.DataList[size_t(i)];
    Real mx = d.X, my = d.Y;
    if (ws.LogX) {
      if (d.X <= 0) continue;
      mx = std::log(d.X);
    }
    if (ws.LogY) {
      if (d.Y <= 0) continue;
      my = std::log(d.Y);
    }
    const std::optional<int> ox = PixelOffset(mx, map.X.Origin, map.X.Span, frame.PlotWidth);
    const std::optional<int> oy = PixelOffset(my, map.Y.Origin, map.Y.Span, frame.PlotHeight);
    if (!ox || !oy) continue;
    const QPoint pt(left + *ox, bottom - *oy);
    if (pt.x() < left || pt.x() > right || pt.y() < top || pt.y() > bottom) continue;
    placed.Pixels.push_back(pt);
    // Skipped points leave no break: the line runs on to the next drawn point.
    if (line) polyline.Add(pt);
  }
  placed.Line = std::move(polyline.Lines);
  return placed;
}

void DrawPoints(QPainter& p, const Workspace& ws, const Series& s, const SeriesMapping& map,
                const GraphFrame& frame, const QPen& pen, const QBrush& background,
                DrawnTiles* drawn, const PlacedPoints* placed) {
  const int bottom = frame.PlotBottom;
  const int mark = frame.MarkSize;
  const bool markers = s.ShowPoints;
  const bool bars = DrawsBars(s.GraphType);
  const bool line = DrawsLine(s.GraphType);
  if (!markers && !bars && !line) return;
  PlacedPoints ownPlacing;
  if (!placed) {
    ownPlacing = PlacePoints(ws, s, map, frame, MergesStraightRuns(pen));
    placed = &ownPlacing;
  }
  // Stroke markers, bars and line all have the series colour, so the order in which they are
  // drawn does not show and each kind is drawn in one go. A filled marker has a background
  // inside, which the bar of the point before must not cover: with filled markers each point
  // draws its marker and then its bar.
  const bool filledMarkers = markers && !MarkerIsStrokes(s.SeriesNumber);
  std::optional<MarkerStamp> stamp;
  if (markers && MarkerStamp::Usable(p, mark))
    stamp.emplace(p, s.SeriesNumber, mark, pen, background);
  const QBrush barBrush(pen.color(), Qt::SolidPattern);
  if (filledMarkers && bars && stamp) p.setBrush(barBrush);  // stamps need no brush

  std::vector<QLine> strokes;
  std::vector<QRect> barRects;
  QPoint lastMarker(INT_MIN, INT_MIN);
  for (const QPoint& pt : placed->Pixels) {
    if (drawn) {
      if (bars)
        drawn->AddLine(pt.x(), pt.y(), pt.x(), bottom);
      else
        drawn->Add(pt.x(), pt.y());
    }
    if (!markers && !bars) continue;
    // A marker on exactly the spot of the one before changes nothing unless a bar came between
    // them; dense data has many such.
    if (markers && (bars || pt != lastMarker)) {
      if (stamp)
        stamp->Draw(p, pt.x(), pt.y());
      else if (filledMarkers)
        DrawMarker(p, s.SeriesNumber, pt.x(), pt.y(), mark);
      else
        AppendMarkerStrokes(s.SeriesNumber, pt.x(), pt.y(), mark, strokes);
      lastMarker = pt;
    }
    if (bars) {
      const QRect bar = BarRect(pt.x(), pt.y(), frame.BarHalf, frame);
      if (!filledMarkers) {
        barRects.push_back(bar);
      } else if (stamp) {
        p.drawRect(bar);
      } else {
        p.setBrush(barBrush);
        p.drawRect(bar);
        p.setBrush(background);
      }
    }
  }

  DrawLineList(p, strokes);
  if (!barRects.empty()) {
    p.setBrush(barBrush);
    p.drawRects(barRects.data(), int(barRects.size()));
  }
  p.setBrush(background);
  if (line) DrawLineList(p, placed->Line);
  if (drawn && line)
    for (const QLine& l : placed->Line)
      drawn->AddLine(l);
}

QRect BarRect(int x, int y, int barHalf, const GraphFrame& frame) {
  int x1 = x - barHalf, x2 = x + barHalf;
  if (x == frame.PlotLeft)
    x1 = x;
  else if (x == frame.PlotRight())
    x2 = x;
  return QRect(x1, y, x2 - x1, frame.PlotBottom - y);
}

void PolylineSegments::Add(QPoint p) {
  if (first_) {
    first_ = false;
    joinable_ = false;
    last_ = p;
    return;
  }
  if (p == last_) return;
  if (merge_ && joinable_) {
    // The last line ends at or runs through last_; a straight continuation along the same row or
    // column (forward or back) only widens its span.
    QLine& l = Lines.back();
    if (p.x() == last_.x() && l.x1() == l.x2() && l.x1() == p.x()) {
      l.setLine(p.x(), std::min({l.y1(), l.y2(), p.y()}), p.x(), std::max({l.y1(), l.y2(), p.y()}));
      last_ = p;
      return;
    }
    if (p.y() == last_.y() && l.y1() == l.y2() && l.y1() == p.y()) {
      l.setLine(std::min({l.x1(), l.x2(), p.x()}), p.y(), std::max({l.x1(), l.x2(), p.x()}), p.y());
      last_ = p;
      return;
    }
  }
  Lines.emplace_back(last_, p);
  joinable_ = true;
  last_ = p;
}

}  // namespace zel
