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

// Below this many points in all, placing them costs less than starting a thread.
constexpr long kPlaceAheadPoints = 20000;

// Places the points of every series on the other core while this one paints, one series or
// more ahead. Placing only reads the series and the workspace, and painting changes neither; each
// series is placed exactly as DrawPoints would place it.
class PlacingAhead {
 public:
  PlacingAhead(const Workspace& ws, const GraphFrame& frame, bool mergeStraightRuns) {
    std::vector<std::promise<PlacedPoints>> promises(ws.SpreadList.size());
    for (std::promise<PlacedPoints>& promise : promises)
      futures_.push_back(promise.get_future());
    worker_ = std::thread(
        [this, &ws, frame, mergeStraightRuns, promises = std::move(promises)]() mutable {
          for (size_t i = 0; i < promises.size() && !stop_.load(std::memory_order_relaxed); ++i) {
            try {
              const Series& s = *ws.SpreadList[i];
              PlacedPoints placed;
              if (!SeriesHidden(ws, s))
                placed = PlacePoints(ws, s, MappingFor(ws, s, frame), frame, mergeStraightRuns);
              promises[i].set_value(std::move(placed));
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

  // The points of the i-th series of the list, once.
  PlacedPoints Take(size_t i) { return futures_[i].get(); }

  // Worth a thread: a second core and enough points.
  static bool Pays(const Workspace& ws) {
    if (std::thread::hardware_concurrency() < 2) return false;
    long points = 0;
    for (const Series* s : ws.SpreadList)
      points += std::max(0, s->NumPoints);
    return points >= kPlaceAheadPoints;
  }

 private:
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
  // A graph drawn once is drawn series by series: its points are placed ahead on the other core.
  // Kept pictures make most redraws copies, which need no placing.
  std::optional<PlacingAhead> ahead;
  if (!SeriesPicturesKept()) {
    for (Series* s : ws.SpreadList)
      s->SortData(true);
    if (PlacingAhead::Pays(ws)) {
      try {
        ahead.emplace(ws, frame, MergesStraightRuns(QPen(Qt::black, penWidth)));
      } catch (const std::system_error&) {
        // No thread to be had: every series is placed as it is drawn.
      }
    }
  }
  int legendIndex = 0;
  for (size_t i = 0; i < ws.SpreadList.size(); ++i) {
    Series* s = ws.SpreadList[i];
    const QPen pen(SeriesPenColour(*s, style.ScreenColours), penWidth, Qt::SolidLine, Qt::SquareCap,
                   Qt::BevelJoin);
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
    if (ahead) {
      const PlacedPoints placed = ahead->Take(i);
      DrawPoints(p, ws, *s, map, frame, pen, background, nullptr, &placed);
    } else {
      DrawPoints(p, ws, *s, map, frame, pen, background);
    }
  }
  EndSeriesPictures(ws);
}

}  // namespace zel
