#include "engine/core/NumText.h"

#include <locale.h>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <gmpxx.h>

namespace zel {

namespace {

using u64 = std::uint64_t;
using u128 = unsigned __int128;

constexpr u64 kTen17 = 100000000000000000ULL;
constexpr u64 kTen18 = 1000000000000000000ULL;

struct Pow5Table {
  u128 p[56];
  constexpr Pow5Table() : p{} {
    u128 x = 1;
    for (int i = 0; i < 56; ++i, x *= 5)
      p[i] = x;
  }
};
constexpr Pow5Table kPow5;  // 5^55 is the largest that fits 128 bits

struct Pow10Table {
  u64 p[20];
  constexpr Pow10Table() : p{} {
    u64 x = 1;
    for (int i = 0; i < 20; ++i, x *= 10)
      p[i] = x;
  }
};
constexpr Pow10Table kPow10;

// Powers of ten that an 80-bit real holds exactly (5^27 < 2^64).
struct RealPow10Table {
  Real p[28];
  constexpr RealPow10Table() : p{} {
    Real x = 1;
    for (int i = 0; i < 28; ++i, x *= 10)
      p[i] = x;
  }
};
constexpr RealPow10Table kRealPow10;

// The decimal digits of a positive finite value: Value = d[0].d[1]d[2]... * 10^exp.
struct Decimal {
  char d[20];
  int count;
  int exp;
};

// Nearest (ties to even) integer to m * 2^e2 * 10^s, 0 <= s <= 55, computed exactly in
// 192 bits; false when the result would not fit 64 bits.
bool ScaleUp(u64 m, int e2, int s, u64& q) {
  const int t = e2 + s;
  if (t > 0) return false;
  const int k = -t;
  const u128 f = kPow5.p[s];
  const u128 lo = u128(m) * u64(f);
  const u128 hi = u128(m) * u64(f >> 64);
  const u128 mid = (lo >> 64) + u64(hi);
  const u64 w[3] = {u64(lo), u64(mid), u64(hi >> 64) + u64(mid >> 64)};
  auto bitsFrom = [&w](int pos) -> u64 {
    const int i = pos / 64, b = pos % 64;
    const u64 a = i < 3 ? w[i] : 0;
    const u64 c = i + 1 < 3 ? w[i + 1] : 0;
    return b == 0 ? a : (a >> b) | (c << (64 - b));
  };
  if (k >= 192 || bitsFrom(k + 64) != 0 || bitsFrom(k + 128) != 0) return false;
  q = bitsFrom(k);
  if (k == 0) return true;
  const int hb = k - 1;
  const bool half = bitsFrom(hb) & 1;
  bool sticky = false;
  for (int i = 0; i < hb / 64; ++i)
    sticky |= w[i] != 0;
  if (hb % 64) sticky |= (w[hb / 64] & ((u64(1) << (hb % 64)) - 1)) != 0;
  if (half && (sticky || (q & 1))) {
    if (q == ~u64(0)) return false;
    ++q;
  }
  return true;
}

// Nearest (ties to even) integer to m * 2^e2 / 10^t, 0 < t <= 19, computed exactly in 128 bits.
bool ScaleDown(u64 m, int e2, int t, u64& q) {
  u128 num, den = kPow10.p[t];
  if (e2 >= 0) {
    if (e2 > 63) return false;
    num = u128(m) << e2;
  } else {
    if (-e2 > 64) return false;
    num = m;
    den <<= -e2;
  }
  const u128 quot = num / den;
  const u128 rem = num % den;
  if (quot >> 64) return false;
  q = u64(quot);
  const u128 other = den - rem;
  if (rem > other || (rem == other && (q & 1))) {
    if (q == ~u64(0)) return false;
    ++q;
  }
  return true;
}

// "00" to "99".
struct DigitPairs {
  char p[200];
  constexpr DigitPairs() : p{} {
    for (int i = 0; i < 100; ++i) {
      p[2 * i] = char('0' + i / 10);
      p[2 * i + 1] = char('0' + i % 10);
    }
  }
};
constexpr DigitPairs kDigitPairs;

// Nine digits of v (< 10^9), two at a time.
void PutNine(std::uint32_t v, char* out) {
  for (int i = 7; i >= 1; i -= 2) {
    std::memcpy(out + i, kDigitPairs.p + 2 * (v % 100), 2);
    v /= 100;
  }
  out[0] = char('0' + v);
}

void PutDigits(u64 q, char* out, int n) {
  if (n == 18 && q < kTen18) {
    PutNine(std::uint32_t(q / 1000000000), out);
    PutNine(std::uint32_t(q % 1000000000), out + 9);
    return;
  }
  for (int i = n - 1; i >= 0; --i) {
    out[i] = char('0' + q % 10);
    q /= 10;
  }
}

// Powers of ten over the whole range of the extended real, each as a 128-bit P and a binary
// exponent E with P * 2^E <= 10^s < (P + 1) * 2^E. With them a value of any exponent is
// converted in a few products instead of a conversion as wide as its exponent; where the bounds
// cannot decide the rounding, the general conversion still does.
struct Pow10Wide {
  u128 p;
  int e;
};
constexpr int kWideMin = -4990;
constexpr int kWideMax = 4990;

class WidePowers {
 public:
  WidePowers() : table_(new Pow10Wide[kWideMax - kWideMin + 1]) {
    mpz_class ten = 1;  // 10^t
    for (int t = 0; t <= std::max(kWideMax, -kWideMin); ++t) {
      const long bits = long(mpz_sizeinbase(ten.get_mpz_t(), 2));
      if (t <= kWideMax) {
        mpz_class top;
        if (bits <= 128) {
          mpz_mul_2exp(top.get_mpz_t(), ten.get_mpz_t(), mp_bitcnt_t(128 - bits));
        } else {
          mpz_fdiv_q_2exp(top.get_mpz_t(), ten.get_mpz_t(), mp_bitcnt_t(bits - 128));
        }
        table_[t - kWideMin] = {Low128(top), int(bits - 128)};
      }
      if (t > 0 && -t >= kWideMin) {
        // floor(2^K / 10^t) with K = bits + 127 lies in [2^127, 2^128).
        const long k = bits + 127;
        mpz_class num;
        mpz_setbit(num.get_mpz_t(), mp_bitcnt_t(k));
        mpz_class q;
        mpz_fdiv_q(q.get_mpz_t(), num.get_mpz_t(), ten.get_mpz_t());
        table_[-t - kWideMin] = {Low128(q), int(-k)};
      }
      ten *= 10;
    }
  }
  const Pow10Wide& operator[](int s) const { return table_[s - kWideMin]; }

