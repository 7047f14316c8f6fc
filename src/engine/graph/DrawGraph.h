#pragma once

#include "engine/graph/GraphFrame.h"

class QPainter;

namespace zel {

class Workspace;
class Series;

// Layout of a page (the drawing frame): counts, margins, plot rectangle, units, number and
// marker sizes, and the font face. Reads the workspace; changes nothing.
GraphFrame ComputeLayout(const Workspace& ws, int pageWidth, int pageHeight, int screenClass);
// Layout of a printer page: the screen's side units and plot width, rows and plot height in row
// units of the printer page, markers of 10 pixels, bars at least a pixel wide.
GraphFrame ComputePrinterLayout(const Workspace& ws, int pageWidth, int pageHeight, bool portrait);

// The three axis ranges: origins, spans, decades and exponents. Logarithmic limits are widened
// to powers of ten and written back into the workspace, with the multi-scale flags they clear;
// unusable logarithmic limits are first searched from the data.
void PrepareAxisRanges(Workspace& ws, GraphFrame& frame);

// Minor and major grid lines, ticks and scale numbers of the three axes: the plan of the axes
// (AxesPlan.h), its reduced settings written back, and the plan drawn. Then, separately, the
// frame of the plot rectangle.
void DrawAxes(QPainter& p, Workspace& ws, const GraphFrame& frame, const GraphStyle& style);
void DrawPlotFrame(QPainter& p, const GraphFrame& frame, const GraphStyle& style);

// The main, X and Y titles; sets frame.LegendTop.
void DrawTitles(QPainter& p, const Workspace& ws, GraphFrame& frame, const GraphStyle& style);
// Every series in list order: legend entry, fitted curve, markers, bars and polyline.
void DrawAllSeries(QPainter& p, Workspace& ws, const GraphFrame& frame, const GraphStyle& style);
// One marker shape of a series number centred at (x, y) with half side s.
void DrawMarker(QPainter& p, int seriesNumber, int x, int y, int s);

// The whole picture on a screen page of the given size: background, layout, ranges, minor grid,
// axes, titles, frame, series. Returns the frame it used.
GraphFrame DrawGraph(QPainter& p, Workspace& ws, int pageWidth, int pageHeight, int screenClass,
                     const GraphStyle& style = {});
// The same on a page already laid out (its axis ranges are worked out here). The painter's state
// is as it was afterwards, also when the drawing fails.
GraphFrame DrawGraph(QPainter& p, Workspace& ws, GraphFrame frame, const GraphStyle& style);

}  // namespace zel
