#pragma once

#include <gmpxx.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Real.h"

namespace zel {

// Exact arithmetic for the fit. Every finite 80-bit real is a binary fraction: an integer of at
// most 64 bits times a power of two. Sums, products and determinants of such numbers are
// integers over a power of two and quotients of them rationals, all held exactly in GMP
// integers; a result becomes a real only once, rounded to the nearest.

// A finite real as sign, odd mantissa and exponent: value = ±Mantissa · 2^Exponent. Zero has
// the mantissa 0.
struct BinaryFraction {
  bool Negative = false;
  std::uint64_t Mantissa = 0;
  long Exponent = 0;
};

// False for an infinity or NaN.
bool SplitReal(Real x, BinaryFraction& f);

// The exact value of a finite real: x = num · 2^exp2.
void RealToInteger(Real x, mpz_class& num, long& exp2);

// num / den · 2^exp2 rounded to the nearest real, ties to the even mantissa; den > 0. Subnormal
// results keep the bits the format has; beyond the largest real the result is an infinity of
// the sign of num; below half the smallest subnormal it is 0.
Real RoundToReal(const mpz_class& num, const mpz_class& den, long exp2);
Real RoundToReal(const mpz_class& num, long exp2);
// num / den · 2^exp2 - hi rounded to the nearest real: what hi, its rounded value, leaves out.
Real RoundRemainder(const mpz_class& num, const mpz_class& den, long exp2, Real hi);
// The square root of num / den, times 2^exp2, rounded to the nearest real; num >= 0, den > 0.
// Beyond the largest real the result is an infinity.
Real RoundSqrtToReal(const mpz_class& num, const mpz_class& den, long exp2);

// The sums of one pass of a fit over points (u, v), exactly:
//   U[k]  · 2^(k·ExpU)        = Σ u^k      (k = 0 .. 10; U[0] is the number of points)
//   UV[k] · 2^(k·ExpU + ExpV) = Σ u^k · v  (k = 0 .. 5)
//   VV    · 2^(2·ExpV)        = Σ v²
// ExpU and ExpV are the smallest exponents of the nonzero u and v, so every U, UV and VV is an
// integer. The normal equations of any order in these integers have the same solution as those
// in the real sums, up to the powers of two that Coefficient() below puts back.
class PowerSums {
 public:
  static constexpr int MaxPower = 10;
  static constexpr int MaxCross = 5;

  std::array<mpz_class, MaxPower + 1> U;
  std::array<mpz_class, MaxCross + 1> UV;
  mpz_class VV;
  long ExpU = 0;
  long ExpV = 0;

  // The bytes of working storage the last Form used. Each term is added where its weight puts
  // it, so this follows from the range of the exponents of u and v alone, never from the
  // number of points; the work per point follows from the lengths of its own terms.
  std::size_t WorkBytes = 0;

  // Forms every sum over the points (u[i], v[i]). False when some value is not finite.
  bool Form(const std::vector<Real>& u, const std::vector<Real>& v);

  // The normal matrix of a polynomial with m coefficients (2 to 6) in these sums: the m x m
  // Hankel matrix of U[0 .. 2m-2], in row order. Its determinant times 2^(m·(m-1)·ExpU) is
  // that of the real sums.
  std::vector<mpz_class> NormalMatrix(int m) const;
  // Cramer's rule for the normal equations of m coefficients with the right-hand side
  // UV[0 .. m): det is the determinant of NormalMatrix(m) and coefficient j of the polynomial
  // in u is num[j] / det · 2^(ExpV - j·ExpU). num is all 0 when det is 0.
  void SolveNormal(int m, mpz_class& det, std::vector<mpz_class>& num) const;
};

// Exact determinants and Cramer's rule by fraction-free elimination: every value formed on the
// way is a minor of the matrix, so all divisions are exact and the results are the integers a
// cofactor expansion gives, with far fewer products. Matrices are n x n in row order.
mpz_class Determinant(std::vector<mpz_class> m, int n);
// det = det a; num[j] = the determinant of a with column j replaced by b, all 0 when det is 0.
void Cramer(const std::vector<mpz_class>& a, const std::vector<mpz_class>& b, int n, mpz_class& det,
            std::vector<mpz_class>& num);
// The cofactors of the diagonal: entry j is the determinant of a without its row and column j,
// so that (a⁻¹)jj = entry j / det a.
std::vector<mpz_class> DiagonalCofactors(const std::vector<mpz_class>& a, int n);

}  // namespace zel
