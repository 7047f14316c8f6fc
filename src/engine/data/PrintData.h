#pragma once

#include <QString>

#include "engine/core/PrintOutcome.h"

class QPagedPaintDevice;

namespace zel {

class Workspace;

// The data tables of every open series, in ascending series number, on as many pages as they
// need: the title block, then per series its heading in the series' printer colour, the table
// of points and, for a fitted series, the coefficients, R² and the equation. Positions are in
// the device's pixels (lines 55 pixels apart, columns in hundredths of the page width), the
// orientation is the device's page layout's. Nothing is kept per page, and the document is
// ended on every path, also when the device fails. With a progress, the pages are counted
// first, each page is reported as it begins, and a stop request ends the document before the
// next page (the outcome is then cancelled).
PrintOutcome PrintData(QPagedPaintDevice& device, const Workspace& ws,
                       PrintProgress* progress = nullptr);
// The number of pages PrintData prints on the device, found without drawing.
int PrintDataPageCount(QPagedPaintDevice& device, const Workspace& ws);

// The equation line of a fit kind (1 to 8); empty for any other kind.
QString FitEquationText(int fitKind);

}  // namespace zel
