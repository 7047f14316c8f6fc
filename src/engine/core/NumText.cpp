#include "core/NumText.h"

#include <charconv>
#include <cmath>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>

namespace zel {

namespace {

// Decimal digits of a positive finite value: Value = 0.d[0]d[1]... is NOT the form used;
// instead Value = d[0].d[1]d[2]... * 10^Exp.
struct Decimal {
  char d[20];
  int count;
  int exp;
};

// The value rounded to 18 significant digits (the full decimal precision of the 80-bit real).
Decimal Digits18(Real a) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 17);
  Decimal r;
  const char* p = buf;
  r.d[0] = *p++;
  ++p;  // '.'
  for (int i = 1; i < 18; ++i) r.d[i] = *p++;
  r.count = 18;
  ++p;  // 'e'
  bool neg = *p++ == '-';
  int e = 0;
  while (p < res.ptr) e = e * 10 + (*p++ - '0');
  r.exp = neg ? -e : e;
  return r;
}

// Keeps N digits, rounding half up on the digit after them; a carry raises Exp.
void RoundHalfUp(Decimal& r, int n) {
  if (n >= r.count) return;
  if (n < 0) {
    r.count = 0;
    return;
  }
  bool up = r.d[n] >= '5';
  r.count = n;
  if (!up) return;
  int i = n - 1;
  while (i >= 0 && r.d[i] == '9') r.d[i--] = '0';
  if (i >= 0) {
    ++r.d[i];
  } else {
    // All nines (or no digit kept): becomes 1 at the next decade.
    r.d[0] = '1';
    for (int k = 1; k < n; ++k) r.d[k] = '0';
    if (n == 0) r.count = 1;
    ++r.exp;
  }
}

char Digit(const Decimal& r, int i) { return i >= 0 && i < r.count ? r.d[i] : '0'; }

QString Scientific(Real value, int width) {
  int digits = width - 8;
  if (width < 10) digits = 2;
  if (digits > 18) digits = 18;
  Decimal r = Digits18(std::fabs(value));
  RoundHalfUp(r, digits);
  char out[40];
  int n = 0;
  if (value < 0) out[n++] = '-';
  out[n++] = r.d[0];
  out[n++] = '.';
  for (int i = 1; i < digits; ++i) out[n++] = Digit(r, i);
  out[n++] = 'E';
  out[n++] = r.exp < 0 ? '-' : '+';
  int e = r.exp < 0 ? -r.exp : r.exp;
  out[n++] = char('0' + e / 1000 % 10);
  out[n++] = char('0' + e / 100 % 10);
  out[n++] = char('0' + e / 10 % 10);
  out[n++] = char('0' + e % 10);
  return QString::fromLatin1(out, n);
}

