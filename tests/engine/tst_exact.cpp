/*
 * Checks exact arithmetic on Real values against GMP rationals: splitting a real into sign,
 * mantissa and exponent, rounding a scaled quotient to the nearest real, and forming power sums of
 * points without rounding error. Fixed tables hold the border cases, and seeded random trials
 * cover the ground between them. The helpers at the top turn row text into numbers and compute the
 * reference results as rationals, so a comparison has no tolerance to tune. The expected values
 * assume a Real with a 64-bit mantissa whose smallest subnormal is 2^-16445.
 */
#include <QtTest>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <vector>

#include "ExactCheck.h"
#include "engine/fit/Exact.h"

using namespace zel;
using namespace zel::test;

namespace {

// Reads decimal as well as hexadecimal text. The end pointer is dropped, so a mistyped row
// silently becomes 0 or a shortened number instead of failing.
Real Hex(const char* text) {
  return std::strtold(text, nullptr);
}

// Base 0 lets the prefix choose the base: 0x means hexadecimal and a leading 0 octal, so decimal
// rows must not be padded with zeros.
mpz_class Int(const char* text) {
  return mpz_class(text, 0);
}

// The exact Σ over the points of f(u, v), f given as rationals.
template <class F>
mpq_class Sum(const std::vector<Real>& u, const std::vector<Real>& v, F f) {
  // Starts from 0, which is also the result for no points. The loop runs over u and indexes v
  // alike, so v must be at least as long.
  mpq_class s = 0;
  for (size_t i = 0; i < u.size(); ++i)
    s += f(ToRational(u[i]), ToRational(v[i]));
  return s;
}

// Gives n · 2^exp2 exactly, for example 3 and -2 give 3/4. The signs are handled apart because a
// GMP shift count cannot be negative. The result stays in lowest terms, which == on rationals
// relies on.
mpq_class Scaled(const mpz_class& n, long exp2) {
  mpq_class q(n);
  if (exp2 > 0) q *= mpq_class(mpz_class(1) << exp2);
  if (exp2 < 0) q /= mpq_class(mpz_class(1) << -exp2);
  return q;
}

// With k = 0 the loop does not run and the result is 1 even for x = 0, so the cross sum of power 0
// is the plain sum of v, zeros in u included.
mpq_class Power(const mpq_class& x, int k) {
  mpq_class p = 1;
  for (int i = 0; i < k; ++i)
    p *= x;
  return p;
}

}  // namespace

// Qt Test finds the private slots through the meta-object and runs a slot once for each row that
// the function of the same name ending in _data has added. The column names and types there must
// match the QFETCH lines.
class TestExact : public QObject {
  Q_OBJECT

 private slots:
  void splitReal_data() {
    QTest::addColumn<QString>("value");  // hexadecimal real
    QTest::addColumn<bool>("negative");
    QTest::addColumn<qulonglong>("mantissa");
    QTest::addColumn<qlonglong>("exponent");
    QTest::newRow("zero") << "0" << false << 0ull << 0ll;
    // The sign of a zero is dropped: both zeros are expected as not negative, with mantissa and
    // exponent 0.
    QTest::newRow("negative zero") << "-0" << false << 0ull << 0ll;
    QTest::newRow("one") << "1" << false << 1ull << 0ll;
    // The mantissa is expected odd, with factors of two moved to the exponent: -12 is -(3 · 2^2),
    // so the row wants 3 and 2.
    QTest::newRow("-12") << "-12" << true << 3ull << 2ll;
    QTest::newRow("0.375") << "0x3p-3" << false << 3ull << -3ll;
    // Sixteen hexadecimal digits fill the 64 bits. Fifteen of them stand after the point, hence
    // the exponent -60.
    QTest::newRow("64-bit mantissa")
        << "0xf.fffffffffffffffp+0" << false << 0xffffffffffffffffull << -60ll;
    QTest::newRow("smallest subnormal") << "0x1p-16445" << false << 1ull << -16445ll;
    QTest::newRow("subnormal") << "0x3p-16440" << false << 3ull << -16440ll;
    QTest::newRow("largest") << "0xf.fffffffffffffffp+16380" << false << 0xffffffffffffffffull
                             << 16320ll;
  }
  void splitReal() {
    QFETCH(QString, value);
    QFETCH(bool, negative);
    QFETCH(qulonglong, mantissa);
    QFETCH(qlonglong, exponent);
    BinaryFraction f;
    QVERIFY(SplitReal(Hex(qPrintable(value)), f));
    QCOMPARE(f.Negative, negative);
    QCOMPARE(qulonglong(f.Mantissa), mantissa);
    QCOMPARE(qlonglong(f.Exponent), exponent);
  }

