#include "engine/graph/SeriesDraw.h"

#include <QFontMetrics>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <iterator>

#include "engine/core/Workspace.h"
#include "engine/data/Series.h"
#include "engine/graph/DrawGraph.h"
#include "engine/graph/GraphText.h"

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

bool DrawsCurve(int graphType) {
  return graphType == 3 || graphType == 6 || graphType == 7;
}
bool DrawsBars(int graphType) {
  return graphType == 2 || graphType == 5 || graphType == 7;
}
bool DrawsLine(int graphType) {
  return graphType == 1 || graphType == 5 || graphType == 6;
}

AxisMapping OwnExtents(bool logarithmic, Real max, Real min) {
  if (logarithmic && max > 0 && min > 0) {
    const Real origin = std::log(min);
    return {origin, std::log(max) - origin};
  }
  return {min, max - min};
}

// The marker of a series is drawn once into a small transparent picture and copied to every
// point. Aliased drawing at whole-pixel positions gives the same pixels wherever the figure
// stands, so the copies are exactly what drawing the figure at each point would give, for a
// fraction of the cost of filling and outlining a polygon per point.
class MarkerStamp {
 public:
  MarkerStamp(QPainter& target, int seriesNumber, int s, const QPen& pen, const QBrush& brush) {
    margin_ = s + int(std::ceil(pen.widthF())) + 2;
    image_ = QImage(2 * margin_ + 1, 2 * margin_ + 1, QImage::Format_ARGB32_Premultiplied);
    image_.fill(Qt::transparent);
    {
      QPainter sp(&image_);
      sp.setRenderHint(QPainter::Antialiasing, false);
      sp.setPen(pen);
      sp.setBrush(brush);
      DrawMarker(sp, seriesNumber, margin_, margin_, s);
    }
    if (WritablePicture(target)) CollectRuns();
  }

  void Draw(QPainter& p, int x, int y) const {
    const int left = x - margin_, top = y - margin_;
    if (direct_ && left >= 0 && top >= 0 && left + image_.width() <= width_ &&
        top + image_.height() <= height_) {
      const quint32* source = pixels_.data();
      for (const Run& r : runs_) {
        std::memcpy(bits_ + qsizetype(top + r.row) * bytesPerLine_ + (left + r.column) * 4, source,
                    size_t(r.length) * 4);
        source += r.length;
      }
      return;
    }
    p.drawImage(QPoint(left, top), image_);
  }

  // Copying pixels is only the same as drawing when the painter draws whole pixels of a raster
  // picture unchanged: a printer or a scaled painter gets the figures themselves.
  static bool Usable(const QPainter& p, int s) {
    const QPaintEngine* engine = p.paintEngine();
    return engine && engine->type() == QPaintEngine::Raster &&
           p.deviceTransform().type() == QTransform::TxNone && p.opacity() == 1.0 &&
           p.compositionMode() == QPainter::CompositionMode_SourceOver && s >= 0 && s <= 200;
  }

 private:
  struct Run {
    int row, column, length;
  };

  // A 32-bit picture that the painter draws on without clipping: the stamp's opaque pixels can be
  // written straight into it, which is what drawing the stamp would do, only several times
  // faster. (The picture is the painter's own while it paints: a copy taken meanwhile is deep.)
  bool WritablePicture(QPainter& p) {
    QPaintDevice* device = p.device();
    if (!device || device->devType() != QInternal::Image || p.hasClipping()) return false;
    auto* picture = static_cast<QImage*>(device);
    const QImage::Format f = picture->format();
    if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 &&
        f != QImage::Format_ARGB32_Premultiplied)
      return false;
    bits_ = const_cast<uchar*>(picture->constBits());
    bytesPerLine_ = picture->bytesPerLine();
    width_ = picture->width();
    height_ = picture->height();
    return bits_ != nullptr;
  }

  // The stamp as runs of opaque pixels per row. Any partly transparent pixel (which aliased
  // drawing does not make) would need blending: then the stamp is always drawn.
  void CollectRuns() {
    for (int row = 0; row < image_.height(); ++row) {
      const auto* line = reinterpret_cast<const quint32*>(image_.constScanLine(row));
      int column = 0;
      while (column < image_.width()) {
        const int alpha = qAlpha(line[column]);
        if (alpha == 0) {
          ++column;
          continue;
        }
        if (alpha != 255) {
          runs_.clear();
          pixels_.clear();
          return;
        }
        const int start = column;
        while (column < image_.width() && qAlpha(line[column]) == 255)
          pixels_.push_back(line[column++]);
        runs_.push_back({row, start, column - start});
      }
    }
    direct_ = true;
  }

  QImage image_;
  int margin_ = 0;
  bool direct_ = false;
  std::vector<Run> runs_;
  std::vector<quint32> pixels_;
  uchar* bits_ = nullptr;
  qsizetype bytesPerLine_ = 0;
  int width_ = 0, height_ = 0;
};

