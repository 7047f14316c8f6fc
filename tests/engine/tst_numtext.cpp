// The number texts: what users see in cells, the check of what they type, and the
// 23-character real of the graph and data files.

#include <QtTest>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "engine/core/EditNumber.h"
#include "engine/core/NumText.h"

using zel::Real;

// Qt Test stores table cells through the meta-type system, so Real has to be a declared meta type
// before addColumn<Real> and QFETCH(Real, ...) can use it.
Q_DECLARE_METATYPE(zel::Real)

namespace {

constexpr Real kInf = std::numeric_limits<Real>::infinity();
constexpr Real kNaN = std::numeric_limits<Real>::quiet_NaN();
constexpr Real kMax = std::numeric_limits<Real>::max();
constexpr Real kDenormMin = std::numeric_limits<Real>::denorm_min();

// Comparing this text compares the exact binary value, because to_chars in hex format without a
// precision loses nothing. It also tells -0 from 0, which == does not. to_chars writes no
// terminating zero, so the length has to come from r.ptr.
QByteArray Hex(Real v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::hex);
  return QByteArray(buf, int(r.ptr - buf));
}

// Reference for the digits of the file form: 18 digits correctly rounded, then half up to 15.
std::string ReferenceFileReal(Real v) {
  char buf[64];
  // Precision 17 gives 18 significant digits. Taking fabs first keeps the sign out of the text, so
  // the fixed positions used below hold: the first digit at 0, the point at 1, 17 decimals from 2,
  // the e at 19 and the signed exponent from 20.
  auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 17);
  std::string s(buf, r.ptr);
  std::string digits = s.substr(0, 1) + s.substr(2, 17);
  int exp = std::stoi(s.substr(20));
  std::string d15 = digits.substr(0, 15);
  // The 16th digit alone decides, since the value was already rounded to 18 digits. For
  // 1.234567890123454996 the 18 digits are 1.23456789012345500, so digits[15] is 5 and the 15
  // digits become 1.23456789012346, although the value itself lies below the half.
  if (digits[15] >= '5') {
    int i = 14;
    // The carry runs left over nines and turns them into zeros. It stops at the first other digit,
    // or at i == -1 when all 15 digits were nines.
    while (i >= 0 && d15[i] == '9')
      d15[i--] = '0';
    if (i >= 0) {
      ++d15[i];
    } else {
      // With 15 nines the mantissa has become 10.0..., so it is written as 1 followed by zeros and
      // the exponent goes up by one: 9.999999999999999E5 ends as 1.00000000000000E+0006.
      d15.assign(15, '0');
      d15[0] = '1';
      ++exp;
    }
  }
  char out[32];
  // The sign column is a blank for values that are not negative, which keeps the text at 23
  // characters: sign, digit, point, 14 decimals, E, exponent sign and four exponent digits.
  std::snprintf(out, sizeof out, "%c%c.%sE%c%04d", v < 0 ? '-' : ' ', d15[0], d15.c_str() + 1,
                exp < 0 ? '-' : '+', exp < 0 ? -exp : exp);
  return out;
}

// NumToText at width 26 as a general conversion writes it: all 18 digits of the value.
QString EighteenDigitsReference(Real v) {
  char buf[64];
  // Here the sign stays in the text, so the position of the e varies and is searched for. Positive
  // values get no leading blank, unlike in the file form.
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 17);
  std::string ref(buf, r.ptr);
  const std::size_t e = ref.find('e');
  const int exp = std::stoi(ref.substr(e + 1));
  char tail[16];
  // to_chars writes a short exponent such as e+10, while the program pads to four digits. So
  // 2.5E10 goes from 2.50000000000000000e+10 to 2.50000000000000000E+0010.
  std::snprintf(tail, sizeof tail, "E%c%04d", exp < 0 ? '-' : '+', exp < 0 ? -exp : exp);
  return QString::fromStdString(ref.substr(0, e) + tail);
}

}  // namespace

// Qt Test finds the private slots by name: a slot ending in _data fills a table and the slot
// without that ending runs once for each row. The slots without a table are sweeps over
// pseudo-random values, with a fixed seed in each generator so that a failure can be repeated.
class TestNumText : public QObject {
  Q_OBJECT

 private slots:
  void numToText_data();
  void numToText();
  void numToTextMatchesRuleSet();
  void eighteenDigitsMatchReference();
  void eighteenDigitsOverTheWholeRange();

  void checkNumber_data();
  void checkNumber();
  void checkNumberAgreesWithFromChars();
  void checkNumberOverTheWholeRange();

  void fileReal_data();
  void fileReal();
  void fileRealMatchesReference();

  void parseFileReal_data();
  void parseFileReal();
  void fileRealRoundTrip();
  void missingValueRoundTrip();

  void parseInteger_data();
  void parseInteger();
  void copyTextIsShortest_data();
  void copyTextIsShortest();
  void copyTextReadsBackAsTheValue();
};

