#pragma once

#include "engine/core/Real.h"

namespace zel {

class Workspace;

// The three axes of the graph.
enum class AxisId { X, YL, YR };

// How a fixed linear axis is divided: major and minor grid divisions, scale-number intervals
// (ticks) and the decimals of the scale numbers.
struct AxisGrid {
  int Major = 1;
  int Minor = 1;
  int Ticks = 1;
  int Decimals = 2;
  bool operator==(const AxisGrid&) const = default;
};

// Limits rounded outward to two significant digits, with the grid that fits them.
struct AutoLimits {
  Real Max = 0;
  Real Min = 0;
  AxisGrid Grid;
};

// The widening rounds Auto allows itself. Every finite range of normal reals settles within a
// few dozen rounds (the range is kept at two digits, and each round moves one end out by one
// unit of its rounding); the bound only stops a range whose rounding cannot move any more.
inline constexpr int MaxAutoRounds = 1000;

// The rounding of Auto for the limits found from the data (Max > Min). The X axis keeps 4 to
// 10 major divisions; a Y axis takes at least 4. False when the limits cannot be rounded: a
// range that is not a positive finite number, or that overflows as it widens.
bool RoundLimits(Real max, Real min, bool xAxis, AutoLimits& result);

// The grid Auto chooses for fixed limits, which stay as they are. False when the range
// |Max - Min| is zero or not finite.
bool GridForLimits(Real max, Real min, bool xAxis, AxisGrid& grid);

enum class AutoOutcome {
  Scaled,       // new limits and grid, the axis is fixed
  EqualLimits,  // the search found one value (or no data): only the found limits changed
  Refused,      // the found range cannot be rounded: beep, only the found limits changed
};

// Auto of one axis: the axis' Find, then the rounded limits and the grid settings (the two Y
// axes share the major and minor divisions); the axis leaves the multi-scale mode.
AutoOutcome AutoScale(Workspace& ws, AxisId axis);
inline AutoOutcome AutoScaleX(Workspace& ws) {
  return AutoScale(ws, AxisId::X);
}
inline AutoOutcome AutoScaleYL(Workspace& ws) {
  return AutoScale(ws, AxisId::YL);
}
inline AutoOutcome AutoScaleYR(Workspace& ws) {
  return AutoScale(ws, AxisId::YR);
}
// The Auto Scale command of the data and graph windows: X, then the left Y axis. The right Y
// axis keeps its settings.
void AutoScaleGraph(Workspace& ws);

// Auto grid of one axis from its current limits. A logarithmic axis, equal limits or a range
// that is not finite: beep, nothing changes, false.
bool AutoGrid(Workspace& ws, AxisId axis);
inline bool AutoGridX(Workspace& ws) {
  return AutoGrid(ws, AxisId::X);
}
inline bool AutoGridYL(Workspace& ws) {
  return AutoGrid(ws, AxisId::YL);
}
inline bool AutoGridYR(Workspace& ws) {
  return AutoGrid(ws, AxisId::YR);
}

// The grid settings of the linear axes go back to 1 division, 1 tick and 2 decimals. With both
// axes logarithmic there is nothing to reset: beep, false.
bool ResetGrid(Workspace& ws);

// The grid settings of an axis as the workspace holds them.
AxisGrid GridOf(const Workspace& ws, AxisId axis);
void SetGrid(Workspace& ws, AxisId axis, const AxisGrid& grid);

}  // namespace zel
