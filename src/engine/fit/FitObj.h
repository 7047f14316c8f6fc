#pragma once

#include <array>

#include "core/Real.h"

namespace zel {

// The regression engine of one series. Coefficients A..F live in Coef[1..6], R² in Coef[7];
// element 0 is unused so the indices read as the coefficients are named.
class Workspace;

class TFitObj {
 public:
  std::array<Real, 8> Coef{};
  std::array<Real, 11> SumX{};
  Real SumY = 0;
  Real SumYY = 0;
  std::array<Real, 6> SumXY{};
  Real N = 0;
  Real Det = 0;
  int FitKind = 0;  // 0 none, 1..5 polynomial order, 6 power, 7 exponential, 8 natural log
  bool FitOK = false;
  bool EvalOK = true;
  int SeriesNumber = 0;
  // The workspace whose SpreadList holds the owning series (found by SeriesNumber).
  Workspace* Ws = nullptr;

  // The fitted curve at X. Kinds 6 and 8 are undefined for X <= 0: the result is then 0 and
  // EvalOK false.
  Real YFIT(Real x);
};

}  // namespace zel
