#pragma once

// Checks of reals against exact rationals, built without the engine's own conversions: a real
// becomes a rational through frexp, and "nearest" is judged by comparing exact distances to the
// neighbouring reals.

#include <gmpxx.h>

#include <QString>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/Real.h"

namespace zel::test {

// The exact value of a finite real.
inline mpq_class ToRational(Real x) {
  if (x == 0) return 0;
  int e = 0;
  const Real f = std::frexp(std::fabs(x), &e);  // |x| = f · 2^e, f in [0.5, 1)
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(f, 64));
  mpz_class m = static_cast<unsigned long>(mantissa);
  mpq_class q(m);
  const long shift = long(e) - 64;
  if (shift > 0)
    q *= mpq_class(mpz_class(1) << shift);
  else if (shift < 0)
    q /= mpq_class(mpz_class(1) << -shift);
  return x < 0 ? mpq_class(-q) : q;
}

// True when r is a finite real and its mantissa is even (for a subnormal: as a multiple of the
// smallest subnormal).
inline bool EvenMantissa(Real r) {
  if (r == 0) return true;
  int e = 0;
  (void)std::frexp(r, &e);
  const long lowest = std::numeric_limits<Real>::min_exponent - 64;  // -16445
  const long unit = std::max(long(e) - 64, lowest);
  mpq_class q = ToRational(std::fabs(r));
  if (unit > 0)
    q /= mpq_class(mpz_class(1) << unit);
  else
    q *= mpq_class(mpz_class(1) << -unit);
  return q.get_den() == 1 && mpz_even_p(q.get_num().get_mpz_t());
}

// r is x rounded to the nearest real, ties to the even mantissa.
inline bool IsNearest(Real r, const mpq_class& x) {
  if (!std::isfinite(r)) return false;
  const mpq_class d = abs(x - ToRational(r));
  for (Real n : {std::nextafter(r, -HUGE_VALL), std::nextafter(r, HUGE_VALL)}) {
    if (!std::isfinite(n)) continue;
    const mpq_class dn = abs(x - ToRational(n));
    if (d > dn) return false;
    if (d == dn && !EvenMantissa(r)) return false;
  }
  return true;
}

// r is one of the two reals next to x (or x itself): within one unit in the last place.
inline bool WithinUlp(Real r, const mpq_class& x) {
  if (!std::isfinite(r)) return false;
  const Real below = std::nextafter(r, -HUGE_VALL), above = std::nextafter(r, HUGE_VALL);
  return (!std::isfinite(below) || ToRational(below) <= x) &&
         (!std::isfinite(above) || x <= ToRational(above));
}

// Twenty-five significant digits of a rational, for messages.
inline QString Digits(const mpq_class& x) {
  mpf_class f(x, 200);
  char buf[128];
  gmp_snprintf(buf, sizeof buf, "%.25Fg", f.get_mpf_t());
  return QString::fromLatin1(buf);
}

inline QString Digits(Real r) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.21Lg", r);
  return QString::fromLatin1(buf);
}

}  // namespace zel::test