  void splitRefusesNonFinite() {
    BinaryFraction f;
    QVERIFY(!SplitReal(HUGE_VALL, f));
    QVERIFY(!SplitReal(-HUGE_VALL, f));
    QVERIFY(!SplitReal(std::numeric_limits<Real>::quiet_NaN(), f));
  }

  void roundToReal_data() {
    QTest::addColumn<QString>("num");
    QTest::addColumn<QString>("den");
    QTest::addColumn<int>("exp2");
    QTest::addColumn<QString>("want");  // hexadecimal real, or "inf" / "-inf"
    QTest::newRow("exact") << "3"
                           << "1" << -2 << "0x3p-2";
    QTest::newRow("1/3") << "1"
                         << "3" << 0 << "0xa.aaaaaaaaaaaaaabp-5";
    QTest::newRow("-2/3") << "-2"
                          << "3" << 0 << "-0xa.aaaaaaaaaaaaaabp-4";
    // From 2^64 on, neighbouring reals are 2 apart, so 2^64+1 lies midway between 2^64 and 2^64+2.
    // The even mantissa belongs to 2^64.
    QTest::newRow("2^64+1 ties down to even") << "18446744073709551617"
                                              << "1" << 0 << "0x1p64";
    QTest::newRow("2^64+3 ties up to even") << "18446744073709551619"
                                            << "1" << 0 << "0x1.0000000000000004p64";
    // The numerator is 2^65+3, so the quotient is 2^64+1.5, past the tie at 2^64+1, and goes up to
    // 2^64+2. The half comes from the division, so a rounding that ignored the remainder would see
    // a tie.
    QTest::newRow("just above a tie") << "36893488147419103235"
                                      << "2" << 0 << "0x1.0000000000000002p64";
    QTest::newRow("just below a tie") << "36893488147419103233"
                                      << "2" << 0 << "0x1p64";
    // (2^65-1)/2 is 2^64-0.5, midway between the 64-bit mantissa of all ones and 2^64. Going to
    // even carries through the whole mantissa and raises the exponent.
    QTest::newRow("carry into the next binade") << "36893488147419103231"
                                                << "2" << 0 << "0x1p64";
    QTest::newRow("smallest subnormal") << "1"
                                        << "1" << -16445 << "0x1p-16445";
    QTest::newRow("half the smallest subnormal ties to 0") << "1"
                                                           << "1" << -16446 << "0";
    QTest::newRow("a bit more than half") << "4097"
                                          << "4096" << -16446 << "0x1p-16445";
    QTest::newRow("three quarters") << "3"
                                    << "1" << -16447 << "0x1p-16445";
    QTest::newRow("a quarter") << "1"
                               << "1" << -16447 << "0";
    // The plain comparison cannot tell 0 from -0; the signbit check in the test is what holds this
    // row.
    QTest::newRow("minus a quarter is 0, not -0") << "-1"
                                                  << "1" << -16447 << "0";
    QTest::newRow("1.5 subnormal ulps ties to 2") << "3"
                                                  << "1" << -16446 << "0x2p-16445";
    QTest::newRow("2.5 subnormal ulps ties to 2") << "5"
                                                  << "1" << -16446 << "0x2p-16445";
    // 2^-16440 is 32 units of 2^-16445, and 32/3 = 10.67 rounds to 11, which is 0xb.
    QTest::newRow("subnormal by division") << "1"
                                           << "3" << -16440 << "0xbp-16445";
    QTest::newRow("64 bits with the smallest subnormal as last bit")
        << "18446744073709551615"
        << "1" << -16445 << "0xf.fffffffffffffffp-16385";
    QTest::newRow("a tie past that goes up to 2^-16381") << "36893488147419103231"
                                                         << "1" << -16446 << "0x1p-16381";
    // In units of 2^-16445 the value is 2^63-0.5, midway between the largest subnormal, 2^63-1,
    // and the smallest normal, 2^63, which is even.
    QTest::newRow("the largest subnormal rounds up to the smallest normal")
        << "18446744073709551615"
        << "1" << -16446 << "0x1p-16382";
    QTest::newRow("largest real") << "18446744073709551615"
                                  << "1" << 16320 << "0xf.fffffffffffffffp+16380";
    // This is (2^64-0.5) · 2^16320, half a unit above the largest real. The even neighbour would
    // be 2^16384, which is out of range, so the result is infinity.
    QTest::newRow("ties to even past the largest") << "36893488147419103231"
                                                   << "1" << 16319 << "inf";
    // The numerator is 2^66-3, which makes the value (2^64-0.75) · 2^16320, nearer to the largest
    // real than to 2^16384.
    QTest::newRow("just below that tie") << "73786976294838206461"
                                         << "1" << 16318 << "0xf.fffffffffffffffp+16380";
    QTest::newRow("2^16384") << "1"
                             << "1" << 16384 << "inf";
    QTest::newRow("-2^16384") << "-1"
                              << "1" << 16384 << "-inf";
    QTest::newRow("zero") << "0"
                          << "7" << 100 << "0";
    QTest::newRow("long quotient")
        << "123456789012345678901234567890123456789"
        << "987654321098765432109876543210" << 0 << "0xe.e6b27db8ccccccfp+23";
  }
  void roundToReal() {
    QFETCH(QString, num);
    QFETCH(QString, den);
    QFETCH(int, exp2);
    QFETCH(QString, want);
    const Real got = RoundToReal(Int(qPrintable(num)), Int(qPrintable(den)), exp2);
    const Real expected = want == "inf"    ? HUGE_VALL
                          : want == "-inf" ? -HUGE_VALL
                                           : Hex(qPrintable(want));
    QVERIFY2(got == expected, qPrintable(Digits(got) + " instead of " + Digits(expected)));
    QCOMPARE(std::signbit(got), std::signbit(expected));
    // An infinity has no rational value to measure a distance from, so those rows rest on the
    // comparison above. The others are also judged by distance, which guards against a mistyped
    // expected value.
    if (want != "inf" && want != "-inf") {
      mpq_class x(Int(qPrintable(num)), Int(qPrintable(den)));
      // GMP does not reduce a rational built from a numerator and denominator by itself, and its
      // arithmetic requires lowest terms.
      x.canonicalize();
      QVERIFY(IsNearest(got, Scaled(1, exp2) * x));
    }
    // The overload without a denominator must agree with the quotient by 1.
    if (den == "1") QVERIFY(RoundToReal(Int(qPrintable(num)), exp2) == expected);
  }