QString Fixed(Real value, int width) {
  Decimal r = Digits18(std::fabs(value));
  // Twelve significant digits, and no digit below the twelfth decimal.
  int keep = r.exp + 13;
  if (keep > 12) keep = 12;
  RoundHalfUp(r, keep);
  char text[64];
  int n = 0;
  if (value < 0) text[n++] = '-';
  if (r.exp >= 0) {
    for (int i = 0; i <= r.exp; ++i) text[n++] = Digit(r, i);
  } else {
    text[n++] = '0';
  }
  int point = n + 1;  // 1-based position of the point
  text[n++] = '.';
  for (int k = 1; k <= 12; ++k) text[n++] = Digit(r, r.exp + k);

  int len = width > point ? (width < n ? width : n) : point - 1;
  if (len < 0) len = 0;
  if (std::memchr(text, '.', len)) {
    while (len > point && text[len - 1] == '0') --len;
    if (len > 0 && text[len - 1] == '.') --len;
  }
  int start = 0;
  if (len > 0 && text[0] == '0') {
    start = 1;
  } else if (len > 1 && text[0] == '-' && text[1] == '0') {
    text[1] = '-';
    start = 1;
  }
  return QString::fromLatin1(text + start, len - start);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Parses an unsigned decimal real with std::from_chars; rejects overflow.
bool ConvertUnsigned(const char* first, const char* last, Real& value) {
  Real v = 0;
  auto res = std::from_chars(first, last, v, std::chars_format::general);
  if (res.ptr != last) return false;
  if (res.ec == std::errc::result_out_of_range) {
    // A value below the smallest normal real still is a real number (a denormal or zero);
    // only overflow is refused. The conversion with a fixed C locale tells the two apart.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    std::string copy(first, last);
    v = strtold_l(copy.c_str(), nullptr, cLocale);
  } else if (res.ec != std::errc()) {
    return false;
  }
  if (!std::isfinite(v)) return false;
  value = v;
  return true;
}

bool CheckAscii(const char* s, std::size_t n, Real& value) {
  std::size_t i = 0;
  while (i < n && s[i] == ' ') ++i;
  bool neg = false;
  if (i < n && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
  std::size_t body = i;
  if (body == n) return false;
  std::size_t mantDigits = 0;
  while (i < n && IsDigit(s[i])) ++i, ++mantDigits;
  if (i < n && s[i] == '.') {
    if (i + 1 == n) return false;
    ++i;
    while (i < n && IsDigit(s[i])) ++i, ++mantDigits;
  }
  if (mantDigits == 0) return false;
  if (i < n && (s[i] == 'E' || s[i] == 'e')) {
    ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t expDigits = 0;
    while (i < n && IsDigit(s[i])) ++i, ++expDigits;
    if (expDigits == 0) return false;
  }
  if (i != n) return false;
  Real v;
  if (!ConvertUnsigned(s + body, s + n, v)) return false;
  value = neg ? -v : v;
  return true;
}

}  // namespace

QString NumToText(Real value, int width) {
  if (std::isnan(value)) return QStringLiteral("NAN");
  if (std::isinf(value)) return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
  if (value == 0) return QStringLiteral("0");
  Real a = std::fabs(value);
  if (a <= 2E-9L || a >= 2E9L) return Scientific(value, width);
  if (value == std::trunc(value)) return QString::number(static_cast<long long>(value));
  return Fixed(value, width);
}

bool CheckNumber(std::string_view text, Real& value) {
  return CheckAscii(text.data(), text.size(), value);
}

bool CheckNumber(QStringView text, Real& value) {
  std::string buf;
  buf.reserve(text.size());
  for (QChar c : text) {
    if (c.unicode() > 0x7f) return false;
    buf.push_back(char(c.unicode()));
  }
  return CheckAscii(buf.data(), buf.size(), value);
}

std::string FileReal(Real value) {
  if (!std::isfinite(value)) value = MissingValue;
  std::string out(23, '0');
  out[0] = value < 0 ? '-' : ' ';
  Decimal r;
  if (value == 0) {
    std::memset(r.d, '0', 18);
    r.count = 18;
    r.exp = 0;
  } else {
    r = Digits18(std::fabs(value));
  }
  RoundHalfUp(r, 15);
  out[1] = r.d[0];
  out[2] = '.';
  for (int i = 1; i < 15; ++i) out[2 + i] = Digit(r, i);
  out[17] = 'E';
  out[18] = r.exp < 0 ? '-' : '+';
  int e = r.exp < 0 ? -r.exp : r.exp;
  out[19] = char('0' + e / 1000 % 10);
  out[20] = char('0' + e / 100 % 10);
  out[21] = char('0' + e / 10 % 10);
  out[22] = char('0' + e % 10);
  return out;
}

bool ParseFileReal(std::string_view text, Real& value) {
  std::size_t i = 0, n = text.size();
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (i < n && blank(text[i])) ++i;
  while (n > i && blank(text[n - 1])) --n;
  bool neg = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) neg = text[i++] == '-';
  if (i == n) return false;
  // Only digits, a point and an exponent: no "inf", "nan" or hexadecimal forms.
  if (!IsDigit(text[i]) && text[i] != '.') return false;
  Real v;
  if (!ConvertUnsigned(text.data() + i, text.data() + n, v)) return false;
  value = neg ? -v : v;
  return true;
}

}  // namespace zel
