#pragma once

#include <QFont>
#include <QLine>
#include <QPoint>
#include <QRect>
#include <QString>
#include <optional>
#include <vector>

#include "engine/core/Real.h"
#include "engine/graph/GraphFrame.h"

class QColor;

namespace zel {

class Workspace;
class Series;

// Internal pieces of the series, titles and legend drawing, kept apart so they can be checked
// without a picture.

// Trunc(extent × (m − origin) / span), worked in extended precision. Empty when the arithmetic
// leaves the finite range (a zero span, an infinite or invalid value): such a point or curve
// sample is skipped. A finite offset beyond ±1E9 pixels is held at that bound, far outside any
// plot.
std::optional<int> PixelOffset(Real m, Real origin, Real span, int extent);

// The origin and span by which one coordinate of a series is mapped.
struct AxisMapping {
  Real Origin = 0;
  Real Span = 0;
};

struct SeriesMapping {
  AxisMapping X;
  AxisMapping Y;
};

// The mapping a series is drawn with: its own extents on an axis in multi-scale mode (their
// logarithms on a logarithmic axis when both are positive), else the axis' origin and span.
SeriesMapping MappingFor(const Workspace& ws, const Series& s, const GraphFrame& frame);

// True when nothing but the legend entry of a series is drawn: a multi-scale axis whose extents
// for the series collapse to one value, or type None without points.
bool SeriesHidden(const Workspace& ws, const Series& s);

// Point size of the titles and legend texts on a page of P × Q pixels.
int TitleFontSize(int pageWidth, int pageHeight);
// The font of the titles and legend: face of the graph, that size, underlined.
QFont TitleFont(const QString& faceName, int pointSize);
// The title font of a page: the style's face (or the frame's), the given size (0: the size that
// follows from the page), bold when the style asks for it.
QFont TitlesFont(const GraphFrame& frame, const GraphStyle& style, int pointSize);

// Centre of the legend marker and start of the legend text of the i-th titled series.
struct LegendSpot {
  QPoint Marker;
  QPoint Text;
};
LegendSpot LegendPosition(int index, const GraphFrame& frame, const GraphStyle& style = {});
// The widest a legend text may be: a longer title is cut with an ellipsis, so that it ends before
// the marker of the entry to its right.
int LegendTextWidth(const GraphFrame& frame);

// Pen colour of a series: its screen colour, or its printer colour by its PrintColor choice.
QColor SeriesPenColour(const Series& s, bool screenColours);

// The marker shapes: which numbers draw strokes only (no fill), and the strokes of those.
bool MarkerIsStrokes(int seriesNumber);
// The two-point strokes of a stroke marker at (x, y) with half side s, appended to `out`.
void AppendMarkerStrokes(int seriesNumber, int x, int y, int s, std::vector<QLine>& out);

// The bar of one point: centred on x, from y down to the bottom edge, cut at the plot's left
// and right edges to the half that lies inside.
QRect BarRect(int x, int y, int barHalf, const GraphFrame& frame);

// A polyline as separate two-point lines, drawn in one go: every vertex gets its pixel, and a
// wide pen costs no joins, which over thousands of points is many times faster than stroking
// one polyline. With `mergeStraightRuns`, consecutive lines along one row or one column become
// one line: dense data often has several points in one pixel column.
class PolylineSegments {
 public:
  explicit PolylineSegments(bool mergeStraightRuns) : merge_(mergeStraightRuns) {}
  // The next vertex; the same point twice in a row adds nothing.
  void Add(QPoint p);
  // The next vertex starts a new polyline.
  void Break() { first_ = true; }

  std::vector<QLine> Lines;

 private:
  bool merge_;
  bool first_ = true;
  bool joinable_ = false;  // the last line ends at or runs through last_
  QPoint last_;
};

// The pen of the fitted curve, followed column by column. Each sample is the pixel row of the
// curve in a column, or empty when the sample could not be worked out (it then changes nothing).
// The result is a set of polylines (a single point where the curve touched the plot in one
// column only) and the vertical lines where the curve jumped from below the plot to above it, or
// back, between two columns.
class CurveTracer {
 public:
  CurveTracer(int top, int bottom) : top_(top), bottom_(bottom) {}

  void Sample(int column, std::optional<int> row);
  // A column where the curve does not exist: the pen goes up, and the next sample starts afresh
  // where it lies (not from an edge the curve left before the gap).
  void Lift();
  // Ends the current polyline; call once after the last column.
  void Finish();

  std::vector<std::vector<QPoint>> Runs;
  std::vector<QLine> Jumps;

 private:
  void LineTo(QPoint p);
  void MoveTo(QPoint p);

  int top_;
  int bottom_;
  bool up_ = true;
  bool above_ = false;
  bool below_ = false;
  std::vector<QPoint> current_;
};

}  // namespace zel