// The rows fix how the form is chosen. Magnitudes up to 2E-9 and from 2E9 on, both bounds
// included, are scientific; whole numbers between them are plain; the rest is fixed notation
// without a zero before the point or trailing zeros. Zero is "0" whatever its sign.
void TestNumText::numToText_data() {
  QTest::addColumn<Real>("value");
  QTest::addColumn<int>("width");
  QTest::addColumn<QString>("expected");

  // Zero.
  QTest::newRow("zero") << Real(0) << 14 << "0";
  QTest::newRow("negative zero") << Real(-0.0L) << 14 << "0";

  // Fixed notation.
  QTest::newRow("0.5") << 0.5L << 14 << ".5";
  QTest::newRow("-0.25") << -0.25L << 14 << "-.25";
  QTest::newRow("12.3456") << 12.3456L << 14 << "12.3456";
  // Twelve decimals are the limit here, not the width: the text has 13 characters.
  QTest::newRow("1/3") << 1.0L / 3 << 14 << "." + QString(12, '3');
  // The dropped zero before the point still counts towards the width. -0.33333333333 fills 14
  // characters with 11 decimals, and the text is then shown without that zero.
  QTest::newRow("-1/3 cut at 14") << -1.0L / 3 << 14 << "-." + QString(11, '3');
  QTest::newRow("0.00001") << 0.00001L << 14 << ".00001";
  QTest::newRow("3E-9") << 3E-9L << 14 << "." + QString(8, '0') + "3";
  QTest::newRow("0.1") << 0.1L << 14 << ".1";
  QTest::newRow("123.456") << 123.456L << 14 << "123.456";
  QTest::newRow("-123.456") << -123.456L << 14 << "-123.456";
  // Fixed notation rounds to 12 significant digits before the width is applied: six digits stand
  // before the point, so six decimals remain and ...456789 becomes ...457.
  QTest::newRow("12 significant") << 123456.123456789L << 14 << "123456.123457";
  QTest::newRow("12 significant negative") << -1234567.1234567L << 14 << "-1234567.12346";
  // Rounding to 12 decimals would end in 7, but the cut to 14 characters drops that digit, and the
  // cut itself does not round. Rounding again after the cut would show a 7 at the end.
  QTest::newRow("cut, not rounded") << -0.666666666666666L << 14 << "-.66666666666";
  QTest::newRow("12 decimals") << 0.0123456789012345L << 14 << ".012345678901";
  QTest::newRow("carry to integer") << 0.9999999999999L << 14 << "1";
  QTest::newRow("carry to .1") << 0.0999999999999999L << 14 << ".1";
  // The value is rounded twice. Its 18 digits are 1.23456789015000000E-2, and the 5 in the 13th
  // decimal then rounds up to ...902. The next row has 14999 in that place, stays below the half
  // and ends in 901.
  QTest::newRow("half up after 18 digits") << 0.01234567890149999996L << 14 << ".012345678902";
  QTest::newRow("just below half") << 0.0123456789014999L << 14 << ".012345678901";
  QTest::newRow("large fraction") << 1999999999.5L << 14 << "1999999999.5";
  QTest::newRow("large negative fraction") << -1999999999.5L << 14 << "-1999999999.5";
  QTest::newRow("just above 2E-9")
      << std::nextafter(2E-9L, Real(1)) << 14 << "." + QString(8, '0') + "2";
  QTest::newRow("just above -2E-9")
      << std::nextafter(-2E-9L, Real(-1)) << 14 << "-." + QString(8, '0') + "2";
  // The choice of form looks at the value, not at the rounded text. This value is below 2E9 and so
  // stays in fixed notation, although it rounds to 2000000000, while 2E9 itself is written as
  // 2.00000E+0009.
  QTest::newRow("just below 2E9") << std::nextafter(2E9L, Real(0)) << 14 << "2000000000";

  // Integers.
  QTest::newRow("-5") << Real(-5) << 14 << "-5";
  QTest::newRow("123") << Real(123) << 14 << "123";
  QTest::newRow("1999999999") << Real(1999999999) << 14 << "1999999999";
  QTest::newRow("-1999999999") << Real(-1999999999) << 14 << "-1999999999";
  QTest::newRow("1") << Real(1) << 14 << "1";

  // Scientific notation.
  QTest::newRow("2.5E10") << 2.5E10L << 14 << "2.50000E+0010";
  QTest::newRow("-2.5E10") << -2.5E10L << 14 << "-2.50000E+0010";
  QTest::newRow("-1E-12") << -1E-12L << 14 << "-1.00000E-0012";
  QTest::newRow("1E10") << 1E10L << 14 << "1.00000E+0010";
  QTest::newRow("1E-9") << 1E-9L << 14 << "1.00000E-0009";
  QTest::newRow("2E9") << 2E9L << 14 << "2.00000E+0009";
  QTest::newRow("-2E9") << -2E9L << 14 << "-2.00000E+0009";
  QTest::newRow("2E-9") << 2E-9L << 14 << "2.00000E-0009";
  QTest::newRow("-2E-9") << -2E-9L << 14 << "-2.00000E-0009";
  QTest::newRow("2E9 + 0.5") << 2000000000.5L << 14 << "2.00000E+0009";
  // Rounding 9.9999996 to five decimals gives 10.00000, so the mantissa has to be written as 1
  // again and the exponent raised from 10 to 11.
  QTest::newRow("carry raises exponent") << 9.9999996E10L << 14 << "1.00000E+0011";
  QTest::newRow("negative carry") << -9.9999996E-10L << 14 << "-1.00000E-0009";
  // An exact half in the dropped digits goes up: 1.234565 becomes 1.23457, where rounding to even
  // would give 1.23456.
  QTest::newRow("half up") << 12345650000.0L << 14 << "1.23457E+0010";
  QTest::newRow("below half") << 12345649999.0L << 14 << "1.23456E+0010";
  QTest::newRow("largest real") << kMax << 14 << "1.18973E+4932";
  QTest::newRow("smallest denormal") << kDenormMin << 14 << "3.64520E-4951";
  QTest::newRow("MissingValue") << zel::MissingValue << 14 << "1.00000E+4932";

  // Other widths.
  QTest::newRow("w8 scientific") << 2.5E10L << 8 << "2.5E+0010";
  QTest::newRow("w9 scientific") << -2.5E10L << 9 << "-2.5E+0010";
  QTest::newRow("w10 scientific") << 2.5E10L << 10 << "2.5E+0010";
  QTest::newRow("w11 scientific") << 2.5E10L << 11 << "2.50E+0010";
  QTest::newRow("w20 scientific") << 1E-12L << 20 << "1.00000000000E-0012";
  QTest::newRow("w26 scientific") << 2.5E10L << 26 << "2.50000000000000000E+0010";
  QTest::newRow("w30 cut to 18 digits") << 2.5E10L << 30 << "2.50000000000000000E+0010";
  QTest::newRow("w8 fixed") << 1.0L / 3 << 8 << ".333333";
  QTest::newRow("w8 fixed negative") << -1.0L / 3 << 8 << "-.33333";
  // The cut does not remove digits before the point, since that would show a different number. The
  // nine whole digits stay at width 8, and a point left at the end by the cut is dropped, as in
  // the w7 row.
  QTest::newRow("w8 fixed cut at point") << 123456789.5L << 8 << "123456789";
  QTest::newRow("w10 fixed") << 123456.789L << 10 << "123456.789";
  QTest::newRow("w10 fixed cut") << 123456.7891L << 10 << "123456.789";
  QTest::newRow("w7 cut before point") << 123456.789L << 7 << "123456";
  QTest::newRow("w20 fixed") << 1.0L / 3 << 20 << "." + QString(12, '3');
  QTest::newRow("w20 negative fixed") << -1.0L / 3 << 20 << "-." + QString(12, '3');
  QTest::newRow("w20 integer") << Real(-5) << 20 << "-5";

  // Not numbers: a readable text instead of a crash.
  QTest::newRow("NaN") << kNaN << 14 << "NAN";
  QTest::newRow("inf") << kInf << 14 << "INF";
  QTest::newRow("-inf") << -kInf << 14 << "-INF";
}