  // Random quotients of every size and exponent, judged by their exact distances.
  void roundToRealIsNearest() {
    // Fixed seeds make a failing trial repeat on the next run.
    std::mt19937_64 rng(7);
    gmp_randclass random(gmp_randinit_default);
    random.seed(11);
    for (int trial = 0; trial < 3000; ++trial) {
      // Subtracting 2^150 from up to 300 random bits gives numerators of both signs and very
      // different sizes.
      const mpz_class num = random.get_z_bits(1 + rng() % 300) - (mpz_class(1) << 150);
      // The added 1 keeps the denominator from being zero.
      mpz_class den = random.get_z_bits(1 + rng() % 300) + 1;
      // Exponents that reach the subnormals and the overflow border now and then.
      long exp2 = long(rng() % 400) - 200;
      if (trial % 3 == 1) exp2 += -16445 - 64 + long(rng() % 200);
      if (trial % 3 == 2) exp2 += 16384 - 150 + long(rng() % 200) - 100;
      const Real got = RoundToReal(num, den, exp2);
      const mpq_class x = Scaled(num, exp2) / den;
      if (std::isinf(got)) {
        // Overflow: the value is at least the largest real plus half its unit.
        const Real max = std::numeric_limits<Real>::max();
        // The gap below the largest real is its unit, so the border is max plus half of that. A
        // value exactly on it ties to infinity, hence >= in the check.
        const mpq_class border = ToRational(max) + ToRational(max - std::nextafter(max, 0.0L)) / 2;
        QVERIFY2(abs(x) >= border, qPrintable(Digits(x)));
        QCOMPARE(got > 0, x > 0);
      } else {
        QVERIFY2(IsNearest(got, x), qPrintable(Digits(x) + " became " + Digits(got)));
      }
    }
  }