 private:
  static u128 Low128(const mpz_class& z) {
    const u128 lo = mpz_getlimbn(z.get_mpz_t(), 0);
    const u128 hi = mpz_size(z.get_mpz_t()) > 1 ? mpz_getlimbn(z.get_mpz_t(), 1) : 0;
    return (hi << 64) | lo;
  }
  std::unique_ptr<Pow10Wide[]> table_;
};

const WidePowers& Wide() {
  static const WidePowers powers;  // built on the first value far from 1
  return powers;
}

// A 192-bit unsigned integer, w[0] the lowest limb.
struct U192 {
  u64 w[3];
};

U192 Mul64x128(u64 a, u128 b) {
  const u128 lo = u128(a) * u64(b);
  const u128 hi = u128(a) * u64(b >> 64);
  const u128 mid = (lo >> 64) + u64(hi);
  return {{u64(lo), u64(mid), u64(hi >> 64) + u64(mid >> 64)}};
}

U192 Add(U192 x, u128 y) {
  const u128 s0 = u128(x.w[0]) + u64(y);
  const u128 s1 = u128(x.w[1]) + u64(y >> 64) + u64(s0 >> 64);
  return {{u64(s0), u64(s1), x.w[2] + u64(s1 >> 64)}};
}

// x + 2^(sh - 1), 0 < sh < 192; false when the sum does not fit 192 bits.
bool AddHalf(U192& x, int sh) {
  const int bit = sh - 1;
  u64 carry = u64(1) << (bit % 64);
  for (int i = bit / 64; i < 3 && carry; ++i) {
    const u64 before = x.w[i];
    x.w[i] += carry;
    carry = x.w[i] < before ? 1 : 0;
  }
  return carry == 0;
}

// Bits [from, from + 64) of x.
u64 Bits(const U192& x, int from) {
  const int i = from / 64, b = from % 64;
  const u64 a = i < 3 ? x.w[i] : 0;
  const u64 c = i + 1 < 3 ? x.w[i + 1] : 0;
  return b == 0 ? a : (a >> b) | (c << (64 - b));
}

bool LowBitsZero(const U192& x, int n) {
  for (int i = 0; i < n / 64; ++i)
    if (x.w[i]) return false;
  return n % 64 == 0 || (x.w[n / 64] & ((u64(1) << (n % 64)) - 1)) == 0;
}

// The nearest integer to a value known only to lie in [lo, hi) * 2^-sh, 0 < sh < 192, when
// every value of that range rounds to it and none is a tie; the rounded integer must fit 65
// bits, returned as q and a carry into bit 64.
bool RoundBetween(const U192& lo, const U192& hi, int sh, u64& q, bool& carry) {
  U192 a = lo, b = hi;
  if (!AddHalf(a, sh) || !AddHalf(b, sh)) return false;
  if (LowBitsZero(a, sh)) return false;  // the low end is a tie
  if (Bits(a, sh) != Bits(b, sh) || Bits(a, sh + 64) != Bits(b, sh + 64)) return false;
  const u64 above = Bits(a, sh + 64);
  if (above > 1) return false;
  q = Bits(a, sh);
  carry = above == 1;
  return true;
}

// The 18 digits q of a value whose decimal exponent was guessed as d: taken when q has exactly
// 18 digits; otherwise d is corrected by one for another try.
bool TakeDigits18(u64 q, int& d, Decimal& r) {
  if (q >= kTen18) {
    ++d;
    return false;
  }
  if (q < kTen17) {
    --d;
    return false;
  }
  PutDigits(q, r.d, 18);
  r.count = 18;
  r.exp = d;
  return true;
}

// m * 2^e2 (m with its top bit set) rounded to 18 significant digits through the wide table.
bool Digits18Wide(u64 m, int e2, Decimal& r) {
  const int bin = e2 + 63;
  int d = int(std::floor(bin * 0.30102999566398119521));
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int s = 17 - d;
    if (s < kWideMin || s > kWideMax) return false;
    const Pow10Wide& p = Wide()[s];
    const U192 lo = Mul64x128(m, p.p);
    const U192 hi = Add(lo, m);  // 10^s < (P + 1) * 2^E
    const int sh = -(e2 + p.e);
    if (sh <= 64 || sh >= 190) return false;
    u64 q;
    bool carry;
    if (!RoundBetween(lo, hi, sh, q, carry) || carry) return false;
    if (TakeDigits18(q, d, r)) return true;
  }
  return false;
}

// Values from about 1E-10 to 1E17, most of what cells hold: m * 2^e2 * 10^s rounded in one
// 128-bit product, since 5^s fits 64 bits there. False outside that range.
bool Digits18Near(u64 m, int bin, Decimal& r) {
  if (bin < -34 || bin > 56) return false;
  const int e2 = bin - 63;
  int d = (bin * 78913) >> 18;  // floor(bin * log10(2)), exact over this range
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int s = 17 - d;
    const int k = -(e2 + s);
    if (s < 0 || s > 27 || k < 1 || k > 127) return false;
    // 5^s < 2^64 for s up to 27: one 64 x 64-bit product.
    const u128 prod = u128(m) * u64(kPow5.p[s]);
    const u128 high = prod >> k;
    if (high >> 64) return false;
    u64 q = u64(high);
    const u128 rem = prod & ((u128(1) << k) - 1);
    const u128 half = u128(1) << (k - 1);
    if (rem > half || (rem == half && (q & 1))) ++q;
    if (TakeDigits18(q, d, r)) return true;
  }
  return false;
}

