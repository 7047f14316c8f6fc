// Every series in list order, and how its points are mapped to pixels.
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <future>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/core/Workspace.h"
#include "engine/data/Series.h"
#include "engine/graph/DrawGraph.h"
#include "engine/graph/GraphText.h"
#include "engine/graph/SeriesParts.h"
#include "engine/graph/SeriesPictures.h"

namespace zel {

namespace {

// An offset beyond this lies outside any page. Larger ones are held here, still outside, so that
// the truncation to int stays defined and a curve that shoots off still runs to the plot's edge.
constexpr Real PixelLimit = 1.0E9L;

// Trunc of an extended value within ±PixelLimit. A plain conversion switches the x87 rounding
// mode twice, which costs more than all the rest of mapping a point; rounding in the current
// mode and stepping back toward zero gives the same integer.
int TruncToInt(Real t) {
  long r = std::lrint(t);
  if (t >= 0 && Real(r) > t)
    --r;
  else if (t < 0 && Real(r) < t)
    ++r;
  return int(r);
}

AxisMapping OwnExtents(bool logarithmic, Real max, Real min) {
  if (logarithmic && max > 0 && min > 0) {
    const Real origin = std::log(min);
    return {origin, std::log(max) - origin};
  }
  return {min, max - min};
}

// Below this many points to place, placing them costs less than starting a thread.
constexpr long kPlaceAheadPoints = 20000;

// Places the points of the series marked in `wanted` on the other core while this one paints,
// one series or more ahead. Placing only reads the series and the workspace, and painting
// changes neither; each series is placed exactly as DrawPoints would place it.
class PlacingAhead {
 public:
  PlacingAhead(const Workspace& ws, const GraphFrame& frame, bool mergeStraightRuns,
               std::vector<bool> wanted)
      : wanted_(std::move(wanted)) {
    std::vector<std::promise<PlacedPoints>> promises(ws.SpreadList.size());
    for (std::promise<PlacedPoints>& promise : promises)
      futures_.push_back(promise.get_future());
    worker_ = std::thread(
        [this, &ws, frame, mergeStraightRuns, promises = std::move(promises)]() mutable {
          for (size_t i = 0; i < promises.size() && !stop_.load(std::memory_order_relaxed); ++i) {
            if (!wanted_[i]) continue;
            try {
              const Series& s = *ws.SpreadList[i];
              promises[i].set_value(
                  PlacePoints(ws, s, MappingFor(ws, s, frame), frame, mergeStraightRuns));
            } catch (...) {
              promises[i].set_exception(std::current_exception());
            }
          }
        });
  }
  PlacingAhead(const PlacingAhead&) = delete;
  PlacingAhead& operator=(const PlacingAhead&) = delete;
  ~PlacingAhead() {
    stop_.store(true, std::memory_order_relaxed);
    worker_.join();
  }

  // Whether the i-th series of the list is placed here.
  bool Places(size_t i) const { return i < wanted_.size() && wanted_[i]; }
  // Its points, once.
  PlacedPoints Take(size_t i) { return futures_[i].get(); }