  // The rounding of a real's own value gives the real back, and the remainder of a rounding
  // is what it left out.
  void roundTripAndRemainder() {
    std::mt19937_64 rng(3);
    for (int trial = 0; trial < 500; ++trial) {
      // Dividing by 2^64 is exact and gives a value in [0, 1). The exponents stop at -16000 so
      // that the remainder, some 64 bits further down, stays clear of the subnormals.
      const Real x = std::ldexp(Real(rng()) / 18446744073709551616.0L, int(rng() % 32000) - 16000);
      mpz_class n;
      long e;
      RealToInteger(x, n, e);
      // Shows that n · 2^e is x itself, which the reference for the thirds below builds on.
      QCOMPARE(RoundToReal(n, e), x);
      QCOMPARE(RoundToReal(-n, e), -x);
      // 1/3 · x: hi and the remainder lo together carry 128 bits of it.
      const mpz_class three = 3;
      const Real hi = RoundToReal(n, three, e);
      const Real lo = RoundRemainder(n, three, e, hi);
      const mpq_class exact = ToRational(x) / 3;
      QVERIFY(IsNearest(lo, exact - ToRational(hi)));
      // Half a unit of a normal 64-bit mantissa is at most 2^-64 of the value, so a larger
      // remainder would mean that hi was not the nearest real.
      QVERIFY(std::fabs(lo) <= std::fabs(hi) * std::ldexp(1.0L, -64));
    }
  }

  // The sums of the fit over points of either sign, zeros and exponents far apart.
  void powerSums_data() {
    QTest::addColumn<int>("spread");  // exponents of u range over about this many bits
    QTest::addColumn<int>("vSpread");
    QTest::addColumn<int>("count");
    QTest::newRow("one binade") << 1 << 1 << 50;
    QTest::newRow("integers") << 0 << 0 << 40;
    QTest::newRow("sixty decades") << 200 << 20 << 60;
    QTest::newRow("Y over many limbs") << 10 << 300 << 40;
    QTest::newRow("from the subnormals to the top") << 32000 << 32000 << 30;
    QTest::newRow("single point") << 5 << 5 << 1;
    QTest::newRow("Y over the whole range, many points") << 6 << 32700 << 400;
    QTest::newRow("both over the whole range, many points") << 32700 << 32700 << 300;
  }
  void powerSums() {
    QFETCH(int, spread);
    QFETCH(int, vSpread);
    QFETCH(int, count);
    std::mt19937_64 rng(spread * 31 + vSpread);
    auto value = [&rng](int bits) -> Real {
      // About one value in seven is zero, since a zero has no leading bit to take an exponent
      // from.
      if (rng() % 7 == 0) return 0;
      const Real m = bits == 0 ? Real(rng() % 4000) : Real(rng()) / 18446744073709551616.0L;
      // For bits = 200 the exponent runs from -100 to 100. The cast to int comes before the
      // subtraction, which would otherwise wrap around in unsigned arithmetic. With bits = 0 the
      // values are whole numbers below 4000.
      const int e = bits == 0 ? 0 : int(rng() % unsigned(bits + 1)) - bits / 2;
      return (rng() % 2 ? -1 : 1) * std::ldexp(m, e);
    };
    std::vector<Real> u, v;
    for (int i = 0; i < count; ++i) {
      u.push_back(value(spread));
      v.push_back(value(vSpread));
    }
    PowerSums sums;
    QVERIFY(sums.Form(u, v));
    // The sum of power 0 is the number of points, zeros included, so the loop below can start at
    // 1.
    QCOMPARE(sums.U[0], mpz_class(count));
    // The sums are integers with a shared scale: U[k] counts units of 2^(k · ExpU). With ExpU =
    // -3, for instance, U[2] is in units of 2^-6.
    for (int k = 1; k <= PowerSums::MaxPower; ++k)
      QVERIFY2(
          Scaled(sums.U[size_t(k)], k * sums.ExpU) ==
              Sum(u, v,
                  [k](const mpq_class& a, const mpq_class&) -> mpq_class { return Power(a, k); }),
          qPrintable(QString::number(k)));
    for (int k = 0; k <= PowerSums::MaxCross; ++k)
      QVERIFY2(Scaled(sums.UV[size_t(k)], k * sums.ExpU + sums.ExpV) ==
                   Sum(u, v,
                       [k](const mpq_class& a, const mpq_class& b) -> mpq_class {
                         // The declared return type matters: a deduced one would be a GMP
                         // expression still referring to the temporary from Power, which is gone
                         // once the lambda returns.
                         return Power(a, k) * b;
                       }),
               qPrintable(QString::number(k)));
    QVERIFY(Scaled(sums.VV, 2 * sums.ExpV) ==
            Sum(u, v, [](const mpq_class&, const mpq_class& b) -> mpq_class { return b * b; }));
  }