void TestNumText::numToText() {
  QFETCH(Real, value);
  QFETCH(int, width);
  QFETCH(QString, expected);
  QCOMPARE(zel::NumToText(value, width), expected);
}

// Broad sweep: whatever the value, the text has the form its rule prescribes and reads back
// close to the value.
void TestNumText::numToTextMatchesRuleSet() {
  std::mt19937_64 rng(12345);
  std::uniform_real_distribution<double> mant(1.0, 10.0);
  std::uniform_int_distribution<int> expo(-20, 20);
  for (int i = 0; i < 20000; ++i) {
    // Exponents from -20 to 20 reach both scientific ranges and the fixed range between them. The
    // cast makes the product an extended real, so v has more digits than the double it starts
    // from.
    Real v = Real(mant(rng)) * std::pow(10.0L, Real(expo(rng)));
    if (i % 2) v = -v;
    if (i % 7 == 0) v = std::trunc(v);
    // Truncating a value below 1 leaves zero. Its text is "0", which would fail the length check
    // of the scientific branch.
    if (v == 0) continue;
    const QString text = zel::NumToText(v, 14);
    Real back = 0;
    // The text a cell shows must also be accepted when typed, including forms without a leading
    // zero such as ".5".
    QVERIFY2(zel::CheckNumber(QStringView(text), back), qPrintable(text));
    const Real a = std::fabs(v);
    if (a <= 2E-9L || a >= 2E9L) {
      // The place for the sign is reserved but not filled, so a positive text is one character
      // shorter than the width.
      QCOMPARE(text.size(), v < 0 ? 14 : 13);
      // Five decimals on a mantissa of at least 1 give a relative error of at most 5E-6. The small
      // excess leaves room for the earlier rounding to 18 digits and for the rounding when the
      // text is read.
      QVERIFY2(std::fabs(back - v) <= 5.000001E-6L * a, qPrintable(text));
    } else if (v == std::trunc(v)) {
      QCOMPARE(back, v);
    } else {
      QVERIFY2(text.size() <= 14, qPrintable(text));
      QVERIFY2(!text.endsWith('0') && !text.endsWith('.') && !text.startsWith('0') &&
                   !text.startsWith("-0"),
               qPrintable(text));
      // Cut to 14 characters: the last shown decimal is at most one unit off.
      const int point = text.indexOf('.');
      // The unit comes from the number of decimals shown: 123.456 has three, so it is 0.001. A
      // text without a point may have been rounded to a whole number, which allows a difference of
      // 1.
      Real unit = point < 0 ? 1 : std::pow(10.0L, -Real(text.size() - point - 1));
      // The other two bounds cover the limits of 12 decimals and 12 significant digits. One unit
      // of the 12th significant digit is at most 1E-11 times the value, reached at a power of ten.
      Real tol = std::max(unit, std::max(1E-12L, 1E-11L * a));
      QVERIFY2(std::fabs(back - v) <= tol, qPrintable(text));
    }
  }
}

// Width 26 shows all 18 digits, so the digits themselves can be compared with a general
// conversion, ties (exact halves at the 19th digit) included.
void TestNumText::eighteenDigitsMatchReference() {
  std::mt19937_64 rng(31337);
  int checked = 0;
  for (int i = 0; i < 200000; ++i) {
    Real v;
    switch (i % 4) {
      case 0:  // any bit pattern over a wide range
        // Setting the top bit fills the 64-bit mantissa, and the -63 scales it to between 1 and 2.
        // The binary exponent therefore runs from -300 to 299.
        v = std::ldexp(Real(rng() | (std::uint64_t(1) << 63)), int(rng() % 600) - 300 - 63);
        break;
      case 1:  // 19-digit integers ending in 5: exact ties
        // These integers are below 2^64, so a Real holds them exactly and the 19th digit is a true
        // 5 with nothing after it.
        v = Real((1000000000000000000ULL + rng() % 8000000000000000000ULL) / 10 * 10 + 5);
        break;
      case 2:  // 18-digit integers plus a half: exact ties below the point
        // The integer part is below 2^57 and the half needs one more bit, so the sum is exact as
        // well.
        v = Real(100000000000000000ULL + rng() % 40000000000000000ULL) + 0.5L;
        break;
      default:  // decimal-looking values at every scale
        v = Real(rng() % 1000000000000000000ULL) * std::pow(10.0L, Real(int(rng() % 90) - 60));
        break;
    }
    if (i % 3 == 0) v = -v;
    const Real a = std::fabs(v);
    // Between the two bounds the text is in fixed notation and does not show 18 digits. Zero lies
    // within the lower bound and has to be excluded separately.
    if (!(a <= 2E-9L || a >= 2E9L) || v == 0) continue;
    char buf[64];
    // NumToText must agree with to_chars on ties at the 19th digit. This is a different step from
    // the later shortening of the 18 digits, which goes half up.
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 17);
    std::string ref(buf, r.ptr);
    const std::size_t e = ref.find('e');
    const int exp = std::stoi(ref.substr(e + 1));
    char tail[16];
    std::snprintf(tail, sizeof tail, "E%c%04d", exp < 0 ? '-' : '+', exp < 0 ? -exp : exp);
    const QString want = QString::fromStdString(ref.substr(0, e) + tail);
    QCOMPARE(zel::NumToText(v, 26), want);
    ++checked;
  }
  // Cases 1 and 2 are never filtered out and give exactly 100000 checks, so the strict bound also
  // demands some from the other two cases.
  QVERIFY(checked > 100000);
}

