#pragma once

#include <QString>

#include "engine/core/Real.h"

namespace zel {

// The label of the power of ten 10^e on a logarithmic axis. With the exponent format the left Y
// axis writes "1E-3", "1", "1E+2" and the X and right Y axes "1E -3", "1", "1E+ 2"; without it
// the label is the number itself as the data cells show it.
QString PowerLabel(int e, bool leftForm, bool logExpFormat);

// The label of a value on a linear axis: fixed with `decimals` decimals and no leading blanks,
// or in the general form, two significant digits after a sign position with the exponent
// trimmed: 12345 gives " 1.2E+4", 0.00042 " 4.2E-4", 1 " 1.0". Empty for a value that is not a
// finite number.
QString LinearLabel(Real v, bool general, int decimals);

struct LabelForm {
  bool general = false;
  int decimals = 0;
};

// The form of the X numbers: all of them together get about 80 characters, so wide numbers lose
// decimals, and numbers that cannot fit or are very large or very small go general.
LabelForm ChooseXLabelForm(Real max, Real min, int decimals, int ticks);
// The form of the numbers of a Y axis: each gets nine digits; very large or small limits go
// general.
LabelForm ChooseYLabelForm(Real max, Real min, int decimals);

}  // namespace zel
