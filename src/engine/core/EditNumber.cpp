#include "engine/core/EditNumber.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "engine/core/NumText.h"

namespace zel {

bool EditInteger(QStringView text, int& value) {
  const QByteArray t = text.trimmed().toLatin1();
  const char* first = t.constData();
  const char* last = first + t.size();
  if (first != last && *first == '+') {
    ++first;
    if (first == last || *first < '0' || *first > '9') return false;
  }
  // toLatin1 turns anything it cannot show into "?", which fails here like any other letter.
  const auto [end, ec] = std::from_chars(first, last, value);
  return first != last && ec == std::errc() && end == last;
}

bool EditReal(QStringView text, Real& value) {
  Real v = 0;
  if (!CheckNumber(text.trimmed(), v) || !std::isfinite(v)) return false;
  // A typed "-0" is the same limit as 0 and shows as one.
  value = v == 0 ? Real(0) : v;
  return true;
}

}  // namespace zel
