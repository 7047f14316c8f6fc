#include "engine/graph/AxisLabels.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/NumText.h"

namespace zel {

namespace {

// The most decimals a fixed label can use; settings beyond it come only from a foreign file.
constexpr int kMaxDecimals = 60;

// The decimal digits of a magnitude, which is d[0].d[1]d[2]... × 10^exp: its first 18
// significant digits, later rounded half up to what a label shows.
struct Digits {
  std::string d;
  int exp = 0;
};

Digits DigitsOf(Real v) {
  char buf[64];
  const auto res =
      std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 17);
  const std::string s(buf, res.ptr);  // "d.ddddddddddddddddde+XX"
  Digits r;
  const std::size_t e = s.find('e');
  r.d.assign(1, s[0]);
  r.d.append(s, 2, e - 2);
  r.exp = std::atoi(s.c_str() + e + 1);
  if (r.d.find_first_not_of('0') == std::string::npos) r.exp = 0;
  return r;
}

char DigitAt(const Digits& r, int i) {
  return i >= 0 && i < int(r.d.size()) ? r.d[std::size_t(i)] : '0';
}

// Keeps the first `keep` digits, rounding half up; a carry out of the first digit raises the
// exponent. Keeping none leaves either nothing (zero) or a 1 one place further up.
void RoundHalfUp(Digits& r, int keep) {
  if (keep >= int(r.d.size())) return;
  if (keep < 0) {
    r.d.assign(1, '0');
    r.exp = 0;
    return;
  }
  const bool up = r.d[std::size_t(keep)] >= '5';
  r.d.resize(std::size_t(keep));
  if (!up) {
    if (r.d.empty() || r.d.find_first_not_of('0') == std::string::npos) {
      r.d.assign(1, '0');
      r.exp = 0;
    }
    return;
  }
  int i = keep - 1;
  while (i >= 0 && r.d[std::size_t(i)] == '9')
    r.d[std::size_t(i--)] = '0';
  if (i >= 0) {
    ++r.d[std::size_t(i)];
  } else {
    std::string carried(1, '1');
    carried += r.d;
    r.d = std::move(carried);
    ++r.exp;
  }
}

// The whole decades of a limit's magnitude (the integer part of its logarithm), 0 standing for 1.
// Taken from the decimal digits, so that an exact power of ten counts fully. Limits that are not
// finite numbers have none; the callers make them general.
bool Magnitude(Real limit, Real& magnitude, std::int64_t& decades) {
  magnitude = limit == 0 ? Real(1) : std::fabs(limit);
  if (!std::isfinite(magnitude)) return false;
  const Digits r = DigitsOf(magnitude);
  const bool power = r.d[0] == '1' && r.d.find_first_not_of('0', 1) == std::string::npos;
  // Below 1 the integer part lies toward zero from the floor.
  decades = r.exp >= 0 || power ? r.exp : r.exp + 1;
  return true;
}

}  // namespace

QString PowerLabel(int e, bool leftForm, bool logExpFormat) {
  if (!logExpFormat) return NumToText(PowerOf(10, Real(e)), 14);
  if (e == 0) return QStringLiteral("1");
  const QString n = QString::number(e);
  if (e < 0) return (leftForm ? QStringLiteral("1E") : QStringLiteral("1E ")) + n;
  return (leftForm ? QStringLiteral("1E+") : QStringLiteral("1E+ ")) + n;
}

QString LinearLabel(Real v, bool general, int decimals) {
  if (!std::isfinite(v)) return QString();
  Digits r = DigitsOf(v);
  std::string out;
  if (general) {
    // Two significant digits after a sign position; the exponent loses its leading zeros and
    // goes altogether when it is 0.
    RoundHalfUp(r, 2);
    out += v >= 0 ? ' ' : '-';
    out += DigitAt(r, 0);
    out += '.';
    out += DigitAt(r, 1);
    if (r.exp != 0) {
      out += 'E';
      out += r.exp < 0 ? '-' : '+';
      out += std::to_string(std::abs(r.exp));
    }
  } else {
    const int d = std::clamp(decimals, 0, kMaxDecimals);
    // Digits to keep: the integer ones and `d` decimals.
    RoundHalfUp(r, r.exp + 1 + d);
    bool zero = true;
    if (r.exp >= 0) {
      for (int i = 0; i <= r.exp; ++i)
        out += DigitAt(r, i);
      zero = out.find_first_not_of('0') == std::string::npos;
    } else {
      out += '0';
    }
    if (d > 0) {
      out += '.';
      for (int i = 1; i <= d; ++i) {
        const char c = DigitAt(r, r.exp + i);
        zero = zero && c == '0';
        out += c;
      }
    }
    // A value that rounds to zero is written without a sign.
    if (v < 0 && !zero) {
      std::string signed_(1, '-');
      signed_ += out;
      out = std::move(signed_);
    }
  }
  return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

LabelForm ChooseXLabelForm(Real max, Real min, int decimals, int ticks) {
  LabelForm f{false, decimals};
  Real v, m;
  std::int64_t a = 0, b = 0;
  const bool vOk = Magnitude(max, v, a);
  const bool mOk = Magnitude(min, m, b);
  if (!vOk || !mOk) {
    f.general = true;
    return f;
  }
  // The widest number, a sign and a point, over all numbers of the axis, within 80 characters.
  // (Without ticks the budget is never exceeded, so 80 is never divided by 0.)
  const std::int64_t t = ticks;
  auto fit = [&](std::int64_t digits) {
    const std::int64_t k = 80 / t - digits - 2;
    if (k < 0)
      f.general = true;
    else
      f.decimals = int(k);
  };
  if ((a + f.decimals + 2) * t > 80)
    fit(a);
  else if ((b + f.decimals + 2) * t > 80)
    fit(b);
  else
    f.general = v > 1E9L || m > 1E9L || v < 1E-9L || m < 1E-9L;
  return f;
}

LabelForm ChooseYLabelForm(Real max, Real min, int decimals) {
  LabelForm f{false, decimals};
  Real v, m;
  std::int64_t a = 0, b = 0;
  const bool vOk = Magnitude(max, v, a);
  const bool mOk = Magnitude(min, m, b);
  if (!vOk || !mOk) {
    f.general = true;
    return f;
  }
  // Nine digits per number.
  for (const std::int64_t digits : {a, b}) {
    if (digits + f.decimals > 9) {
      const std::int64_t k = 9 - digits;
      if (k < 0)
        f.general = true;
      else
        f.decimals = int(k);
    }
  }
  f.general = f.general || v > 1E10L || m > 1E10L || v < 1E-10L || m < 1E-10L;
  return f;
}

}  // namespace zel