// The common case without a general conversion: normal values from about 1E-38 to 1E36.
bool Digits18Fast(Real a, Decimal& r) {
  unsigned char bytes[sizeof(Real)];
  std::memcpy(bytes, &a, sizeof(Real));
  u64 m;
  std::uint16_t se;
  std::memcpy(&m, bytes, 8);
  std::memcpy(&se, bytes + 8, 2);
  const int biased = se & 0x7fff;
  if (biased == 0 || biased == 0x7fff || !(m >> 63)) return false;
  const int bin = biased - 16383;  // a is in [2^bin, 2^(bin+1))
  if (Digits18Near(m, bin, r)) return true;
  const int e2 = bin - 63;
  int d = int(std::floor(bin * 0.30102999566398119521));
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int s = 17 - d;
    u64 q;
    const bool ok =
        s >= 0 ? (s <= 55 && ScaleUp(m, e2, s, q)) : (s >= -19 && ScaleDown(m, e2, -s, q));
    if (!ok) return false;
    if (TakeDigits18(q, d, r)) return true;
  }
  return false;
}

// The value rounded to 18 significant digits (the full decimal precision of the 80-bit real),
// to nearest with ties to even on the exact binary value.
Decimal Digits18(Real a) {
  Decimal r;
  if (Digits18Fast(a, r)) return r;
  {
    unsigned char bytes[sizeof(Real)];
    std::memcpy(bytes, &a, sizeof(Real));
    u64 m;
    std::uint16_t se;
    std::memcpy(&m, bytes, 8);
    std::memcpy(&se, bytes + 8, 2);
    const int biased = se & 0x7fff;
    int e2 = biased - 16383 - 63;
    if (biased == 0 && m != 0 && !(m >> 63)) {  // a denormal, made normal for the product
      const int z = __builtin_clzll(m);
      m <<= z;
      e2 = -16382 - 63 - z;
    }
    if (biased != 0x7fff && (m >> 63) && Digits18Wide(m, e2, r)) return r;
  }
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 17);
  const char* p = buf;
  r.d[0] = *p++;
  ++p;  // the point
  for (int i = 1; i < 18; ++i)
    r.d[i] = *p++;
  r.count = 18;
  ++p;  // 'e'
  const bool neg = *p++ == '-';
  int e = 0;
  while (p < res.ptr)
    e = e * 10 + (*p++ - '0');
  r.exp = neg ? -e : e;
  return r;
}

