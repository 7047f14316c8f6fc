#pragma once

#include <gmpxx.h>

#include <array>
#include <cstddef>

#include "engine/core/Real.h"
#include "engine/fit/Exact.h"

namespace zel {

class Workspace;

// How well a fit's coefficients are determined, from the same exact sums as the coefficients
// and each value rounded once. With n points and m coefficients, the residual variance is
// SSres / (n - m) and the standard error of coefficient j its root times that of the j-th
// diagonal entry of the inverse normal matrix. For kinds 6 to 8 everything belongs to the
// straight line in the transformed coordinates, as R² does: the error given for A of the power
// and exponential fits is that of ln A.
struct FitStatistics {
  bool Valid = false;   // a solved fit whose coefficients are the ones shown
  int Points = 0;       // n
  int Freedom = 0;      // n - m, the degrees of freedom
  bool Errors = false;  // n > m: with no point to spare the curve passes through them all and
                        // nothing measures the scatter; the errors and the SD are then 0
  std::array<Real, 7> StdError{};  // [1..6] for A..F; 0 for a coefficient the kind does not use
  Real ResidualSD = 0;
};

// The regression engine of one series. Coefficients A..F live in Coef[1..6], R² in Coef[7];
// element 0 is unused so the indices read as the coefficients are named.
//
// Every point is an exact binary fraction, and so are the sums, the determinants and Cramer's
// quotients of the normal equations: they are carried exactly, in integers scaled by powers of
// two, and each coefficient and R² is rounded once to the nearest real. A determinant or a
// total sum of squares is therefore zero exactly when the data make it so. SumX, SumY, SumYY,
// SumXY, N and Det hold the rounded values for readers.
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
  // The same fit without the YFit values and without rewriting the grid, for a caller that
  // reads the coefficients and shows no grid (the batch fit). The series is packed and sorted
  // all the same, and FitShown set as RunFit sets it, though the YFit column stays as it was.
  void RunFitCoefficients();

  // The statistics of the fit the coefficients come from, worked out on the first request after
  // each fit; not Valid when there is none (no kind, refused, singular, Coef set from outside).
  const FitStatistics& Statistics();

  // The fitted curve at X. Kinds 6 and 8 are undefined for X <= 0: the result is then 0 and
  // EvalOK false. For the polynomials (kind 8 in ln X) the value is within one unit in the last
  // place of the curve of the exact coefficients; after Coef was set from outside, of the curve
  // of those coefficients.
  Real YFIT(Real x);

  // Solvers of the normal equations of order 1 to 5 (kinds 6 to 8 use LINEAR). They read the
  // sums of the last RunFit and set Det, Coef and, on a singular matrix, FitOK.
  void LINEAR();
  void QUAD();
  void CUBIC();
  void FORTH();
  void FIFTH();

  // Determinants by cofactor expansion, exact. MXn takes a general n x n matrix in row order;
  // MXnn the Hankel matrix whose row i, column j holds s[i + j].
  static mpz_class MX3(const std::array<mpz_class, 9>& m);
  static mpz_class MX33(const std::array<mpz_class, 5>& s);
  static mpz_class MX4(const std::array<mpz_class, 16>& m);
  static mpz_class MX44(const std::array<mpz_class, 7>& s);
  static mpz_class MX5(const std::array<mpz_class, 25>& m);
  static mpz_class MX55(const std::array<mpz_class, 9>& s);
  static mpz_class MX6(const std::array<mpz_class, 36>& m);
  static mpz_class MX66(const std::array<mpz_class, 11>& s);

 private:
  // The sums of the last fit, exactly: with u = a · 2^ExpU and v = b · 2^ExpV for integers a
  // and b, U[k] = Σ a^k (U[0] = N), UV[k] = Σ a^k · b and VV = Σ b². The solution in (a, b) is
  // that in (u, v) up to the factor 2^(ExpV - k·ExpU) of coefficient k. The normal matrix and
  // its determinants come from them (PowerSums::NormalMatrix, SolveNormal).
  PowerSums sums_;
  mpz_class det_;

  // The exact solution of the last solve, kept for the statistics: coefficient j in the scaled
  // sums is num[j] / den, den > 0. `coef` and `kind` are what Coef and FitKind were then.
  struct Solution {
    int kind = -1;
    std::array<Real, 8> coef{};
    std::size_t terms = 0;
    std::array<mpz_class, 6> num;
    mpz_class den;
    bool statsKnown = false;
    FitStatistics stats;
  };
  Solution solution_;

  // The fitted curve as the last solve left it: coefficient j of the polynomial in u is
  // num[j] · 2^shift[j] / den exactly, and hi[j] + lo[j] within 2^-127 of it. `coef` and
  // `kind` are what Coef and FitKind were then; when they differ (Coef set from outside), the
  // curve is rebuilt from Coef.
  struct Curve {
    int kind = -1;
    std::array<Real, 8> coef{};
    std::size_t terms = 0;
    std::array<mpz_class, 6> num;
    std::array<long, 6> shift{};
    mpz_class den;
    std::array<Real, 6> hi{}, lo{};
    bool exactLine = false;  // kinds 6 and 7: the line in (u, ln Y) is known exactly
    bool fast = false;       // hi and lo are in the range of the double-length evaluation
    // Coefficient j as a short quotient: q[j] · 2^qShift[j], short of it by less than
    // 2^qShift[j].
    std::array<mpz_class, 6> q;
    std::array<long, 6> qShift{};
    // Scratch of the exact evaluations.
    mpz_class power, sum, term, err;
    std::array<mpz_class, 6> powers, parts;
  };
  Curve curve_;

  void Beep();
  // Steps 1 to 11: the fit without the YFit column. False when there is nothing to fill.
  bool Fit();
  // Cramer's rule for the m x m normal equations.
  void SolvePolynomial(std::size_t m);
  // The m numerators of Cramer's rule over det_: the coefficients, R², then e^A when expA.
  void Conclude(std::vector<mpz_class>& num, std::size_t m, bool expA);
  // A solve whose results leave the range of the reals: no usable coefficients.
  void SolveFailed();

  // The curve for the present Coef and FitKind.
  const Curve& CurrentCurve();
  // Notes whether the double-length evaluation can take the curve's coefficients, and forms
  // the short quotients of the short exact evaluation.
  static void Prepare(Curve& c);
  // The polynomial of the curve at t, within one unit in the last place; hi/lo receive a
  // double-length value when the fast evaluation is good enough for a caller that takes it.
  Real CurveAt(Real t);
  bool CurveFast(Real t, Real& hi, Real& lo, bool& faithful) const;
  // The correctly rounded value from the short quotients; false when they cannot tell.
  bool CurveShort(Real t, Real& out);
  Real CurveExact(Real t);
};

}  // namespace zel