// Joining straight runs leaves the pixels of pens up to two pixels wide as they are (their square
// ends cover the same ground); wider pens round differently at the ends.
bool MergesStraightRuns(const QPen& pen) {
  return pen.widthF() <= 2;
}

void DrawLineList(QPainter& p, const std::vector<QLine>& lines) {
  if (!lines.empty()) p.drawLines(lines.data(), int(lines.size()));
}

// The fitted curve of a series, one sample per pixel column of the plot.
void DrawCurve(QPainter& p, const Workspace& ws, Series& s, const SeriesMapping& map,
               const GraphFrame& frame) {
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
  DrawLineList(p, curve.Lines);
  DrawLineList(p, tracer.Jumps);
  if (!dots.empty()) p.drawPoints(dots.data(), int(dots.size()));
}

// Markers, bars and the polyline through the points of a series.
void DrawPoints(QPainter& p, const Workspace& ws, const Series& s, const SeriesMapping& map,
                const GraphFrame& frame, const QPen& pen, const QBrush& background) {
  const int left = frame.PlotLeft, right = frame.PlotRight();
  const int bottom = frame.PlotBottom, top = frame.PlotTop();
  const int mark = frame.MarkSize;
  const bool markers = s.ShowPoints;
  const bool bars = DrawsBars(s.GraphType);
  const bool line = DrawsLine(s.GraphType);
  if (!markers && !bars && !line) return;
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
  PolylineSegments polyline(MergesStraightRuns(pen));
  QPoint lastMarker(INT_MIN, INT_MIN);

  const int count = std::min(s.NumPoints, int(s.DataList.size()));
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
    // Skipped points leave no break: the line runs on to the next drawn point.
    if (line) polyline.Add(pt);
  }

  DrawLineList(p, strokes);
  if (!barRects.empty()) {
    p.setBrush(barBrush);
    p.drawRects(barRects.data(), int(barRects.size()));
  }
  p.setBrush(background);
  DrawLineList(p, polyline.Lines);
}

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

int TitleFontSize(int pageWidth, int pageHeight) {
  return std::min(pageWidth * 2 / 180 + 1, pageHeight * 2 / 120 + 1);
}

QFont TitleFont(const QString& faceName, int pointSize) {
  QFont font = GraphFont(faceName, pointSize);
  font.setUnderline(true);
  return font;
}

LegendSpot LegendPosition(int index, const GraphFrame& frame, const GraphStyle& style) {
  const int row = index / 3, column = index % 3;
  const int offset = column * (frame.PlotWidth / 3) + style.LegendShift;
  const int y = PagePlace(frame, style, row * style.LegendRowStep) + frame.LegendTop;
  return {QPoint(frame.PlotLeft - 4 * frame.MarkSize + offset, y),
          QPoint(frame.PlotLeft + offset, y)};
}

int LegendTextWidth(const GraphFrame& frame) {
  // From the text's start to the left edge of the next column's marker, less a pixel or two so
  // that the marker stands clear.
  return std::max(0, frame.PlotWidth / 3 - 5 * frame.MarkSize - 2);
}

