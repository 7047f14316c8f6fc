/*
 * Finds the axis limits by sorting each series and widening a running maximum and minimum with its
 * extents. The limits start at opposite extremes, and SettleLimits turns those still there after
 * the pass into 0. FindAll settles X and both Y axes in one pass.
 */
#include "engine/graph/RangeSearch.h"

#include "engine/core/NumText.h"
#include "engine/core/Workspace.h"
#include "engine/data/Series.h"

namespace zel {

namespace {

constexpr Real kStartMax = -1E4932L;
constexpr Real kStartMin = 1E4932L;

// The start values survive only when no series counted.
void SettleLimits(Real& max, Real& min) {
  // Each limit is tested by itself, after the whole pass, since an earlier 0 would compete with
  // real extents.
  if (max < -DataMissingThreshold) max = 0;
  if (min > DataMissingThreshold) min = 0;
}

enum class Side { Left, Right };

void FindY(Workspace& ws, Side side, Real& max, Real& min) {
  max = kStartMax;
  min = kStartMin;
  for (Series* s : ws.SpreadList) {
    // Every series is sorted, also one on the other side.
    s->SortData(true);
    if ((side == Side::Left) != s->LeftAxis) continue;
    // The negated test also accepts a NaN, which the next series then replaces; the minimum's
    // plain test skips NaN.
    if (!(s->SeriesYMax <= max)) max = s->SeriesYMax;
    if (s->SeriesYMin < min) min = s->SeriesYMin;
  }
  SettleLimits(max, min);
}

}  // namespace

void FindX(Workspace& ws) {
  ws.XMax = kStartMax;
  ws.XMin = kStartMin;
  for (Series* s : ws.SpreadList) {
    s->SortData(true);
    if (!(s->SeriesXMax <= ws.XMax)) ws.XMax = s->SeriesXMax;
    if (s->SeriesXMin < ws.XMin) ws.XMin = s->SeriesXMin;
  }
  SettleLimits(ws.XMax, ws.XMin);
}

void FindYL(Workspace& ws) {
  FindY(ws, Side::Left, ws.YLMax, ws.YLMin);
}

void FindYR(Workspace& ws) {
  FindY(ws, Side::Right, ws.YRMax, ws.YRMin);
}

void FindAll(Workspace& ws) {
  ws.XMax = ws.YLMax = ws.YRMax = kStartMax;
  ws.XMin = ws.YLMin = ws.YRMin = kStartMin;
  for (Series* s : ws.SpreadList) {
    s->SortData(true);
    if (!(s->SeriesXMax <= ws.XMax)) ws.XMax = s->SeriesXMax;
    if (s->SeriesXMin < ws.XMin) ws.XMin = s->SeriesXMin;
    // A left series spanning 2 to 9 widens YL only; without a right series, YR settles at 0 and 0.
    Real& max = s->LeftAxis ? ws.YLMax : ws.YRMax;
    Real& min = s->LeftAxis ? ws.YLMin : ws.YRMin;
    if (!(s->SeriesYMax <= max)) max = s->SeriesYMax;
    if (s->SeriesYMin < min) min = s->SeriesYMin;
  }
  SettleLimits(ws.XMax, ws.XMin);
  SettleLimits(ws.YLMax, ws.YLMin);
  SettleLimits(ws.YRMax, ws.YRMin);
}

}  // namespace zel