// Keeps N digits, rounding half up on the digit after them; a carry raises the exponent.
void RoundHalfUp(Decimal& r, int n) {
  if (n >= r.count) return;
  if (n < 0) {
    r.count = 0;
    return;
  }
  const bool up = r.d[n] >= '5';
  r.count = n;
  if (!up) return;
  int i = n - 1;
  while (i >= 0 && r.d[i] == '9')
    r.d[i--] = '0';
  if (i >= 0) {
    ++r.d[i];
  } else {
    // All nines, or no digit kept: 1 at the next decade.
    r.d[0] = '1';
    if (n == 0) r.count = 1;
    ++r.exp;
  }
}

char Digit(const Decimal& r, int i) {
  return i >= 0 && i < r.count ? r.d[i] : '0';
}

// "E", the exponent sign and four exponent digits.
char* PutExponent(char* out, int exp) {
  *out++ = 'E';
  *out++ = exp < 0 ? '-' : '+';
  const int e = (exp < 0 ? -exp : exp) % 10000;
  std::memcpy(out, kDigitPairs.p + 2 * (e / 100), 2);
  std::memcpy(out + 2, kDigitPairs.p + 2 * (e % 100), 2);
  return out + 4;
}

int Scientific(Real value, int width, char* text) {
  int digits = width - 8;
  if (width < 10) digits = 2;
  if (digits > 18) digits = 18;
  Decimal r = Digits18(std::fabs(value));
  RoundHalfUp(r, digits);
  char* p = text;
  // The sign position is a blank for positive values, and a leading blank is dropped.
  if (value < 0) *p++ = '-';
  *p++ = r.d[0];
  *p++ = '.';
  for (int i = 1; i < digits; ++i)
    *p++ = Digit(r, i);
  p = PutExponent(p, r.exp);
  return int(p - text);
}

