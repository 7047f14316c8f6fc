#pragma once

#include <array>
#include <cstddef>

#include "core/Real.h"

namespace zel {

class Workspace;

// The working precision of the normal equations: GCC's 113-bit quad. The sums of powers up to
// u^10 and the determinants built from them cancel most of their leading digits, so an 80-bit
// real would leave a fifth-order fit of exact data with only two or three correct digits.
using Quad = __float128;

// The regression engine of one series. Coefficients A..F live in Coef[1..6], R² in Coef[7];
// element 0 is unused so the indices read as the coefficients are named.
//
// The sums and the solve are carried in Quad; SumX, SumY, SumYY, SumXY, N and Det hold rounded
// copies for readers, and the coefficients and R² are rounded to Real at the end of a solve.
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

  // Fits the owning series with FitKind: packs and sorts it, forms the sums, solves, and writes
  // the YFit column back to the grid. A refused fit (data outside the model's domain, too few
  // points) beeps, leaves FitOK false and the grid as it was.
  void RunFit();

  // The fitted curve at X. Kinds 6 and 8 are undefined for X <= 0: the result is then 0 and
  // EvalOK false.
  Real YFIT(Real x);

  // Solvers of the normal equations of order 1 to 5 (kinds 6 to 8 use LINEAR). They read the
  // sums of the last RunFit and set Det, Coef and, on a singular matrix, FitOK.
  void LINEAR();
  void QUAD();
  void CUBIC();
  void FORTH();
  void FIFTH();

  // Determinants by cofactor expansion. MXn takes a general n x n matrix in row order; MXnn
  // the Hankel matrix whose row i, column j holds s[i + j].
  static Quad MX3(const std::array<Quad, 9>& m);
  static Quad MX33(const std::array<Quad, 5>& s);
  static Quad MX4(const std::array<Quad, 16>& m);
  static Quad MX44(const std::array<Quad, 7>& s);
  static Quad MX5(const std::array<Quad, 25>& m);
  static Quad MX55(const std::array<Quad, 9>& s);
  static Quad MX6(const std::array<Quad, 36>& m);
  static Quad MX66(const std::array<Quad, 11>& s);

 private:
  // The sums at full working precision; the public fields above are their rounded copies.
  std::array<Quad, 11> qSumX_{};
  Quad qSumY_ = 0;
  Quad qSumYY_ = 0;
  std::array<Quad, 6> qSumXY_{};
  Quad qN_ = 0;
  Quad qDet_ = 0;

  // S0 = N and Sj = SumX[j]: the entries of the normal matrix.
  Quad S(std::size_t j) const { return j == 0 ? qN_ : qSumX_[j]; }
  // T0 = SumY and Ti = SumXY[i]: the right-hand side.
  Quad T(std::size_t i) const { return i == 0 ? qSumY_ : qSumXY_[i]; }

  void Beep();
  void SetDet(Quad det);
  // Cramer's rule for the m x m Hankel system; the determinant functions fit the order.
  template <std::size_t m, class HankelDet, class GeneralDet>
  void SolvePolynomial(HankelDet hankelDet, GeneralDet generalDet);
  // R² from the m coefficients c, then e^A when expA, then the rounded results into Coef.
  void Conclude(std::array<Quad, 6> c, std::size_t m, bool expA);
  // A solve whose arithmetic left the finite range: no usable coefficients.
  void SolveFailed();
};

}  // namespace zel
