/*
 * Checks the statistics a series' fit gives after it is solved (standard errors of the
 * coefficients, residual standard deviation, degrees of freedom), the texts and report made from
 * them, and the exact-arithmetic routines for roots and cofactors. A test types cell texts into a
 * fresh workspace, sets the fit kind, runs the fit and reads the statistics. Expected values come
 * from an independent solution over the rationals, from certified tables and from hand-worked
 * cases. Reals are compared with an exact rational by asking whether they are the nearest
 * representable root, so most of the numeric checks allow no tolerance at all.
 */
#include <QtTest>

#include <cmath>
#include <cstdio>
#include <random>

#include "EngineFixture.h"
#include "ExactCheck.h"
#include "ScriptedPrompter.h"
#include "engine/core/NumText.h"
#include "engine/core/Workspace.h"
#include "engine/data/Series.h"
#include "engine/fit/Exact.h"
#include "engine/fit/FitCommands.h"
#include "engine/fit/FitObj.h"

using namespace zel;
using namespace zel::test;

namespace {

// A cell text that carries every digit of an 80-bit real.
struct Fixture {
  // The prompter has to be declared before the workspace, since members are constructed in
  // declaration order and ws takes p in its initializer.
  ScriptedPrompter p;
  Workspace ws{p};
  Series* s;
  Fixture() {
    ws.NewRowCount = 60;
    s = ws.CreateSeries();
  }
  // Cell rows count from 1 and the lists from 0, hence r + 1. The lists may differ in length: past
  // the end of the shorter one only the other column is written, and cells filled earlier stay as
  // they were.
  void Fill(const QStringList& xs, const QStringList& ys) {
    for (int r = 0; r < std::max(xs.size(), ys.size()); ++r) {
      if (r < xs.size()) s->SetCell(ColX, r + 1, xs[r]);
      if (r < ys.size()) s->SetCell(ColY, r + 1, ys[r]);
    }
  }
  TFitObj& fit() { return s->FitObj; }
  // The kind must be set before RunFit, and Statistics is read after it. The result is a
  // reference, so a caller that wants to keep it across another fit or a later query takes a copy.
  const FitStatistics& Fit(int kind) {
    fit().FitKind = kind;
    fit().RunFit();
    return fit().Statistics();
  }
};

// r is the square root of x (x >= 0) rounded to the nearest real: x lies between the squares of
// the midpoints to the neighbours of r, on the side of the even mantissa at a tie.
bool IsNearestSqrt(Real r, const mpq_class& x) {
  // Infinity, NaN and negative values are turned away first, because an infinity or NaN has no
  // rational value to compare.
  if (!std::isfinite(r) || r < 0) return false;
  const mpq_class q = ToRational(r);
  // Squaring the midpoints keeps the whole test rational: no root is ever taken here, so the check
  // adds no rounding of its own. Either bound is crossed only when a neighbour of r would be
  // nearer, or equally near with the even mantissa.
  const mpq_class above = (q + ToRational(std::nextafter(r, HUGE_VALL))) / 2;
  if (x > above * above || (x == above * above && !EvenMantissa(r))) return false;
  // Zero has no smaller neighbour among the non-negative reals, so the lower bound applies only to
  // r > 0.
  if (r == 0) return true;
  const mpq_class below = (q + ToRational(std::nextafter(r, Real(0)))) / 2;
  return x > below * below || (x == below * below && EvenMantissa(r));
}

// The transformed coordinates of a point as the fit forms them.
Real U(int kind, Real x) {
  // Kinds 6 and 8 are fitted against ln X, kinds 6 and 7 to ln Y; the polynomial kinds 1 to 5 use
  // both values as they are. The logarithm is taken in Real, and its rounded result then counts as
  // the exact coordinate, so the comparison is about the solving and not about the logarithm.
  return kind == 6 || kind == 8 ? std::log(x) : x;
}
Real V(int kind, Real y) {
  return kind == 6 || kind == 7 ? std::log(y) : y;
}

// The least-squares problem over the rationals of the points, by another road than the
// engine's: the normal equations solved by Gauss-Jordan elimination on [M | T | I], which gives
// the solution and the whole inverse; the residual sum of squares summed point by point.
struct Reference {
  std::vector<mpq_class> variance;  // of each coefficient
  mpq_class residualVariance;
};

// Solves for m coefficients of the polynomial in u. Needs us and vs of equal length and at least m
// distinct u values, otherwise the matrix is singular and has no inverse to read. For the textbook
// line M is [5 15; 15 55] with determinant 50, so the diagonal of the inverse is 1.1 and 0.1.
Reference Exactly(const std::vector<Real>& us, const std::vector<Real>& vs, int m) {
  const int cols = 2 * m + 1;
  // Columns 0 to m-1 hold M, column m holds T and columns m+1 to 2m hold I. Row operations act on
  // whole rows, so when M has become the identity, column m is the solution and the last m columns
  // are the inverse.
  std::vector<std::vector<mpq_class>> a(size_t(m), std::vector<mpq_class>(size_t(cols), 0));
  std::vector<mpq_class> u, v;
  for (size_t i = 0; i < us.size(); ++i) {
    u.push_back(ToRational(us[i]));
    v.push_back(ToRational(vs[i]));
  }
  for (size_t i = 0; i < u.size(); ++i) {
    // Each point adds u^(r+c) to M and u^r * v to T. The highest power needed is 2m-2, which fits
    // in the 2m entries; the first stays 1 for u^0.
    std::vector<mpq_class> pw(size_t(2 * m), 1);
    for (int k = 1; k < 2 * m; ++k)
      pw[size_t(k)] = pw[size_t(k - 1)] * u[i];
    for (int r = 0; r < m; ++r) {
      for (int c = 0; c < m; ++c)
        a[size_t(r)][size_t(c)] += pw[size_t(r + c)];
      a[size_t(r)][size_t(m)] += pw[size_t(r)] * v[i];
    }
  }
  for (int r = 0; r < m; ++r)
    a[size_t(r)][size_t(m + 1 + r)] = 1;
  for (int c = 0; c < m; ++c) {
    // Rational arithmetic has no rounding, so any non-zero pivot is as good as the largest, and
    // comparing with 0 is exact. Searching from row c downwards leaves the finished rows in place.
    int p = c;
    while (a[size_t(p)][size_t(c)] == 0)
      ++p;
    std::swap(a[size_t(p)], a[size_t(c)]);
    // Copied before the division, as the loop overwrites the pivot's own cell with 1 and the
    // remaining columns still need the old value. The factor f below is copied for the same
    // reason: its cell becomes 0 at k == c.
    const mpq_class pivot = a[size_t(c)][size_t(c)];
    for (int k = 0; k < cols; ++k)
      a[size_t(c)][size_t(k)] /= pivot;
    for (int r = 0; r < m; ++r) {
      if (r == c || a[size_t(r)][size_t(c)] == 0) continue;
      const mpq_class f = a[size_t(r)][size_t(c)];
      for (int k = 0; k < cols; ++k)
        a[size_t(r)][size_t(k)] -= f * a[size_t(c)][size_t(k)];
    }
  }
  mpq_class ss = 0;
  // Horner's scheme from the highest coefficient down, with the exact coefficients. For the
  // textbook line, Y = 2.2 + 0.6 X, the residuals are -0.8, 0.6, 1, -0.6 and -0.2, and ss is 2.4.
  for (size_t i = 0; i < u.size(); ++i) {
    mpq_class fitted = 0;
    for (int j = m; j-- > 0;)
      fitted = fitted * u[i] + a[size_t(j)][size_t(m)];
    ss += (v[i] - fitted) * (v[i] - fitted);
  }
  Reference ref;
  const long freedom = long(u.size()) - m;
  // With as many points as coefficients there is nothing to divide by, and the variance is set to
  // 0. The textbook line gives 2.4 / 3 = 0.8.
  ref.residualVariance = freedom > 0 ? mpq_class(ss / freedom) : mpq_class(0);
  // The variance of coefficient j is the residual variance times the j-th diagonal element of the
  // inverse: 0.8 * 1.1 = 0.88 for the textbook A and 0.8 * 0.1 = 0.08 for B.
  for (int j = 0; j < m; ++j)
    ref.variance.push_back(ref.residualVariance * a[size_t(j)][size_t(m + 1 + j)]);
  return ref;
}

// Seventeen significant digits are enough for a double to survive the way through text unchanged.
QStringList Numbers(const QList<double>& values) {
  QStringList t;
  for (double v : values)
    t << QString::number(v, 'g', 17);
  return t;
}

// The end value is included when the steps land on it, so Range(0, 20) has 21 entries. The step
// must be positive for the loop to end.
QStringList Range(int from, int to, int step = 1) {
  QStringList t;
  for (int x = from; x <= to; x += step)
    t << QString::number(x);
  return t;
}

// The tolerance is relative, so digits counts matching significant digits. That has no meaning for
// a certified 0, where the result has to be exactly 0.
bool Agrees(Real got, double certified, double digits) {
  if (certified == 0) return got == 0;
  return std::fabs(double(got) - certified) <= std::pow(10.0, -digits) * std::fabs(certified);
}

const QStringList WamplerX = Range(0, 20);

}  // namespace

