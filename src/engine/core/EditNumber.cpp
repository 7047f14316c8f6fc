#include "engine/core/EditNumber.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "engine/core/NumText.h"

namespace zel {

bool ParseInteger(std::string_view text, int& value) {
  const char* first = text.data();
  const char* last = first + text.size();
  const bool negative = first != last && *first == '-';
  if (first != last && (*first == '+' || *first == '-')) ++first;
  // from_chars would take a second sign: only digits may follow the one sign.
  if (first == last || *first < '0' || *first > '9') return false;
  unsigned magnitude = 0;
  const auto [end, ec] = std::from_chars(first, last, magnitude);
  if (ec != std::errc() || end != last) return false;
  const unsigned limit = negative ? 2147483648u : 2147483647u;
  if (magnitude > limit) return false;
  value = negative ? int(-(long long)magnitude) : int(magnitude);
  return true;
}

bool EditInteger(QStringView text, int& value) {
  // toLatin1 turns anything it cannot show into "?", which fails here like any other letter.
  const QByteArray t = text.trimmed().toLatin1();
  return ParseInteger(std::string_view(t.constData(), size_t(t.size())), value);
}

bool EditReal(QStringView text, Real& value) {
  Real v = 0;
  if (!CheckNumber(text.trimmed(), v) || !std::isfinite(v)) return false;
  // A typed "-0" is the same limit as 0 and shows as one.
  value = v == 0 ? Real(0) : v;
  return true;
}

}  // namespace zel