// Values of every exponent, denormals included, and values whose 19th digit is a 5 followed by
// nearly nothing, where the digits are decided only by the exact binary value.
void TestNumText::eighteenDigitsOverTheWholeRange() {
  std::mt19937_64 rng(4932);
  for (int i = 0; i < 60000; ++i) {
    Real v;
    switch (i % 3) {
      case 0:  // any normal value
        // The exponent runs from -16382, that of the smallest normal real, to 16382. The largest
        // exponent, 16383, is covered by kMax after the loop.
        v = std::ldexp(Real(rng() | (std::uint64_t(1) << 63)), int(rng() % 32765) - 16382 - 63);
        break;
      case 1: {  // any bit pattern below the smallest normal
        const std::uint64_t m = rng() >> (rng() % 64);
        // 2^-16445 is the smallest denormal, so m counts its multiples and the result is exact: m
        // == 1 gives kDenormMin. The random shift above spreads the length of m, which would
        // otherwise nearly always be close to 64 bits.
        v = std::ldexp(Real(m), -16382 - 63);
        break;
      }
      default: {  // the real nearest to an 18-digit decimal with a 5 after it: a near tie
        std::string t = std::to_string(1 + rng() % 9) + ".";
        for (int k = 0; k < 17; ++k)
          t += char('0' + rng() % 10);
        t += "5E" + std::to_string(int(rng() % 9860) - 4930);
        auto res = std::from_chars(t.data(), t.data() + t.size(), v);
        // A failed from_chars leaves v unset, so the value must not be used.
        if (res.ec != std::errc()) continue;
        break;
      }
    }
    // The shift in case 1 can leave m at 0, and zero is not written in scientific form.
    if (v == 0 || !std::isfinite(v)) continue;
    if (i % 2) v = -v;
    const Real a = std::fabs(v);
    if (!(a <= 2E-9L || a >= 2E9L)) continue;
    QCOMPARE(zel::NumToText(v, 26), EighteenDigitsReference(v));
  }
  for (Real v : {kMax, -kMax, kDenormMin, std::numeric_limits<Real>::min(), zel::MissingValue})
    QCOMPARE(zel::NumToText(v, 26), EighteenDigitsReference(v));
}

void TestNumText::checkNumber_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("ok");
  QTest::addColumn<Real>("value");

  // Typed numbers follow a stricter rule than file numbers. Blanks may lead but not follow, a tab
  // is not a blank, and a point may not end the text, although "1.E5" is accepted because the
  // exponent follows it.
  QTest::newRow("comma") << "1,5" << false << Real(0);
  QTest::newRow("leading blank") << " 2" << true << Real(2);
  QTest::newRow("trailing blank") << "2 " << false << Real(0);
  QTest::newRow("point last") << "1." << false << Real(0);
  QTest::newRow("-.5E2") << "-.5E2" << true << Real(-50);
  QTest::newRow(".5") << ".5" << true << 0.5L;
  QTest::newRow("plus") << "+" << false << Real(0);
  QTest::newRow("minus") << "-" << false << Real(0);
  QTest::newRow("empty") << "" << false << Real(0);
  QTest::newRow("blanks only") << "   " << false << Real(0);
  QTest::newRow("E last") << "1E" << false << Real(0);
  QTest::newRow("exponent sign last") << "1E+" << false << Real(0);
  QTest::newRow("1e+5") << "1e+5" << true << 1E5L;
  QTest::newRow("1E-5") << "1E-5" << true << 1E-5L;
  QTest::newRow("exponent only") << "E5" << false << Real(0);
  QTest::newRow("signed exponent only") << "-E5" << false << Real(0);
  QTest::newRow("point and exponent only") << ".E5" << false << Real(0);
  QTest::newRow("point before exponent") << "1.E5" << true << 1E5L;
  QTest::newRow("blanks and sign") << "  -3" << true << Real(-3);
  QTest::newRow("plus sign") << "+7" << true << Real(7);
  QTest::newRow("blank after sign") << "- 3" << false << Real(0);
  QTest::newRow("tab") << "\t3" << false << Real(0);
  QTest::newRow("two signs") << "+-1" << false << Real(0);
  QTest::newRow("two points") << "1.2.3" << false << Real(0);
  QTest::newRow("fractional exponent") << "1e5.5" << false << Real(0);
  QTest::newRow("inner blank") << "1 2" << false << Real(0);
  QTest::newRow("hexadecimal") << "0x10" << false << Real(0);
  QTest::newRow("nan") << "nan" << false << Real(0);
  QTest::newRow("NaN") << "NaN" << false << Real(0);
  QTest::newRow("inf") << "inf" << false << Real(0);
  QTest::newRow("-INF") << "-INF" << false << Real(0);
  QTest::newRow("infinity") << "infinity" << false << Real(0);
  // Unicode counts this and the fullwidth digit as decimal digits, so a check built on
  // QChar::isDigit would let them through.
  QTest::newRow("arabic-indic digit") << QString(QChar(0x0663)) << false << Real(0);
  QTest::newRow("fullwidth digit") << QString(QChar(0xFF13)) << false << Real(0);
  // The explicit length keeps the zero character and the 2 behind it in the string. A reader that
  // stopped at the zero would see a valid "1".
  QTest::newRow("nul inside") << QString::fromLatin1("1\0002", 3) << false << Real(0);
  QTest::newRow("leading zeros") << "00012" << true << Real(12);
  // The expected value is the extended 0.1L. Reading through a double would give different low
  // bits, and the comparison by Hex would show it.
  QTest::newRow("0.1 as extended") << "0.1" << true << 0.1L;
  QTest::newRow("123.456") << "123.456" << true << 123.456L;
  QTest::newRow("negative zero") << "-0" << true << -0.0L;
  QTest::newRow("19 digits") << "1234567890123456789" << true << 1234567890123456789.0L;
  QTest::newRow("23 digits") << "12345678901234567890123" << true << 12345678901234567890123.0L;
  QTest::newRow("many fraction digits")
      << "0.12345678901234567890123456789" << true << 0.12345678901234567890123456789L;
  // Exactly half-way between 1 and the next real: ties to even.
  QTest::newRow("tie to even")
      << "1.0000000000000000000542101086242752217003726400434970855712890625" << true << Real(1);
  // One more digit behind the exact tie decides the rounding, so digits this far out may not be
  // dropped when the text is read.
  QTest::newRow("just above tie")
      << "1.00000000000000000005421010862427522170037264004349708557128906251" << true
      << std::nextafter(Real(1), Real(2));
  // 10^27 is the largest power of ten that a 64-bit mantissa holds exactly, because 5^27 is below
  // 2^64 and 5^28 is above it. The rows at 27 and 28 stand on the two sides of that limit.
  QTest::newRow("exponent 27") << "7E27" << true << 7E27L;
  QTest::newRow("exponent -27") << "7E-27" << true << 7E-27L;
  QTest::newRow("exponent 28") << "7E28" << true << 7E28L;
  QTest::newRow("exponent -28") << "7E-28" << true << 7E-28L;
  QTest::newRow("MissingValue") << "1E4932" << true << zel::MissingValue;
  QTest::newRow("near the largest") << "1.18E4932" << true << 1.18E4932L;
  // The largest real is about 1.18973E4932, so this text is just too large while 1.18E4932 above
  // still fits. Too large is refused; too small is accepted as zero.
  QTest::newRow("overflow") << "1.2E4932" << false << Real(0);
  QTest::newRow("huge exponent") << "1E99999" << false << Real(0);
  // The exponent has 23 digits and would itself overflow an int, so it cannot simply be added up.
  QTest::newRow("enormous exponent") << "-1E99999999999999999999999" << false << Real(0);
  QTest::newRow("denormal") << "1e-4940" << true << 1E-4940L;
  QTest::newRow("smallest denormal") << "4e-4951" << true << kDenormMin;
  QTest::newRow("underflow to zero") << "1E-99999" << true << Real(0);
  QTest::newRow("zero, huge exponent") << "0E99999" << true << Real(0);
  // Zeros before the first significant digit must not use up the digits the reader keeps: the one
  // after 1000 zeros still gives 1E-1001.
  QTest::newRow("long zeros") << "0." + QString(1000, '0') + "1" << true << 1E-1001L;
}