int Fixed(Real value, int width, char* out) {
  Decimal r = Digits18(std::fabs(value));
  // Twelve significant digits, and nothing below the twelfth decimal.
  int keep = r.exp + 13;
  if (keep > 12) keep = 12;
  RoundHalfUp(r, keep);

  // The value with exactly 12 decimals; |value| < 2E9 keeps the integer part short.
  char text[48];
  int n = 0;
  if (value < 0) text[n++] = '-';
  if (r.exp >= 0) {
    for (int i = 0; i <= r.exp; ++i)
      text[n++] = Digit(r, i);
  } else {
    text[n++] = '0';
  }
  const int point = n + 1;  // 1-based
  text[n++] = '.';
  for (int k = 1; k <= 12; ++k)
    text[n++] = Digit(r, r.exp + k);

  // Cut (never round) to the width, or to the integer part when the width ends before it.
  int len = width > point ? (width < n ? width : n) : point - 1;
  if (len >= point) {
    while (len > point && text[len - 1] == '0')
      --len;
    if (text[len - 1] == '.') --len;
  }
  int start = 0;
  if (len > 0 && text[0] == '0') {
    start = 1;
  } else if (len > 1 && text[0] == '-' && text[1] == '0') {
    text[1] = '-';
    start = 1;
  }
  std::memcpy(out, text + start, size_t(len - start));
  return len - start;
}

int Copy(const char* text, char* out) {
  const size_t n = std::strlen(text);
  std::memcpy(out, text, n);
  return int(n);
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Any unsigned decimal real that std::from_chars reads, correctly rounded; overflow is refused.
bool ConvertUnsigned(const char* first, const char* last, Real& value) {
  Real v = 0;
  const auto res = std::from_chars(first, last, v, std::chars_format::general);
  if (res.ptr != last) return false;
  if (res.ec == std::errc::result_out_of_range) {
    // Below the smallest normal real is still a real (a denormal or zero); only overflow is
    // refused. The conversion with a fixed C locale tells the two apart.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    if (!cLocale) return false;
    const std::string copy(first, last);
    v = strtold_l(copy.c_str(), nullptr, cLocale);
  } else if (res.ec != std::errc()) {
    return false;
  }
  if (!std::isfinite(v)) return false;
  value = v;
  return true;
}

// mant * 10^k correctly rounded to a normal extended real through the wide table; false when
// the bounds cannot decide the rounding or the result is not a normal real.
bool ScaleWide(u64 mant, long k, Real& v) {
  if (k < kWideMin || k > kWideMax) return false;
  const int z = __builtin_clzll(mant);
  const u64 m = mant << z;
  const Pow10Wide& p = Wide()[int(k)];
  const U192 lo = Mul64x128(m, p.p);
  const U192 hi = Add(lo, m);
  const int sh = (lo.w[2] >> 63) ? 128 : 127;
  u64 q;
  bool carry;
  if (!RoundBetween(lo, hi, sh, q, carry)) return false;
  // value = q * 2^(E - z + sh), or 2^64 at that exponent after a carry
  int e = p.e - z + sh;
  if (carry) {
    q = u64(1) << 63;
    e += 1;
  }
  const int bin = e + 63;
  if (bin < -16382 || bin > 16383) return false;
  v = std::ldexp(Real(q), e);
  return true;
}

// Sign, digits with an optional point, optional exponent, and nothing after. The point may
// end the text only when PointMayEnd is set.
bool ParseReal(const char* s, std::size_t n, bool pointMayEnd, Real& value) {
  std::size_t i = 0;
  bool neg = false;
  if (i < n && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
  const std::size_t body = i;
  if (body == n) return false;

  // Up to 19 significant digits are gathered exactly; more only matter to the slow path.
  u64 mant = 0;
  int sig = 0;
  bool dropped = false;  // a nonzero digit did not fit
  long scale = 0;        // power of ten to apply to mant
  std::size_t mantDigits = 0;
  auto take = [&](char c, bool fraction) {
    ++mantDigits;
    if (sig < 19) {
      if (sig > 0 || c != '0') {
        mant = mant * 10 + u64(c - '0');
        ++sig;
      }
      if (fraction) --scale;
    } else {
      dropped |= c != '0';
      if (!fraction) ++scale;
    }
  };
  // The usual number has at most 19 digits in all: each is taken as it comes, in one sweep.
  {
    std::size_t j = i;
    u64 all = 0;  // wraps harmlessly beyond 19 digits, when it is not used
    while (j < n && IsDigit(s[j]))
      all = all * 10 + u64(s[j++] - '0');
    const std::size_t whole = j - i;
    if (j < n && s[j] == '.') {
      if (j + 1 == n && !pointMayEnd) return false;
      ++j;
    }
    const std::size_t fractionAt = j;
    while (j < n && IsDigit(s[j]))
      all = all * 10 + u64(s[j++] - '0');
    const std::size_t fraction = j - fractionAt;
    if (whole + fraction <= 19) {
      mant = all;
      scale = -long(fraction);
      mantDigits = whole + fraction;
      i = j;
    }
  }
  if (mantDigits == 0) {
    while (i < n && IsDigit(s[i]))
      take(s[i++], false);
    if (i < n && s[i] == '.') {
      ++i;
      while (i < n && IsDigit(s[i]))
        take(s[i++], true);
    }
  }
  // A number needs a digit: a lone exponent such as "E5" is no number.
  if (mantDigits == 0) return false;
  long exp = 0;
  if (i < n && (s[i] == 'E' || s[i] == 'e')) {
    ++i;
    bool expNeg = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) expNeg = s[i++] == '-';
    std::size_t expDigits = 0;
    while (i < n && IsDigit(s[i])) {
      if (exp < 100000000) exp = exp * 10 + (s[i] - '0');
      ++i;
      ++expDigits;
    }
    if (expDigits == 0) return false;
    if (expNeg) exp = -exp;
  }
  if (i != n) return false;

  Real v;
  const long k = exp + scale;
  if (mant == 0) {
    v = 0;
  } else if (!dropped && k >= 0 && k <= 27) {
    // Both factors are exact reals, so the one rounding of the product is the correct one.
    v = Real(mant) * kRealPow10.p[k];
  } else if (!dropped && k < 0 && k >= -27) {
    v = Real(mant) / kRealPow10.p[-k];
  } else if (!(!dropped && ScaleWide(mant, k, v)) && !ConvertUnsigned(s + body, s + n, v)) {
    return false;
  }
  value = neg ? -v : v;
  return true;
}

bool CheckAscii(const char* s, std::size_t n, Real& value) {
  std::size_t i = 0;
  while (i < n && s[i] == ' ')
    ++i;
  return ParseReal(s + i, n - i, false, value);
}

}  // namespace

