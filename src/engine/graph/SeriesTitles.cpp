// The titles and the places, fonts and widths of the legend entries.
#include <QPainter>
#include <algorithm>

#include "engine/core/Workspace.h"
#include "engine/graph/DrawGraph.h"
#include "engine/graph/GraphText.h"
#include "engine/graph/SeriesDraw.h"

namespace zel {

// The smaller of the two sizes wins, so a title fits a page that is narrow or low. A page of 900
// by 400 gives min(11, 7) = 7. The + 1 keeps the size above zero on a tiny page, where the integer
// division yields 0.
int TitleFontSize(int pageWidth, int pageHeight) {
  return std::min(pageWidth * 2 / 180 + 1, pageHeight * 2 / 120 + 1);
}

QFont TitleFont(const QString& faceName, int pointSize) {
  QFont font = GraphFont(faceName, pointSize);
  font.setUnderline(true);
  return font;
}

QFont TitlesFont(const GraphFrame& frame, const GraphStyle& style, int pointSize) {
  QFont font =
      TitleFont(style.TitleFace.isEmpty() ? frame.FontName : style.TitleFace,
                pointSize > 0 ? pointSize : TitleFontSize(frame.PageWidth, frame.PageHeight));
  if (style.TitleBold) font.setBold(true);
  return font;
}

// Entries fill rows of three: index 4 lands in row 1, column 1. The first point lies four mark
// sizes left of the second, where the text starts. The height builds on frame.LegendTop, so
// DrawTitles must have set that for the same frame first.
LegendSpot LegendPosition(int index, const GraphFrame& frame, const GraphStyle& style) {
  const int row = index / 3, column = index % 3;
  const int offset = column * (frame.PlotWidth / 3) + style.LegendShift;
  const int y = PagePlace(frame, style, row * style.LegendRowStep) + frame.LegendTop;
  return {QPoint(frame.PlotLeft - 4 * frame.MarkSize + offset, y),
          QPoint(frame.PlotLeft + offset, y)};
}

// With a plot 600 wide and marks of 4 this is 200 - 20 - 2 = 178. A narrow plot gives 0 instead of
// a negative width.
int LegendTextWidth(const GraphFrame& frame) {
  // From the text's start to the left edge of the next column's marker, less a pixel or two so
  // that the marker stands clear.
  return std::max(0, frame.PlotWidth / 3 - 5 * frame.MarkSize - 2);
}

// Besides drawing, this sets frame.LegendTop, which is why the frame is not const.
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
  // The count starts again for the X titles and is used once more below: a legend under the plot
  // starts after as many title rows as were drawn.
  c = 0;
  for (const QString* title : {&ws.XTitle1, &ws.XTitle2, &ws.XTitle3}) {
    if (title->isEmpty()) continue;
    DrawLabel(p, P / 2, place(style.TitleRowStep * c + style.XTitleFirst) + B + style.XTitleShift,
              *title, Workspace::TextCenter, style.Background);
    ++c;
  }
  // A legend at the bottom is measured up from the page's lower edge, so frame.LegendRows must be
  // final by now.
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

}  // namespace zel
