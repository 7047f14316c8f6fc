#pragma once

namespace zel {

class Workspace;

// The range searches: every series is sorted ascending (which refreshes its extents) and the
// limits of the axis become the widest extents of the series that belong to it. A limit that no
// series touched becomes 0.
//   FindX:  XMax, XMin from the X extents of all series;
//   FindYL: YLMax, YLMin from the Y extents of the series on the left axis;
//   FindYR: YRMax, YRMin from the Y extents of the series on the right axis;
//   FindAll: all six in one pass.
// The multi-scale flags are not changed. The redraw's repair of logarithmic limits, the Scale
// dialog and automatic scaling all search through these.
void FindX(Workspace& ws);
void FindYL(Workspace& ws);
void FindYR(Workspace& ws);
void FindAll(Workspace& ws);

}  // namespace zel