 private:
  std::vector<bool> wanted_;
  std::vector<std::future<PlacedPoints>> futures_;
  std::atomic<bool> stop_{false};
  std::thread worker_;
};

}  // namespace

std::optional<int> PixelOffset(Real m, Real origin, Real span, int extent) {
  const Real t = Real(extent) * (m - origin) / span;
  if (!std::isfinite(t)) return std::nullopt;
  return TruncToInt(std::clamp(t, -PixelLimit, PixelLimit));
}

SeriesMapping MappingFor(const Workspace& ws, const Series& s, const GraphFrame& frame) {
  SeriesMapping m;
  if (ws.MultiScaleX)
    m.X = OwnExtents(ws.LogX, s.SeriesXMax, s.SeriesXMin);
  else
    m.X = {frame.XOrigin, frame.XSpan};
  const bool ownY = s.LeftAxis ? ws.MultiScaleYL : ws.MultiScaleYR;
  if (ownY)
    m.Y = OwnExtents(ws.LogY, s.SeriesYMax, s.SeriesYMin);
  else if (s.LeftAxis)
    m.Y = {frame.YLOrigin, frame.YLSpan};
  else
    m.Y = {frame.YROrigin, frame.YRSpan};
  return m;
}

bool SeriesHidden(const Workspace& ws, const Series& s) {
  if (ws.MultiScaleX && s.SeriesXMax == s.SeriesXMin) return true;
  const bool ownY = s.LeftAxis ? ws.MultiScaleYL : ws.MultiScaleYR;
  if (ownY && s.SeriesYMax == s.SeriesYMin) return true;
  return s.GraphType == 4 && !s.ShowPoints;
}

QColor SeriesPenColour(const Series& s, bool screenColours) {
  if (screenColours) return SeriesColor(s.SeriesNumber);
  return PrinterSeriesColor(s.PrintColor == 2 ? s.SeriesNumber : s.PrintColor);
}

void DrawAllSeries(QPainter& p, Workspace& ws, const GraphFrame& frame, const GraphStyle& style) {
  const PainterSave keep(p);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setFont(TitlesFont(frame, style, style.LegendPointSize));
  const int penWidth = frame.PageWidth > style.WidePageLimit ? style.WideSeriesPen : 1;
  const QBrush background(style.Background, Qt::SolidPattern);
  auto penOf = [&](const Series& s) {
    return QPen(SeriesPenColour(s, style.ScreenColours), penWidth, Qt::SolidLine, Qt::SquareCap,
                Qt::BevelJoin);
  };
  // The points of series that are drawn afresh (all of them on a picture drawn once, after a
  // resize or a new scale) are placed ahead on the other core; series whose kept pixels will do
  // need no placing.
  std::optional<PlacingAhead> ahead;
  if (std::thread::hardware_concurrency() >= 2) {
    std::vector<bool> wanted(ws.SpreadList.size());
    long points = 0;
    for (size_t i = 0; i < ws.SpreadList.size(); ++i) {
      Series& s = *ws.SpreadList[i];
      s.SortData(true);
      if (SeriesHidden(ws, s) ||
          (!s.ShowPoints && !DrawsBars(s.GraphType) && !DrawsLine(s.GraphType)))
        continue;
      if (SeriesPictureLikely(p, ws, s, MappingFor(ws, s, frame), frame, penOf(s), background))
        continue;
      wanted[i] = true;
      points += std::max(0, s.NumPoints);
    }
    if (points >= kPlaceAheadPoints) {
      try {
        ahead.emplace(ws, frame, MergesStraightRuns(QPen(Qt::black, penWidth)), std::move(wanted));
      } catch (const std::system_error&) {
        // No thread to be had: every series is placed as it is drawn.
      }
    }
  }
  int legendIndex = 0;
  for (size_t i = 0; i < ws.SpreadList.size(); ++i) {
    if (style.Stop && style.Stop->load(std::memory_order_relaxed)) break;
    Series* s = ws.SpreadList[i];
    const QPen pen = penOf(*s);
    p.setPen(pen);
    p.setBrush(background);
    if (!s->SeriesTitle.isEmpty()) {
      const LegendSpot spot = LegendPosition(legendIndex++, frame, style);
      DrawMarker(p, s->SeriesNumber, spot.Marker.x(), spot.Marker.y(), frame.MarkSize);
      const QFontMetrics fm(p.font(), p.device());
      DrawLabel(p, spot.Text.x(), spot.Text.y(),
                fm.elidedText(s->SeriesTitle, Qt::ElideRight, LegendTextWidth(frame)),
                Workspace::TextLeft, style.Background);
    }
    s->SortData(true);
    const SeriesMapping map = MappingFor(ws, *s, frame);
    if (SeriesHidden(ws, *s)) continue;
    if (DrawSeriesPicture(p, ws, *s, map, frame, pen, background)) continue;
    if (DrawsCurve(s->GraphType)) DrawCurve(p, ws, *s, map, frame);
    if (ahead && ahead->Places(i)) {
      const PlacedPoints placed = ahead->Take(i);
      DrawPoints(p, ws, *s, map, frame, pen, background, nullptr, &placed);
    } else {
      DrawPoints(p, ws, *s, map, frame, pen, background);
    }
  }
  EndSeriesPictures(ws);
}

}  // namespace zel
