#include "engine/graph/DrawGraph.h"

#include <QPainter>

#include "engine/core/Workspace.h"
#include "engine/graph/GraphText.h"

namespace zel {

GraphFrame DrawGraph(QPainter& p, Workspace& ws, int pageWidth, int pageHeight, int screenClass,
                     const GraphStyle& style) {
  // Everything is drawn afresh over the background.
  p.fillRect(p.hasClipping() ? p.clipBoundingRect() : QRectF(p.window()), style.Background);

  GraphFrame frame = ComputeLayout(ws, pageWidth, pageHeight, screenClass);
  p.setFont(GraphFont(frame.FontName, frame.NumberSize));
  p.setPen(style.Major);

  PrepareAxisRanges(ws, frame);
  DrawAxes(p, ws, frame, style);
  DrawTitles(p, ws, frame, style);
  DrawPlotFrame(p, frame, style);
  DrawAllSeries(p, ws, frame, style);
  return frame;
}

}  // namespace zel
