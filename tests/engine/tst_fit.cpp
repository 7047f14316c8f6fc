/*
 * Checks how TFitObj fits curves to the points of a series and evaluates them, against values
 * worked out by hand or by an independent route. The fitting tests write cell texts through a
 * Fixture, set FitKind, call RunFit and read the outcome from the fit object, DataList and the
 * grid. Kinds 1 to 5 are polynomials of that degree, 6 is A·x^B, 7 is A·e^(B·x) and 8 is A + B·ln
 * x. SolveExactly redoes the fit in rational arithmetic on the same 80-bit points, so results can
 * be held to the nearest real. Beeps, FitOK and FitShown together tell a good fit, a refusal, a
 * singular matrix and constant Y apart.
 */
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <utility>

#include "EngineFixture.h"
#include "ExactCheck.h"
#include "ScriptedPrompter.h"
#include "engine/core/NumText.h"
#include "engine/core/Workspace.h"
#include "engine/data/Series.h"
#include "engine/fit/Exact.h"
#include "engine/fit/FitObj.h"

using namespace zel;
using namespace zel::test;

namespace {

// A cell text that carries every digit of an 80-bit real (the grid's own texts carry fewer).
QStringList Txts(const QList<Real>& values) {
  QStringList t;
  for (Real v : values)
    t << Txt(v);
  return t;
}

// Both ends are included: Range(0, 20) gives 21 values.
QList<Real> Range(int from, int to) {
  QList<Real> r;
  for (int x = from; x <= to; ++x)
    r << x;
  return r;
}

// Y texts of A + B·X + ... at the given X.
QStringList PolyTexts(const QList<double>& coefs, const QList<Real>& xs) {
  // The powers are built up by repeated multiplication, lowest coefficient first. With {1, -2,
  // 0.5, 1} at -2 the sum is 1 + 4 + 2 - 8 = -1.
  QList<Real> ys;
  for (Real x : xs) {
    Real sum = 0, power = 1;
    for (double c : coefs) {
      sum += Real(c) * power;
      power *= x;
    }
    ys << sum;
  }
  return Txts(ys);
}

// The tolerance is relative above 1 and absolute below it, so a wanted value of 0 can still be
// met: 17 with a tolerance of 1e-18 allows 1.7e-17, while 0.5 allows 1e-18. For tiny wanted values
// this proves little, and a caller has to compare the ratio instead. A NaN fails, as its
// comparison is false.
bool Near(Real got, Real want, Real tol) {
  return std::fabs(got - want) <= tol * std::max(Real(1), std::fabs(want));
}

// The curve of the given kind with the coefficients A, B, ... at x, and the sum of the sizes of
// its terms: how far a relative error in the coefficients can move the value.
std::pair<Real, Real> Curve(int kind, const QList<double>& c, Real x) {
  // For a polynomial the value and the sum of the sizes of its terms are gathered in one pass.
  // Where terms cancel, the second number stays large while the value gets small, which is why the
  // tolerance is scaled by it.
  if (kind <= 5) {
    Real value = 0, terms = 0, power = 1;
    for (double k : c) {
      value += Real(k) * power;
      terms += std::fabs(Real(k) * power);
      power *= x;
    }
    return {value, terms};
  }
  // QList::value gives 0 for a missing coefficient instead of reading past the end.
  const Real a = c.value(0), b = c.value(1);
  switch (kind) {
    case 6: {
      const Real v = a * std::pow(x, b);
      // A relative error e in a moves v by v·e, and the same error in b moves it by about v·b·ln
      // x·e, hence the factor 1 + |b·ln x|. The exponential below follows the same rule with b·x:
      // at x = -2 and b = 0.5 the factor is 2.
      return {v, std::fabs(v) * (1 + std::fabs(b * std::log(x)))};
    }
    case 7: {
      const Real v = a * std::exp(b * x);
      return {v, std::fabs(v) * (1 + std::fabs(b * x))};
    }
    default:
      return {a + b * std::log(x), std::fabs(a) + std::fabs(b * std::log(x))};
  }
}

QString Show(Real v) {
  return Txt(v);
}

// A workspace with one series of 30 rows.
struct Fixture {
  // Members are built in the order they are declared, so the prompter has to stand before the
  // workspace that is constructed from it.
  ScriptedPrompter p;
  Workspace ws{p};
  // Points to the series the workspace created; the fixture does not delete it.
  Series* s;
  explicit Fixture(int rows = 30) {
    // The row count is set before CreateSeries, so that the new series is made with it. Tests with
    // more than 30 points, or that check a short grid to its last row, pass their own count.
    ws.NewRowCount = rows;
    s = ws.CreateSeries();
  }
  // Row r + 1 gets xs[r] and ys[r]; an empty text leaves that cell empty.
  void Fill(const QStringList& xs, const QStringList& ys) {
    // Lists count from 0 and grid rows from 1. The lists may differ in length: rows past the end
    // of the shorter one keep that cell as it was.
    for (int r = 0; r < std::max(xs.size(), ys.size()); ++r) {
      if (r < xs.size()) s->SetCell(ColX, r + 1, xs[r]);
      if (r < ys.size()) s->SetCell(ColY, r + 1, ys[r]);
    }
  }
  // Flattens the columns X to YFit row by row into one list, so that a test can take a snapshot
  // before RunFit and compare the whole grid with it afterwards.
  QStringList Grid() const {
    QStringList g;
    for (int r = 1; r <= s->MaxIndex; ++r)
      for (int c = ColX; c <= ColYFit; ++c)
        g << s->Cell(c, r);
    return g;
  }
  // Returns a reference to the object inside the series, so setting a field through it changes
  // what RunFit will use.
  TFitObj& fit() { return s->FitObj; }
};

// Entries the list does not supply stay 0 and surplus ones are ignored, so a caller must check the
// length itself if it matters. The conversion from double drops any fraction, so the entries have
// to be whole numbers.
template <std::size_t n>
std::array<mpz_class, n> ToInts(const QList<double>& v) {
  std::array<mpz_class, n> a;
  for (std::size_t i = 0; i < n && i < std::size_t(v.size()); ++i)
    a[i] = v[qsizetype(i)];
  return a;
}

// Expands the 2n - 1 distinct values of a Hankel matrix into all n·n entries, row by row. For n =
// 3 the rows are s0 s1 s2, s1 s2 s3 and s2 s3 s4, which is the shape of the normal equations built
// from power sums.
template <std::size_t n>
std::array<mpz_class, n * n> HankelOf(const std::array<mpz_class, 2 * n - 1>& s) {
  std::array<mpz_class, n * n> m;
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < n; ++j)
      m[i * n + j] = s[i + j];
  return m;
}

// The array size is part of each function's type, so the order known at run time has to be mapped
// to a fixed call. Orders 3 to 6 are meant; any other value would land in the 6x6 case.
mpz_class GeneralDet(int order, const QList<double>& e) {
  switch (order) {
    case 3:
      return TFitObj::MX3(ToInts<9>(e));
    case 4:
      return TFitObj::MX4(ToInts<16>(e));
    case 5:
      return TFitObj::MX5(ToInts<25>(e));
    default:
      return TFitObj::MX6(ToInts<36>(e));
  }
}

// Takes only the 2·order - 1 distinct values, not the full matrix: 5, 7, 9 or 11 of them. As
// above, 6 is the default case.
mpz_class HankelDet(int order, const QList<double>& s) {
  switch (order) {
    case 3:
      return TFitObj::MX33(ToInts<5>(s));
    case 4:
      return TFitObj::MX44(ToInts<7>(s));
    case 5:
      return TFitObj::MX55(ToInts<9>(s));
    default:
      return TFitObj::MX66(ToInts<11>(s));
  }
}

// ---- The exact least-squares solution by another road ----

// The transformed coordinates of a point as RunFit forms them.
Real U(int kind, Real x) {
  // Kind 6 takes the logarithm of both coordinates, kind 7 of Y alone and kind 8 of X alone. The
  // result is rounded to a Real here, and the rational solution then treats that rounded value as
  // exact.
  return kind == 6 || kind == 8 ? std::log(x) : x;
}
Real V(int kind, Real y) {
  return kind == 6 || kind == 7 ? std::log(y) : y;
}

// The normal equations of m coefficients over the rationals of the points, solved by Gaussian
// elimination; R² from the solution.
struct ExactFit {
  // Set when a column has no nonzero pivot left. The coefficients are then an empty list and r2
  // means nothing, so a caller has to look at this flag first.
  bool singular = false;
  bool flat = false;  // total sum of squares 0
  std::vector<mpq_class> c;
  mpq_class r2;

  // Horner's scheme from the highest coefficient down, without rounding: 15 - 8u + u² at u = 3
  // goes 1, -5, 0. The index is unsigned, so it is tested before it is lowered and the loop ends
  // after coefficient 0. For a kind with logarithms, u has to be the transformed X.
  mpq_class At(const mpq_class& u) const {
    mpq_class sum = 0;
    for (std::size_t j = c.size(); j-- > 0;)
      sum = sum * u + c[j];
    return sum;
  }
};

