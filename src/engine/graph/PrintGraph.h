#pragma once

#include "engine/core/PrintOutcome.h"
#include "engine/graph/GraphFrame.h"

class QPagedPaintDevice;
class QPainter;

namespace zel {

class Workspace;

// The printer's page as the graph printing sees it. The painter that prints is already active on
// the printer (its device pixels are the printer's).
struct PrinterPage {
  int Width = 0;  // the printable area in device pixels
  int Height = 0;
  bool Portrait = true;
  bool Colour = true;  // the printer reports more than two colours
};

// The page description of a printer page: black on white, the minor grid pen of the printer
// option (grey shades only on a colour printer), the printer's fonts, offsets and title rows.
GraphStyle PrinterStyle(int printerOption, const PrinterPage& page);

// The graph on one printer page: the picture DrawGraph makes, black on white, with the printer's
// fonts, pens, colours and offsets. Returns the frame it used. Settings are written back as the
// screen's redraw does. The painter's state is as it was afterwards, also when the drawing fails,
// so the caller can always end the document.
// A stop request, when given, ends the drawing before the next series.
GraphFrame PrintGraph(QPainter& p, Workspace& ws, const PrinterPage& page,
                      const std::atomic<bool>* stop = nullptr);

// The graph as a document of one page on a printer or a PDF writer, in the orientation of the
// device's page layout; colour is whether the printer prints colours. The document is begun,
// printed and ended on every path, also when the drawing fails; pages is 0 when the device
// could not begin. With a progress, the one page is reported, and a stop request made while it
// is drawn ends the drawing before the next series and marks the outcome cancelled.
PrintOutcome PrintGraphDocument(QPagedPaintDevice& device, Workspace& ws, bool colour,
                                PrintProgress* progress = nullptr);

}  // namespace zel
