#include "engine/core/Real.h"

#include <cmath>

namespace zel {

Real PowerOf(Real base, Real exponent) {
  return std::exp(exponent * std::log(base));
}

Real Log10Of(Real x) {
  return std::log(x) / std::log(10.0L);
}

}  // namespace zel