int NumToChars(Real value, int width, char* out) {
  if (std::isnan(value)) return Copy("NAN", out);
  if (std::isinf(value)) return Copy(value < 0 ? "-INF" : "INF", out);
  if (value == 0) return Copy("0", out);
  const Real a = std::fabs(value);
  if (a <= 2E-9L || a >= 2E9L) return Scientific(value, width, out);
  if (value == std::trunc(value)) {
    const auto res = std::to_chars(out, out + NumCharsMax, static_cast<long long>(value));
    return int(res.ptr - out);
  }
  return Fixed(value, width, out);
}

QString NumToText(Real value, int width) {
  char text[NumCharsMax];
  return QString::fromLatin1(text, NumToChars(value, width, text));
}

bool CheckNumber(std::string_view text, Real& value) {
  return CheckAscii(text.data(), text.size(), value);
}

bool CheckNumber(QStringView text, Real& value) {
  // Only ASCII can pass; a short text is checked without allocating.
  char small[64];
  std::string large;
  char* buf = small;
  if (text.size() > qsizetype(sizeof small)) {
    large.resize(std::size_t(text.size()));
    buf = large.data();
  }
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c > 0x7f) return false;
    buf[i] = char(c);
  }
  return CheckAscii(buf, std::size_t(text.size()), value);
}

std::string FileReal(Real value) {
  char text[FileRealChars];
  return std::string(text, size_t(FileRealToChars(value, text)));
}

