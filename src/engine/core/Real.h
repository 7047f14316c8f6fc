#pragma once

#include <limits>

namespace zel {

// Every value, limit and coefficient is an 80-bit extended real; stored files and the digits
// users see depend on that exact format.
using Real = long double;
static_assert(std::numeric_limits<Real>::digits == 64 &&
                  std::numeric_limits<Real>::max_exponent == 16384,
              "Real must be the x87 80-bit extended type");

// e^(Exponent * ln Base); Base must be positive.
Real PowerOf(Real base, Real exponent);
// ln X / ln 10; X must be positive.
Real Log10Of(Real x);

}  // namespace zel
