#pragma once

#include <QStringView>
#include <string_view>

#include "engine/core/Real.h"

namespace zel {

// The one reading of a whole number in every file, argument and box: an optional sign, one or
// more decimal digits and nothing else, within the range of an int.
bool ParseInteger(std::string_view text, int& value);

// The text of an edit box as an integer: a decimal number with an optional sign; blanks around
// it are allowed, anything else is not.
bool EditInteger(QStringView text, int& value);

// The text of an edit box as a real: the number check of typed numbers, with blanks allowed on
// both sides. A number too large for a real, "nan" and "inf" are no numbers; "-0" is 0.
bool EditReal(QStringView text, Real& value);

}  // namespace zel