QColor SeriesPenColour(const Series& s, bool screenColours) {
  if (screenColours) return SeriesColor(s.SeriesNumber);
  return PrinterSeriesColor(s.PrintColor == 2 ? s.SeriesNumber : s.PrintColor);
}

bool MarkerIsStrokes(int seriesNumber) {
  switch (seriesNumber) {
    case 1:
    case 6:
    case 10:
    case 15:
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return true;
    default:
      return false;
  }
}

void AppendMarkerStrokes(int n, int x, int y, int s, std::vector<QLine>& out) {
  const int l = x - s, r = x + s, t = y - s, b = y + s;
  switch (n) {
    case 1:  // cross
      out.emplace_back(l, t, r, b);
      out.emplace_back(r, t, l, b);
      break;
    case 6:  // plus
      out.emplace_back(l, y, r, y);
      out.emplace_back(x, t, x, b);
      break;
    case 10:  // I-beam
      out.emplace_back(l, t, r, t);
      out.emplace_back(l, b, r, b);
      out.emplace_back(x, t, x, b);
      break;
    case 15:  // H
      out.emplace_back(l, t, l, b);
      out.emplace_back(r, t, r, b);
      out.emplace_back(l, y, r, y);
      break;
    case 17:  // U
      out.emplace_back(l, t, l, b);
      out.emplace_back(r, b, l, b);
      out.emplace_back(r, b, r, t);
      break;
    case 18:  // Z
      out.emplace_back(l, t, r, t);
      out.emplace_back(l, b, r, t);
      out.emplace_back(l, b, r, b);
      break;
    case 19:  // mirrored Z
      out.emplace_back(l, t, r, t);
      out.emplace_back(l, t, r, b);
      out.emplace_back(l, b, r, b);
      break;
    case 20:  // upside-down U
      out.emplace_back(l, b, l, t);
      out.emplace_back(r, t, l, t);
      out.emplace_back(r, t, r, b);
      break;
    case 21:  // bracket open to the left
      out.emplace_back(l, t, r, t);
      out.emplace_back(r, b, r, t);
      out.emplace_back(r, b, l, b);
      break;
    default:
      break;
  }
}

void DrawMarker(QPainter& p, int n, int x, int y, int s) {
  if (MarkerIsStrokes(n)) {
    std::vector<QLine> lines;
    lines.reserve(3);
    AppendMarkerStrokes(n, x, y, s, lines);
    p.drawLines(lines.data(), int(lines.size()));
    return;
  }
  const int l = x - s, r = x + s, t = y - s, b = y + s;
  // The inside first, then the outline as separate edges, so that every corner gets its pixel.
  // (Only pixels have corners to miss: a document page, printed or exported as PDF or SVG,
  // outlines the filled figure in one go, which keeps a page of many markers small.)
  const QPaintEngine* engine = p.paintEngine();
  const bool document =
      engine && (engine->type() == QPaintEngine::Pdf || engine->type() == QPaintEngine::SVG);
  auto polygon = [&p, document](std::initializer_list<QPoint> points) {
    if (document) {
      p.drawPolygon(std::data(points), int(points.size()));
      return;
    }
    const QPen pen = p.pen();
    p.setPen(Qt::NoPen);
    p.drawPolygon(std::data(points), int(points.size()));
    p.setPen(pen);
    std::array<QLine, 5> edges;
    const QPoint* v = std::data(points);
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i)
      edges[i] = QLine(v[i], v[(i + 1) % n]);
    p.drawLines(edges.data(), int(n));
  };
  // A rectangle from corner to corner, outlined through both.
  auto rectangle = [&p](int x1, int y1, int x2, int y2) {
    p.drawRect(QRect(x1, y1, x2 - x1, y2 - y1));
  };
  switch (n) {
    case 3:  // triangle pointing up
      polygon({{l, b}, {r, b}, {x, t}});
      break;
    case 4:  // square
      rectangle(l, t, r, b);
      break;
    case 5:  // diamond
      polygon({{l, y}, {x, t}, {r, y}, {x, b}});
      break;
    case 7:  // two squares, top-left and bottom-right
      rectangle(l, t, x, y);
      rectangle(x, y, r, b);
      break;
    case 8:  // triangle pointing down
      polygon({{l, t}, {r, t}, {x, b}});
      break;
    case 9:  // house
      polygon({{l, y}, {x, t}, {r, y}, {r, b}, {l, b}});
      break;
    case 11:  // bow tie
      polygon({{l, b}, {l, t}, {r, b}, {r, t}});
      break;
    case 12:  // hourglass
      polygon({{l, b}, {r, b}, {l, t}, {r, t}});
      break;
    case 13:  // crossed kite, lower
      polygon({{l, y}, {r, y}, {x, b}, {x, t}});
      break;
    case 14:  // crossed kite, upper
      polygon({{l, y}, {r, y}, {x, t}, {x, b}});
      break;
    case 16:  // two squares, top-right and bottom-left
      rectangle(x, t, r, y);
      rectangle(l, y, x, b);
      break;
    default:  // 2 and anything unknown: circle
      p.drawEllipse(QRect(l, t, 2 * s, 2 * s));
      break;
  }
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

