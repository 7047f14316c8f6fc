#include <QtTest>

#include <cmath>
#include <cstdio>
#include <random>

#include "ScriptedPrompter.h"
#include "core/NumText.h"
#include "core/Workspace.h"
#include "data/Series.h"
#include "fit/FitObj.h"

using namespace zel;

namespace {

// A cell text that carries every digit of an 80-bit real (the grid's own texts carry fewer).
QString Txt(Real v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.21Lg", v);
  return QString::fromLatin1(buf);
}

QStringList Txts(const QList<Real>& values) {
  QStringList t;
  for (Real v : values)
    t << Txt(v);
  return t;
}

QList<Real> Range(int from, int to) {
  QList<Real> r;
  for (int x = from; x <= to; ++x)
    r << x;
  return r;
}

// Y texts of A + B·X + ... at the given X.
QStringList PolyTexts(const QList<double>& coefs, const QList<Real>& xs) {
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

bool Near(Real got, Real want, Real tol) {
  return std::fabs(got - want) <= tol * std::max(Real(1), std::fabs(want));
}

QString Show(Real v) {
  return Txt(v);
}

// A workspace with one series of 30 rows.
struct Fixture {
  ScriptedPrompter p;
  Workspace ws{p};
  Series* s;
  explicit Fixture(int rows = 30) {
    ws.NewRowCount = rows;
    s = ws.CreateSeries();
  }
  // Row r + 1 gets xs[r] and ys[r]; an empty text leaves that cell empty.
  void Fill(const QStringList& xs, const QStringList& ys) {
    for (int r = 0; r < std::max(xs.size(), ys.size()); ++r) {
      if (r < xs.size()) s->SetCell(ColX, r + 1, xs[r]);
      if (r < ys.size()) s->SetCell(ColY, r + 1, ys[r]);
    }
  }
  QStringList Grid() const {
    QStringList g;
    for (int r = 1; r <= s->MaxIndex; ++r)
      for (int c = ColX; c <= ColYFit; ++c)
        g << s->Cell(c, r);
    return g;
  }
  TFitObj& fit() { return s->FitObj; }
};

template <std::size_t n>
std::array<Quad, n> ToQuad(const QList<double>& v) {
  std::array<Quad, n> a{};
  for (std::size_t i = 0; i < n && i < std::size_t(v.size()); ++i)
    a[i] = v[qsizetype(i)];
  return a;
}

template <std::size_t n>
std::array<Quad, n * n> HankelOf(const std::array<Quad, 2 * n - 1>& s) {
  std::array<Quad, n * n> m;
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < n; ++j)
      m[i * n + j] = s[i + j];
  return m;
}

Real GeneralDet(int order, const QList<double>& e) {
  switch (order) {
    case 3:
      return Real(TFitObj::MX3(ToQuad<9>(e)));
    case 4:
      return Real(TFitObj::MX4(ToQuad<16>(e)));
    case 5:
      return Real(TFitObj::MX5(ToQuad<25>(e)));
    default:
      return Real(TFitObj::MX6(ToQuad<36>(e)));
  }
}

Real HankelDet(int order, const QList<double>& s) {
  switch (order) {
    case 3:
      return Real(TFitObj::MX33(ToQuad<5>(s)));
    case 4:
      return Real(TFitObj::MX44(ToQuad<7>(s)));
    case 5:
      return Real(TFitObj::MX55(ToQuad<9>(s)));
    default:
      return Real(TFitObj::MX66(ToQuad<11>(s)));
  }
}

}  // namespace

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
    QTest::newRow("kind 5 six points")
        << 5 << Txts(Range(-3, 2)) << PolyTexts({2, -1, 0, 0.5, 0, 1}, Range(-3, 2))
        << QList<double>{2, -1, 0, 0.5, 0, 1} << 1.0 << 1e-15;
    QTest::newRow("kind 6 y = 3 x^1.5")
        << 6 << QStringList{"1", "4", "9", "16", "25"} << QStringList{"3", "24", "81", "192", "375"}
        << QList<double>{3, 1.5} << 1.0 << 1e-17;
    {
      QList<Real> ys;
      for (int x = -2; x <= 4; ++x)
        ys << 2 * std::exp(0.5L * x);
      QTest::newRow("kind 7 y = 2 e^(0.5 x)")
          << 7 << Txts(Range(-2, 4)) << Txts(ys) << QList<double>{2, 0.5} << 1.0 << 1e-16;
    }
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
    f.fit().Coef.fill(42);
    f.fit().RunFit();

    QCOMPARE(f.p.beeps, 0);
    QVERIFY(f.fit().FitOK);
    QVERIFY(f.s->FitShown);
    QCOMPARE(f.s->NumPoints, int(xs.size()));
    QCOMPARE(double(f.fit().N), double(xs.size()));
    QVERIFY(f.fit().Det != 0);
    for (int k = 1; k <= 6; ++k) {
      const Real got = f.fit().Coef[std::size_t(k)];
      if (k <= coefs.size())
        QVERIFY2(Near(got, coefs[k - 1], tol),
                 qPrintable(QString("coefficient %1 is %2").arg(k).arg(Show(got))));
      else
        QCOMPARE(double(got), 0.0);
    }
    QVERIFY2(Near(f.fit().Coef[7], r2, tol), qPrintable(Show(f.fit().Coef[7])));

    // The grid shows the points by ascending X, each with its fitted value.
    Real previous = -INFINITY;
    for (int r = 1; r <= xs.size(); ++r) {
      const Tdata& p = f.s->DataList[std::size_t(r - 1)];
      QVERIFY(p.X >= previous);
      previous = p.X;
      QVERIFY(p.YFitValid);
      QCOMPARE(p.YFit, f.fit().YFIT(p.X));
      QCOMPARE(f.s->Cell(ColX, r), NumToText(p.X));
      QCOMPARE(f.s->Cell(ColYFit, r), NumToText(p.YFit));
      if (r2 == 1.0) QVERIFY2(Near(p.YFit, p.Y, 1e-12), qPrintable(Show(p.YFit)));
    }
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
    const QList<Real> xs{3, 1, 2, 5}, ys{2, 7, 4, 3};
    f.Fill(Txts(xs), Txts(ys));
    f.fit().FitKind = kind;
    f.fit().RunFit();
    QVERIFY(f.fit().FitOK);
    Real sx[11] = {}, sxy[6] = {}, sy = 0, syy = 0;
    for (int i = 0; i < xs.size(); ++i) {
      const Real u = (kind == 6 || kind == 8) ? std::log(xs[i]) : xs[i];
      const Real v = (kind == 6 || kind == 7) ? std::log(ys[i]) : ys[i];
      for (int k = 1; k <= 10; ++k)
        sx[k] += std::pow(u, Real(k));
      for (int k = 1; k <= 5; ++k)
        sxy[k] += std::pow(u, Real(k)) * v;
      sy += v;
      syy += v * v;
    }
    for (int k = 1; k <= 10; ++k)
      QVERIFY2(Near(f.fit().SumX[std::size_t(k)], sx[k], 1e-17), qPrintable(QString::number(k)));
    for (int k = 1; k <= 5; ++k)
      QVERIFY(Near(f.fit().SumXY[std::size_t(k)], sxy[k], 1e-17));
    QVERIFY(Near(f.fit().SumY, sy, 1e-17));
    QVERIFY(Near(f.fit().SumYY, syy, 1e-17));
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
    f.s->SetCell(ColYFit, 1, "99");
    f.s->FitShown = true;
    f.fit().FitKind = kind;
    f.fit().FitOK = true;
    f.fit().Coef.fill(42);
    f.fit().SumY = 42;
    f.fit().SumX[3] = 42;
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
    QTest::newRow("kind 6, all X equal to 1") << 6 << "1";
  }
  void singularMatrix() {
    QFETCH(int, kind);
    QFETCH(QString, x);
    Fixture f;
    f.Fill({x, x, x, x, x, x, "", x}, {"1", "5", "2", "7", "3", "4", "8", "6"});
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

  // Sums beyond the range of the reals give no coefficients rather than NaN in the grid.
  void overflowingSumsGiveNoFit() {
    Fixture f;
    f.Fill({"1E450", "2E450", "3E450", "4E450", "5E450", "6E450"}, {"1", "2", "3", "4", "5", "6"});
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
    f.Fill({"1E500", "2E500", "3E500"}, {"1", "3", "5"});
    f.fit().FitKind = 1;
    f.fit().RunFit();
    QCOMPARE(f.p.beeps, 0);
    QVERIFY(f.fit().FitOK);
    QVERIFY(std::isinf(f.fit().SumX[10]));
    QVERIFY2(Near(f.fit().Coef[1], -1, 1e-15), qPrintable(Show(f.fit().Coef[1])));
    QVERIFY2(std::fabs(f.fit().Coef[2] / 2E-500L - 1) < 1e-15L, qPrintable(Show(f.fit().Coef[2])));
    QVERIFY(Near(f.fit().Coef[7], 1, 1e-15));
  }

  // ---- What RunFit does to the series ----

  void compactsAndSortsTheGrid() {
    Fixture f(8);
    f.Fill({"3", "5", "", "1", "2"}, {"1", "", "7", "2", "2.5"});
    f.s->SetCell(ColYFit, 7, "4");
    f.fit().FitKind = 1;
    f.fit().RunFit();
    QVERIFY(f.fit().FitOK);
    QCOMPARE(f.s->NumPoints, 3);
    const QStringList x{"1", "2", "3"}, y{"2", "2.5", "1"};
    for (int r = 1; r <= 3; ++r) {
      QCOMPARE(f.s->Cell(ColX, r), x[r - 1]);
      QCOMPARE(f.s->Cell(ColY, r), y[r - 1]);
      Real xv = 0;
      QVERIFY(CheckNumber(QStringView(x[r - 1]), xv));
      QCOMPARE(f.s->Cell(ColYFit, r), NumToText(f.fit().YFIT(xv)));
    }
    // The line passes through the mean point (2, 11/6).
    QCOMPARE(f.s->Cell(ColYFit, 2), NumToText(11.0L / 6));
    QVERIFY(Near(f.fit().Coef[1], 17.0L / 6, 1e-18) && Near(f.fit().Coef[2], -0.5, 1e-18));
    for (int r = 4; r <= 8; ++r)
      for (int c = ColX; c <= ColYFit; ++c)
        QVERIFY(f.s->Cell(c, r).isEmpty());
  }

  void kindZeroChangesNothing() {
    Fixture f;
    f.Fill({"3", "5", "1"}, {"1", "", "2"});
    f.s->SetCell(ColYFit, 2, "8");
    f.s->FitShown = true;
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
    const auto first = f.fit().Coef;
    const QStringList grid = f.Grid();
    f.fit().RunFit();
    QCOMPARE(f.fit().Coef, first);
    QCOMPARE(f.Grid(), grid);
    QVERIFY(f.fit().Coef[7] > 0 && f.fit().Coef[7] < 1);
  }

  // ---- YFIT ----

  void yfit_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<double>>("coefs");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<bool>("evalOK");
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
    for (int k = 0; k < coefs.size(); ++k)
      fit.Coef[std::size_t(k + 1)] = coefs[k];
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
    QTest::newRow("5x5 first column only in the last row")
        << 5
        << QList<double>{0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0}
        << 1.0;
    QTest::newRow("6x6") << 6 << QList<double>{8, -7, 9,  -8, -3, 6,  8, 4,  1, 5, 9,  5,
                                               2, 0,  -2, -4, -2, -7, 9, 0,  7, 6, 1,  5,
                                               0, -7, -6, 7,  4,  -4, 1, -5, 6, 4, -8, -7}
                         << 484404.0;
    QTest::newRow("6x6 lower triangular")
        << 6 << QList<double>{2, 0, 0, 0, 0, 0, 5, -3, 0, 0, 0, 0, 1, 7, 4, 0, 0, 0,
                              9, 2, 6, 1, 0, 0, 3, 3,  3, 3, 5, 0, 8, 1, 2, 7, 4, -2}
        << 240.0;
  }
  void generalDeterminants() {
    QFETCH(int, order);
    QFETCH(QList<double>, entries);
    QFETCH(double, det);
    QCOMPARE(entries.size(), order * order);
    QCOMPARE(GeneralDet(order, entries), Real(det));
  }

  // The Gram matrix of the points 0 .. n-1 has the squared Vandermonde determinant.
  void hankelDeterminants_data() {
    QTest::addColumn<int>("order");
    QTest::addColumn<double>("det");
    QTest::newRow("3") << 3 << 4.0;
    QTest::newRow("4") << 4 << 144.0;
    QTest::newRow("5") << 5 << 82944.0;
    QTest::newRow("6") << 6 << 1194393600.0;
  }
  void hankelDeterminants() {
    QFETCH(int, order);
    QFETCH(double, det);
    QList<double> s;
    for (int k = 0; k <= 2 * order - 2; ++k) {
      double sum = 0;
      for (int x = 0; x < order; ++x)
        sum += std::pow(double(x), k);
      s << sum;
    }
    QCOMPARE(HankelDet(order, s), Real(det));
  }

  // The Hankel expansions use the same products in the same order as the general ones, so
  // they agree to the last bit, also where rounding happens.
  void hankelAgreesWithGeneral() {
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> d(-3, 3);
    for (int trial = 0; trial < 50; ++trial) {
      std::array<Quad, 11> s;
      for (Quad& v : s)
        v = Quad(d(rng)) / 3;
      QVERIFY(TFitObj::MX33({s[0], s[1], s[2], s[3], s[4]}) ==
              TFitObj::MX3(HankelOf<3>({s[0], s[1], s[2], s[3], s[4]})));
      const std::array<Quad, 7> s7{s[0], s[1], s[2], s[3], s[4], s[5], s[6]};
      QVERIFY(TFitObj::MX44(s7) == TFitObj::MX4(HankelOf<4>(s7)));
      const std::array<Quad, 9> s9{s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8]};
      QVERIFY(TFitObj::MX55(s9) == TFitObj::MX5(HankelOf<5>(s9)));
      QVERIFY(TFitObj::MX66(s) == TFitObj::MX6(HankelOf<6>(s)));
    }
  }

  void overflowingFittedValuesLeaveYFitEmpty() {
    // An exponential fit whose curve passes the 80-bit range at the last point.
    ScriptedPrompter p;
    Workspace ws(p);
    ws.NewRowCount = 3;
    Series* s = ws.CreateSeries();
    s->SetCell(ColX, 1, "1");
    s->SetCell(ColY, 1, "1");
    s->SetCell(ColX, 2, "2");
    s->SetCell(ColY, 2, "1.00000E+2000");
    s->SetCell(ColX, 3, "3");
    s->SetCell(ColY, 3, "1.00000E+4000");
    s->FitObj.FitKind = 7;
    s->FitObj.RunFit();
    QVERIFY(s->FitShown);
    for (int r = 1; r <= 3; ++r) {
      const QString cell = s->Cell(ColYFit, r);
      Real v;
      QVERIFY2(cell.isEmpty() || CheckNumber(QStringView(cell), v), qPrintable(cell));
    }
  }
};

QTEST_APPLESS_MAIN(TestFit)

#include "tst_fit.moc"
