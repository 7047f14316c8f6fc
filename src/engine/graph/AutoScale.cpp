#include "engine/graph/AutoScale.h"

#include <cmath>
#include <cstdint>

#include "engine/core/Workspace.h"
#include "engine/graph/RangeSearch.h"

namespace zel {

namespace {

// The integer and fraction parts, both truncating toward zero, as the rounding rules use them.
Real Int(Real v) {
  return std::trunc(v);
}
Real Frac(Real v) {
  return v - std::trunc(v);
}

// A fraction this close to 1 counts as a whole unit: the range came out a hair short of it.
constexpr Real kAlmostOne = 0.99999999999L;
constexpr Real kTenth = 0.1L;

// A value moved into the rounding precision by repeated multiplication by 0.1 (`down` times) or
// by 10 (`up` times), so that it can be scaled back the same way.
struct Scaled {
  Real v = 0;
  int down = 0;
  int up = 0;
};

// At most this many steps bring any finite nonzero real into range (its decimal exponent lies
// within about +-4951).
constexpr int kMaxScaleSteps = 10000;

// Into [b div 10, b): down while |v| >= b, else up while |v| < b div 10.
bool ScaleToPrecision(Real v, std::int64_t b, Scaled& s) {
  s = Scaled{v, 0, 0};
  if (std::fabs(v) >= Real(b)) {
    while (std::fabs(s.v) >= Real(b)) {
      s.v *= kTenth;
      if (++s.down > kMaxScaleSteps) return false;
    }
  } else {
    const Real low = Real(b / 10);
    while (std::fabs(s.v) < low) {
      s.v *= 10;
      if (++s.up > kMaxScaleSteps) return false;
    }
  }
  return true;
}

Real ScaleBack(Real v, const Scaled& s) {
  for (int i = 0; i < s.down; ++i)
    v *= 10;
  for (int i = 0; i < s.up; ++i)
    v *= kTenth;
  return v;
}

int LargestDivisor(int n, int limit) {
  for (int k = limit; k > 1; --k)
    if (n % k == 0) return k;
  return 1;
}

// The X axis keeps its major divisions at 10 or fewer where it can.
int ReduceMajor(int major, bool xAxis) {
  if (!xAxis || major <= 10) return major;
  if (major % 2 == 0) return major / 2;
  if (major % 3 == 0) return major / 3;
  return major;
}

int TicksFor(int major) {
  return major % 2 == 0 ? major / 2 : major;
}

// Whole units in a normalised range, counting one a hair short of the next as that one.
int UnitsOf(Real r) {
  const Real i = Int(r);
  return int(std::fabs(Frac(r)) > kAlmostOne ? i + 1 : i);
}

// Normalises r (> 0, finite) into [low, 10 * low), counting the steps each way.
void Normalise(Real& r, Real low, int& down, int& up) {
  down = up = 0;
  const Real high = low * 10;
  if (r >= high) {
    while (r >= high) {
      r *= kTenth;
      ++down;
    }
  } else {
    while (r < low) {
      r *= 10;
      ++up;
    }
  }
}

bool Finite(Real a, Real b) {
  return std::isfinite(a) && std::isfinite(b);
}

Real& MaxOf(Workspace& ws, AxisId a) {
  return a == AxisId::X ? ws.XMax : a == AxisId::YL ? ws.YLMax : ws.YRMax;
}
Real& MinOf(Workspace& ws, AxisId a) {
  return a == AxisId::X ? ws.XMin : a == AxisId::YL ? ws.YLMin : ws.YRMin;
}
bool& MultiScaleOf(Workspace& ws, AxisId a) {
  return a == AxisId::X ? ws.MultiScaleX : a == AxisId::YL ? ws.MultiScaleYL : ws.MultiScaleYR;
}
bool LogOf(const Workspace& ws, AxisId a) {
  return a == AxisId::X ? ws.LogX : ws.LogY;
}

}  // namespace

bool RoundLimits(Real max, Real min, bool xAxis, AutoLimits& result) {
  if (!Finite(max, min) || !(max > min)) return false;

  // Precision base: two digits, more when both limits lie close together.
  std::int64_t b = 100;
  if (min != 0 && max != 0) {
    const Real aMax = std::fabs(max), aMin = std::fabs(min);
    const Real r = aMax > aMin ? aMax / aMin : aMin / aMax;
    if (r > 3 && max / min > 0) {
      // Far from zero on one side only: the axis starts or ends at zero.
      if (aMax > aMin)
        min = 0;
      else
        max = 0;
    } else if (r <= 1.01L) {
      const Real f = Frac(r);
      const Real q = f == 0 ? 10 : 1 / f;
      if (q <= 1000000) {
        b = std::int64_t(Int(q));
        if (max - min < 1) b *= 10;
      }
    }
  }

  // Max up and Min down to whole units of the precision; M and m keep the scaled values for
  // the widening below.
  Scaled sMax, sMin;
  if (max != 0) {
    if (!ScaleToPrecision(max, b, sMax)) return false;
    const Real i = Int(sMax.v);
    max = ScaleBack(Frac(sMax.v) == 0 ? i : i + 1, sMax);
  }
  if (min != 0) {
    if (!ScaleToPrecision(min, b, sMin)) return false;
    const Real i = Int(sMin.v);
    min = ScaleBack(Frac(sMin.v) == 0 ? i : (min > 0 ? i : i - 1), sMin);
  }
  Real M = sMax.v, m = sMin.v;

  AxisGrid g;
  int n = 0;
  for (int round = 0;; ++round) {
    if (round == MaxAutoRounds || !Finite(max, min)) return false;
    if (max > 0 && min < 0) {
      // Across zero the range is symmetric.
      if (max > std::fabs(min))
        min = -max;
      else
        max = -min;
    }
    Real r = max - min;
    if (!(r > 0) || !std::isfinite(r)) return false;
    const bool small = r < 1;
    int down = 0, up = 0;
    Normalise(r, 10, down, up);
    n = UnitsOf(r);
    g.Decimals = up < down ? 0 : small ? up : up + 1;
    if (max - min > 1 && g.Decimals > 0) --g.Decimals;
    g.Major = ReduceMajor(LargestDivisor(n, 20), xAxis);
    g.Ticks = TicksFor(g.Major);
    if (xAxis ? (g.Major >= 4 && g.Major <= 10) : g.Major >= 4) break;
    // Widen the open end by one unit of its rounding.
    if (max > 0 && min < 0) break;
    if (max <= 0) {
      m -= 1;
      min = ScaleBack(Int(m), sMin);
    } else {
      M += 1;
      max = ScaleBack(Int(M), sMax);
    }
  }
  g.Minor = n == g.Major ? 5 : LargestDivisor(n / g.Major, 10);
  result.Max = max;
  result.Min = min;
  result.Grid = g;
  return true;
}

bool GridForLimits(Real max, Real min, bool xAxis, AxisGrid& grid) {
  const Real range = std::fabs(max - min);
  if (!(range > 0) || !std::isfinite(range)) return false;
  const bool small = range < 1;

  // First pass: two digits.
  Real r = range;
  int down = 0, up = 0;
  Normalise(r, 10, down, up);
  auto isUneven = [](Real v) {
    const Real f = std::fabs(Frac(v));
    return f > 1E-11L && f < kAlmostOne;
  };
  bool uneven = isUneven(r);
  AxisGrid g;
  g.Decimals = up < down ? 0 : small ? up - 1 : up;
  int n = UnitsOf(r);
  g.Major = ReduceMajor(LargestDivisor(n, 20), xAxis);
  g.Ticks = TicksFor(g.Major);

  if (g.Major == 1 || uneven) {
    // Second pass: three digits.
    r = range;
    Normalise(r, 100, down, up);
    uneven = isUneven(r);
    g.Decimals = up == 0 ? 0 : small ? up - 2 : up - 1;
    n = UnitsOf(r);
    g.Major = ReduceMajor(LargestDivisor(n, 20), xAxis);
    g.Ticks = TicksFor(g.Major);
  }
  g.Minor = n == g.Major ? 5 : LargestDivisor(n / g.Major, 10);
  // A range that is no whole number of units in three digits gets the plain grid.
  if (uneven) g = AxisGrid{};
  grid = g;
  return true;
}

AxisGrid GridOf(const Workspace& ws, AxisId axis) {
  switch (axis) {
    case AxisId::X:
      return {ws.XMajorGrid, ws.XMinorGrid, ws.XTicks, ws.XDecimals};
    case AxisId::YL:
      return {ws.YMajorGrid, ws.YMinorGrid, ws.YLTicks, ws.YLDecimals};
    case AxisId::YR:
      break;
  }
  return {ws.YMajorGrid, ws.YMinorGrid, ws.YRTicks, ws.YRDecimals};
}

void SetGrid(Workspace& ws, AxisId axis, const AxisGrid& g) {
  switch (axis) {
    case AxisId::X:
      ws.XMajorGrid = g.Major;
      ws.XMinorGrid = g.Minor;
      ws.XTicks = g.Ticks;
      ws.XDecimals = g.Decimals;
      return;
    case AxisId::YL:
      ws.YLTicks = g.Ticks;
      ws.YLDecimals = g.Decimals;
      break;
    case AxisId::YR:
      ws.YRTicks = g.Ticks;
      ws.YRDecimals = g.Decimals;
      break;
  }
  ws.YMajorGrid = g.Major;
  ws.YMinorGrid = g.Minor;
}

AutoOutcome AutoScale(Workspace& ws, AxisId axis) {
  switch (axis) {
    case AxisId::X:
      FindX(ws);
      break;
    case AxisId::YL:
      FindYL(ws);
      break;
    case AxisId::YR:
      FindYR(ws);
      break;
  }
  Real& max = MaxOf(ws, axis);
  Real& min = MinOf(ws, axis);
  if (max == min) return AutoOutcome::EqualLimits;
  AutoLimits limits;
  if (!RoundLimits(max, min, axis == AxisId::X, limits)) {
    // A range beyond the reals (or a logarithmic search that found no positive value): the
    // found limits stay, as Find leaves them.
    ws.prompter.Beep();
    return AutoOutcome::Refused;
  }
  max = limits.Max;
  min = limits.Min;
  SetGrid(ws, axis, limits.Grid);
  MultiScaleOf(ws, axis) = false;
  return AutoOutcome::Scaled;
}

void AutoScaleGraph(Workspace& ws) {
  AutoScaleX(ws);
  AutoScaleYL(ws);
}

bool AutoGrid(Workspace& ws, AxisId axis) {
  AxisGrid g;
  if (LogOf(ws, axis) || MaxOf(ws, axis) == MinOf(ws, axis) ||
      !GridForLimits(MaxOf(ws, axis), MinOf(ws, axis), axis == AxisId::X, g)) {
    ws.prompter.Beep();
    return false;
  }
  SetGrid(ws, axis, g);
  return true;
}

bool ResetGrid(Workspace& ws) {
  if (!ws.LogX) SetGrid(ws, AxisId::X, AxisGrid{});
  if (!ws.LogY) {
    SetGrid(ws, AxisId::YL, AxisGrid{});
    SetGrid(ws, AxisId::YR, AxisGrid{});
  }
  if (ws.LogX && ws.LogY) {
    ws.prompter.Beep();
    return false;
  }
  return true;
}

}  // namespace zel
