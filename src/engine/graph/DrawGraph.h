#pragma once

#include "engine/graph/GraphFrame.h"

class QPainter;

namespace zel {

class Workspace;
class Series;

// Layout of a page (the drawing frame): counts, margins, plot rectangle, units, number and
// marker sizes, and the font face. Reads the workspace; changes nothing.
GraphFrame ComputeLayout(const Workspace& ws, int pageWidth, int pageHeight, int screenClass);

// The three axis ranges: origins, spans, decades and exponents. Logarithmic limits are widened
// to powers of ten and written back into the workspace, with the multi-scale flags they clear;
// unusable logarithmic limits are first searched from the data.
void PrepareAxisRanges(Workspace& ws, GraphFrame& frame);

// Minor and major grid lines, ticks and scale numbers of the three axes (settings that do not
// fit are reduced and written back), then, separately, the frame of the plot rectangle.
void DrawAxes(QPainter& p, Workspace& ws, const GraphFrame& frame, const GraphStyle& style);
void DrawPlotFrame(QPainter& p, const GraphFrame& frame, const GraphStyle& style);

// The main, X and Y titles; sets frame.LegendTop.
void DrawTitles(QPainter& p, const Workspace& ws, GraphFrame& frame, const GraphStyle& style);
// Every series in list order: legend entry, fitted curve, markers, bars and polyline.
void DrawAllSeries(QPainter& p, Workspace& ws, const GraphFrame& frame, const GraphStyle& style);
// One marker shape of a series number centred at (x, y) with half side s.
void DrawMarker(QPainter& p, int seriesNumber, int x, int y, int s);

// The whole picture on a page of the given size: background, layout, ranges, minor grid, axes,
// titles, frame, series. Returns the frame it used.
GraphFrame DrawGraph(QPainter& p, Workspace& ws, int pageWidth, int pageHeight, int screenClass,
                     const GraphStyle& style = {});

}  // namespace zel