int FileRealToChars(Real value, char* out) {
  // No file form exists for a value that is not a number: it is written as an empty one.
  if (!std::isfinite(value)) value = MissingValue;
  Decimal r;
  if (value == 0) {
    std::memset(r.d, '0', 18);
    r.count = 18;
    r.exp = 0;
  } else {
    r = Digits18(std::fabs(value));
  }
  RoundHalfUp(r, 15);  // the eighteen digits become fifteen, all of them kept
  char* p = out;
  *p++ = value < 0 ? '-' : ' ';
  *p++ = r.d[0];
  *p++ = '.';
  std::memcpy(p, r.d + 1, 14);
  p = PutExponent(p + 14, r.exp);
  return int(p - out);
}

bool ParseFileReal(std::string_view text, Real& value) {
  std::size_t i = 0, n = text.size();
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (i < n && blank(text[i]))
    ++i;
  while (n > i && blank(text[n - 1]))
    --n;
  return ParseReal(text.data() + i, n - i, true, value);
}

namespace {

// Digits d[0..n) with the power of ten of the first, as std::to_chars writes its shortest
// form: fixed or scientific, whichever is shorter, fixed on a tie.
int ShortestForm(bool neg, const char* d, int n, int e, char* out) {
  char* p = out;
  if (neg) *p++ = '-';
  const int absE = e < 0 ? -e : e;
  const int expDigits = absE >= 1000 ? 4 : absE >= 100 ? 3 : 2;
  const int sci = n + (n > 1 ? 1 : 0) + 2 + expDigits;
  const int fixed = e >= 0 ? std::max(n, e + 1) + (n > e + 1 ? 1 : 0) : 1 + 1 + (-e - 1) + n;
  if (fixed <= sci) {
    if (e >= 0) {
      for (int i = 0; i <= e; ++i)
        *p++ = i < n ? d[i] : '0';
      if (n > e + 1) {
        *p++ = '.';
        for (int i = e + 1; i < n; ++i)
          *p++ = d[i];
      }
    } else {
      *p++ = '0';
      *p++ = '.';
      for (int i = 0; i < -e - 1; ++i)
        *p++ = '0';
      for (int i = 0; i < n; ++i)
        *p++ = d[i];
    }
    return int(p - out);
  }
  *p++ = d[0];
  if (n > 1) {
    *p++ = '.';
    for (int i = 1; i < n; ++i)
      *p++ = d[i];
  }
  *p++ = 'e';
  *p++ = e < 0 ? '-' : '+';
  char digits[8];
  int k = 0;
  for (int v = absE; k < expDigits; v /= 10)
    digits[k++] = char('0' + v % 10);
  while (k > 0)
    *p++ = digits[--k];
  return int(p - out);
}

}  // namespace

int CopyChars(Real value, char* out) {
  // Most values came from a decimal of fewer than 18 digits: the value rounded to 18 digits
  // then ends in zeros, and without them it is the shortest text that reads back as the value
  // (any shorter one lies farther from it than half its last bit), when it does read back.
  if (value != 0 && std::isfinite(value)) {
    const Decimal r = Digits18(std::fabs(value));
    int n = r.count;
    while (n > 1 && r.d[n - 1] == '0')
      --n;
    if (n < 18) {
      char text[CopyCharsMax];
      const int length = ShortestForm(value < 0, r.d, n, r.exp, text);
      Real back = 0;
      if (CheckAscii(text, size_t(length), back) && back == value) {
        std::memcpy(out, text, size_t(length));
        return length;
      }
    }
  }
  // The library's shortest form reads back exactly under a correctly rounded reading, which
  // the number check is; both use the same 64-bit significand.
  const auto [end, ec] = std::to_chars(out, out + CopyCharsMax, value);
  if (ec != std::errc()) return NumToChars(value, 14, out);
  return int(end - out);
}

QString CopyText(Real value) {
  char text[CopyCharsMax];
  return QString::fromLatin1(text, CopyChars(value, text));
}

QString FullDigits(Real value) {
  char buf[64];
  const auto [end, ec] =
      std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 17);
  return ec == std::errc() ? QString::fromLatin1(buf, end - buf) : QString();
}

}  // namespace zel