// us and vs hold the already transformed points, equally many of each, and m is the number of
// coefficients. Since rationals do not round, comparisons with 0 below are true tests of
// singularity and of constant Y, with no threshold to choose.
ExactFit SolveExactly(const std::vector<Real>& us, const std::vector<Real>& vs, int m) {
  std::vector<mpq_class> s(std::size_t(2 * m - 1), 0), t(std::size_t(m), 0);
  mpq_class syy = 0;
  for (std::size_t i = 0; i < us.size(); ++i) {
    const mpq_class u = ToRational(us[i]), v = ToRational(vs[i]);
    mpq_class power = 1;
    // Collects the sums of u^0 to u^(2m-2) and of u^k·v for k below m. For a line, m = 2, that is
    // the count, Σu and Σu² on the left and Σv and Σuv on the right.
    for (int k = 0; k < 2 * m - 1; ++k) {
      s[std::size_t(k)] += power;
      if (k < m) t[std::size_t(k)] += power * v;
      power *= u;
    }
    syy += v * v;
  }
  // One extra column holds the right side, so that row exchanges and eliminations carry it along.
  std::vector<std::vector<mpq_class>> a(std::size_t(m), std::vector<mpq_class>(std::size_t(m + 1)));
  for (int i = 0; i < m; ++i) {
    for (int j = 0; j < m; ++j)
      a[std::size_t(i)][std::size_t(j)] = s[std::size_t(i + j)];
    a[std::size_t(i)][std::size_t(m)] = t[std::size_t(i)];
  }
  ExactFit fit;
  for (int col = 0; col < m; ++col) {
    // Any nonzero pivot will do, because without rounding its size does not matter. If none is
    // left the matrix is singular: seven points at X = 2 give the rows 7 14 and 14 28, and the
    // second becomes 0 after the first step.
    int pivot = col;
    while (pivot < m && a[std::size_t(pivot)][std::size_t(col)] == 0)
      ++pivot;
    if (pivot == m) {
      fit.singular = true;
      return fit;
    }
    std::swap(a[std::size_t(col)], a[std::size_t(pivot)]);
    for (int row = col + 1; row < m; ++row) {
      // The factor is stored before the row changes, since the first subtraction, at k = col,
      // turns the entry it was taken from into 0.
      const mpq_class f =
          a[std::size_t(row)][std::size_t(col)] / a[std::size_t(col)][std::size_t(col)];
      for (int k = col; k <= m; ++k)
        a[std::size_t(row)][std::size_t(k)] -= f * a[std::size_t(col)][std::size_t(k)];
    }
  }
  fit.c.assign(std::size_t(m), 0);
  // Back substitution has to run from the last row up, because each row needs the coefficients to
  // its right.
  for (int row = m - 1; row >= 0; --row) {
    mpq_class rest = a[std::size_t(row)][std::size_t(m)];
    for (int k = row + 1; k < m; ++k)
      rest -= a[std::size_t(row)][std::size_t(k)] * fit.c[std::size_t(k)];
    fit.c[std::size_t(row)] = rest / a[std::size_t(row)][std::size_t(row)];
  }
  const mpq_class n(static_cast<unsigned long>(us.size()));
  // The sum of squares about the mean, Σv² - (Σv)²/n. It is exactly 0 when all v are equal; R²
  // would then be 0/0 and is set to 1, the value RunFit is expected to report for constant Y.
  const mpq_class total = syy - t[0] * t[0] / n;
  if (total == 0) {
    fit.flat = true;
    fit.r2 = 1;
  } else {
    // The explained part is Σ c_j·t_j - (Σv)²/n, so no second pass over the points is needed. For
    // (1,1), (2,3), (3,2) the line is 1 + 0.5x, and 1·6 + 0.5·13 - 12 = 0.5 over a total of 14 -
    // 12 = 2 gives R² = 0.25.
    mpq_class explained = -t[0] * t[0] / n;
    for (int j = 0; j < m; ++j)
      explained += fit.c[std::size_t(j)] * t[std::size_t(j)];
    fit.r2 = explained / total;
  }
  return fit;
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the table of rows for
// the slot of the same name. The class has no data members, so tests pass nothing to one another
// through it.
class TestFit : public QObject {
  Q_OBJECT

 private slots:
  // ---- Fits that succeed ----

  void fits_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("xs");
    QTest::addColumn<QStringList>("ys");
    QTest::addColumn<QList<double>>("coefs");  // A, B, ...; the rest must be 0
    QTest::addColumn<double>("r2");
    QTest::addColumn<double>("tol");  // relative, or absolute below 1

    // The slope is (8 - 2) / (3 - 1) = 3 and the intercept 2 - 3 = -1. The next row gives the same
    // points in reverse, where the result must not change.
    QTest::newRow("kind 1 through two points")
        << 1 << QStringList{"1", "3"} << QStringList{"2", "8"} << QList<double>{-1, 3} << 1.0
        << 1e-18;
    QTest::newRow("kind 1 two points given backwards")
        << 1 << QStringList{"3", "1"} << QStringList{"8", "2"} << QList<double>{-1, 3} << 1.0
        << 1e-18;
    QTest::newRow("kind 1 scattered")
        << 1 << QStringList{"1", "2", "3"} << QStringList{"1", "3", "2"} << QList<double>{1, 0.5}
        << 0.25 << 1e-18;
    QTest::newRow("kind 2 exact parabola, three points")
        << 2 << QStringList{"0", "1", "2"} << QStringList{"1", "6", "17"} << QList<double>{1, 2, 3}
        << 1.0 << 1e-18;
    // These are the points of 2 - x + 0.5x²: at -1 it is 3.5, at .5 it is 1.625 and at 2 it is 2.
    QTest::newRow("kind 2 negative and fractional X")
        << 2 << QStringList{"-1", ".5", "2"} << QStringList{"3.5", "1.625", "2"}
        << QList<double>{2, -1, 0.5} << 1.0 << 1e-18;
    QTest::newRow("kind 3 exact cubic")
        << 3 << Txts(Range(-2, 2)) << PolyTexts({1, -2, 0.5, 1}, Range(-2, 2))
        << QList<double>{1, -2, 0.5, 1} << 1.0 << 1e-18;
    QTest::newRow("kind 3 pure cube, four points")
        << 3 << Txts(Range(1, 4)) << QStringList{"1", "8", "27", "64"} << QList<double>{0, 0, 0, 1}
        << 1.0 << 1e-17;
    QTest::newRow("kind 4 exact quartic")
        << 4 << Txts(Range(0, 7)) << PolyTexts({3, 1, -2, 0, 0.25}, Range(0, 7))
        << QList<double>{3, 1, -2, 0, 0.25} << 1.0 << 1e-16;
    QTest::newRow("kind 5 1+x+...+x^5 at 0..20")
        << 5 << Txts(Range(0, 20)) << PolyTexts({1, 1, 1, 1, 1, 1}, Range(0, 20))
        << QList<double>{1, 1, 1, 1, 1, 1} << 1.0 << 1e-12;
    // Six coefficients need at least six points; with exactly six the curve passes through each of
    // them.
    QTest::newRow("kind 5 six points")
        << 5 << Txts(Range(-3, 2)) << PolyTexts({2, -1, 0, 0.5, 0, 1}, Range(-3, 2))
        << QList<double>{2, -1, 0, 0.5, 0, 1} << 1.0 << 1e-15;
    // With x a perfect square the values come out whole, as 3·4^1.5 = 24 and 3·9^1.5 = 81, though
    // the fit itself works on their logarithms.
    QTest::newRow("kind 6 y = 3 x^1.5")
        << 6 << QStringList{"1", "4", "9", "16", "25"} << QStringList{"3", "24", "81", "192", "375"}
        << QList<double>{3, 1.5} << 1.0 << 1e-17;
    {
      QList<Real> ys;
      // These values are not whole, so they are computed as 80-bit reals and passed on by Txt with
      // every digit; a shorter text would spoil the tolerance of 1e-16.
      for (int x = -2; x <= 4; ++x)
        ys << 2 * std::exp(0.5L * x);
      QTest::newRow("kind 7 y = 2 e^(0.5 x)")
          << 7 << Txts(Range(-2, 4)) << Txts(ys) << QList<double>{2, 0.5} << 1.0 << 1e-16;
    }
    // ln y is 0, 1 and 3, so the slope is 1.5, the mean 4/3 and the intercept 4/3 - 1.5 = -1/6,
    // which makes A = e^(-1/6). The explained sum is 4.5 of a total of 10 - 16/3 = 14/3, hence
    // 27/28. R² taken on y itself would differ.
    QTest::newRow("kind 7 R2 of ln y against x")
        << 7 << QStringList{"0", "1", "2"}
        << QStringList{"1", Txt(std::exp(1.0L)), Txt(std::exp(3.0L))}
        << QList<double>{std::exp(-1.0 / 6), 1.5} << 27.0 / 28 << 1e-15;
    {
      const QList<Real> xs{0.5L, 1, 2, 4, 8};
      QList<Real> ys;
      for (Real x : xs)
        ys << 1 + 2 * std::log(x);
      QTest::newRow("kind 8 y = 1 + 2 ln x")
          << 8 << Txts(xs) << Txts(ys) << QList<double>{1, 2} << 1.0 << 1e-17;
    }
  }
  void fits() {
    QFETCH(int, kind);
    QFETCH(QStringList, xs);
    QFETCH(QStringList, ys);
    QFETCH(QList<double>, coefs);
    QFETCH(double, r2);
    QFETCH(double, tol);
    Fixture f;
    f.Fill(xs, ys);
    f.fit().FitKind = kind;
    // Filled with a value no row expects, so a coefficient above the degree of the curve that
    // RunFit failed to clear would show up as 42 instead of 0.
    f.fit().Coef.fill(42);
    f.fit().RunFit();

    QCOMPARE(f.p.beeps, 0);
    QVERIFY(f.fit().FitOK);
    QVERIFY(f.s->FitShown);
    QCOMPARE(f.s->NumPoints, int(xs.size()));
    QCOMPARE(double(f.fit().N), double(xs.size()));
    QVERIFY(f.fit().Det != 0);
    // Coef counts from 1: the entries 1 to 6 are the coefficients from A upward and entry 7 is R².
    for (int k = 1; k <= 6; ++k) {
      const Real got = f.fit().Coef[std::size_t(k)];
      if (k <= coefs.size())
        QVERIFY2(Near(got, coefs[k - 1], tol),
                 qPrintable(QString("coefficient %1 is %2").arg(k).arg(Show(got))));
      else
        QCOMPARE(double(got), 0.0);
    }
    QVERIFY2(Near(f.fit().Coef[7], r2, tol), qPrintable(Show(f.fit().Coef[7])));

    // The grid shows the points by ascending X, each with its fitted value: the point itself
    // for a curve through every point, else the values worked out by hand.
    const QHash<QString, QStringList> scattered{
        {"kind 1 scattered", {"1.5", "2", "2.5"}},
        {"kind 7 R2 of ln y against x", {".846481724891", "3.79366789468", "17.0020399401"}}};
    // The X values as given, in their order.
    QStringList sortedXs = xs;
    // Sorted by number and not by text, as "-2" and "-1" or "9" and "16" would come out the wrong
    // way round as strings.
    std::stable_sort(sortedXs.begin(), sortedXs.end(), [](const QString& a, const QString& b) {
      return a.toDouble() < b.toDouble();
    });
    // Starts below every real, so the first point passes the order check.
    Real previous = -INFINITY;
    for (int r = 1; r <= xs.size(); ++r) {
      // DataList counts from 0 while the grid rows count from 1, so row r belongs to entry r - 1.
      const Tdata& p = f.s->DataList[std::size_t(r - 1)];
      QVERIFY(p.X >= previous);
      previous = p.X;
      QVERIFY(p.YFitValid);
      // The fitted value is the expected curve's at X, worked out here from the expected
      // coefficients; each coefficient may be off by its tolerance, which moves the value by at
      // most that part of the curve's terms.
      const auto [want, terms] = Curve(kind, coefs, p.X);
      // The added 1e-15 parts leave room for the rounding in Curve and in expected coefficients
      // kept as doubles, such as e^(-1/6). The last one is absolute and matters where the curve's
      // terms are themselves near 0.
      QVERIFY2(std::fabs(p.YFit - want) <= (Real(tol) + 1e-15L) * terms + 1e-15L,
               qPrintable(QString("YFit at %1 is %2, the curve's %3")
                              .arg(Show(p.X), Show(p.YFit), Show(want))));
      QCOMPARE(f.s->Cell(ColX, r), NumToText(p.X));
      QCOMPARE(f.s->Cell(ColX, r).toDouble(), sortedXs[r - 1].toDouble());
      // A curve through its points must show the same text as the Y cell, since grid texts carry
      // too few digits for the tiny remaining error to show. Comparing r2 with 1.0 is sound
      // because it is a literal from the table, not a computed value.
      QCOMPARE(f.s->Cell(ColYFit, r),
               r2 == 1.0 ? f.s->Cell(ColY, r) : scattered[QTest::currentDataTag()].value(r - 1));
      if (r2 == 1.0) QVERIFY2(Near(p.YFit, p.Y, 1e-12), qPrintable(Show(p.YFit)));
    }
    // The row below the last point must hold no fitted value. The largest row here has 21 points,
    // so a grid of 30 has one to spare.
    QVERIFY(f.s->Cell(ColYFit, int(xs.size()) + 1).isEmpty());
  }

  // The example that 80-bit sums and determinants get wrong in the fifth digit.
  void fifthOrderOfExactData() {
    Fixture f;
    f.Fill(Txts(Range(0, 20)), PolyTexts({1, 1, 1, 1, 1, 1}, Range(0, 20)));
    f.fit().FitKind = 5;
    f.fit().RunFit();
    QVERIFY(f.fit().FitOK);
    for (int k = 1; k <= 6; ++k)
      QVERIFY2(std::fabs(f.fit().Coef[std::size_t(k)] - 1) <= 1e-12L,
               qPrintable(Show(f.fit().Coef[std::size_t(k)])));
    QVERIFY(std::fabs(f.fit().Coef[7] - 1) <= 1e-15L);
    // Integer data: every public sum is the exact value.
    Real sx10 = 0, sx5y = 0, sy = 0;
    // The largest X^10 is 20^10, about 1e13, far below the 2^64 up to which an 80-bit real holds
    // whole numbers. The reference sums therefore carry no rounding and can be compared for
    // equality.
    for (int x = 0; x <= 20; ++x) {
      const Real y =
          1 + x + Real(x) * x + std::pow(Real(x), 3) + std::pow(Real(x), 4) + std::pow(Real(x), 5);
      sx10 += std::pow(Real(x), 10);
      sx5y += std::pow(Real(x), 5) * y;
      sy += y;
    }
    QCOMPARE(f.fit().SumX[10], sx10);
    QCOMPARE(f.fit().SumXY[5], sx5y);
    QCOMPARE(f.fit().SumY, sy);
    QCOMPARE(f.fit().N, Real(21));
  }

  // Every coefficient and R² is the exact least-squares solution rounded to the nearest real,
  // and every YFit value lies within one unit in the last place of the exact curve.
  void exactSolution_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("xs");
    QTest::addColumn<QStringList>("ys");
    struct Trend {
      const char* name;
      int from, to, kind;
    };
    // Years are hard for a fit because X is far from 0 compared with its spread. For kind 5 the
    // sums reach 2020^10, about 1.1e33, which no longer fits the 64 significant bits of an 80-bit
    // real, so the normal equations cannot be held exactly in reals.
    for (const Trend& t :
         {Trend{"years 1990..2011, kind 4", 1990, 2011, 4},
          Trend{"years 1980..2020, kind 5", 1980, 2020, 5},
          Trend{"10001..10030, kind 5", 10001, 10030, 5},
          Trend{"-5020..-4991, kind 4", -5020, -4991, 4}, Trend{"100..111, kind 5", 100, 111, 5},
          Trend{"years 1990..2011, kind 1", 1990, 2011, 1},
          Trend{"years 1990..2011, kind 2", 1990, 2011, 2},
          Trend{"years 1990..2011, kind 3", 1990, 2011, 3},
          Trend{"years 1990..2011, kind 8", 1990, 2011, 8}}) {
      QStringList xs, ys;
      TrendTexts(t.from, t.to, xs, ys);
      QTest::newRow(t.name) << t.kind << xs << ys;
    }
    // Each of these numbers is a sum of powers of two, so the reals hold the texts exactly. The
    // tenths in the next row are rounded when read, and the fit is then checked against the
    // rounded points.
    QTest::newRow("dyadic fractions, kind 3")
        << 3 << QStringList{"-1.5", "-.25", ".125", ".75", "2.5", "3.375", "-.0078125"}
        << QStringList{".5", "-.75", "1.25", "-2.125", "8", ".0625", "3"};
    QTest::newRow("decimal fractions, kind 5")
        << 5 << QStringList{".1", ".2", ".3", ".4", ".5", ".6", ".7", ".8", ".9"}
        << QStringList{"1.1", "1.3", "1.2", "1.7", "1.9", "1.6", "2.2", "2.1", "2.6"};
    QTest::newRow("two points, kind 1") << 1 << QStringList{"1", "3"} << QStringList{"2", "8"};
    QTest::newRow("two points at a tenth")
        << 1 << QStringList{".1", ".3"} << QStringList{".7", ".2"};
    QTest::newRow("three points, kind 2")
        << 2 << QStringList{"0", "1", "2"} << QStringList{"1", "6", "17"};
    QTest::newRow("three points at offset X, kind 2")
        << 2 << QStringList{"2019", "2020", "2021"} << QStringList{"3", "5", "4"};
    // Equal X makes every polynomial kind singular. exactSolution does not read this from the
    // table but takes it from SolveExactly.
    for (int kind = 1; kind <= 5; ++kind)
      QTest::newRow(qPrintable(QStringLiteral("all X equal to 2, kind %1").arg(kind)))
          << kind << QStringList(7, "2") << QStringList{"1", "5", "2", "7", "3", "4", "8"};
    // 0.1 has no finite binary form, so the determinant comes out as 0 only if the sums behind it
    // are not rounded. The Y values are positive, as kind 7 needs.
    for (int kind : {1, 2, 5, 7})
      QTest::newRow(qPrintable(QStringLiteral("all X 0.1, kind %1").arg(kind)))
          << kind << QStringList(7, ".1") << QStringList{"1", "5", "2", "7", "3", "4", "8"};
    QTest::newRow("all Y 2, kind 1") << 1 << QStringList{"1", "2", "3"} << QStringList(3, "2");
    QTest::newRow("all Y 2, kind 3")
        << 3 << QStringList{"1", "2", "3", "5", "8"} << QStringList(5, "2");
    // The same trap for Y: the total sum of squares has to be exactly 0 for the data to count as
    // constant, even though 0.1 is rounded and its square is longer than a real.
    for (int kind : {1, 2, 4, 8})
      QTest::newRow(qPrintable(QStringLiteral("all Y 0.1, kind %1").arg(kind)))
          << kind << QStringList{"1", "2", "3", "5", "8", "13"} << QStringList(6, ".1");
    QTest::newRow("all Y 0.1 at offset X, kind 5")
        << 5 << QStringList{"1990", "1991", "1992", "1993", "1994", "1995", "1996"}
        << QStringList(7, ".1");
    QTest::newRow("power fit") << 6 << QStringList{"1", "2", "3", "4", "5", "6"}
                               << QStringList{"3.1", "8.4", "15.7", "23.8", "33.6", "44.2"};
    QTest::newRow("exponential fit at offset X")
        << 7 << QStringList{"2000", "2001", "2002", "2003", "2004"}
        << QStringList{"10", "12.5", "15.1", "19", "23.4"};
    QTest::newRow("natural log fit") << 8 << QStringList{".5", "1", "2", "4", "8"}
                                     << QStringList{"-.4", "1.1", "2.3", "3.8", "5.2"};
    {
      // X over six hundred decades.
      QStringList xs, ys;
      // The 31 points lie at 1E-300, 1E-280 and so on up to 1E300. The highest power a kind 5 fit
      // needs, X^10, is 1E3000 and still within the range of the reals.
      for (int k = 0; k <= 30; ++k) {
        xs << QStringLiteral("1E%1").arg(-300 + 20 * k);
        ys << QString::number(k * k - 7 * k + 3);
      }
      for (int kind : {1, 2, 5})
        QTest::newRow(qPrintable(QStringLiteral("X from 1E-300 to 1E300, kind %1").arg(kind)))
            << kind << xs << ys;
    }
    {
      // Y alternating between the ends of the range of the reals (a little room above, so that
      // the curve stays finite beyond the data): sums as wide as the range.
      QStringList xs, ys;
      for (int k = 1; k <= 12; ++k) {
        xs << QString::number(k);
        ys << (k % 2 ? QStringLiteral("1E4925") : QStringLiteral("1E-4930"));
      }
      for (int kind = 1; kind <= 5; ++kind)
        QTest::newRow(
            qPrintable(QStringLiteral("Y alternating 1E4925 and 1E-4930, kind %1").arg(kind)))
            << kind << xs << ys;
      QTest::newRow("Y alternating 1E4925 and 1E-4930, kind 7") << 7 << xs << ys;
      QStringList negative = ys;
      // Every third Y from the first is negated. The step of 3 against the alternation of 2 gives
      // both the huge and the tiny values both signs.
      for (int k = 0; k < negative.size(); k += 3)
        negative[k] = "-" + negative[k];
      QTest::newRow("Y of either sign from 1E-4930 to 1E4925, kind 3") << 3 << xs << negative;
    }
    {
      // X over the whole range as well, with Y at both ends of it.
      QStringList xs, ys;
      // The exponent climbs from -4930 to 4920 in steps of 985 while the leading digit runs
      // through 1, 2, 3. X stays positive, which kind 8 needs for its logarithm.
      for (int k = 0; k <= 10; ++k) {
        xs << QStringLiteral("%1E%2").arg(k % 3 + 1).arg(-4930 + 985 * k);
        ys << (k % 2 ? QStringLiteral("-3E4929") : QStringLiteral("7E-4930"));
      }
      for (int kind : {1, 8})
        QTest::newRow(qPrintable(QStringLiteral("X and Y over the whole range, kind %1").arg(kind)))
            << kind << xs << ys;
      QStringList small = ys;
      for (int k = 0; k < small.size(); ++k)
        small[k] = QString::number(k * k % 7 - 3);
      // Coefficients too small for any real: the curve still counts them.
      for (int kind : {2, 3})
        QTest::newRow(qPrintable(QStringLiteral("X over the whole range, kind %1").arg(kind)))
            << kind << xs << small;
    }
    // X^10 reaches 7^10·1E4500, about 2.8E4508, which is still below the largest real, near
    // 1.19E4932.
    QTest::newRow("X about 1E450, kind 5")
        << 5 << QStringList{"1E450", "2E450", "3E450", "4E450", "5E450", "6E450", "7E450"}
        << QStringList{"1", "2", "3", "4", "5", "6", "8"};
  }
  void exactSolution() {
    QFETCH(int, kind);
    QFETCH(QStringList, xs);
    QFETCH(QStringList, ys);
    // The trend over 1980..2020 spans 41 years, more than the default 30 rows would take.
    Fixture f(64);
    f.Fill(xs, ys);
    f.fit().FitKind = kind;
    f.fit().RunFit();
    QVERIFY(f.s->FitShown);

    const int count = f.s->NumPoints;
    QCOMPARE(count, int(xs.size()));
    std::vector<Real> us, vs;
    // The points are read back from DataList after the fit, not from the texts, so that the
    // reference solution uses the very reals the fit used, in the same sorted order.
    for (int i = 0; i < count; ++i) {
      const Tdata& p = f.s->DataList[std::size_t(i)];
      us.push_back(U(kind, p.X));
      vs.push_back(V(kind, p.Y));
    }
    // A polynomial of degree k has k + 1 coefficients; the other kinds are lines in the
    // transformed coordinates and have two.
    const int m = kind <= 5 ? kind + 1 : 2;
    const ExactFit exact = SolveExactly(us, vs, m);

    // A singular matrix is not a refusal: there is one beep and no valid fit, yet the fit counts
    // as shown and every point gets a fitted value of 0. The checks below would have no exact
    // coefficients to compare with, so the test ends here.
    if (exact.singular) {
      QCOMPARE(f.p.beeps, 1);
      QVERIFY(!f.fit().FitOK);
      QCOMPARE(f.fit().Det, Real(0));
      for (int k = 1; k <= 7; ++k)
        QCOMPARE(f.fit().Coef[std::size_t(k)], Real(0));
      for (int r = 1; r <= count; ++r)
        QCOMPARE(f.s->Cell(ColYFit, r), QString("0"));
      return;
    }
    // Constant Y still gives a valid fit, but RunFit beeps once for it.
    QCOMPARE(f.p.beeps, exact.flat ? 1 : 0);
    QVERIFY(f.fit().FitOK);
    QVERIFY(f.fit().Det != 0);
    for (int j = 0; j < 6; ++j) {
      const Real got = f.fit().Coef[std::size_t(j + 1)];
      if (j >= m) {
        QCOMPARE(got, Real(0));
      } else if (j == 0 && (kind == 6 || kind == 7)) {
        // A = e^A of the line: only the exponential rounds.
        const double head = exact.c[0].get_d();
        const Real a = Real(head) + Real(mpq_class(exact.c[0] - head).get_d());
        const Real want = std::exp(a);
        QVERIFY2(std::fabs(got / want - 1) < 1e-15L, qPrintable(Digits(got)));
      } else {
        QVERIFY2(IsNearest(got, exact.c[std::size_t(j)]),
                 qPrintable(QStringLiteral("coefficient %1 is %2, exactly %3")
                                .arg(j + 1)
                                .arg(Digits(got), Digits(exact.c[std::size_t(j)]))));
      }
    }
    const Real r2 = f.fit().Coef[7];
    QVERIFY2(IsNearest(r2, exact.r2),
             qPrintable(QStringLiteral("R² is %1, exactly %2").arg(Digits(r2), Digits(exact.r2))));
    // An exact R² between 0 and 1 cannot leave that range by rounding to the nearest real, so no
    // allowance is made at either end.
    QVERIFY(r2 >= 0 && r2 <= 1);

    // The curve at the points, between them and beyond them.
    if (kind == 6 || kind == 7) return;
    std::vector<Real> samples;
    for (int i = 0; i < count; ++i) {
      const Tdata& p = f.s->DataList[std::size_t(i)];
      QVERIFY2(WithinUlp(p.YFit, exact.At(ToRational(us[std::size_t(i)]))),
               qPrintable(QStringLiteral("YFit at %1 is %2, exactly %3")
                              .arg(Digits(p.X), Digits(p.YFit),
                                   Digits(exact.At(ToRational(us[std::size_t(i)]))))));
      QCOMPARE(f.s->Cell(ColYFit, i + 1), NumToText(p.YFit));
      // The midpoint of each pair of neighbouring points is kept for the YFIT checks below.
      if (i > 0) samples.push_back((p.X + f.s->DataList[std::size_t(i - 1)].X) / 2);
    }
    const Real low = f.s->DataList[0].X, high = f.s->DataList[std::size_t(count - 1)].X;
    // Covers 41 places from one data width below the first point to one width above the last. For
    // X from 1 to 7 that is -5 to 13.
    for (int k = 0; k <= 40; ++k)
      samples.push_back(low - (high - low) + (high - low) * 3 * k / 40);
    for (Real x : samples) {
      // Samples below the data can reach 0 or less, where the logarithm does not exist and YFIT
      // reports failure instead of a value.
      if (kind == 8 && !(x > 0)) continue;
      const Real y = f.fit().YFIT(x);
      QVERIFY(f.fit().EvalOK);
      const mpq_class want = exact.At(ToRational(U(kind, x)));
      QVERIFY2(WithinUlp(y, want), qPrintable(QStringLiteral("YFIT(%1) is %2, exactly %3")
                                                  .arg(Digits(x), Digits(y), Digits(want))));
    }
  }

  // Where the double-length evaluation cannot go (X or a coefficient beyond its range, a
  // coefficient too small for any real), the curve is the exact one rounded to the nearest.
  void curveBeyondTheDoubleLengthRange_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("xs");
    QTest::addColumn<QStringList>("ys");
    QStringList near1E4920, small, near1, huge, wide, wideY;
    // small runs through -1, 2, 2, -1, -2, -1, 2, so no line or parabola passes through it. huge
    // has the leading digits 4, 7, 3, 6, 2, 5, 1, which scatter Y near the top of the range.
    for (int k = 1; k <= 7; ++k) {
      near1E4920 << QStringLiteral("%1E4920").arg(k);
      small << QString::number(k * k % 5 - 2);
      near1 << QString::number(1 + k / 8.0);
      huge << QStringLiteral("%1E4925").arg(k * 3 % 7 + 1);
    }
    for (int k = 0; k <= 10; ++k) {
      wide << QStringLiteral("%1E%2").arg(k % 3 + 1).arg(-4930 + 985 * k);
      wideY << (k % 2 ? QStringLiteral("-3E4929") : QStringLiteral("7E-4930"));
    }
    QTest::newRow("X about 1E4920, kind 2") << 2 << near1E4920 << small;
    QTest::newRow("X about 1E4920, kind 1") << 1 << near1E4920 << huge;
    QTest::newRow("Y about 1E4925, kind 3") << 3 << near1 << huge;
    // wide has 11 values and small only 7, so small is joined to itself and the test cuts the
    // surplus off.
    QTest::newRow("X over the whole range, kind 3") << 3 << wide << small + small;
    QTest::newRow("X and Y over the whole range, kind 1") << 1 << wide << wideY;
  }
  void curveBeyondTheDoubleLengthRange() {
    QFETCH(int, kind);
    QFETCH(QStringList, xs);
    QFETCH(QStringList, ys);
    // Y texts without an X would only add incomplete rows, so the longer list is cut to the length
    // of xs. It never lengthens ys.
    while (ys.size() > xs.size())
      ys.removeLast();
    Fixture f(64);
    f.Fill(xs, ys);
    f.fit().FitKind = kind;
    f.fit().RunFit();
    QVERIFY(f.fit().FitOK);
    std::vector<Real> us, vs;
    // The kinds in this table are polynomials only, so X and Y are used as they are and the
    // solution has kind + 1 coefficients.
    for (int i = 0; i < f.s->NumPoints; ++i) {
      us.push_back(f.s->DataList[std::size_t(i)].X);
      vs.push_back(f.s->DataList[std::size_t(i)].Y);
    }
    const ExactFit exact = SolveExactly(us, vs, kind + 1);
    std::vector<Real> samples = us;
    for (std::size_t i = 1; i < us.size(); ++i) {
      // Each X is halved before the addition, so the sum cannot overflow however large the two
      // are. The second sample lies 1/1024 of the way to the next point, close to the left one.
      samples.push_back(us[i - 1] / 2 + us[i] / 2);
      samples.push_back(us[i - 1] + (us[i] - us[i - 1]) / 1024);
    }
    for (Real x : samples) {
      const Real y = f.fit().YFIT(x);
      const mpq_class want = exact.At(ToRational(x));
      // An infinity is accepted only where the exact value is larger than the largest real. Such a
      // sample ends here, because an infinity has no rational form to compare.
      if (std::isinf(y)) {
        QVERIFY2(abs(want) > ToRational(std::numeric_limits<Real>::max()), qPrintable(Digits(x)));
        continue;
      }
      QVERIFY2(IsNearest(y, want), qPrintable(QStringLiteral("YFIT(%1) is %2, exactly %3")
                                                  .arg(Digits(x), Digits(y), Digits(want))));
    }
  }

  // Near a root of the curve every digit cancels: the value is still within one unit.
  void curveNearItsRoots() {
    Fixture f;
    // (x - 3)·(x - 5) at 1 .. 7: the parabola 15 - 8x + x² exactly.
    f.Fill(Txts(Range(1, 7)), QStringList{"8", "3", "0", "-1", "0", "3", "8"});
    f.fit().FitKind = 2;
    f.fit().RunFit();
    // The points lie on the parabola exactly and its coefficients are whole, so equality is asked
    // for, and both roots must give a plain 0.
    QCOMPARE(f.fit().Coef[1], Real(15));
    QCOMPARE(f.fit().Coef[2], Real(-8));
    QCOMPARE(f.fit().Coef[3], Real(1));
    QCOMPARE(f.fit().YFIT(3), Real(0));
    QCOMPARE(f.fit().YFIT(5), Real(0));
    // The distance to the root shrinks from 2^-10 to 2^-70. Reals near 3 are 2^-62 apart, so the
    // smallest offsets are rounded away and x is the root itself. The wanted value is computed
    // from the stored x and not from the offset, so it stays right in that case too.
    for (int e = 10; e <= 70; e += 6)
      for (Real root : {3.0L, 5.0L})
        for (Real x : {root + std::ldexp(1.0L, -e), root - std::ldexp(1.0L, -e) * 3}) {
          const mpq_class q = ToRational(x);
          const mpq_class want = (q - 3) * (q - 5);
          QVERIFY2(IsNearest(f.fit().YFIT(x), want), qPrintable(Digits(x)));
        }
    // The same with an offset X, where the coefficients alone say nothing near the roots.
    Fixture g;
    QStringList xs, ys;
    for (int x = 1995; x <= 2005; ++x) {
      xs << QString::number(x);
      // The parabola is x² - 4001x + 4001998. At the root 1999 the terms are in the millions and
      // cancel completely, so a small relative error in one of them would swamp the result.
      ys << QString::number((x - 1999) * (x - 2002));
    }
    g.Fill(xs, ys);
    g.fit().FitKind = 2;
    g.fit().RunFit();
    for (int e = 12; e <= 70; e += 2) {
      const Real x = 1999 + std::ldexp(1.0L, -e);
      const mpq_class q = ToRational(x);
      QVERIFY2(WithinUlp(g.fit().YFIT(x), (q - 1999) * (q - 2002)), qPrintable(Digits(x)));
    }
    // Coefficients no real holds: the line (x0 + 3 - x) / 3 through (x0, 1) and (x0 + 3, 0).
    for (int x0 : {0, 1999, -40000}) {
      Fixture h;
      h.Fill({QString::number(x0), QString::number(x0 + 3)}, {"1", "0"});
      h.fit().FitKind = 1;
      h.fit().RunFit();
      // The slope is -1/3, which a real can only hold rounded, and three times the rounded slope
      // is not exactly -1. A value of exactly 0 at the second point therefore needs more than the
      // stored coefficients.
      QCOMPARE(h.fit().YFIT(x0 + 3), Real(0));
      // The offsets of +2^-e and -5·2^-e try both sides of the root at different distances, down
      // to ones too small to change x.
      for (int e = 8; e <= 80; e += 3)
        for (Real x : {Real(x0 + 3) + std::ldexp(1.0L, -e), Real(x0 + 3) - std::ldexp(5.0L, -e)}) {
          const mpq_class want = (mpq_class(x0 + 3) - ToRational(x)) / 3;
          QVERIFY2(WithinUlp(h.fit().YFIT(x), want),
                   qPrintable(QStringLiteral("%1 at %2").arg(x0).arg(Digits(x))));
        }
    }
  }

  void sumsFollowTheKind_data() {
    QTest::addColumn<int>("kind");
    QTest::newRow("polynomial") << 2;
    QTest::newRow("power") << 6;
    QTest::newRow("exponential") << 7;
    QTest::newRow("natural log") << 8;
  }
  void sumsFollowTheKind() {
    QFETCH(int, kind);
    Fixture f;
    // Given out of order to go with a sorting RunFit, and all positive so that the kinds with
    // logarithms accept them.
    const QList<Real> xs{3, 1, 2, 5}, ys{2, 7, 4, 3};
    f.Fill(Txts(xs), Txts(ys));
    f.fit().FitKind = kind;
    f.fit().RunFit();
    QVERIFY(f.fit().FitOK);
    // Every public sum is the exact sum of the transformed points, rounded once.
    mpq_class sx[11], sxy[6], sy = 0, syy = 0;
    for (int i = 0; i < xs.size(); ++i) {
      const mpq_class u = ToRational(U(kind, xs[i])), v = ToRational(V(kind, ys[i]));
      mpq_class power = 1;
      // The powers run to 10 for every kind, although a line needs only the first two: the public
      // sums are filled alike whatever the kind.
      for (int k = 1; k <= 10; ++k) {
        power *= u;
        sx[k] += power;
        if (k <= 5) sxy[k] += power * v;
      }
      sy += v;
      syy += v * v;
    }
    for (int k = 1; k <= 10; ++k)
      QVERIFY2(IsNearest(f.fit().SumX[std::size_t(k)], sx[k]), qPrintable(QString::number(k)));
    for (int k = 1; k <= 5; ++k)
      QVERIFY2(IsNearest(f.fit().SumXY[std::size_t(k)], sxy[k]), qPrintable(QString::number(k)));
    QVERIFY(IsNearest(f.fit().SumY, sy));
    QVERIFY(IsNearest(f.fit().SumYY, syy));
    QCOMPARE(f.fit().N, Real(4));
  }

  // ---- Refusals ----

  void refused_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("xs");
    QTest::addColumn<QStringList>("ys");
    // Every grid below is unsorted or has incomplete rows, so any rewrite would show.
    QTest::newRow("kind 3 on three points")
        << 3 << QStringList{"2", "0", "1"} << QStringList{"17", "1", "6"};
    QTest::newRow("kind 5 on five points")
        << 5 << QStringList{"5", "1", "2", "3", "4"} << QStringList{"1", "2", "3", "4", "5"};
    QTest::newRow("kind 2 on two points and an X alone")
        << 2 << QStringList{"4", "1", "7"} << QStringList{"1", "2", ""};
    QTest::newRow("kind 1 on one point and a Y alone")
        << 1 << QStringList{"", "1"} << QStringList{"3", "2"};
    QTest::newRow("kind 1 on no points") << 1 << QStringList{"", "4"} << QStringList{"3", ""};
    QTest::newRow("kind 7 on one point") << 7 << QStringList{"", "1"} << QStringList{"3", "2"};
    // Kinds 6 and 8 need X above 0 and kinds 6 and 7 need Y above 0. Zero is refused as well as
    // negative values, since neither has a logarithm.
    QTest::newRow("kind 6 with an X of 0")
        << 6 << QStringList{"4", "0", "1"} << QStringList{"24", "1", "3"};
    QTest::newRow("kind 6 with a negative Y")
        << 6 << QStringList{"4", "2", "1"} << QStringList{"24", "-1", "3"};
    QTest::newRow("kind 7 with a Y of 0")
        << 7 << QStringList{"4", "2", "1"} << QStringList{"24", "0", "3"};
    QTest::newRow("kind 8 with a negative X")
        << 8 << QStringList{"4", "-2", "1"} << QStringList{"24", "1", "3"};
    QTest::newRow("a kind no model answers to")
        << 9 << QStringList{"4", "2", "1"} << QStringList{"24", "1", "3"};
  }
  void refused() {
    QFETCH(int, kind);
    QFETCH(QStringList, xs);
    QFETCH(QStringList, ys);
    Fixture f;
    f.Fill(xs, ys);
    // The fit object and the YFit column are given marks beforehand. What a refusal must leave
    // alone is then told apart from what it must reset, and that is only FitOK and FitShown.
    f.s->SetCell(ColYFit, 1, "99");
    f.s->FitShown = true;
    f.fit().FitKind = kind;
    f.fit().FitOK = true;
    f.fit().Coef.fill(42);
    f.fit().SumY = 42;
    f.fit().SumX[3] = 42;
    // Taken after the mark in the YFit column, so that clearing that cell would be noticed too.
    const QStringList before = f.Grid();
    f.fit().RunFit();
    QCOMPARE(f.p.beeps, 1);
    QVERIFY(!f.fit().FitOK);
    QVERIFY(!f.s->FitShown);
    QCOMPARE(f.Grid(), before);
    // Nothing was summed or solved.
    QCOMPARE(f.fit().Coef[1], Real(42));
    QCOMPARE(f.fit().Coef[7], Real(42));
    QCOMPARE(f.fit().SumY, Real(42));
    QCOMPARE(f.fit().SumX[3], Real(42));
    QCOMPARE(f.fit().FitKind, kind);
  }

  // ---- Singular matrix and constant data ----

  void singularMatrix_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("x");
    QTest::newRow("kind 1, all X equal to 2") << 1 << "2";
    QTest::newRow("kind 2, all X equal to 2") << 2 << "2";
    QTest::newRow("kind 3, all X equal to 2") << 3 << "2";
    QTest::newRow("kind 5, all X equal to 2") << 5 << "2";
    QTest::newRow("kind 1, all X equal to -0.375") << 1 << "-.375";
    QTest::newRow("kind 7, all X equal to 2") << 7 << "2";
    // Here X is 1 because ln 1 is 0, so the transformed X column consists of zeros.
    QTest::newRow("kind 6, all X equal to 1") << 6 << "1";
  }
  void singularMatrix() {
    QFETCH(int, kind);
    QFETCH(QString, x);
    Fixture f;
    // Row 7 has a Y but no X and is dropped, which leaves seven points, enough even for kind 5
    // with its minimum of six. The last point moves up from row 8 to row 7, so row 8 must end up
    // empty.
    f.Fill({x, x, x, x, x, x, "", x}, {"1", "5", "2", "7", "3", "4", "8", "6"});
    // An old fitted value far below the data, which has to be gone after the fit.
    f.s->SetCell(ColYFit, 10, "123");
    f.fit().FitKind = kind;
    f.fit().RunFit();
    QCOMPARE(f.p.beeps, 1);
    QVERIFY(!f.fit().FitOK);
    QVERIFY(f.s->FitShown);
    QCOMPARE(f.fit().Det, Real(0));
    for (int k = 1; k <= 7; ++k)
      QCOMPARE(f.fit().Coef[std::size_t(k)], Real(0));
    for (int r = 1; r <= 7; ++r)
      QCOMPARE(f.s->Cell(ColYFit, r), QString("0"));
    for (int r = 8; r <= f.s->MaxIndex; ++r) {
      QVERIFY(f.s->Cell(ColX, r).isEmpty());
      QVERIFY(f.s->Cell(ColYFit, r).isEmpty());
    }
  }

  void constantY_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("xs");
    QTest::addColumn<QString>("y");
    QTest::addColumn<double>("a");
    QTest::newRow("kind 1, all Y equal to 2") << 1 << QStringList{"1", "2", "3"} << "2" << 2.0;
    QTest::newRow("kind 1, two points") << 1 << QStringList{"-1", "4"} << "2" << 2.0;
    QTest::newRow("kind 2, all Y equal to 2") << 2 << QStringList{"1", "2", "3", "5"} << "2" << 2.0;
    QTest::newRow("kind 8, all Y equal to 2") << 8 << QStringList{"1", "2", "4"} << "2" << 2.0;
    // ln 1 is 0, so the line of ln y is 0 throughout and A comes back as e^0 = 1.
    QTest::newRow("kind 6, all Y equal to 1") << 6 << QStringList{"1", "2", "3"} << "1" << 1.0;
  }
  void constantY() {
    QFETCH(int, kind);
    QFETCH(QStringList, xs);
    QFETCH(QString, y);
    QFETCH(double, a);
    Fixture f;
    f.Fill(xs, QStringList(xs.size(), y));
    f.fit().FitKind = kind;
    f.fit().RunFit();
    // One beep together with FitOK true marks constant Y. The fit is usable, with A equal to the
    // constant, the other coefficients 0 and R² set to 1.
    QCOMPARE(f.p.beeps, 1);
    QVERIFY(f.fit().FitOK);
    QVERIFY(f.s->FitShown);
    QCOMPARE(f.fit().Coef[1], Real(a));
    for (int k = 2; k <= 6; ++k)
      QCOMPARE(f.fit().Coef[std::size_t(k)], Real(0));
    QCOMPARE(f.fit().Coef[7], Real(1));
    for (int r = 1; r <= xs.size(); ++r)
      QCOMPARE(f.s->Cell(ColYFit, r), y);
  }

  // A coefficient beyond the range of the reals gives no fit rather than an infinity in the
  // grid: Y = X^5 · 1E5000 on X of about 1E-1000.
  void coefficientsBeyondTheRealsGiveNoFit() {
    Fixture f;
    // (2E-1000)^5 is 32E-5000, so a factor of 1E5000 gives Y = 32. That factor is the only
    // coefficient of the exact curve and lies beyond the largest real, near 1.19E4932. The outcome
    // looks like a singular matrix: shown, but with zeros.
    f.Fill({"1E-1000", "2E-1000", "3E-1000", "4E-1000", "5E-1000", "6E-1000"},
           {"1", "32", "243", "1024", "3125", "7776"});
    f.fit().FitKind = 5;
    f.fit().RunFit();
    QCOMPARE(f.p.beeps, 1);
    QVERIFY(!f.fit().FitOK);
    QVERIFY(f.s->FitShown);
    for (int k = 1; k <= 7; ++k)
      QCOMPARE(f.fit().Coef[std::size_t(k)], Real(0));
    for (int r = 1; r <= 6; ++r)
      QCOMPARE(f.s->Cell(ColYFit, r), QString("0"));
  }

  // A line needs only the sums up to X²; those above may overflow without harm.
  void lineIgnoresOverflowInHigherSums() {
    Fixture f;
    // The line is -1 + 2E-500·x. X² is about 1E1000 and fits, but X^10 would be 1E5000 and becomes
    // infinite, without setting FitOK to false.
    f.Fill({"1E500", "2E500", "3E500"}, {"1", "3", "5"});
    f.fit().FitKind = 1;
    f.fit().RunFit();
    QCOMPARE(f.p.beeps, 0);
    QVERIFY(f.fit().FitOK);
    QVERIFY(std::isinf(f.fit().SumX[10]));
    QVERIFY2(Near(f.fit().Coef[1], -1, 1e-15), qPrintable(Show(f.fit().Coef[1])));
    // Compared as a ratio because Near is absolute below 1 and would accept 0 for a slope as small
    // as 2E-500.
    QVERIFY2(std::fabs(f.fit().Coef[2] / 2E-500L - 1) < 1e-15L, qPrintable(Show(f.fit().Coef[2])));
    QVERIFY(Near(f.fit().Coef[7], 1, 1e-15));
  }

  // ---- What RunFit does to the series ----

  void compactsAndSortsTheGrid() {
    Fixture f(8);
    // Rows 2 and 3 each lack one coordinate, so the points are (3, 1), (1, 2) and (2, 2.5). They
    // must move up into rows 1 to 3 in order of X, each Y staying with its X.
    f.Fill({"3", "5", "", "1", "2"}, {"1", "", "7", "2", "2.5"});
    f.s->SetCell(ColYFit, 7, "4");
    f.fit().FitKind = 1;
    f.fit().RunFit();
    QVERIFY(f.fit().FitOK);
    QCOMPARE(f.s->NumPoints, 3);
    // The line 17/6 - x/2 passes through the mean point (2, 11/6).
    const QStringList x{"1", "2", "3"}, y{"2", "2.5", "1"},
        yfit{"2.33333333333", "1.83333333333", "1.33333333333"};
    for (int r = 1; r <= 3; ++r) {
      QCOMPARE(f.s->Cell(ColX, r), x[r - 1]);
      QCOMPARE(f.s->Cell(ColY, r), y[r - 1]);
      QCOMPARE(f.s->Cell(ColYFit, r), yfit[r - 1]);
    }
    QVERIFY(Near(f.fit().Coef[1], 17.0L / 6, 1e-18) && Near(f.fit().Coef[2], -0.5, 1e-18));
    // Everything below the three points must be cleared: the cells the points came from, the
    // incomplete rows and the old fitted value in row 7.
    for (int r = 4; r <= 8; ++r)
      for (int c = ColX; c <= ColYFit; ++c)
        QVERIFY(f.s->Cell(c, r).isEmpty());
  }

  void kindZeroChangesNothing() {
    Fixture f;
    f.Fill({"3", "5", "1"}, {"1", "", "2"});
    f.s->SetCell(ColYFit, 2, "8");
    f.s->FitShown = true;
    // A count that does not match the grid on purpose, to show that kind 0 does not even collect
    // the points. The one change it makes is to set FitOK.
    f.s->NumPoints = 77;
    f.fit().FitKind = 0;
    f.fit().FitOK = false;
    f.fit().Coef.fill(42);
    const QStringList before = f.Grid();
    f.fit().RunFit();
    QVERIFY(f.fit().FitOK);
    QCOMPARE(f.p.beeps, 0);
    QCOMPARE(f.Grid(), before);
    QVERIFY(f.s->FitShown);
    QCOMPARE(f.s->NumPoints, 77);
    QCOMPARE(f.fit().Coef[1], Real(42));
    QCOMPARE(f.fit().Coef[7], Real(42));
  }

  void withoutItsSeriesNothingHappens() {
    // A fit object that belongs to no series: RunFit has to notice this before it touches any
    // grid.
    TFitObj orphan;
    orphan.FitKind = 1;
    orphan.RunFit();
    QVERIFY(!orphan.FitOK);

    Fixture f;
    f.Fill({"1", "2"}, {"1", "3"});
    f.fit().SeriesNumber = 5;  // no such series
    f.fit().FitKind = 1;
    const QStringList before = f.Grid();
    f.fit().RunFit();
    QVERIFY(!f.fit().FitOK);
    QCOMPARE(f.Grid(), before);
  }

  // Refitting the grid it wrote gives the same fit again.
  void refitIsStable() {
    Fixture f;
    f.Fill({"4", "1", "3", "2", "5"}, {"1.5", "2.25", "-3", "8", "0"});
    f.fit().FitKind = 2;
    f.fit().RunFit();
    // A copy of the coefficients, so the second run does not overwrite it. The first run sorts the
    // grid, and the second starts from that sorted grid with its YFit column filled.
    const auto first = f.fit().Coef;
    const QStringList grid = f.Grid();
    f.fit().RunFit();
    QCOMPARE(f.fit().Coef, first);
    QCOMPARE(f.Grid(), grid);
    // An R² strictly between 0 and 1 shows that the data really scatter, so the comparison is not
    // made on a trivial perfect fit.
    QVERIFY(f.fit().Coef[7] > 0 && f.fit().Coef[7] < 1);
  }

  // ---- YFIT ----

  void yfit_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<double>>("coefs");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<bool>("evalOK");
    // Outside its domain YFIT returns 0 and sets EvalOK to false, so the flag is the only way to
    // tell this from a true value of 0. Kind 6 behaves the same at x = 0.
    QTest::newRow("kind 8 at 0") << 8 << QList<double>{1, 2} << 0.0 << 0.0 << false;
    QTest::newRow("kind 8 at 1 is A") << 8 << QList<double>{1.25, 2} << 1.0 << 1.25 << true;
    QTest::newRow("kind 8 at -1") << 8 << QList<double>{1, 2} << -1.0 << 0.0 << false;
    QTest::newRow("kind 8 at e") << 8 << QList<double>{1, 2} << std::exp(1.0) << 3.0 << true;
    QTest::newRow("kind 6 at 0") << 6 << QList<double>{3, 1.5} << 0.0 << 0.0 << false;
    QTest::newRow("kind 6 at 4") << 6 << QList<double>{3, 1.5} << 4.0 << 24.0 << true;
    QTest::newRow("kind 7 at 0 is A") << 7 << QList<double>{2, 0.5} << 0.0 << 2.0 << true;
    QTest::newRow("kind 7 at -2") << 7 << QList<double>{2, 0.5} << -2.0 << 2 * std::exp(-1.0)
                                  << true;
    QTest::newRow("kind 1") << 1 << QList<double>{1, 2} << -3.0 << -5.0 << true;
    // 1 + 2 + 4 + 8 + 16 + 32 = 63, so each of the six coefficients contributes its own power of
    // two.
    QTest::newRow("kind 5 at 2") << 5 << QList<double>{1, 1, 1, 1, 1, 1} << 2.0 << 63.0 << true;
    QTest::newRow("kind 0 reads the polynomial") << 0 << QList<double>{5} << 2.0 << 5.0 << true;
  }
  void yfit() {
    QFETCH(int, kind);
    QFETCH(QList<double>, coefs);
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(bool, evalOK);
    TFitObj fit;
    fit.FitKind = kind;
    // The coefficients are set by hand and RunFit is not called: YFIT has to work from FitKind and
    // Coef alone.
    for (int k = 0; k < coefs.size(); ++k)
      fit.Coef[std::size_t(k + 1)] = coefs[k];
    // Set to the opposite of the expected result, so the test passes only if YFIT writes the flag
    // on success as well as on failure.
    fit.EvalOK = !evalOK;
    const Real got = fit.YFIT(x);
    QVERIFY2(Near(got, y, 1e-15), qPrintable(Show(got)));
    QCOMPARE(fit.EvalOK, evalOK);
  }

  // ---- Determinants ----

  void generalDeterminants_data() {
    QTest::addColumn<int>("order");
    QTest::addColumn<QList<double>>("entries");
    QTest::addColumn<double>("det");
    // Along the first row: 2·(3·4 - 2·1) + 1·(1·4 - 2·0) = 24.
    QTest::newRow("3x3") << 3 << QList<double>{2, -1, 0, 1, 3, 2, 0, 1, 4} << 24.0;
    QTest::newRow("3x3 mixed") << 3 << QList<double>{1, -5, 3, -8, -7, 8, -6, 2, 9} << -373.0;
    QTest::newRow("4x4") << 4
                         << QList<double>{-8, 7, -3, -8, -7, 4, 4, -7, -2, -7, 8, 4, -8, 9, -6, -2}
                         << -2220.0;
    QTest::newRow("4x4 rows 0 and 1 swapped")
        << 4 << QList<double>{0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} << -1.0;
    QTest::newRow("5x5") << 5 << QList<double>{9, -8, 9, 9, 3, -8, -2, -8, 8, -5, 0, 4, -5,
                                               8, -6, 9, 0, 8, -4, -6, 9,  9, -3, 2, -6}
                         << -55023.0;
    // The rows are those of the unit matrix shifted by one. A cycle of five is an even
    // permutation, so the sign is plus, and an expansion that took the lone 1 with the wrong sign
    // would give -1.
    QTest::newRow("5x5 first column only in the last row")
        << 5
        << QList<double>{0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0}
        << 1.0;
    QTest::newRow("6x6") << 6 << QList<double>{8, -7, 9,  -8, -3, 6,  8, 4,  1, 5, 9,  5,
                                               2, 0,  -2, -4, -2, -7, 9, 0,  7, 6, 1,  5,
                                               0, -7, -6, 7,  4,  -4, 1, -5, 6, 4, -8, -7}
                         << 484404.0;
    // For a triangular matrix only the diagonal counts: 2·(-3)·4·1·5·(-2) = 240.
    QTest::newRow("6x6 lower triangular")
        << 6 << QList<double>{2, 0, 0, 0, 0, 0, 5, -3, 0, 0, 0, 0, 1, 7, 4, 0, 0, 0,
                              9, 2, 6, 1, 0, 0, 3, 3,  3, 3, 5, 0, 8, 1, 2, 7, 4, -2}
        << 240.0;
  }
  void generalDeterminants() {
    QFETCH(int, order);
    QFETCH(QList<double>, entries);
    QFETCH(double, det);
    // A list that is too short would be filled up with zeros by ToInts and give a wrong
    // determinant without a warning, so the length is checked first.
    QCOMPARE(entries.size(), order * order);
    QCOMPARE(GeneralDet(order, entries), mpz_class(det));
  }

  // The Gram matrix of the points 0 .. n-1 has the squared Vandermonde determinant.
  void hankelDeterminants_data() {
    QTest::addColumn<int>("order");
    QTest::addColumn<double>("det");
    // The product of the differences of 0, 1, 2 is 1·2·1 = 2, squared 4. For 0 to 3 it is 12,
    // squared 144.
    QTest::newRow("3") << 3 << 4.0;
    QTest::newRow("4") << 4 << 144.0;
    QTest::newRow("5") << 5 << 82944.0;
    QTest::newRow("6") << 6 << 1194393600.0;
  }
  void hankelDeterminants() {
    QFETCH(int, order);
    QFETCH(double, det);
    QList<double> s;
    // std::pow(0, 0) is 1, so the sum for k = 0 is the number of points, as the matrix needs. The
    // other sums are small whole numbers that a double holds exactly.
    for (int k = 0; k <= 2 * order - 2; ++k) {
      double sum = 0;
      for (int x = 0; x < order; ++x)
        sum += std::pow(double(x), k);
      s << sum;
    }
    QCOMPARE(HankelDet(order, s), mpz_class(det));
  }

  // The Hankel expansions and the general ones give the same exact determinant, also of
  // entries hundreds of bits long.
  void hankelAgreesWithGeneral() {
    gmp_randclass random(gmp_randinit_default);
    // A fixed seed makes every run use the same matrices, so a failure can be repeated.
    random.seed(11);
    for (int trial = 0; trial < 30; ++trial) {
      std::array<mpz_class, 11> s;
      // Subtracting 2^199 from 200 random bits gives values from -2^199 to 2^199 - 1, so both
      // signs occur.
      for (mpz_class& v : s)
        v = random.get_z_bits(200) - (mpz_class(1) << 199);
      // The smaller orders use the first 5, 7 and 9 of the same eleven values.
      const std::array<mpz_class, 5> s5{s[0], s[1], s[2], s[3], s[4]};
      QCOMPARE(TFitObj::MX33(s5), TFitObj::MX3(HankelOf<3>(s5)));
      const std::array<mpz_class, 7> s7{s[0], s[1], s[2], s[3], s[4], s[5], s[6]};
      QCOMPARE(TFitObj::MX44(s7), TFitObj::MX4(HankelOf<4>(s7)));
      const std::array<mpz_class, 9> s9{s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8]};
      QCOMPARE(TFitObj::MX55(s9), TFitObj::MX5(HankelOf<5>(s9)));
      QCOMPARE(TFitObj::MX66(s), TFitObj::MX6(HankelOf<6>(s)));
    }
  }

  // Fraction-free elimination gives the determinants and Cramer's numerators of the cofactor
  // expansions exactly: of random matrices, of ones whose pivots vanish on the way (rows
  // exchanged) and of singular ones, with entries from a few bits to thousands.
  void eliminationAgreesWithExpansion_data() {
    QTest::addColumn<int>("order");
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("shape");  // 0 general, 1 Hankel, 2 zero pivots, 3 singular
    // Every combination is tried, 4 orders by 3 sizes by 4 shapes, which makes 48 rows.
    for (int order = 3; order <= 6; ++order)
      for (int bits : {3, 200, 5000})
        for (int shape = 0; shape <= 3; ++shape)
          QTest::newRow(qPrintable(
              QStringLiteral("%1x%1, %2 bits, %3")
                  .arg(order)
                  .arg(bits)
                  .arg(QStringList{"general", "Hankel", "zero pivots", "singular"}[shape])))
              << order << bits << shape;
  }
  void eliminationAgreesWithExpansion() {
    QFETCH(int, order);
    QFETCH(int, bits);
    QFETCH(int, shape);
    gmp_randclass random(gmp_randinit_default);
    // The seed depends on the row, so each row has its own matrices and still gets the same ones
    // on every run.
    random.seed(order * 1000 + bits + shape);
    const std::size_t n = std::size_t(order);
    for (int trial = 0; trial < 8; ++trial) {
      std::vector<mpz_class> a(n * n), b(n);
      // The values are centred on 0: 3 bits give -4 to 3. Entries that small make zeros and equal
      // rows likely, while 5000 bits try the arithmetic on very long numbers.
      auto entry = [&]() -> mpz_class {
        return random.get_z_bits(mp_bitcnt_t(bits)) - (mpz_class(1) << (bits - 1));
      };
      for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j)
          a[i * n + j] = entry();
      for (mpz_class& x : b)
        x = entry();
      if (shape == 1) {
        std::vector<mpz_class> h(2 * n - 1);
        for (mpz_class& x : h)
          x = entry();
        for (std::size_t i = 0; i < n; ++i)
          for (std::size_t j = 0; j < n; ++j)
            a[i * n + j] = h[i + j];
      } else if (shape == 2) {
        // The leading entry is 0, and so is the first minor of order 2.
        a[0] = 0;
        a[n + 1] = 0;
        a[1] = a[n] = 0;
      } else if (shape == 3) {
        // The last row is a sum of two others.
        for (std::size_t j = 0; j < n; ++j)
          a[(n - 1) * n + j] = a[j] - 3 * a[n + j];
      }
      mpz_class expanded;
      std::vector<mpz_class> numerators(n);
      // The expansions take arrays of fixed size, so the vector is copied into the one that
      // matches the order. m must have order·order entries.
      auto expand = [order](const std::vector<mpz_class>& m) {
        QList<double> unused;
        switch (order) {
          case 3: {
            std::array<mpz_class, 9> e;
            std::copy(m.begin(), m.end(), e.begin());
            return TFitObj::MX3(e);
          }
          case 4: {
            std::array<mpz_class, 16> e;
            std::copy(m.begin(), m.end(), e.begin());
            return TFitObj::MX4(e);
          }
          case 5: {
            std::array<mpz_class, 25> e;
            std::copy(m.begin(), m.end(), e.begin());
            return TFitObj::MX5(e);
          }
          default: {
            std::array<mpz_class, 36> e;
            std::copy(m.begin(), m.end(), e.begin());
            return TFitObj::MX6(e);
          }
        }
      };
      expanded = expand(a);
      // By Cramer's rule the numerator of unknown j is the determinant of the matrix with column j
      // replaced by the right side. It is formed on a copy, since the next column needs the
      // original again.
      for (std::size_t j = 0; j < n; ++j) {
        std::vector<mpz_class> replaced = a;
        for (std::size_t i = 0; i < n; ++i)
          replaced[i * n + j] = b[i];
        numerators[j] = expand(replaced);
      }
      QCOMPARE(Determinant(a, order), expanded);
      mpz_class det;
      std::vector<mpz_class> num;
      Cramer(a, b, order, det, num);
      QCOMPARE(det, expanded);
      QCOMPARE(num.size(), n);
      if (shape == 3) QCOMPARE(det, mpz_class(0));
      // For a singular matrix Cramer has to return zeros, although the expanded determinants with
      // a replaced column may well be nonzero.
      for (std::size_t j = 0; j < n; ++j)
        QCOMPARE(num[j], expanded == 0 ? mpz_class(0) : numerators[j]);
    }
  }

  void overflowingFittedValuesLeaveYFitEmpty() {
    // An exponential fit whose curve passes the 80-bit range at the last point: ln y is 0, L
    // and L (L = ln 1E4932), so the line of ln y is L/6 at x = 1, 2L/3 at 2 and 7L/6 at 3.
    ScriptedPrompter p;
    // The workspace is built by hand with just three rows, so the points fill the grid to its last
    // row.
    Workspace ws(p);
    ws.NewRowCount = 3;
    Series* s = ws.CreateSeries();
    s->SetCell(ColX, 1, "1");
    s->SetCell(ColY, 1, "1");
    s->SetCell(ColX, 2, "2");
    s->SetCell(ColY, 2, "1.00000E+4932");
    s->SetCell(ColX, 3, "3");
    s->SetCell(ColY, 3, "1.00000E+4932");
    s->FitObj.FitKind = 7;
    s->FitObj.RunFit();
    // The coefficients are finite, so the fit still counts as shown; only the value that cannot be
    // held is missing. The first two exponents are 4932/6 = 822 and 2·4932/3 = 3288, and the third
    // would be 7·4932/6 = 5754.
    QVERIFY(s->FitShown);
    QCOMPARE(s->Cell(ColYFit, 1), QString("1.00000E+0822"));
    QCOMPARE(s->Cell(ColYFit, 2), QString("1.00000E+3288"));
    QVERIFY2(s->Cell(ColYFit, 3).isEmpty(), qPrintable(s->Cell(ColYFit, 3)));
    // The empty cell has its counterpart in the data: the third point, at index 2, is marked as
    // having no valid fitted value.
    QVERIFY(!s->DataList[2].YFitValid);
  }
};

QTEST_APPLESS_MAIN(TestFit)

#include "tst_fit.moc"
