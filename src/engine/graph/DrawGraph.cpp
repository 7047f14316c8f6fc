#include "engine/graph/DrawGraph.h"

#include <QPainter>

#include "engine/core/Workspace.h"
#include "engine/graph/AxesPlan.h"
#include "engine/graph/GraphText.h"

namespace zel {

GraphFrame DrawGraph(QPainter& p, Workspace& ws, int pageWidth, int pageHeight, int screenClass,
                     const GraphStyle& style) {
  return DrawGraph(p, ws, ComputeLayout(ws, pageWidth, pageHeight, screenClass), style);
}

GraphFrame DrawGraph(QPainter& p, Workspace& ws, GraphFrame frame, const GraphStyle& style) {
  const PainterSave keep(p);
  // Everything is drawn afresh over the background.
  p.fillRect(p.hasClipping() ? p.clipBoundingRect() : QRectF(p.window()), style.Background);

  p.setFont(GraphFont(frame.FontName, frame.NumberSize));
  p.setPen(style.Major);

  PrepareAxisRanges(ws, frame);
  const AxesPlan axes = PlanAxes(ws, frame, style);
  // The grid and number settings that did not fit are reduced in the workspace here, and only
  // here; the rest of the drawing reads it.
  ApplyAxesPlan(ws, axes);
  PaintAxes(p, axes, style);
  DrawTitles(p, ws, frame, style);
  DrawPlotFrame(p, frame, style);
  DrawAllSeries(p, ws, frame, style);
  return frame;
}

}  // namespace zel
