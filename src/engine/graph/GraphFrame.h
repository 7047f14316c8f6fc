#pragma once

#include <QColor>
#include <QString>
#include <atomic>
#include <optional>

#include "engine/core/Real.h"

namespace zel {

// What differs between the picture on the screen and the printed page (the page description):
// colours, pens, fonts and offsets are taken from here, never written into the drawing code. The
// defaults are the screen's.
struct GraphStyle {
  QColor Background{0, 0, 0};
  QColor MinorGrid{128, 128, 128};
  Qt::PenStyle MinorGridStyle = Qt::SolidLine;
  QColor Major{255, 255, 255};  // major grid lines, ticks, frame and scale numbers
  QColor Titles{255, 255, 0};
  int MinorPenWidth = 1;
  int MajorPenWidth = 1;
  // Series pen width: WideSeriesPen when the page is wider than WidePageLimit, else 1.
  int WideSeriesPen = 2;
  int WidePageLimit = 700;
  // Screen colours of the series (false: the printer colours).
  bool ScreenColours = true;

  // Fonts. An empty face takes the frame's FontName; a size of 0 takes the frame's NumberSize
  // for the numbers and the size that follows from the page for the titles and the legend.
  QString NumberFace;
  int NumberPointSize = 0;
  QString TitleFace;
  int TitlePointSize = 0;
  int LegendPointSize = 0;
  bool TitleBold = false;  // besides what the face itself carries

  // Scale numbers. The X numbers stand this many tenths of a row unit below the axis: the
  // linear ones and the "1E" labels of a logarithmic axis, and the labels of a logarithmic axis
  // written as plain numbers.
  int XNumberRow = 35;
  int XPlainPowerRow = 35;
  // Y numbers end (left) or start (right) this far from the axis; Y ticks are this long.
  // Unset: twice the marker size and the marker size.
  std::optional<int> YNumberGap;
  std::optional<int> YTickLength;
  // X numbers in the general form on a small screen keep at most 10 ticks.
  bool CapGeneralXTicks = true;

  // Vertical places of the titles and the legend rows, in thousandths of the page height, or in
  // row units when RowUnitPlaces is set. The c-th title present (from 0) of a group stands at
  // TitleRowStep × c + MainTitleFirst from the top, or XTitleFirst below the plot plus
  // XTitleShift pixels; the Y titles YTitleRise row units above the plot.
  bool RowUnitPlaces = false;
  int TitleRowStep = 40;
  int MainTitleFirst = 40;
  int XTitleFirst = 76;
  int XTitleShift = -2;
  int YTitleRise = 4;
  // Legend rows LegendRowStep apart: the first LegendFirst below the last X title row (same
  // reference as the X titles), or, with LegendAtBottom, the last LegendBottom above the page's
  // bottom edge. Every entry moves LegendShift pixels to the right.
  int LegendRowStep = 40;
  int LegendFirst = 74;
  bool LegendAtBottom = false;
  int LegendBottom = 3;
  int LegendShift = 0;

  // A printout's request to stop, looked at before each series: a cancelled page stops drawing
  // at once instead of finishing a picture nobody will print. None on the screen.
  const std::atomic<bool>* Stop = nullptr;
};

// The drawing quantities of one redraw, worked out afresh from the page size and the workspace.
// Pixels are integers; origins and spans are extended.
struct GraphFrame {
  int PageWidth = 0;
  int PageHeight = 0;
  int ScreenClass = 1024;
  bool HasLeft = false;
  bool HasRight = false;
  int LegendRows = 0;
  int MainCount = 0;
  int XTitleCount = 0;
  int YTitleRows = 1;
  int SideUnit = 0;
  int PlotLeft = 0;
  int PlotWidth = 0;
  int PlotBottom = 0;
  int PlotHeight = 0;
  int RowUnit = 0;
  int BarUnit = 0;
  int BarHalf = 0;
  int NumberSize = 0;  // points
  int MarkSize = 0;
  QString FontName;  // the face of numbers, titles and legend

  Real XOrigin = 0, XSpan = 0;
  Real YLOrigin = 0, YLSpan = 0;
  Real YROrigin = 0, YRSpan = 0;
  int XDecades = -1, YLDecades = -1, YRDecades = -1;
  int XExponent = 0, YLExponent = 0, YRExponent = 0;

  // Set by the titles for the legend below them.
  int LegendTop = 0;

  int PlotRight() const { return PlotLeft + PlotWidth; }
  int PlotTop() const { return PlotBottom - PlotHeight; }
};

// A vertical distance of the titles and legend in the style's units: thousandths of the page
// height, or row units.
inline int PagePlace(const GraphFrame& f, const GraphStyle& style, int units) {
  if (style.RowUnitPlaces) return units * f.RowUnit;
  return int(qint64(units) * f.PageHeight / 1000);
}

}  // namespace zel