void TestNumText::checkNumber() {
  QFETCH(QString, text);
  QFETCH(bool, ok);
  QFETCH(Real, value);

  // No row expects -777, so finding it afterwards shows that a refused text did not write to the
  // output.
  Real got = -777;
  QCOMPARE(zel::CheckNumber(QStringView(text), got), ok);
  if (ok) {
    QCOMPARE(Hex(got), Hex(value));
  } else {
    QCOMPARE(got, Real(-777));  // a refused text leaves the value alone
  }

  const QByteArray latin = text.toLatin1();
  Real got8 = -777;
  // The same text goes through the 8-bit overload, which must give the same answer. Latin-1 cannot
  // hold the Arabic-Indic and fullwidth digits, so those rows are left out.
  const bool ascii =
      std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 128; });
  if (ascii) {
    QCOMPARE(zel::CheckNumber(std::string_view(latin.constData(), latin.size()), got8), ok);
    if (ok) QCOMPARE(Hex(got8), Hex(value));
  }
}

// The value of an accepted text is the correctly rounded extended real, whatever the digits.
void TestNumText::checkNumberAgreesWithFromChars() {
  std::mt19937_64 rng(777);
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  for (int i = 0; i < 100000; ++i) {
    std::string s;
    const int intDigits = pick(22);
    const int fracDigits = pick(22);
    for (int k = 0; k < intDigits; ++k)
      s += char('0' + pick(10));
    // A point is followed by at least one digit, because CheckNumber refuses "1." and the
    // comparison with from_chars would then fail. With no digits before the point, one decimal is
    // forced, as in ".7".
    if (fracDigits || intDigits == 0) {
      s += '.';
      for (int k = 0; k < std::max(fracDigits, 1); ++k)
        s += char('0' + pick(10));
    }
    if (pick(2)) {
      s += pick(2) ? 'E' : 'e';
      const int sign = pick(3);
      if (sign) s += sign == 1 ? '+' : '-';
      // Half of the exponents stay below 40, where ordinary numbers lie, and the other half reach
      // 4999, beyond the range of the type.
      s += std::to_string(pick(pick(2) ? 40 : 5000));
    }
    Real expected = 0;
    auto res = std::from_chars(s.data(), s.data() + s.size(), expected);
    Real got = -777;
    const bool ok = zel::CheckNumber(std::string_view(s), got);
    if (res.ec == std::errc()) {
      QVERIFY2(ok, s.c_str());
      QVERIFY2(Hex(got) == Hex(expected), s.c_str());
      Real neg = 0;
      // The minus sign is added only now, so both signs are tested with the same digits and must
      // differ in nothing but the sign.
      QVERIFY(zel::CheckNumber(std::string_view("-" + s), neg));
      QVERIFY2(Hex(neg) == Hex(-expected), s.c_str());
    } else if (ok) {
      // Out of range for from_chars: only an underflow may pass, as a tiny value.
      QVERIFY2(std::fabs(got) < std::numeric_limits<Real>::min(), s.c_str());
    }
  }
}