  // Y alternating between 1E4930 and 1E-4930: every sum is exact, and the working storage
  // follows from the range of the exponents alone. Without a bound of its own it would grow as
  // the number of points times the width of the range (some 4 KiB a point).
  void powerSumsOverTheWholeRange_data() {
    QTest::addColumn<bool>("wideU");  // X over the whole range too
    QTest::addColumn<int>("kib");     // bound of the working storage
    QTest::newRow("X in [1, 2)") << false << 256;
    QTest::newRow("X from 1E-4930 to 1E4930") << true << 2048;
  }
  void powerSumsOverTheWholeRange() {
    QFETCH(bool, wideU);
    QFETCH(int, kib);
    std::size_t bytes = 0;
    for (int count : {2, 40, 4000}) {
      std::vector<Real> u, v;
      for (int i = 0; i < count; ++i) {
        const Real x = 1 + Real(i) / count;
        // Odd points are huge and even ones tiny, so neighbours lie at opposite ends of the range.
        // The factor x stays below 2, which keeps the products finite.
        u.push_back(!wideU ? x : i % 2 ? x * 1E4930L : x * 1E-4930L);
        v.push_back(i % 2 ? 1E4930L : -1E-4930L);
      }
      PowerSums sums;
      QVERIFY(sums.Form(u, v));
      QVERIFY2(sums.WorkBytes <= std::size_t(kib) * 1024,
               qPrintable(QString::number(sums.WorkBytes)));
      // The same to a few columns, whatever the number of points.
      if (bytes != 0) QVERIFY(sums.WorkBytes <= bytes + 1024 && bytes <= sums.WorkBytes + 1024);
      // Kept for the next, larger count; 0 marks the first round, which has nothing to compare
      // with.
      bytes = sums.WorkBytes;
      if (count > 40) continue;  // the exact reference below grows as the points times the range
      for (int k = 1; k <= PowerSums::MaxPower; ++k)
        QVERIFY(Scaled(sums.U[size_t(k)], k * sums.ExpU) ==
                Sum(u, v, [k](const mpq_class& a, const mpq_class&) -> mpq_class {
                  return Power(a, k);
                }));
      for (int k = 0; k <= PowerSums::MaxCross; ++k)
        QVERIFY(Scaled(sums.UV[size_t(k)], k * sums.ExpU + sums.ExpV) ==
                Sum(u, v, [k](const mpq_class& a, const mpq_class& b) -> mpq_class {
                  return Power(a, k) * b;
                }));
      QVERIFY(Scaled(sums.VV, 2 * sums.ExpV) ==
              Sum(u, v, [](const mpq_class&, const mpq_class& b) -> mpq_class { return b * b; }));
    }
  }

  void powerSumsRefuseNonFinite() {
    // One object serves all four checks, so a refused Form must not spoil the next one.
    PowerSums sums;
    QVERIFY(!sums.Form({1, HUGE_VALL}, {1, 2}));
    QVERIFY(!sums.Form({1, 2}, {std::numeric_limits<Real>::quiet_NaN(), 2}));
    // No points is valid input, unlike a non-finite one, and leaves a count of 0.
    QVERIFY(sums.Form({}, {}));
    QCOMPARE(sums.U[0], mpz_class(0));
  }
};

// The tests are plain arithmetic and need no application object or event loop.
QTEST_APPLESS_MAIN(TestExact)

#include "tst_exact.moc"
