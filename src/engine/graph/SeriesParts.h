#pragma once

// The pieces of the series drawing that its files share: which parts a graph type draws, the
// lines of a polyline or curve in one go, and the drawing of one series' curve and points.

#include <QLine>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/graph/SeriesDraw.h"

class QBrush;
class QPainter;
class QPen;

namespace zel {

inline bool DrawsCurve(int graphType) {
  return graphType == 3 || graphType == 6 || graphType == 7;
}
inline bool DrawsBars(int graphType) {
  return graphType == 2 || graphType == 5 || graphType == 7;
}
inline bool DrawsLine(int graphType) {
  return graphType == 1 || graphType == 5 || graphType == 6;
}

// Joining straight runs leaves the pixels of pens up to two pixels wide as they are (their square
// ends cover the same ground); wider pens round differently at the ends.
bool MergesStraightRuns(const QPen& pen);
void DrawLineList(QPainter& p, const std::vector<QLine>& lines);

// Where a series drew, in tiles of 16 x 16 pixels: those holding its points, curve vertices and
// bar feet, and those of points along the lines between them no more than Step pixels apart
// (every pixel of a line is then within Step / 2 of one). Markers, bar halves and the pen reach
// beyond by their sizes.
class DrawnTiles {
 public:
  static constexpr int Shift = 4;  // 16 pixels
  static constexpr int Step = 8;
  DrawnTiles(int width, int height)
      : columns_(Tiles(width)), rows_(Tiles(height)), marked_(size_t(columns_) * size_t(rows_)) {}
  // A point beyond the picture marks the nearest tile inside: whatever it drew on the picture
  // lies no further from that tile than from the point.
  void Add(int x, int y) {
    if (marked_.empty()) return;
    const int tx = std::clamp(x, 0, (columns_ << Shift) - 1) >> Shift;
    const int ty = std::clamp(y, 0, (rows_ << Shift) - 1) >> Shift;
    marked_[size_t(ty) * size_t(columns_) + size_t(tx)] = 1;
  }
  void AddLine(int x0, int y0, int x1, int y1) {
    const std::int64_t dx = std::int64_t(x1) - x0, dy = std::int64_t(y1) - y0;
    const std::int64_t steps = std::max(std::abs(dx), std::abs(dy)) / Step + 1;
    for (std::int64_t i = 0; i <= steps; ++i)
      Add(int(x0 + dx * i / steps), int(y0 + dy * i / steps));
  }
  void AddLine(const QLine& l) { AddLine(l.x1(), l.y1(), l.x2(), l.y2()); }
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  bool Marked(int tx, int ty) const {
    return marked_[size_t(ty) * size_t(columns_) + size_t(tx)] != 0;
  }

 private:
  static int Tiles(int pixels) { return (std::max(pixels, 0) + (1 << Shift) - 1) >> Shift; }
  int columns_, rows_;
  std::vector<unsigned char> marked_;
};

// The fitted curve of a series, one sample per pixel column of the plot.
void DrawCurve(QPainter& p, const Workspace& ws, Series& s, const SeriesMapping& map,
               const GraphFrame& frame, DrawnTiles* drawn = nullptr);
// Where the points of a series fall: the pixel of each point inside the plot, in list order,
// and the polyline through them when its type draws one (straight runs merged as
// MergesStraightRuns says for its pen). Reads the series and the workspace only.
struct PlacedPoints {
  std::vector<QPoint> Pixels;
  std::vector<QLine> Line;
};
PlacedPoints PlacePoints(const Workspace& ws, const Series& s, const SeriesMapping& map,
                         const GraphFrame& frame, bool mergeStraightRuns);

// Markers, bars and the polyline through the points of a series; `placed`, when given, is what
// PlacePoints gives for it and the pen.
void DrawPoints(QPainter& p, const Workspace& ws, const Series& s, const SeriesMapping& map,
                const GraphFrame& frame, const QPen& pen, const QBrush& background,
                DrawnTiles* drawn = nullptr, const PlacedPoints* placed = nullptr);

}  // namespace zel