// Up to 19 significant digits at every exponent: the value is the correctly rounded real, also
// next to the largest and the smallest normal reals.
void TestNumText::checkNumberOverTheWholeRange() {
  std::mt19937_64 rng(16445);
  for (int i = 0; i < 60000; ++i) {
    const int digits = 1 + int(rng() % 19);
    // With point == digits the loop never meets that position, so the text has no point, as with
    // -1. A text ending in a point cannot arise.
    const int point = rng() % 2 ? 1 + int(rng() % unsigned(digits)) : -1;
    char text[48];
    int n = 0;
    for (int k = 0; k < digits; ++k) {
      if (k == point) text[n++] = '.';
      text[n++] = char('0' + (k == 0 ? 1 + rng() % 9 : rng() % 10));
    }
    std::string s(text, std::size_t(n));
    int exp;
    switch (i % 3) {
      case 0:
        exp = int(rng() % 9900) - 4950;
        break;
      case 1:
        // This gives exponents 4912 to 4935, on both sides of overflow. The default case gives
        // -4952 to -4929, where normal reals pass into denormals and then into zero.
        exp = 4932 - 20 + int(rng() % 24);
        break;
      default:
        exp = -4932 - 20 + int(rng() % 24);
        break;
    }
    s += 'E';
    s += std::to_string(exp);
    Real expected = 0;
    auto res = std::from_chars(s.data(), s.data() + s.size(), expected);
    Real got = -777;
    const bool ok = zel::CheckNumber(std::string_view(s), got);
    Real file = -777;
    const bool fileOk = zel::ParseFileReal(s, file);
    // The two readers differ on blanks and on a point at the end, but these texts have neither, so
    // they must accept and refuse alike.
    QCOMPARE(fileOk, ok);
    if (res.ec == std::errc()) {
      QVERIFY2(ok, s.c_str());
      QVERIFY2(Hex(got) == Hex(expected), s.c_str());
      QVERIFY2(Hex(file) == Hex(expected), s.c_str());
    } else if (ok) {
      QVERIFY2(std::fabs(got) < std::numeric_limits<Real>::min(), s.c_str());
    }
  }
  // The file form of the largest reals and of the missing value reads back as written.
  for (Real v : {kMax, zel::MissingValue, zel::DataMissingThreshold}) {
    Real back = 0;
    QVERIFY(zel::ParseFileReal(zel::FileReal(v), back));
    Real ref = 0;
    const std::string t = zel::FileReal(v);
    // from_chars does not skip blanks, and the file form of a positive value starts with one. The
    // comparison is with ref and not with v, because 15 digits do not hold the whole of kMax.
    std::size_t at = t.find_first_not_of(' ');
    std::from_chars(t.data() + at, t.data() + t.size(), ref);
    QCOMPARE(Hex(back), Hex(ref));
  }
}

void TestNumText::fileReal_data() {
  QTest::addColumn<Real>("value");
  QTest::addColumn<QString>("expected");

  QTest::newRow("1") << Real(1) << " 1.00000000000000E+0000";
  QTest::newRow("-2.5") << -2.5L << "-2.50000000000000E+0000";
  QTest::newRow("0") << Real(0) << " 0.00000000000000E+0000";
  // The file form does not keep the sign of a zero, so a negative zero reads back as a plain one.
  QTest::newRow("negative zero") << -0.0L << " 0.00000000000000E+0000";
  QTest::newRow("MissingValue") << zel::MissingValue << " 1.00000000000000E+4932";
  QTest::newRow("0.1") << 0.1L << " 1.00000000000000E-0001";
  QTest::newRow("1/3") << 1.0L / 3 << " 3.33333333333333E-0001";
  QTest::newRow("2/3") << 2.0L / 3 << " 6.66666666666667E-0001";
  QTest::newRow("-123.456") << -123.456L << "-1.23456000000000E+0002";
  // Digits 16 to 18 are 499 followed by 6: the 18-digit value ends in 500, so half up.
  QTest::newRow("half up after 18 digits") << 1.234567890123454996L << " 1.23456789012346E+0000";
  QTest::newRow("below half after 18 digits") << 1.234567890123454994L << " 1.23456789012345E+0000";
  QTest::newRow("digit 16 is 4") << 1.2345678901234549L << " 1.23456789012345E+0000";
  // The 16 digits end in an exact half after ...344, which goes up to ...345. Rounding to even
  // would leave 344.
  QTest::newRow("exact half rounds up") << 1234567890123445.0L << " 1.23456789012345E+0015";
  QTest::newRow("carry") << 9.999999999999999E5L << " 1.00000000000000E+0006";
  QTest::newRow("negative carry") << -9.999999999999999E-5L << "-1.00000000000000E-0004";
  QTest::newRow("1E-4000") << 1E-4000L << " 1.00000000000000E-4000";
  QTest::newRow("-1E-300") << -1E-300L << "-1.00000000000000E-0300";
  QTest::newRow("smallest denormal") << kDenormMin << " 3.64519953188247E-4951";
  // A denormal holds only about 35 bits here, so its digits differ from 1 after the 11th.
  QTest::newRow("negative denormal") << -1E-4940L << "-9.99999999996053E-4941";
  QTest::newRow("largest real") << kMax << " 1.18973149535723E+4932";
  QTest::newRow("integer") << Real(123456789) << " 1.23456789000000E+0008";
  // Not numbers are written as an empty value.
  QTest::newRow("NaN") << kNaN << " 1.00000000000000E+4932";
  QTest::newRow("inf") << kInf << " 1.00000000000000E+4932";
  QTest::newRow("-inf") << -kInf << " 1.00000000000000E+4932";
}

void TestNumText::fileReal() {
  QFETCH(Real, value);
  QFETCH(QString, expected);
  const std::string text = zel::FileReal(value);
  QCOMPARE(text.size(), std::size_t(23));
  QCOMPARE(QString::fromStdString(text), expected);
}

void TestNumText::fileRealMatchesReference() {
  std::mt19937_64 rng(4242);
  for (int i = 0; i < 100000; ++i) {
    // Random bit patterns over the whole range, and values near decimal ties.
    Real v;
    if (i % 2) {
      const std::uint64_t mant = rng() | (std::uint64_t(1) << 63);
      const int e = int(rng() % 600) - 300;
      v = std::ldexp(Real(mant), e - 63);
    } else if (i % 4 == 0) {
      v = std::ldexp(Real(rng() | (std::uint64_t(1) << 63)), int(rng() % 32000) - 16400);
    } else {
      // The half gives a tie near the end of the digits, and the scaling by a power of ten moves
      // it to other magnitudes. The product is rounded, so the result can lie slightly to either
      // side of the tie.
      v = Real(rng() % 100000000000000000ULL) + 0.5L;
      v *= std::pow(10.0L, Real(int(rng() % 40) - 20));
    }
    if (i % 3 == 0) v = -v;
    // ReferenceFileReal takes the text of to_chars apart by position, which works for finite
    // values only.
    if (!std::isfinite(v) || v == 0) continue;
    const std::string got = zel::FileReal(v);
    const std::string want = ReferenceFileReal(v);
    QVERIFY2(got == want, (Hex(v) + " " + QByteArray::fromStdString(got) + " want " +
                           QByteArray::fromStdString(want))
                              .constData());
  }
}

