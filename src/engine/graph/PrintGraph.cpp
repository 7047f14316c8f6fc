/*
 * Draws the workspace's graph as a one-page document with a style made for paper.
 * PrintGraphDocument starts the painter, measures the device and calls PrintGraph, which joins the
 * style from PrinterStyle to the printer layout and hands both to DrawGraph. The stop flag of the
 * progress travels inside the style. A standard exception from the drawing becomes the outcome's
 * error text, so the painter is still ended afterwards.
 */
#include "engine/graph/PrintGraph.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <exception>

#include "engine/core/Workspace.h"
#include "engine/graph/DrawGraph.h"

namespace zel {

GraphStyle PrinterStyle(int printerOption, const PrinterPage& page) {
  GraphStyle s;
  s.Background = QColor(255, 255, 255);
  s.Major = QColor(0, 0, 0);
  s.Titles = QColor(0, 0, 0);
  s.ScreenColours = false;

  // The option is a grid colour (0 grey, 1 light grey, 2 black, 3 dotted black), plus 4 for the
  // large title font.
  const int option = printerOption >= 0 ? printerOption : 0;
  // Option 5, for example, gives grid 1 with large titles: solid light grey minor lines on a
  // colour page, dotted black ones otherwise.
  const int grid = option % 4;
  const bool large = option >= 4;
  const bool greyShades = page.Colour && (grid == 0 || grid == 1);
  if (greyShades) {
    s.MinorGrid = grid == 0 ? QColor(128, 128, 128) : QColor(192, 192, 192);
    s.MinorGridStyle = Qt::SolidLine;
  } else {
    // A printer without colours cannot print grey: the minor lines are dotted instead.
    s.MinorGrid = QColor(0, 0, 0);
    s.MinorGridStyle = grid == 2 ? Qt::SolidLine : Qt::DotLine;
  }
  s.MinorPenWidth = 1;
  // Solid black minor lines have the major lines' colour, so the width of 3 against 1 tells them
  // apart.
  s.MajorPenWidth = grid == 2 ? 3 : 1;

  s.NumberFace = s.TitleFace = QStringLiteral("Arial Narrow");
  s.NumberPointSize = 10;
  s.TitlePointSize = large ? (page.Portrait ? 18 : 16) : (page.Portrait ? 12 : 11);
  s.LegendPointSize = page.Portrait ? 11 : 10;
  s.TitleBold = true;

  s.XNumberRow = 30;
  s.XPlainPowerRow = 35;
  s.YNumberGap = 20;
  s.YTickLength = 10;
  s.CapGeneralXTicks = false;

  const int k = large ? 6 : 4;
  s.RowUnitPlaces = true;
  s.TitleRowStep = k;
  s.MainTitleFirst = page.Portrait ? 8 : 7;
  s.XTitleFirst = page.Portrait ? 8 : 9;
  s.XTitleShift = 0;
  s.YTitleRise = k;
  s.LegendRowStep = 4;
  s.LegendAtBottom = true;
  s.LegendBottom = 3;
  s.LegendShift = page.Portrait ? 0 : -10;
  return s;
}

GraphFrame PrintGraph(QPainter& p, Workspace& ws, const PrinterPage& page,
                      const std::atomic<bool>* stop) {
  GraphStyle style = PrinterStyle(ws.PrinterOption, page);
  style.Stop = stop;
  return DrawGraph(p, ws, ComputePrinterLayout(ws, page.Width, page.Height, page.Portrait), style);
}

PrintOutcome PrintGraphDocument(QPagedPaintDevice& device, Workspace& ws, bool colour,
                                PrintProgress* progress) {
  PrintOutcome outcome;
  if (progress) {
    progress->Pages = 1;
    progress->StartPage(1);
  }
  // Declared outside the try block, so that it is still active after a failed drawing and end()
  // can report its own result.
  QPainter painter;
  if (!painter.begin(&device)) {
    outcome.error = QStringLiteral("The printer could not be started.");
    return outcome;
  }
  outcome.pages = 1;
  PrinterPage page;
  page.Width = device.width();
  page.Height = device.height();
  page.Portrait = device.pageLayout().orientation() == QPageLayout::Portrait;
  page.Colour = colour;
  QString failure;
  try {
    PrintGraph(painter, ws, page, progress ? &progress->Stop : nullptr);
  } catch (const std::exception& e) {
    failure = QString::fromLocal8Bit(e.what());
  }
  // A stop asked for while the page was drawn still ends the document (on every path), and
  // the caller drops it.
  outcome.cancelled = progress && progress->Stopped();
  const bool ended = painter.end();
  outcome.ok = ended && failure.isEmpty() && !outcome.cancelled;
  // A drawing failure takes precedence over a failed end. A page that was only cancelled has ok
  // false and no error text.
  if (!failure.isEmpty())
    outcome.error = QStringLiteral("The graph could not be printed: ") + failure;
  else if (!ended)
    outcome.error = QStringLiteral("The printer could not finish the graph.");
  return outcome;
}

}  // namespace zel
