#include "engine/core/CommaNumber.h"

#include <algorithm>

#include "engine/core/NumText.h"

namespace zel {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Digits grouped in threes by `separator`: a first group of one to three digits, not starting
// with 0, then groups of exactly three.
bool Grouped(std::string_view digits, char separator) {
  size_t group = 0, groups = 0;
  for (size_t i = 0; i <= digits.size(); ++i) {
    if (i == digits.size() || digits[i] == separator) {
      if (groups == 0 ? group < 1 || group > 3 : group != 3) return false;
      ++groups;
      group = 0;
      continue;
    }
    if (!IsDigit(digits[i]) || (groups == 0 && group == 0 && digits[i] == '0')) return false;
    ++group;
  }
  return groups > 1;
}

}  // namespace

CommaKind KindOfCommas(std::string_view number) {
  // One sweep over the part before the exponent, without its sign.
  constexpr size_t none = std::string_view::npos;
  size_t start = !number.empty() && (number[0] == '+' || number[0] == '-') ? 1 : 0;
  size_t firstComma = none, lastComma = none, firstPoint = none, lastPoint = none;
  size_t end = start;
  for (; end < number.size(); ++end) {
    const char c = number[end];
    if (c == 'E' || c == 'e') break;
    if (c == ',') {
      if (firstComma == none) firstComma = end - start;
      lastComma = end - start;
    } else if (c == '.') {
      if (firstPoint == none) firstPoint = end - start;
      lastPoint = end - start;
    }
  }
  if (firstComma == none) return CommaKind::None;
  const std::string_view m = number.substr(start, end - start);
  if (firstPoint != none) {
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
