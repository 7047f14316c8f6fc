#include "fit/FitObj.h"

#include <cmath>

namespace zel {

Real TFitObj::YFIT(Real x) {
  EvalOK = true;
  switch (FitKind) {
    case 6:
      if (x > 0) return Coef[1] * std::exp(Coef[2] * std::log(x));
      EvalOK = false;
      return 0;
    case 7:
      return Coef[1] * std::exp(Coef[2] * x);
    case 8:
      if (x > 0) return Coef[1] + Coef[2] * std::log(x);
      EvalOK = false;
      return 0;
    default: {
      // Powers by repeated multiplication, terms added from A upwards.
      Real sum = Coef[1];
      Real power = 1;
      for (int k = 2; k <= 6; ++k) {
        power *= x;
        sum += Coef[k] * power;
      }
      return sum;
    }
  }
}

}  // namespace zel
