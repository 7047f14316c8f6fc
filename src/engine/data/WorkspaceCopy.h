#pragma once

#include <memory>
#include <vector>

#include "engine/core/SilentPrompter.h"
#include "engine/core/Workspace.h"

namespace zel {

// A copy of the workspace for a printout that runs beside the windows: every setting and every
// series with its cells, points, fit and appearance, so that the printout reads and changes
// only the copy while the user goes on editing the original. The copy tells no window of
// anything and asks nobody: its beeps and messages go nowhere.
//
// Taking the copy only copies the original's stored cells (and the points of fitted series when
// the printout reads them as they stand: the data tables do; the graph sorts the points afresh
// from the cells), which is quick; the series are built from them the first time ws() is asked
// for, on the printout's own thread.
class WorkspaceCopy {
 public:
  explicit WorkspaceCopy(const Workspace& from, bool withPoints = true);
  ~WorkspaceCopy();
  WorkspaceCopy(const WorkspaceCopy&) = delete;
  WorkspaceCopy& operator=(const WorkspaceCopy&) = delete;

  Workspace& ws();

 private:
  struct SeriesTexts;
  SilentPrompter quiet_;
  std::unique_ptr<Workspace> ws_;
  std::vector<SeriesTexts> pending_;
};

// The axis settings a redraw may write back (ranges widened to powers of ten, multi-scale
// flags cleared, grids, ticks and decimals reduced to what fits the page).
struct AxisSettings {
  Real XMax = 0, XMin = 0, YLMax = 0, YLMin = 0, YRMax = 0, YRMin = 0;
  bool MultiScaleX = true, MultiScaleYL = true, MultiScaleYR = true;
  int XMajorGrid = 1, XMinorGrid = 1, YMajorGrid = 1, YMinorGrid = 1;
  int XTicks = 1, YLTicks = 1, YRTicks = 1;
  int XDecimals = 2, YLDecimals = 2, YRDecimals = 2;

  static AxisSettings Of(const Workspace& ws);
  // Writes into `ws` each setting in which `after` differs from `before`; true when any did.
  static bool ApplyChanges(const AxisSettings& before, const AxisSettings& after, Workspace& ws);
};

}  // namespace zel
