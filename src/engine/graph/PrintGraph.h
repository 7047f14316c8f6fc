#pragma once

#include "engine/graph/GraphFrame.h"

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

// The graph on one printer page: the picture DrawGraph makes, black on white, with the printer's
// fonts, pens, colours and offsets. Returns the frame it used.
GraphFrame PrintGraph(QPainter& p, Workspace& ws, const PrinterPage& page);

}  // namespace zel
