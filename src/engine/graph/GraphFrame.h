#pragma once

#include <QColor>
#include <QString>

#include "engine/core/Real.h"

namespace zel {

// What differs between the picture on the screen and the printed page: colours, pens, fonts and
// offsets are taken from here, never written into the drawing code.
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

}  // namespace zel