// Files are read more leniently than cells: tabs, trailing blanks and line ends around the number
// are accepted, and so is a point at the end. Words, hexadecimal, nan and inf are still refused.
void TestNumText::parseFileReal_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("ok");
  QTest::addColumn<Real>("value");

  QTest::newRow("file form") << " 1.00000000000000E+0000" << true << Real(1);
  QTest::newRow("negative file form") << "-2.50000000000000E+0000" << true << -2.5L;
  QTest::newRow("plain integer") << "3" << true << Real(3);
  QTest::newRow("lower-case exponent") << "-2.5e3" << true << Real(-2500);
  QTest::newRow("plus sign") << "+4" << true << Real(4);
  QTest::newRow("point first") << "  .5" << true << 0.5L;
  QTest::newRow("surrounding blanks") << "\t 7 \r\n" << true << Real(7);
  QTest::newRow("missing") << " 1.00000000000000E+4932" << true << zel::MissingValue;
  QTest::newRow("denormal") << "3.64519953188247E-4951" << true << kDenormMin;
  QTest::newRow("underflow") << "1E-99999" << true << Real(0);
  QTest::newRow("overflow") << "1E99999" << false << Real(0);
  QTest::newRow("empty") << "" << false << Real(0);
  QTest::newRow("blanks") << "   " << false << Real(0);
  QTest::newRow("sign only") << "-" << false << Real(0);
  QTest::newRow("word") << "abc" << false << Real(0);
  QTest::newRow("two numbers") << "1 2" << false << Real(0);
  QTest::newRow("two points") << "1.2.3" << false << Real(0);
  QTest::newRow("comma") << "1,5" << false << Real(0);
  QTest::newRow("nan") << "nan" << false << Real(0);
  QTest::newRow("inf") << "inf" << false << Real(0);
  QTest::newRow("-inf") << "-inf" << false << Real(0);
  QTest::newRow("hexadecimal") << "0x10" << false << Real(0);
  QTest::newRow("exponent only") << "E5" << false << Real(0);
  QTest::newRow("point and exponent only") << ".E5" << false << Real(0);
  QTest::newRow("point last") << "1." << true << Real(1);
  QTest::newRow("point before exponent") << "-1.E2" << true << Real(-100);
  QTest::newRow("many digits") << "0.12345678901234567890123456789" << true
                               << 0.12345678901234567890123456789L;
  QTest::newRow("blank after sign") << "- 1" << false << Real(0);
  QTest::newRow("two signs") << "--1" << false << Real(0);
}

void TestNumText::parseFileReal() {
  QFETCH(QString, text);
  QFETCH(bool, ok);
  QFETCH(Real, value);
  const std::string s = text.toStdString();
  Real got = -777;
  QCOMPARE(zel::ParseFileReal(s, got), ok);
  if (ok)
    QCOMPARE(Hex(got), Hex(value));
  else
    QCOMPARE(got, Real(-777));
}

void TestNumText::fileRealRoundTrip() {
  std::mt19937_64 rng(99);
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t mant = rng() | (std::uint64_t(1) << 63);
    // The binary exponent lies between -16000 and 15999, so the values are normal. Denormals have
    // too few bits for the error bound below.
    Real v = std::ldexp(Real(mant), int(rng() % 32000) - 16000 - 63);
    if (i % 2) v = -v;
    const std::string text = zel::FileReal(v);
    Real back = 0;
    QVERIFY2(zel::ParseFileReal(text, back), text.c_str());
    // Half a unit of the 15th digit is 5E-15 for a mantissa of 1, and less in proportion for
    // larger ones. The excess covers the rounding to 18 digits and the one when reading.
    QVERIFY2(std::fabs(back - v) <= 5.0000001E-15L * std::fabs(v), text.c_str());
    // Writing the value that was read gives the same text again, so a file that is loaded and
    // saved repeatedly does not drift.
    QCOMPARE(zel::FileReal(back), text);
  }
}

void TestNumText::missingValueRoundTrip() {
  Real back = 0;
  QVERIFY(zel::ParseFileReal(zel::FileReal(zel::MissingValue), back));
  QCOMPARE(Hex(back), Hex(zel::MissingValue));
  // Missing values are recognised by comparison with the threshold, so the mark has to be at or
  // above it after the trip through a file.
  QVERIFY(back >= zel::DataMissingThreshold);
  QVERIFY(zel::DataMissingThreshold < zel::MissingValue);
  // Values a decade below the missing mark still read as numbers.
  Real below = 0;
  // This text is just below 1E4931. Together with the checks above it places the threshold over
  // this value and under 1E4932.
  QVERIFY(zel::ParseFileReal(" 9.99999999999999E+4930", below));
  QVERIFY(below < zel::DataMissingThreshold);
}

void TestNumText::parseInteger_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("ok");
  QTest::addColumn<int>("value");
  QTest::newRow("digits") << "42" << true << 42;
  QTest::newRow("plus") << "+7" << true << 7;
  QTest::newRow("minus") << "-7" << true << -7;
  QTest::newRow("minus zero") << "-0" << true << 0;
  QTest::newRow("largest") << "2147483647" << true << 2147483647;
  // The negative range reaches one further than the positive one. A reader that builds the
  // positive number in an int first would overflow on this row.
  QTest::newRow("smallest") << "-2147483648" << true << int(-2147483648LL);
  QTest::newRow("one past largest") << "2147483648" << false << 0;
  QTest::newRow("one past smallest") << "-2147483649" << false << 0;
  QTest::newRow("many digits") << "99999999999999999999999" << false << 0;
  QTest::newRow("leading zeros") << "007" << true << 7;
  QTest::newRow("empty") << "" << false << 0;
  QTest::newRow("lone sign") << "-" << false << 0;
  QTest::newRow("two signs") << "+-5" << false << 0;
  QTest::newRow("sign after plus") << "++5" << false << 0;
  QTest::newRow("blank") << " 5" << false << 0;
  QTest::newRow("trailing blank") << "5 " << false << 0;
  QTest::newRow("point") << "5.0" << false << 0;
  QTest::newRow("exponent") << "5e2" << false << 0;
  QTest::newRow("hex") << "0x10" << false << 0;
}

