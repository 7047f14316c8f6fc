#include <cmath>

#include "engine/core/Workspace.h"
#include "engine/graph/DrawGraph.h"
#include "engine/graph/RangeSearch.h"

namespace zel {

namespace {

// A limit closer than this (in decades) to a power of ten counts as that power.
constexpr Real kDecadeTolerance = 1E-10L;
// The powers of ten an extended real holds as normal numbers.
constexpr int kLowestExponent = -4931;
constexpr int kHighestExponent = 4932;

// log10 of a positive finite value, snapped to the integer it lies within the tolerance of, so
// that an exact power of ten (whose logarithm may come out a hair below the integer) keeps its
// exponent.
Real DecadeLog(Real v) {
  const Real h = Log10Of(v);
  const Real n = std::nearbyint(h);
  return std::fabs(h - n) < kDecadeTolerance ? n : h;
}

int ClampExponent(Real e) {
  if (e < kLowestExponent) return kLowestExponent;
  if (e > kHighestExponent) return kHighestExponent;
  return int(e);
}

// The power of ten at or below a positive minimum.
int LowExponent(Real min) {
  const Real h = DecadeLog(min);
  Real e = std::trunc(h);
  if (std::fabs(h - e) >= kDecadeTolerance && h < 0) e -= 1;
  return ClampExponent(e);
}

// The power of ten at or above a positive maximum; `exact` tells that the maximum is one already.
int HighExponent(Real max, bool& exact) {
  Real h = DecadeLog(max);
  exact = std::fabs(h - std::trunc(h)) < kDecadeTolerance;
  if (exact) return ClampExponent(std::trunc(h));
  if (h <= 0) h -= 1;
  return ClampExponent(std::trunc(h) + 1);
}

Real PowerOfTen(int e) {
  return PowerOf(10, Real(e));
}

bool Usable(Real v) {
  return std::isfinite(v) && v > 0;
}

// A logarithmic axis needs positive limits with the minimum below the maximum; otherwise they are
// searched from the data, and what is still not positive falls back to 0.1 .. 10.
void RepairLogLimits(Workspace& ws, Real& max, Real& min, void (*find)(Workspace&)) {
  if (Usable(max) && Usable(min) && min < max) return;
  find(ws);
  if (!(max > 0) || !std::isfinite(max)) max = 10;
  if (!(min > 0) || !std::isfinite(min)) min = 0.1L;
}

struct AxisRange {
  Real origin = 0, span = 0;
  int decades = -1, exponent = 0;
};

// The X and the left Y axis: a logarithmic axis widens to powers of ten (written back) and leaves
// the multi-scale mode; a linear one spans its limits as they are.
AxisRange PrepareAxis(Workspace& ws, bool log, Real& max, Real& min, bool& multiScale,
                      void (*find)(Workspace&)) {
  AxisRange r;
  if (log) RepairLogLimits(ws, max, min, find);
  if (log && max > 0 && min > 0 && max != min) {
    multiScale = false;
    const int e0 = LowExponent(min);
    min = PowerOfTen(e0);
    r.origin = std::log(min);
    bool exact = false;
    const int top = HighExponent(max, exact);
    if (!exact) max = PowerOfTen(top);
    r.span = std::log(max) - r.origin;
    r.decades = top - e0;
    r.exponent = e0;
  } else {
    r.origin = min;
    r.span = max - min;
    r.decades = -1;
  }
  return r;
}

}  // namespace

void PrepareAxisRanges(Workspace& ws, GraphFrame& frame) {
  frame.XDecades = frame.YLDecades = frame.YRDecades = -1;

  const AxisRange x = PrepareAxis(ws, ws.LogX, ws.XMax, ws.XMin, ws.MultiScaleX, FindX);
  frame.XOrigin = x.origin;
  frame.XSpan = x.span;
  frame.XDecades = x.decades;
  frame.XExponent = x.exponent;

  if (frame.HasLeft) {
    const AxisRange yl = PrepareAxis(ws, ws.LogY, ws.YLMax, ws.YLMin, ws.MultiScaleYL, FindYL);
    frame.YLOrigin = yl.origin;
    frame.YLSpan = yl.span;
    frame.YLDecades = yl.decades;
    frame.YLExponent = yl.exponent;
  }

  if (frame.HasRight) {
    // The right logarithmic axis keeps its upper power of ten and takes the decades of the left
    // one, so that both share the same grid lines.
    if (ws.LogY) RepairLogLimits(ws, ws.YRMax, ws.YRMin, FindYR);
    if (ws.LogY && ws.YRMax > 0 && ws.YRMin > 0 && ws.YRMax != ws.YRMin) {
      ws.MultiScaleYR = false;
      bool exact = false;
      const int r = HighExponent(ws.YRMax, exact);
      if (!exact) ws.YRMax = PowerOfTen(r);
      if (frame.YLDecades != -1) {
        frame.YRDecades = frame.YLDecades;
        frame.YRExponent = r - frame.YLDecades;
      } else {
        frame.YRExponent = LowExponent(ws.YRMin);
        frame.YRDecades = r - frame.YRExponent;
      }
      ws.YRMin = PowerOfTen(frame.YRExponent);
      const Real ln10 = std::log(Real(10));
      frame.YROrigin = ln10 * frame.YRExponent;
      frame.YRSpan = ln10 * frame.YRDecades;
    } else {
      frame.YROrigin = ws.YRMin;
      frame.YRSpan = ws.YRMax - ws.YRMin;
    }
  }
}

}  // namespace zel