QFont TitlesFont(const GraphFrame& frame, const GraphStyle& style, int pointSize) {
  QFont font =
      TitleFont(style.TitleFace.isEmpty() ? frame.FontName : style.TitleFace,
                pointSize > 0 ? pointSize : TitleFontSize(frame.PageWidth, frame.PageHeight));
  if (style.TitleBold) font.setBold(true);
  return font;
}

void DrawTitles(QPainter& p, const Workspace& ws, GraphFrame& frame, const GraphStyle& style) {
  const int P = frame.PageWidth, B = frame.PlotBottom;
  const PainterSave keep(p);
  p.setFont(TitlesFont(frame, style, style.TitlePointSize));
  p.setPen(QPen(style.Titles));
  auto place = [&](int units) { return PagePlace(frame, style, units); };
  // Empty titles leave no gap: each title takes the next free row.
  int c = 0;
  for (const QString* title : {&ws.MainTitle1, &ws.MainTitle2, &ws.MainTitle3}) {
    if (title->isEmpty()) continue;
    DrawLabel(p, P / 2, place(style.TitleRowStep * c + style.MainTitleFirst), *title,
              Workspace::TextCenter, style.Background);
    ++c;
  }
  c = 0;
  for (const QString* title : {&ws.XTitle1, &ws.XTitle2, &ws.XTitle3}) {
    if (title->isEmpty()) continue;
    DrawLabel(p, P / 2, place(style.TitleRowStep * c + style.XTitleFirst) + B + style.XTitleShift,
              *title, Workspace::TextCenter, style.Background);
    ++c;
  }
  if (style.LegendAtBottom)
    frame.LegendTop =
        frame.PageHeight - place(style.LegendRowStep * frame.LegendRows + style.LegendBottom);
  else
    frame.LegendTop = place(style.TitleRowStep * c + style.LegendFirst) + B + style.XTitleShift;
  const int titleY = frame.PlotTop() - style.YTitleRise * frame.RowUnit;
  if (frame.HasLeft)
    DrawLabel(p, frame.PlotLeft - frame.SideUnit, titleY, ws.YLTitle, Workspace::TextLeft,
              style.Background);
  if (frame.HasRight)
    DrawLabel(p, frame.PlotRight() + frame.SideUnit, titleY, ws.YRTitle, Workspace::TextRight,
              style.Background);
}

void DrawAllSeries(QPainter& p, Workspace& ws, const GraphFrame& frame, const GraphStyle& style) {
  const PainterSave keep(p);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setFont(TitlesFont(frame, style, style.LegendPointSize));
  const int penWidth = frame.PageWidth > style.WidePageLimit ? style.WideSeriesPen : 1;
  const QBrush background(style.Background, Qt::SolidPattern);
  int legendIndex = 0;
  for (Series* s : ws.SpreadList) {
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
    if (DrawsCurve(s->GraphType)) DrawCurve(p, ws, *s, map, frame);
    DrawPoints(p, ws, *s, map, frame, pen, background);
  }
}

}  // namespace zel