// Files, arguments and edit boxes read whole numbers by one rule.
void TestNumText::parseInteger() {
  QFETCH(QString, text);
  QFETCH(bool, ok);
  QFETCH(int, value);
  const QByteArray bytes = text.toLatin1();
  int got = 12345;
  QCOMPARE(zel::ParseInteger(std::string_view(bytes.constData(), size_t(bytes.size())), got), ok);
  if (ok) QCOMPARE(got, value);
  // An edit box allows blanks around the number, nothing else.
  if (text.trimmed() == text) {
    // Rows with their own blanks are skipped: ParseInteger refuses " 5", but an edit box ignores
    // the blanks, so the expected answer would differ.
    int edited = 0;
    QCOMPARE(zel::EditInteger(QStringLiteral("  ") + text + QStringLiteral(" "), edited), ok);
    if (ok) QCOMPARE(edited, value);
  }
}

// Copied texts follow another style than cells: a zero before the point, a lower-case e and an
// exponent without padding to four digits. The shorter form wins, so 25000000000 becomes 2.5e+10,
// while 42 stays as it is.
void TestNumText::copyTextIsShortest_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("copied");
  QTest::newRow("sixteen digits") << "2.718281828459045"
                                  << "2.718281828459045";
  QTest::newRow("ten digits, exponent") << "1.334567891E-10"
                                        << "1.334567891e-10";
  QTest::newRow("half") << ".5"
                        << "0.5";
  QTest::newRow("integer") << "42"
                           << "42";
  QTest::newRow("trailing zeros") << "1.500"
                                  << "1.5";
  QTest::newRow("nineteen digits") << "1.234567890123456789"
                                   << "1.234567890123456789";
  QTest::newRow("huge") << "1.5E4930"
                        << "1.5e+4930";
  QTest::newRow("tiny") << "-2.25E-4930"
                        << "-2.25e-4930";
  QTest::newRow("large integer") << "25000000000"
                                 << "2.5e+10";
}

// A value typed or read from a file is copied as the fewest digits that give it back, so that
// another program gets the value without the digits the cell leaves out.
void TestNumText::copyTextIsShortest() {
  QFETCH(QString, typed);
  QFETCH(QString, copied);
  Real value = 0, back = 0;
  // The value comes from the typed text, so the row tests the whole way: typed, value, copied, and
  // back to the same bits.
  QVERIFY(zel::CheckNumber(QStringView(typed), value));
  QCOMPARE(zel::CopyText(value), copied);
  QVERIFY(zel::CheckNumber(QStringView(copied), back));
  QCOMPARE(Hex(back), Hex(value));
}

// Every finite 80-bit value, normal or not, comes back bit for bit through the number check.
void TestNumText::copyTextReadsBackAsTheValue() {
  std::mt19937_64 rng(20261218);
  for (int i = 0; i < 200000; ++i) {
    Real value = 0;
    std::uint64_t mantissa = rng() | (std::uint64_t(1) << 63);
    // Exponent 0x7fff stands for infinity and NaN, and the remainder stays below it, so the
    // pattern is a finite number.
    std::uint16_t exponent = std::uint16_t(rng() % 0x7ffe);
    // Exponent 0 with the top mantissa bit clear is a denormal. The shift clears that bit, unless
    // it is by 0, and varies how many bits are left.
    if (i % 7 == 0) mantissa >>= rng() % 64, exponent = 0;  // denormals
    if (rng() % 2) exponent |= 0x8000;
    // This is the layout of the x87 extended real in memory: eight bytes of mantissa, then two
    // bytes with the sign in bit 15 and the exponent below it. The test depends on that layout.
    std::memcpy(&value, &mantissa, 8);
    std::memcpy(reinterpret_cast<char*>(&value) + 8, &exponent, 2);
    // Each third value is replaced by a quotient of integers, which looks more like everyday data
    // than random bits do. It can also be zero.
    if (i % 3 == 0) value = Real(std::int64_t(rng() % 2000000000)) / Real(1 + rng() % 1000);
    char text[zel::CopyCharsMax];
    // The text is delimited by the length that CopyChars returns and not by a terminating zero.
    const std::string_view copied(text, size_t(zel::CopyChars(value, text)));
    Real back = 0;
    QVERIFY2(zel::CheckNumber(copied, back), std::string(copied).c_str());
    QVERIFY2(Hex(back) == Hex(value), std::string(copied).c_str());
  }
  // Values read from decimals of 1 to 19 digits at every magnitude: the text is the library's
  // own shortest form, character for character.
  for (int i = 0; i < 100000; ++i) {
    const int digits = 1 + int(rng() % 19);
    std::string text = rng() % 2 ? "-" : "";
    text += char('1' + rng() % 9);
    if (digits > 1) text += '.';
    for (int d = 1; d < digits; ++d)
      text += char('0' + rng() % 10);
    text += 'e';
    // Exponents from -4900 to 4899 stay inside the normal range, so CheckNumber has to accept each
    // of these texts.
    text += std::to_string(int(rng() % 9800) - 4900);
    Real value = 0;
    QVERIFY(zel::CheckNumber(text, value));
    char mine[zel::CopyCharsMax], library[64];
    const int n = zel::CopyChars(value, mine);
    // Without a format or a precision, to_chars picks the shortest text that reads back as the
    // same value, in plain or scientific form.
    const auto end = std::to_chars(library, library + sizeof library, value).ptr;
    QVERIFY2(std::string_view(mine, size_t(n)) == std::string_view(library, size_t(end - library)),
             text.c_str());
  }
}

// The tests run with a QCoreApplication and need no display. The moc file has to be included below
// because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestNumText)
#include "tst_numtext.moc"
