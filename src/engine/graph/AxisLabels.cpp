#include "graph/AxisLabels.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/NumText.h"

namespace zel {

namespace {

// The most decimals a fixed label can use; settings beyond it come only from a foreign file.
constexpr int kMaxDecimals = 60;

// The whole decades of a limit's magnitude, 0 standing for 1. Limits that are not finite
// numbers have none; the callers make them general.
bool Magnitude(Real limit, Real& magnitude, std::int64_t& decades) {
  magnitude = limit == 0 ? Real(1) : std::fabs(limit);
  if (!std::isfinite(magnitude)) return false;
  decades = std::int64_t(std::trunc(Log10Of(magnitude)));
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
  char buf[5100];
  if (!general) {
    const int d = decimals < 0 ? 0 : (decimals > kMaxDecimals ? kMaxDecimals : decimals);
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, d);
    if (r.ec != std::errc()) return QString();
    std::string s(buf, r.ptr);
    // A value that rounds to zero is written without a sign.
    if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
  }
  // Two significant digits: sign position, d.d, then the exponent without its leading zeros.
  const auto r =
      std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 1);
  if (r.ec != std::errc()) return QString();
  const std::string s(buf, r.ptr);  // "d.de+XX"
  const std::size_t e = s.find('e');
  if (e == std::string::npos) return QString();
  std::string out;
  out += v >= 0 ? ' ' : '-';
  out += s.substr(0, e);
  const int exponent = std::atoi(s.c_str() + e + 1);
  if (exponent != 0) {
    out += 'E';
    out += exponent < 0 ? '-' : '+';
    out += std::to_string(std::abs(exponent));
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
    if (k < 0) f.general = true;
    else f.decimals = int(k);
  };
  if ((a + f.decimals + 2) * t > 80) fit(a);
  else if ((b + f.decimals + 2) * t > 80) fit(b);
  else f.general = v > 1E9L || m > 1E9L || v < 1E-9L || m < 1E-9L;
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
      if (k < 0) f.general = true;
      else f.decimals = int(k);
    }
  }
  f.general = f.general || v > 1E10L || m > 1E10L || v < 1E-10L || m < 1E-10L;
  return f;
}

}  // namespace zel
