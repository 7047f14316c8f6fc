#pragma once

// The pieces of the series drawing that its files share: which parts a graph type draws, the
// lines of a polyline or curve in one go, and the drawing of one series' curve and points.

#include <QLine>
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

// The fitted curve of a series, one sample per pixel column of the plot.
void DrawCurve(QPainter& p, const Workspace& ws, Series& s, const SeriesMapping& map,
               const GraphFrame& frame);
// Markers, bars and the polyline through the points of a series.
void DrawPoints(QPainter& p, const Workspace& ws, const Series& s, const SeriesMapping& map,
                const GraphFrame& frame, const QPen& pen, const QBrush& background);

}  // namespace zel