// Qt Test runs the private slots; a slot whose name ends in _data fills the table of rows for the
// slot of the same name, which then runs once per row and reads it with QFETCH.
class TestFitStats : public QObject {
  Q_OBJECT

 private slots:
  // ---- Against the exact rational reference ----

  void exactReference_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("xs");
    QTest::addColumn<QStringList>("ys");
    // The textbook line: x 1..5, y 2 4 5 4 5; B = 0.6, SE(B) = sqrt(0.08), SD = sqrt(0.8).
    const QStringList tx = Range(1, 5), ty{"2", "4", "5", "4", "5"};
    // Kinds 4 and 5 are left out because they have 5 and 6 coefficients: five points would leave
    // no degree of freedom, and exactReference requires standard errors to exist.
    for (int kind : {1, 2, 3, 6, 7, 8})
      QTest::newRow(qPrintable(QString("textbook, kind %1").arg(kind))) << kind << tx << ty;
    QStringList yx, yy;
    TrendTexts(1990, 2025, yx, yy);
    for (int kind = 1; kind <= 8; ++kind)
      QTest::newRow(qPrintable(QString("years from 1990, kind %1").arg(kind))) << kind << yx << yy;
    // X runs from 10000 to 10006 in quarters, a narrow range far from 0, where the powers of X are
    // nearly proportional to each other. Kind 5 sums X^10, about 1e40, far more than a 64-bit
    // mantissa can hold exactly. The modulo term adds a repeatable scatter of 0 to 0.03, and Y
    // stays positive so that kinds 6 and 7 can take its logarithm.
    QStringList fx, fy;
    for (int i = 0; i < 25; ++i) {
      fx << QString::number(10000 + i * 0.25, 'f', 2);
      fy << QString::number(3.5 + 0.01 * i - 0.0007 * i * i + ((i * 37) % 11) * 0.003, 'f', 4);
    }
    for (int kind : {1, 2, 4, 5, 6, 7, 8})
      QTest::newRow(qPrintable(QString("X near 10000, kind %1").arg(kind))) << kind << fx << fy;
    // X and Y below 0 are possible only for the polynomial kinds, which take no logarithm.
    QTest::newRow("negative and fractional, kind 3")
        << 3 << QStringList{"-2.5", "-1.75", "-1", "0.1", "0.7", "1.3", "2.9", "3.3"}
        << QStringList{"7.1", "2.25", "1.5", "0.2", "-0.3", "1.1", "4.4", "6.6"};
  }
  void exactReference() {
    QFETCH(int, kind);
    QFETCH(QStringList, xs);
    QFETCH(QStringList, ys);
    Fixture f;
    f.Fill(xs, ys);
    const FitStatistics& st = f.Fit(kind);
    QVERIFY(f.fit().FitOK);
    QVERIFY(st.Valid);
    const int m = CoefficientCount(kind);
    QCOMPARE(st.Points, int(xs.size()));
    QCOMPARE(st.Freedom, int(xs.size()) - m);
    QVERIFY(st.Errors);

    // The reference starts from the numbers the series holds after reading its cells, not from the
    // texts. Both sides thus solve the same problem, and rounding while parsing cannot show up as
    // a difference.
    std::vector<Real> us, vs;
    for (int i = 0; i < f.s->NumPoints; ++i) {
      us.push_back(U(kind, f.s->DataList[size_t(i)].X));
      vs.push_back(V(kind, f.s->DataList[size_t(i)].Y));
    }
    const Reference ref = Exactly(us, vs, m);
    QVERIFY2(IsNearestSqrt(st.ResidualSD, ref.residualVariance),
             qPrintable(Txt(st.ResidualSD) + " for the root of " + Digits(ref.residualVariance)));
    for (int j = 0; j < 6; ++j) {
      // StdError is counted from 1 like Coef, so coefficient j of the reference is at j + 1.
      // Places beyond the kind's own coefficients must hold 0.
      const Real se = st.StdError[size_t(j + 1)];
      if (j >= m) {
        QCOMPARE(se, Real(0));
        continue;
      }
      QVERIFY2(IsNearestSqrt(se, ref.variance[size_t(j)]),
               qPrintable(QString("error %1: %2 for the root of %3")
                              .arg(j)
                              .arg(Txt(se), Digits(ref.variance[size_t(j)]))));
    }
  }

  // The textbook values themselves, to be sure the reference is the statistic meant.
  void textbookLine() {
    Fixture f;
    f.Fill(Range(1, 5), {"2", "4", "5", "4", "5"});
    const FitStatistics& st = f.Fit(1);
    QCOMPARE(st.Freedom, 3);
    // The squared residuals add up to 2.4, over 3 degrees of freedom 4/5. The squared distances of
    // X from its mean 3 add up to 10, so the variance of B is 0.8 / 10 = 0.08 and that of A is 0.8
    // * (1/5 + 9/10) = 0.88.
    QVERIFY(IsNearestSqrt(st.ResidualSD, mpq_class(4, 5)));
    QVERIFY(IsNearestSqrt(st.StdError[2], mpq_class(8, 100)));
    QVERIFY(IsNearestSqrt(st.StdError[1], mpq_class(88, 100)));
  }

  // ---- The certified values of the NIST StRD Wampler sets (degree 5, x = 0 .. 20) ----

  void wampler_data() {
    QTest::addColumn<QList<double>>("ys");
    QTest::addColumn<QList<double>>("sds");  // B0 .. B5, then the residual SD
    // Y is 1 + x + x^2 + x^3 + x^4 + x^5 without any deviation, so all seven certified values are
    // 0, and Agrees then accepts nothing but an exact 0.
    QList<double> w1;
    for (int x = 0; x <= 20; ++x)
      w1 << 1.0 + x + x * x + x * x * x + double(x) * x * x * x + double(x) * x * x * x * x;
    QTest::newRow("Wampler1") << w1 << QList<double>{0, 0, 0, 0, 0, 0, 0};
    // This set and the next two add deviations to the same polynomial, each set 100 times the one
    // before: at x = 0 they are 759, 75900 and 7590000. The least-squares coefficients remain 1
    // while the certified errors grow by the same factor of 100.
    QTest::newRow("Wampler3") << QList<double>{760,     -2042,   2111,   -1684,  3888,    1858,
                                               11379,   17560,   39287,  64382,  113159,  175108,
                                               273291,  400186,  581243, 811568, 1121004, 1506550,
                                               2002767, 2611612, 3369180}
                              << QList<double>{2152.32624678170, 2363.55173469681,
                                               779.343524331583, 101.475507550350,
                                               5.64566512170752, 0.112324854679312,
                                               2360.14502379268};
    QTest::newRow("Wampler4") << QList<double>{75901,   -204794, 204863, -204436, 253665,  -200894,
                                               214131,  -185192, 221249, -138370, 315911,  -27644,
                                               455253,  197434,  783995, 608816,  1370781, 1303798,
                                               2205519, 2408860, 3444321}
                              << QList<double>{215232.624678170, 236355.173469681, 77934.3524331583,
                                               10147.5507550350, 564.566512170752, 11.2324854679312,
                                               236014.502379268};
    QTest::newRow("Wampler5") << QList<double>{7590001,  -20479994, 20480063, -20479636,
                                               25231365, -20476094, 20489331, -20460392,
                                               18417449, -20413570, 20591111, -20302844,
                                               18651453, -20077766, 21059195, -19666384,
                                               26348481, -18971402, 22480719, -17866340,
                                               10958421}
                              << QList<double>{21523262.4678170, 23635517.3469681, 7793435.24331583,
                                               1014755.07550350, 56456.6512170752, 1123.24854679312,
                                               23601450.2379268};
  }
  void wampler() {
    QFETCH(QList<double>, ys);
    QFETCH(QList<double>, sds);
    Fixture f;
    f.Fill(WamplerX, Numbers(ys));
    const FitStatistics& st = f.Fit(5);
    QVERIFY(st.Valid);
    QCOMPARE(st.Points, 21);
    QCOMPARE(st.Freedom, 15);
    // The coefficients must be exactly 1 even in the set with the largest deviations; closeness is
    // not enough.
    for (int j = 1; j <= 6; ++j)
      QCOMPARE(f.fit().Coef[size_t(j)], Real(1));
    // Certified to 15 digits; ours are the exact values rounded once.
    for (int j = 0; j < 6; ++j)
      QVERIFY2(Agrees(st.StdError[size_t(j + 1)], sds[j], 13.5),
               qPrintable(QString("B%1: %2").arg(j).arg(Txt(st.StdError[size_t(j + 1)]))));
    QVERIFY2(Agrees(st.ResidualSD, sds[6], 13.5), qPrintable(Txt(st.ResidualSD)));

    // The certified comparison ties the result to an outside source but leaves the last bits open.
    // This one settles them: all x and y are integers held exactly, so the rational reference has
    // the true values.
    std::vector<Real> us, vs;
    for (int i = 0; i <= 20; ++i) {
      us.push_back(i);
      vs.push_back(Real(ys[i]));
    }
    const Reference ref = Exactly(us, vs, 6);
    for (int j = 0; j < 6; ++j)
      QVERIFY(IsNearestSqrt(st.StdError[size_t(j + 1)], ref.variance[size_t(j)]));
  }

  // Points exactly on a line whose slope no real holds: the residuals of the rounded
  // coefficients are not 0, those of the exact solution are.
  void exactLineLeavesNoResidual_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("xs");
    QTest::addColumn<QStringList>("ys");
    // The rows are Y = 1 + X/3, Y = X/7 - 281 and Y = X^2/9. The coefficients 1/3, 1/7 and 1/9
    // have no finite binary expansion, so residuals taken from the rounded coefficients would
    // leave small non-zero errors.
    QTest::newRow("slope 1/3") << 1 << QStringList{"0", "3", "6", "9", "12"}
                               << QStringList{"1", "2", "3", "4", "5"};
    QTest::newRow("slope 1/7 near 2000")
        << 1 << QStringList{"2002", "2009", "2016", "2023"} << QStringList{"5", "6", "7", "8"};
    QTest::newRow("parabola in thirds") << 2 << QStringList{"0", "3", "6", "9", "12", "15"}
                                        << QStringList{"0", "1", "4", "9", "16", "25"};
  }
  void exactLineLeavesNoResidual() {
    QFETCH(int, kind);
    QFETCH(QStringList, xs);
    QFETCH(QStringList, ys);
    Fixture f;
    f.Fill(xs, ys);
    const FitStatistics& st = f.Fit(kind);
    // A standard error of 0 is a genuine result here, as there are points to spare; Errors tells
    // it apart from the zeros that stand where no error can be worked out.
    QVERIFY(st.Errors);
    QCOMPARE(st.ResidualSD, Real(0));
    for (int j = 1; j <= 6; ++j)
      QCOMPARE(st.StdError[size_t(j)], Real(0));
  }

  // The same points in another row order give the same bits.
  void reproducible() {
    QStringList xs, ys;
    TrendTexts(1990, 2025, xs, ys);
    // Each order gets a workspace of its own, so nothing kept from the first fit can reach the
    // second.
    Fixture a, b;
    a.Fill(xs, ys);
    QStringList rx(xs.rbegin(), xs.rend()), ry(ys.rbegin(), ys.rend());
    b.Fill(rx, ry);
    // Copies, not references: the last comparison sets a second query of the same fit against
    // values saved from the first one, and through a reference it could end up comparing an object
    // with itself.
    const FitStatistics sa = a.Fit(3);
    const FitStatistics sb = b.Fit(3);
    QCOMPARE(sa.StdError, sb.StdError);
    QCOMPARE(sa.ResidualSD, sb.ResidualSD);
    // Asked twice, the answer is the one worked out the first time.
    QCOMPARE(a.fit().Statistics().StdError, sa.StdError);
  }

  // ---- As many points as coefficients, and no fit to describe ----

  void noPointToSpare_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("xs");
    QTest::addColumn<QStringList>("ys");
    // Each row has exactly as many points as its kind has coefficients: two for kinds 1, 6, 7 and
    // 8, three for kind 2 and six for kind 5. The curve then passes through all points, and
    // neither scatter nor errors can be estimated.
    QTest::newRow("kind 1, two points") << 1 << QStringList{"1", "3"} << QStringList{"2", "7"};
    QTest::newRow("kind 2, three points")
        << 2 << QStringList{"2", "0", "1"} << QStringList{"17", "1", "6"};
    QTest::newRow("kind 5, six points")
        << 5 << Range(1, 6) << QStringList{"3", "1", "4", "1", "5", "9"};
    QTest::newRow("kind 6, two points") << 6 << QStringList{"1", "2"} << QStringList{"3", "12"};
    QTest::newRow("kind 7, two points") << 7 << QStringList{"0", "1"} << QStringList{"2", "5"};
    QTest::newRow("kind 8, two points") << 8 << QStringList{"1", "3"} << QStringList{"2", "4"};
  }
  void noPointToSpare() {
    QFETCH(int, kind);
    QFETCH(QStringList, xs);
    QFETCH(QStringList, ys);
    Fixture f;
    f.Fill(xs, ys);
    const FitStatistics& st = f.Fit(kind);
    // Valid and Errors are separate: the fit is solved and its counts hold, but the residual
    // variance would be 0 / 0. The numeric fields are 0 in that case, so a reader has to look at
    // Errors before using them.
    QVERIFY(st.Valid);
    QVERIFY(!st.Errors);
    QCOMPARE(st.Freedom, 0);
    QCOMPARE(st.Points, int(xs.size()));
    QCOMPARE(st.ResidualSD, Real(0));
    for (int j = 1; j <= 6; ++j)
      QCOMPARE(st.StdError[size_t(j)], Real(0));
    // The texts keep two cases apart: NoValue for a coefficient the kind has but whose error is
    // unknown, and an empty text for one the kind does not have.
    const StatisticsTexts t = FitStatisticsTexts(f.fit());
    for (int j = 0; j < 6; ++j)
      QCOMPARE(t.Error[size_t(j)], j < CoefficientCount(kind) ? NoValue : QString());
    QCOMPARE(t.ResidualSD, NoValue);
    QCOMPARE(t.Freedom, QString("0"));
  }

  void noStatisticsWithoutASolvedFit_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("xs");
    QTest::addColumn<QStringList>("ys");
    QTest::addColumn<bool>("coefFromOutside");
    const QStringList x4{"1", "2", "3", "4"}, y4{"2", "3", "5", "4"};
    // Each row reaches the lack of a solved fit differently: no kind chosen, three points for four
    // coefficients, an X of 0 whose logarithm does not exist, a singular system, and coefficients
    // altered by hand.
    QTest::newRow("kind 0") << 0 << x4 << y4 << false;
    QTest::newRow("refused: kind 3 on three points")
        << 3 << QStringList{"1", "2", "3"} << y4 << false;
    QTest::newRow("refused: kind 6 with an X of 0")
        << 6 << QStringList{"0", "2", "3"} << y4 << false;
    QTest::newRow("singular: all X equal") << 2 << QStringList{"2", "2", "2", "2"} << y4 << false;
    QTest::newRow("coefficients set from outside") << 1 << x4 << y4 << true;
  }
  void noStatisticsWithoutASolvedFit() {
    QFETCH(int, kind);
    QFETCH(QStringList, xs);
    QFETCH(QStringList, ys);
    QFETCH(bool, coefFromOutside);
    Fixture f;
    // A fit before, whose statistics must not linger.
    f.Fill({"1", "2", "3", "4"}, {"2", "3", "5", "4"});
    f.fit().FitKind = 1;
    f.fit().RunFit();
    QVERIFY(f.fit().Statistics().Valid);
    // Both columns are emptied first, because Fill writes only as many rows as its lists have;
    // with three X values, the fourth X of the earlier fit would otherwise remain and complete a
    // fourth point.
    for (int r = 1; r <= 4; ++r) {
      f.s->SetCell(ColX, r, QString());
      f.s->SetCell(ColY, r, QString());
    }
    f.Fill(xs, ys);
    f.fit().FitKind = kind;
    // The row with outside coefficients runs no new fit. Changing Coef[2] means the coefficients
    // are no longer those solved from the points, so no statistics may be given for them.
    if (!coefFromOutside) f.fit().RunFit();
    if (coefFromOutside) f.fit().Coef[2] += 1;
    QVERIFY(!f.fit().Statistics().Valid);
    const StatisticsTexts t = FitStatisticsTexts(f.fit());
    // Everything is empty here, not NoValue, since there is no fit for a missing value to belong
    // to.
    QVERIFY(t.Value[0].isEmpty() && t.Error[0].isEmpty() && t.R2.isEmpty() && t.Points.isEmpty());
  }

  // ---- Texts ----

  void texts_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("note");
    for (int kind = 1; kind <= 8; ++kind)
      QTest::newRow(qPrintable(QString("kind %1").arg(kind))) << kind << (kind >= 6);
  }
  void texts() {
    QFETCH(int, kind);
    QFETCH(bool, note);
    Fixture f;
    // Ten points are enough for every kind, leaving at least 4 degrees of freedom, and all X and Y
    // are positive so that the logarithmic kinds can run as well.
    f.Fill(Range(1, 10), {"2.5", "3.1", "4.4", "4.9", "6.3", "6.8", "8.4", "8.8", "10.5", "11"});
    const FitStatistics& st = f.Fit(kind);
    const StatisticsTexts t = FitStatisticsTexts(f.fit());
    const bool lnA = kind == 6 || kind == 7;
    for (int j = 0; j < 6; ++j) {
      const bool used = j < CoefficientCount(kind);
      QCOMPARE(t.Value[size_t(j)], used ? FullDigits(f.fit().Coef[size_t(j + 1)]) : QString());
      // For kinds 6 and 7 StdError[1] belongs to ln A and not to A, so the first error text is
      // checked separately below.
      if (j == 0 && lnA) continue;
      QCOMPARE(t.Error[size_t(j)], used ? FullDigits(st.StdError[size_t(j + 1)]) : QString());
    }
    // Where the line's intercept is ln A, its error is named so, and A's own error is A times
    // it: for a small error, half the distance between e^(ln A ± SE).
    QCOMPARE(t.LnAError, lnA ? FullDigits(st.StdError[1]) : QString());
    if (lnA) {
      // Coef[1] already holds A itself. The half distance is A * sinh(SE), which exceeds A * SE by
      // a share of about SE^2 / 6: for an SE of 0.03 that is 0.00015, well within the 0.001
      // allowed.
      const Real a = f.fit().Coef[1], se = st.StdError[1];
      QCOMPARE(t.Error[0], FullDigits(a * se));
      const double spread = double(a * (std::exp(se) - std::exp(-se)) / 2);
      QVERIFY(std::fabs(double(a * se) - spread) < 1e-3 * spread);
    }
    // Coef[7], behind the six possible coefficients, is where the fit keeps R2.
    QCOMPARE(t.R2, FullDigits(f.fit().Coef[7]));
    QCOMPARE(t.ResidualSD, FullDigits(st.ResidualSD));
    QCOMPARE(t.Points, QString("10"));
    QCOMPARE(t.Freedom, QString::number(10 - CoefficientCount(kind)));
    QCOMPARE(!t.Note.isEmpty(), note);
    if (kind == 6 || kind == 7) QVERIFY(t.Note.contains("Ln(A)"));
  }

  void fullDigits_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("one") << "1"
                         << "1.00000000000000000e+00";
    // The text has 18 significant digits, one more than a double needs. A value that had passed
    // through a double would end in 315 instead of 333, so this row shows that the full Real
    // reaches the output.
    QTest::newRow("a third") << "0.333333333333333333333"
                             << "3.33333333333333333e-01";
    QTest::newRow("negative, large") << "-2.5e300"
                                     << "-2.50000000000000000e+300";
    QTest::newRow("zero") << "0"
                          << "0.00000000000000000e+00";
  }
  void fullDigits() {
    QFETCH(QString, value);
    QFETCH(QString, text);
    // strtold keeps the precision of a long double; reading the text as a double would spoil the
    // third before FullDigits saw it.
    QCOMPARE(FullDigits(std::strtold(qPrintable(value), nullptr)), text);
  }

  void report() {
    Fixture f;
    f.Fill(WamplerX, Numbers({760,    -2042,  2111,    -1684,   3888,    1858,    11379,
                              17560,  39287,  64382,   113159,  175108,  273291,  400186,
                              581243, 811568, 1121004, 1506550, 2002767, 2611612, 3369180}));
    f.s->SeriesTitle = "Wampler 3";
    f.Fit(5);
    Series* power = f.ws.CreateSeries();
    for (int r = 1; r <= 3; ++r) {
      power->SetCell(ColX, r, QString::number(r));
      // Y is 3, 13 and 27: the middle point lies off the curve 3 * X^2, so the power fit has a
      // real scatter and an error of ln A to report.
      power->SetCell(ColY, r, QString::number(r * r * 3 + (r == 2 ? 1 : 0)));
    }
    power->FitObj.FitKind = 6;
    power->FitObj.RunFit();
    // One point and no kind set: this series has to be absent from the report, yet it still uses
    // up a number, so the next one appears as Series 4.
    Series* unfitted = f.ws.CreateSeries();
    unfitted->SetCell(ColX, 1, "1");
    unfitted->SetCell(ColY, 1, "1");
    // Two points for a two-coefficient line, Y = -1 + 2 X. The report must print B as 2 with
    // NoValue for its error and 0 degrees of freedom.
    Series* pair = f.ws.CreateSeries();
    pair->SetCell(ColX, 1, "1");
    pair->SetCell(ColY, 1, "1");
    pair->SetCell(ColX, 2, "2");
    pair->SetCell(ColY, 2, "3");
    pair->FitObj.FitKind = 1;
    pair->FitObj.RunFit();

    const QStringList lines = FitReportLines(f.ws);
    const QString text = lines.join('\n');
    QCOMPARE(lines[0], QString("Fit Report"));
    QVERIFY(
        text.contains("\nSeries 1: Wampler 3\n5th  Order Polynominal:  Y = A + B*X + C*X^2 + "
                      "D*X^3 + E*X^4 + F*X^5\nCoefficient\tValue\tStandard Error\n"
                      "A\t1.00000000000000000e+00\t2.15232624678169681e+03\n"));
    QVERIFY(text.contains("\nF\t1.00000000000000000e+00\t1.12324854679311937e-01\n"));
    QVERIFY(
        text.contains("\nResidual SD\t2.36014502379267646e+03\nPoints (n)\t21\n"
                      "Degrees of freedom\t15\n"));
    QVERIFY(text.contains("\nSeries 2\nPower Fit:  Y = A*X^B\n"));
    QVERIFY(text.contains("Ln(A)"));
    QVERIFY(text.contains("\nSE of ln A\t\t" + FitStatisticsTexts(power->FitObj).LnAError + "\n"));
    // Only the power fit has a logarithmic intercept, so neither the polynomial nor the line may
    // print this row.
    QCOMPARE(text.count("SE of ln A\t"), 1);
    QVERIFY(!text.contains("Series 3"));
    QVERIFY(text.contains("\nSeries 4\n1st  Order Polynominal:  Y = A + B*X\n"));
    QVERIFY(text.contains(QString("\nB\t2.00000000000000000e+00\t") + NoValue + "\n"));
    QVERIFY(text.contains("\nDegrees of freedom\t0"));
    QCOMPARE(f.p.beeps, 0);

    // Without any fit the report says so.
    Fixture empty;
    QVERIFY(FitReportLines(empty.ws).contains("No series has a fit."));
  }

  // ---- The exact pieces ----

  void roundSqrt_data() {
    QTest::addColumn<QString>("num");
    QTest::addColumn<QString>("den");
    QTest::addColumn<int>("exp2");
    // Each row stands for sqrt(num / den) * 2^exp2. With 9, 4 and -3 that is 1.5 / 8 = 0.1875,
    // which a real holds exactly; the roots of 2 and 1/3 have to be rounded.
    QTest::newRow("4") << "4"
                       << "1" << 0;
    QTest::newRow("2") << "2"
                       << "1" << 0;
    QTest::newRow("1/3") << "1"
                         << "3" << 0;
    QTest::newRow("9/4 times 2^-3") << "9"
                                    << "4" << -3;
    // The root is 12345678901234567890123, which takes 74 bits against the 64 of an 80-bit real's
    // mantissa. Even this perfect square therefore has to be rounded, and the next row moves the
    // exact root only slightly above it.
    QTest::newRow("a long square") << "152415787532388367504942236884722755800955129"
                                   << "1" << 0;
    QTest::newRow("one above a square") << "152415787532388367504942236884722755800955130"
                                        << "1" << 0;
    // The result, near 2^-16401, is below the smallest normal 80-bit real (2^-16382), so fewer
    // mantissa bits remain and the rounding has to happen at that shorter length.
    QTest::newRow("tiny") << "1"
                          << "7" << -16400;
    QTest::newRow("huge") << "7"
                          << "3" << 16000;
    QTest::newRow("a quotient of long integers")
        << "98765432109876543210987654321098765432109876543210"
        << "12345678901234567890123456789" << 40;
  }
  void roundSqrt() {
    QFETCH(QString, num);
    QFETCH(QString, den);
    QFETCH(int, exp2);
    const mpz_class n(num.toStdString()), d(den.toStdString());
    const Real r = RoundSqrtToReal(n, d, exp2);
    mpq_class x(n, d);
    // Building a rational from two integers does not reduce it, while GMP's rational arithmetic
    // and equality expect lowest terms.
    x.canonicalize();
    // sqrt(x) · 2^e = sqrt(x · 4^e)
    if (exp2 > 0) x *= mpq_class(mpz_class(1) << (2 * exp2));
    if (exp2 < 0) x /= mpq_class(mpz_class(1) << (-2 * exp2));
    QVERIFY2(IsNearestSqrt(r, x), qPrintable(Txt(r)));
  }
  void roundSqrtLimits() {
    // At the ends of the range: a numerator of 0 gives 0, 2 * 2^20000 is beyond the largest real
    // and gives infinity, and 2^-20000 is less than half the smallest one and gives 0.
    QCOMPARE(RoundSqrtToReal(0, 5, 0), Real(0));
    QCOMPARE(RoundSqrtToReal(4, 1, 20000), Real(HUGE_VALL));
    QCOMPARE(RoundSqrtToReal(1, 1, -20000), Real(0));
  }

  void diagonalCofactors_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<QList<int>>("entries");
    QTest::addColumn<QList<int>>("cofactors");
    // Entries are listed row by row. The j-th result is the determinant left after striking out
    // row j and column j: for the tridiagonal matrix 3*4 - 1*1 = 11, 2*4 - 0 = 8 and 2*3 - 1*1 =
    // 5.
    QTest::newRow("2 x 2") << 2 << QList<int>{5, 2, 2, 7} << QList<int>{7, 5};
    QTest::newRow("tridiagonal") << 3 << QList<int>{2, 1, 0, 1, 3, 1, 0, 1, 4}
                                 << QList<int>{11, 8, 5};
    // Zero pivots, first at the start, then only after one step: the shared elimination cannot
    // go on and each cofactor is a determinant of its own.
    QTest::newRow("zero first pivot")
        << 3 << QList<int>{0, 1, 0, 1, 0, 0, 0, 0, 2} << QList<int>{0, 0, -1};
    // The first pivot is 1, but eliminating with it turns the second diagonal entry into 1*1 - 1*1
    // = 0.
    QTest::newRow("zero second pivot")
        << 3 << QList<int>{1, 1, 1, 1, 1, 2, 1, 2, 3} << QList<int>{-1, 2, 0};
    // Striking out the only row and column leaves an empty determinant, which is 1 by convention,
    // whatever the entry was.
    QTest::newRow("1 x 1") << 1 << QList<int>{9} << QList<int>{1};
  }
  void diagonalCofactors() {
    QFETCH(int, n);
    QFETCH(QList<int>, entries);
    QFETCH(QList<int>, cofactors);
    std::vector<mpz_class> a;
    for (int e : entries)
      a.push_back(e);
    const std::vector<mpz_class> c = DiagonalCofactors(a, n);
    QCOMPARE(c.size(), size_t(n));
    for (int j = 0; j < n; ++j)
      QCOMPARE(c[size_t(j)], mpz_class(cofactors[j]));
  }

  // Against the minors' own determinants, on matrices of long entries with zeros about.
  void diagonalCofactorsOfRandomMatrices() {
    // The fixed seed makes the matrices the same in every run, as the sequence of this generator
    // is laid down by the C++ standard; a failing trial can be repeated.
    std::mt19937_64 rng(11);
    for (int trial = 0; trial < 200; ++trial) {
      // Sizes go round from 2 to 6, 6 being the largest number of coefficients a fit has. Starting
      // at 2 means every minor has at least one entry.
      const int n = 2 + trial % 5;
      std::vector<mpz_class> a(size_t(n * n));
      for (mpz_class& e : a) {
        const auto r = rng();
        // One entry in four is 0, which makes zero pivots turn up. The others lie between -1000000
        // and 1000000, shifted left by up to 69 bits, so many of them exceed a 64-bit integer.
        e = r % 4 == 0 ? mpz_class(0) : mpz_class(long(r % 2000001) - 1000000) << int(r % 70);
      }
      const std::vector<mpz_class> c = DiagonalCofactors(a, n);
      for (int j = 0; j < n; ++j) {
        // The minor is gathered in the same row-by-row order as the matrix, giving the (n-1) *
        // (n-1) entries that Determinant is told to expect.
        std::vector<mpz_class> minor;
        for (int r = 0; r < n; ++r)
          for (int k = 0; k < n; ++k)
            if (r != j && k != j) minor.push_back(a[size_t(r * n + k)]);
        QCOMPARE(c[size_t(j)], Determinant(minor, n - 1));
      }
    }
  }
};

// The tests need no window system, so the main function made here sets up a core application only.
// The .moc file is included after it because the class with Q_OBJECT is declared in a source file
// and not in a header.
QTEST_GUILESS_MAIN(TestFitStats)
#include "tst_fitstats.moc"
