#include "engine/core/CommaNumber.h"

#include <algorithm>

#include "engine/core/NumText.h"

namespace zel {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The part of a number before its exponent, without its sign.
std::string_view MantissaOf(std::string_view number) {
  const size_t end = number.find_first_of("Ee");
  std::string_view m = number.substr(0, end);
  if (!m.empty() && (m[0] == '+' || m[0] == '-')) m.remove_prefix(1);
  return m;
}

// Digits grouped in threes by `separator`: a first group of one to three digits, not starting
// with 0, then groups of exactly three.
bool Grouped(std::string_view digits, char separator) {
  size_t groups = 0;
  for (size_t from = 0;;) {
    const size_t to = std::min(digits.find(separator, from), digits.size());
    const std::string_view group = digits.substr(from, to - from);
    const bool sized =
        groups == 0 ? group.size() >= 1 && group.size() <= 3 && group[0] != '0' : group.size() == 3;
    if (!sized || !std::all_of(group.begin(), group.end(), IsDigit)) return false;
    ++groups;
    if (to == digits.size()) break;
    from = to + 1;
  }
  return groups > 1;
}

}  // namespace

CommaKind KindOfCommas(std::string_view number) {
  const std::string_view m = MantissaOf(number);
  const size_t firstComma = m.find(',');
  if (firstComma == std::string_view::npos) return CommaKind::None;
  const size_t lastComma = m.rfind(',');
  const size_t firstPoint = m.find('.');
  const size_t lastPoint = m.rfind('.');
  if (firstPoint != std::string_view::npos) {
    if (lastComma < firstPoint)
      return Grouped(m.substr(0, firstPoint), ',') ? CommaKind::Thousands : CommaKind::Neither;
    if (lastPoint < firstComma && firstComma == lastComma)
      return Grouped(m.substr(0, firstComma), '.') ? CommaKind::Decimal : CommaKind::Neither;
    return CommaKind::Neither;
  }
  if (firstComma != lastComma) return Grouped(m, ',') ? CommaKind::Thousands : CommaKind::Neither;
  return Grouped(m, ',') ? CommaKind::Either : CommaKind::Decimal;
}

bool ReadCommaNumber(std::string_view number, CommaKind kind, bool decimalComma, Real& value) {
  if (kind == CommaKind::None) return CheckNumber(number, value);
  if (kind == CommaKind::Neither) return false;
  if (kind == CommaKind::Either) kind = decimalComma ? CommaKind::Decimal : CommaKind::Thousands;
  // A number of a cell's length; a longer one is no number a spreadsheet wrote.
  char text[128];
  if (number.size() > sizeof text) return false;
  size_t n = 0;
  for (char c : number) {
    if (kind == CommaKind::Thousands) {
      if (c != ',') text[n++] = c;
    } else if (c != '.') {  // points grouping thousands before the decimal comma
      text[n++] = c == ',' ? '.' : c;
    }
  }
  return CheckNumber(std::string_view(text, n), value);
}

}  // namespace zel
