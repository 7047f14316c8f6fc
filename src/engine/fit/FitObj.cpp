#include "engine/fit/FitObj.h"

#include <climits>
#include <cmath>
#include <vector>

#include "engine/core/Workspace.h"
#include "engine/data/Series.h"

namespace zel {

namespace {

// The determinants work on matrices of references to their entries: the minors of an
// expansion are then lists of pointers, not copies of long integers.
using Entry = const mpz_class*;

// Rows (a, b, c), (d, e, f), (g, h, i): a·(e·i - f·h) - b·(d·i - f·g) + c·(d·h - e·g).
void Det3(mpz_class& out, const Entry* m) {
  thread_local mpz_class t;
  const mpz_srcptr a = m[0]->get_mpz_t(), b = m[1]->get_mpz_t(), c = m[2]->get_mpz_t();
  const mpz_srcptr d = m[3]->get_mpz_t(), e = m[4]->get_mpz_t(), f = m[5]->get_mpz_t();
  const mpz_srcptr g = m[6]->get_mpz_t(), h = m[7]->get_mpz_t(), i = m[8]->get_mpz_t();
  const mpz_ptr r = out.get_mpz_t(), x = t.get_mpz_t();
  mpz_mul(x, e, i);
  mpz_submul(x, f, h);
  mpz_mul(r, a, x);
  mpz_mul(x, d, i);
  mpz_submul(x, f, g);
  mpz_submul(r, b, x);
  mpz_mul(x, d, h);
  mpz_submul(x, e, g);
  mpz_addmul(r, c, x);
}

// The Hankel 3 x 3 of s0 .. s4: s0·(s2·s4 - s3·s3) - s1·(s1·s4 - s2·s3) + s2·(s1·s3 - s2·s2).
void Hankel3(mpz_class& out, const Entry* s) {
  const Entry m[9] = {s[0], s[1], s[2], s[1], s[2], s[3], s[2], s[3], s[4]};
  Det3(out, m);
}

// Cofactor expansion along the first column: the terms are added from the top row down with
// the signs +, -, +, ... The minor of row r (row r and the first column deleted) comes from
// minorDet(result, r, minor).
template <std::size_t n, class MinorDet>
void ExpandFirstColumn(mpz_class& out, const Entry* m, MinorDet minorDet) {
  mpz_class minorValue;
  Entry minor[(n - 1) * (n - 1)];
  out = 0;
  for (std::size_t r = 0; r < n; ++r) {
    std::size_t k = 0;
    for (std::size_t row = 0; row < n; ++row) {
      if (row == r) continue;
      for (std::size_t col = 1; col < n; ++col)
        minor[k++] = m[row * n + col];
    }
    minorDet(minorValue, r, minor);
    if (r % 2 == 0)
      mpz_addmul(out.get_mpz_t(), m[r * n]->get_mpz_t(), minorValue.get_mpz_t());
    else
      mpz_submul(out.get_mpz_t(), m[r * n]->get_mpz_t(), minorValue.get_mpz_t());
  }
}

// The general determinants expand along the first column down to the written-out 3 x 3 form.
// The minors of an expansion repeat (deleting rows 1 then 2 leaves what deleting 2 then 1
// leaves), so each is computed once: a minor is known by the set of rows it keeps, and holds
// the last columns of the matrix.
template <int n>
class Minors {
 public:
  explicit Minors(const Entry* m) : m_(m) {}

  // The minor of the rows in the bit set `rows` and the last |rows| columns.
  const mpz_class& Det(unsigned rows) {
    mpz_class& out = value_[rows];
    if (known_[rows]) return out;
    known_[rows] = true;
    const int size = __builtin_popcount(rows);
    const int col = n - size;
    if (size == 3) {
      Entry e[9];
      int k = 0;
      for (int r = 0; r < n; ++r)
        if (rows & (1u << r))
          for (int c = col; c < n; ++c)
            e[k++] = m_[r * n + c];
      Det3(out, e);
      return out;
    }
    // Along the first column, terms added from the top row down with the signs +, -, +, ...
    out = 0;
    int i = 0;
    for (int r = 0; r < n; ++r) {
      if (!(rows & (1u << r))) continue;
      const mpz_class& minor = Det(rows & ~(1u << r));
      if (i++ % 2 == 0)
        mpz_addmul(out.get_mpz_t(), m_[r * n + col]->get_mpz_t(), minor.get_mpz_t());
      else
        mpz_submul(out.get_mpz_t(), m_[r * n + col]->get_mpz_t(), minor.get_mpz_t());
    }
    return out;
  }

 private:
  const Entry* m_;
  std::array<mpz_class, (1u << n)> value_;
  std::array<bool, (1u << n)> known_{};
};

template <int n>
void DetN(mpz_class& out, const Entry* m) {
  Minors<n> minors(m);
  out = minors.Det((1u << n) - 1);
}
void Det4(mpz_class& out, const Entry* m) {
  DetN<4>(out, m);
}
void Det5(mpz_class& out, const Entry* m) {
  DetN<5>(out, m);
}
void Det6(mpz_class& out, const Entry* m) {
  DetN<6>(out, m);
}

// The n x n Hankel matrix of s0 .. s(2n-2), in row order.
template <std::size_t n>
void HankelEntries(const Entry* s, Entry* m) {
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < n; ++j)
      m[i * n + j] = s[i + j];
}

// The minors of the first and the last row of a Hankel matrix are Hankel again (of s2.. and
// s1..); the others are general matrices.
void Hankel4(mpz_class& out, const Entry* s) {
  Entry m[16];
  HankelEntries<4>(s, m);
  ExpandFirstColumn<4>(out, m, [s](mpz_class& d, std::size_t r, const Entry* minor) {
    if (r == 0)
      Hankel3(d, s + 2);
    else if (r == 3)
      Hankel3(d, s + 1);
    else
      Det3(d, minor);
  });
}
void Hankel5(mpz_class& out, const Entry* s) {
  Entry m[25];
  HankelEntries<5>(s, m);
  ExpandFirstColumn<5>(out, m, [s](mpz_class& d, std::size_t r, const Entry* minor) {
    if (r == 0)
      Hankel4(d, s + 2);
    else if (r == 4)
      Hankel4(d, s + 1);
    else
      Det4(d, minor);
  });
}
void Hankel6(mpz_class& out, const Entry* s) {
  Entry m[36];
  HankelEntries<6>(s, m);
  ExpandFirstColumn<6>(out, m, [s](mpz_class& d, std::size_t r, const Entry* minor) {
    if (r == 0)
      Hankel5(d, s + 2);
    else if (r == 5)
      Hankel5(d, s + 1);
    else
      Det5(d, minor);
  });
}

template <std::size_t n>
mpz_class Apply(void (*det)(mpz_class&, const Entry*), const std::array<mpz_class, n>& values) {
  Entry e[n];
  for (std::size_t i = 0; i < n; ++i)
    e[i] = &values[i];
  mpz_class out;
  det(out, e);
  return out;
}

// ---- Double-length reals for the fast evaluation of the curve ----

// a + b = s + e exactly.
inline void TwoSum(Real a, Real b, Real& s, Real& e) {
  s = a + b;
  const Real bb = s - a;
  e = (a - (s - bb)) + (b - bb);
}

// a = hi + lo with halves of 32 bits, so that products of halves are exact.
inline void Split(Real a, Real& hi, Real& lo) {
  constexpr Real splitter = 4294967297.0L;  // 2^32 + 1
  const Real c = splitter * a;
  hi = c - (c - a);
  lo = a - hi;
}

// a · b = p + e exactly (no overflow or underflow); b already split into bh + bl.
inline void TwoProduct(Real a, Real b, Real bh, Real bl, Real& p, Real& e) {
  p = a * b;
  Real ah, al;
  Split(a, ah, al);
  e = ((ah * bh - p) + ah * bl + al * bh) + al * bl;
}

// Magnitudes inside which the double-length arithmetic neither overflows nor loses its low
// part to underflow.
constexpr Real FastLimit = 0x1p16000L;
constexpr Real FastFloor = 0x1p-16000L;
constexpr Real Two48 = 0x1p48L;

// The short exact evaluation: bits of each coefficient's quotient, and bits kept below the
// largest term. Only a value that cancels some 250 bits or lies that close to a rounding
// boundary needs the long evaluation.
constexpr long ShortBits = 320;
constexpr long KeptBits = 400;

}  // namespace

// ---- Determinants ----

mpz_class TFitObj::MX3(const std::array<mpz_class, 9>& m) {
  return Apply(Det3, m);
}
mpz_class TFitObj::MX33(const std::array<mpz_class, 5>& s) {
  return Apply(Hankel3, s);
}
mpz_class TFitObj::MX4(const std::array<mpz_class, 16>& m) {
  return Apply(Det4, m);
}
mpz_class TFitObj::MX44(const std::array<mpz_class, 7>& s) {
  return Apply(Hankel4, s);
}
mpz_class TFitObj::MX5(const std::array<mpz_class, 25>& m) {
  return Apply(Det5, m);
}
mpz_class TFitObj::MX55(const std::array<mpz_class, 9>& s) {
  return Apply(Hankel5, s);
}
mpz_class TFitObj::MX6(const std::array<mpz_class, 36>& m) {
  return Apply(Det6, m);
}
mpz_class TFitObj::MX66(const std::array<mpz_class, 11>& s) {
  return Apply(Hankel6, s);
}

// ---- Solvers ----

void TFitObj::Beep() {
  if (Ws) Ws->prompter.Beep();
}

void TFitObj::SolveFailed() {
  Beep();
  FitOK = false;
  for (std::size_t k = 1; k <= 7; ++k)
    Coef[k] = 0;
  curve_.kind = -1;
  solution_.kind = -1;
}

void TFitObj::Conclude(std::vector<mpz_class>& num, std::size_t m, bool expA) {
  mpz_class den = det_;
  if (den < 0) {
    den = -den;
    for (std::size_t j = 0; j < m; ++j)
      num[j] = -num[j];
  }
  // Coefficient j in (u, v) is num[j] / den · 2^(expV - j·expU).
  std::array<long, 6> shift{};
  std::array<Real, 6> c{};
  for (std::size_t j = 0; j < m; ++j) {
    shift[j] = sums_.ExpV - long(j) * sums_.ExpU;
    c[j] = RoundToReal(num[j], den, shift[j]);
    if (!std::isfinite(c[j])) return SolveFailed();
  }

  // R² = (Σ cj·Tj - T0²/N) / (SumYY - T0²/N); in the integers of the scaled sums, both
  // multiplied by N·den.
  const mpz_class& n = sums_.U[0];
  const mpz_class& t0 = sums_.UV[0];
  const mpz_class q = n * sums_.VV - t0 * t0;
  Real r2;
  if (q == 0) {
    // All v equal: the fit explains everything there is.
    r2 = 1;
    Beep();
  } else {
    mpz_class explained = 0;
    for (std::size_t j = 0; j < m; ++j)
      mpz_addmul(explained.get_mpz_t(), num[j].get_mpz_t(), sums_.UV[j].get_mpz_t());
    explained *= n;
    explained -= t0 * t0 * den;
    r2 = RoundToReal(explained, den * q, 0);
  }

  Curve& curve = curve_;
  curve.terms = m;
  curve.den = den;
  curve.exactLine = expA;
  for (std::size_t j = 0; j < 6; ++j) {
    if (j < m) {
      curve.num[j] = num[j];
      curve.shift[j] = shift[j];
      curve.hi[j] = c[j];
      curve.lo[j] = RoundRemainder(num[j], den, shift[j], c[j]);
    } else {
      curve.num[j] = 0;
      curve.shift[j] = 0;
      curve.hi[j] = curve.lo[j] = 0;
    }
  }

  // R² belongs to the straight line in (u, v); only then does A leave the log scale: e^A of
  // the double-length A, so that only the exponential itself rounds.
  if (expA) {
    const Real e = std::exp(c[0]);
    c[0] = e + e * curve.lo[0];
    if (!std::isfinite(c[0])) return SolveFailed();
  }

  std::array<Real, 8> coef{};
  for (std::size_t j = 0; j < m; ++j)
    coef[j + 1] = c[j];
  coef[7] = r2;
  Coef = coef;
  curve.coef = Coef;
  curve.kind = FitKind;
  Prepare(curve);

  Solution& solution = solution_;
  solution.kind = FitKind;
  solution.coef = Coef;
  solution.terms = m;
  for (std::size_t j = 0; j < m; ++j)
    solution.num[j] = num[j];
  solution.den = den;
  solution.statsKnown = false;
}

void TFitObj::LINEAR() {
  const mpz_class &n = sums_.U[0], &s1 = sums_.U[1], &s2 = sums_.U[2];
  const mpz_class &t0 = sums_.UV[0], &t1 = sums_.UV[1];
  det_ = n * s2 - s1 * s1;
  Det = RoundToReal(det_, 2 * sums_.ExpU);
  if (det_ == 0) {
    Beep();
    FitOK = false;
    return;
  }
  std::vector<mpz_class> num(2);
  num[0] = t0 * s2 - s1 * t1;
  num[1] = n * t1 - s1 * t0;
  Conclude(num, 2, FitKind == 6 || FitKind == 7);
}

void TFitObj::SolvePolynomial(std::size_t m) {
  // Fraction-free elimination: the same exact determinant and numerators as the cofactor
  // expansions of MXnn and MXn, with far fewer products of long integers.
  std::vector<mpz_class> num;
  sums_.SolveNormal(int(m), det_, num);
  // Every term of the determinant is a product of entries whose indices add up to m·(m-1):
  // in u it is det_ · 2^(m·(m-1)·expU).
  Det = RoundToReal(det_, long(m * (m - 1)) * sums_.ExpU);
  if (det_ == 0) {
    Beep();
    FitOK = false;
    return;
  }
  Conclude(num, m, false);
}

void TFitObj::QUAD() {
  SolvePolynomial(3);
}
void TFitObj::CUBIC() {
  SolvePolynomial(4);
}
void TFitObj::FORTH() {
  SolvePolynomial(5);
}
void TFitObj::FIFTH() {
  SolvePolynomial(6);
}

// ---- The fit ----

bool TFitObj::Fit() {
  FitOK = true;
  if (FitKind == 0) return false;
  Series* series = Ws ? Ws->FindSeries(SeriesNumber) : nullptr;
  if (!series) {
    FitOK = false;
    return false;
  }
  Series& s = *series;
  s.FitShown = false;
  s.SortData(true);
  const int count = s.NumPoints;

  // The logarithms need positive arguments.
  bool allXPositive = true, allYPositive = true;
  for (int i = 0; i < count; ++i) {
    const Tdata& p = s.DataList[std::size_t(i)];
    if (!(p.X > 0)) allXPositive = false;
    if (!(p.Y > 0)) allYPositive = false;
  }
  // A kind no model answers to (a damaged file) is refused like data outside the domain.
  const bool domainOK = FitKind == 6   ? allXPositive && allYPositive
                        : FitKind == 7 ? allYPositive
                        : FitKind == 8 ? allXPositive
                                       : FitKind >= 1 && FitKind <= 5;
  if (!domainOK || count < 2 || (FitKind <= 5 && count < FitKind + 1)) {
    Beep();
    FitOK = false;
    return false;
  }

  // One pass in list order forms every sum over the transformed coordinates (u, v), each
  // logarithm taken in Real: the fit is the exact one of these points.
  const bool logU = FitKind == 6 || FitKind == 8;
  const bool logV = FitKind == 6 || FitKind == 7;
  std::vector<Real> u(static_cast<std::size_t>(count)), v(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const Tdata& p = s.DataList[std::size_t(i)];
    u[std::size_t(i)] = logU ? std::log(p.X) : p.X;
    v[std::size_t(i)] = logV ? std::log(p.Y) : p.Y;
  }
  const bool formed = sums_.Form(u, v);
  if (!formed) sums_ = PowerSums{};
  det_ = 0;

  N = count;
  for (std::size_t k = 1; k < SumX.size(); ++k)
    SumX[k] = RoundToReal(sums_.U[k], long(k) * sums_.ExpU);
  SumX[0] = 0;
  for (std::size_t k = 1; k < SumXY.size(); ++k)
    SumXY[k] = RoundToReal(sums_.UV[k], long(k) * sums_.ExpU + sums_.ExpV);
  SumXY[0] = 0;
  SumY = RoundToReal(sums_.UV[0], sums_.ExpV);
  SumYY = RoundToReal(sums_.VV, 2 * sums_.ExpV);
  Det = 0;

  for (std::size_t k = 1; k <= 7; ++k)
    Coef[k] = 0;
  curve_.kind = -1;
  solution_.kind = -1;
  if (!formed) {
    // A value no real holds (an infinity read from somewhere): nothing to solve.
    SolveFailed();
  } else {
    switch (FitKind) {
      case 2:
        QUAD();
        break;
      case 3:
        CUBIC();
        break;
      case 4:
        FORTH();
        break;
      case 5:
        FIFTH();
        break;
      default:
        LINEAR();
        break;
    }
  }
  // Shown even when the matrix was singular: the YFit column then holds zeros.
  s.FitShown = true;
  return true;
}

const FitStatistics& TFitObj::Statistics() {
  Solution& sol = solution_;
  if (sol.kind != FitKind || sol.coef != Coef || FitKind == 0) {
    static const FitStatistics none;
    return none;
  }
  if (sol.statsKnown) return sol.stats;
  FitStatistics& st = sol.stats;
  st = FitStatistics{};
  st.Valid = true;
  const std::size_t m = sol.terms;
  const mpz_class& n = sums_.U[0];
  st.Points = int(n.get_si());
  st.Freedom = st.Points - int(m);
  st.Errors = st.Freedom > 0;
  sol.statsKnown = true;
  if (!st.Errors) return st;

  // In the scaled sums, with c = num / den the exact solution, the residual sum of squares is
  // VV - Σ cj·UVj = rest / den; in v it carries 2^(2·ExpV). Never negative: it is a sum of
  // squares, held exactly.
  mpz_class rest = sol.den * sums_.VV;
  for (std::size_t j = 0; j < m; ++j)
    mpz_submul(rest.get_mpz_t(), sol.num[j].get_mpz_t(), sums_.UV[j].get_mpz_t());
  if (sgn(rest) < 0) rest = 0;
  const mpz_class freedom = st.Freedom;
  st.ResidualSD = RoundSqrtToReal(rest, sol.den * freedom, sums_.ExpV);

  // The inverse of the normal matrix in u is that of the scaled one with entry (j, j) times
  // 2^(-2j·ExpU); its diagonal is cofactor / det. The variance of coefficient j is then
  // rest · cofactor / (den² · (n - m)) with 2^(2·(ExpV - j·ExpU)).
  const std::vector<mpz_class> cofactors = DiagonalCofactors(sums_.NormalMatrix(int(m)), int(m));
  const mpz_class den = sol.den * sol.den * freedom;
  mpz_class variance;
  for (std::size_t j = 0; j < m; ++j) {
    // sol.den is the size of det: a cofactor of the sign of det makes a positive ratio. The
    // normal matrix is positive definite, so the signs always agree; the guard keeps the root
    // real regardless.
    mpz_mul(variance.get_mpz_t(), rest.get_mpz_t(), cofactors[j].get_mpz_t());
    if (sgn(det_) < 0) variance = -variance;
    if (sgn(variance) < 0) variance = 0;
    st.StdError[j + 1] = RoundSqrtToReal(variance, den, sums_.ExpV - long(j) * sums_.ExpU);
  }
  return st;
}

void TFitObj::RunFitCoefficients() {
  Fit();
}

void TFitObj::RunFit() {
  if (!Fit()) return;
  Series& s = *Ws->FindSeries(SeriesNumber);
  const int count = s.NumPoints;
  for (int i = 0; i < count; ++i) {
    Tdata& p = s.DataList[std::size_t(i)];
    p.YFit = YFIT(p.X);
    // A fitted value beyond the range of a real is no number a cell can hold: left empty.
    p.YFitValid = std::isfinite(p.YFit);
    if (!p.YFitValid) p.YFit = 0;
  }
  s.DataToGrid();
}

// ---- The curve ----

const TFitObj::Curve& TFitObj::CurrentCurve() {
  Curve& c = curve_;
  if (c.kind == FitKind && c.coef == Coef) return c;
  // Coefficients from outside (a graph file, a cleared fit): the curve is theirs, exactly.
  c.kind = FitKind;
  c.coef = Coef;
  c.exactLine = false;
  c.terms = FitKind >= 6 && FitKind <= 8 ? 2 : 6;
  c.den = 1;
  for (std::size_t j = 0; j < 6; ++j) {
    const Real value = j < c.terms ? Coef[j + 1] : 0;
    RealToInteger(value, c.num[j], c.shift[j]);
    c.hi[j] = value;
    c.lo[j] = 0;
  }
  Prepare(c);
  return c;
}

void TFitObj::Prepare(Curve& c) {
  c.fast = true;
  for (std::size_t j = 0; j < c.terms; ++j) {
    const Real a = std::fabs(c.hi[j]);
    if (!(a <= FastLimit) || (a != 0 && a < FastFloor)) c.fast = false;
    // A coefficient too small for any real is 0 in hi, not in the curve: at a large enough t
    // its term still counts.
    if (a == 0 && c.num[j] != 0) c.fast = false;
  }
  // Each coefficient num / den · 2^shift as a quotient of ShortBits bits, q · 2^qShift, short
  // of it by less than 2^qShift.
  const long db = long(mpz_sizeinbase(c.den.get_mpz_t(), 2));
  for (std::size_t j = 0; j < 6; ++j) {
    if (j >= c.terms || c.num[j] == 0) {
      c.q[j] = 0;
      c.qShift[j] = 0;
      continue;
    }
    const long s = ShortBits - long(mpz_sizeinbase(c.num[j].get_mpz_t(), 2)) + db;
    // Truncating before the division truncates the quotient the same way.
    if (s >= 0)
      mpz_mul_2exp(c.q[j].get_mpz_t(), c.num[j].get_mpz_t(), mp_bitcnt_t(s));
    else
      mpz_tdiv_q_2exp(c.q[j].get_mpz_t(), c.num[j].get_mpz_t(), mp_bitcnt_t(-s));
    mpz_tdiv_q(c.q[j].get_mpz_t(), c.q[j].get_mpz_t(), c.den.get_mpz_t());
    c.qShift[j] = c.shift[j] - s;
  }
}

// Horner's scheme in double-length reals. Each step adds an error of at most about 8·2^-128
// times |r·t| + |c|; over six steps, with the coefficients' own error of 2^-128 of their size,
// the error stays below 2^-121·B for B = Σ |cj|·|t|^j. The result is taken when that is below
// 2^-72 of it: it is then within one unit in the last place of the exact value.
bool TFitObj::CurveFast(Real t, Real& hi, Real& lo, bool& faithful) const {
  const Curve& c = curve_;
  const std::size_t m = c.terms;
  faithful = false;
  if (!c.fast || !(std::fabs(t) <= FastLimit)) return false;
  const Real at = std::fabs(t);
  Real th, tl;
  Split(t, th, tl);
  Real rh = c.hi[m - 1], rl = c.lo[m - 1], bound = std::fabs(rh);
  for (std::size_t j = m - 1; j-- > 0;) {
    Real ph, pl, sh, sl;
    TwoProduct(rh, t, th, tl, ph, pl);
    pl += rl * t;
    TwoSum(ph, c.hi[j], sh, sl);
    sl += pl + c.lo[j];
    TwoSum(sh, sl, rh, rl);
    bound = bound * at + std::fabs(c.hi[j]);
  }
  hi = rh;
  lo = rl;
  faithful = bound >= FastFloor && bound <= FastLimit && rh != 0 && bound <= std::fabs(rh) * Two48;
  return true;
}

Real TFitObj::CurveExact(Real t) {
  Curve& c = curve_;
  BinaryFraction f;
  if (!SplitReal(t, f)) return NAN;
  mpz_class mt = static_cast<unsigned long>(f.Mantissa);
  if (f.Negative) mt = -mt;
  // Coefficient j times t^j is num[j] · mt^j · 2^(shift[j] + j·et) / den; all terms are put
  // over the smallest of those powers of two.
  bool any = false;
  long low = 0;
  for (std::size_t j = 0; j < c.terms; ++j) {
    if (c.num[j] == 0) continue;
    const long e = c.shift[j] + long(j) * f.Exponent;
    if (!any || e < low) low = e;
    any = true;
  }
  if (!any) return 0;
  c.sum = 0;
  c.power = 1;
  for (std::size_t j = 0; j < c.terms; ++j) {
    if (j > 0) c.power *= mt;
    if (c.num[j] == 0) continue;
    mpz_mul(c.term.get_mpz_t(), c.num[j].get_mpz_t(), c.power.get_mpz_t());
    mpz_mul_2exp(c.term.get_mpz_t(), c.term.get_mpz_t(),
                 mp_bitcnt_t(c.shift[j] + long(j) * f.Exponent - low));
    c.sum += c.term;
  }
  return RoundToReal(c.sum, c.den, low);
}

// The polynomial in the short quotients, with the bits below KeptBits under the largest term
// cut off, and a bound on what the quotients and the cuts leave out: the exact value lies in
// sum ± err. When both ends round to the same real, so does the exact value, and that is the
// correctly rounded result the exact evaluation would give.
bool TFitObj::CurveShort(Real t, Real& out) {
  Curve& c = curve_;
  BinaryFraction f;
  if (!SplitReal(t, f)) return false;
  mpz_class mt = static_cast<unsigned long>(f.Mantissa);
  if (f.Negative) mt = -mt;
  std::array<long, 6> weight{};
  long top = LONG_MIN;
  c.power = 1;
  for (std::size_t j = 0; j < c.terms; ++j) {
    if (j > 0) c.power *= mt;
    c.powers[j] = c.power;
    if (c.q[j] == 0) continue;
    mpz_mul(c.parts[j].get_mpz_t(), c.q[j].get_mpz_t(), c.power.get_mpz_t());
    weight[j] = c.qShift[j] + long(j) * f.Exponent;
    top = std::max(top, weight[j] + long(mpz_sizeinbase(c.parts[j].get_mpz_t(), 2)));
  }
  if (top == LONG_MIN) {
    out = 0;
    return true;
  }
  const long low = top - KeptBits;
  c.sum = 0;
  c.err = 0;
  for (std::size_t j = 0; j < c.terms; ++j) {
    if (c.q[j] == 0) continue;
    const long d = weight[j] - low;
    // The quotient is short by less than one unit: |t|^j units of 2^weight, |mt|^j · 2^d of
    // 2^low.
    mpz_abs(c.power.get_mpz_t(), c.powers[j].get_mpz_t());
    if (d >= 0) {
      mpz_mul_2exp(c.term.get_mpz_t(), c.parts[j].get_mpz_t(), mp_bitcnt_t(d));
      mpz_mul_2exp(c.power.get_mpz_t(), c.power.get_mpz_t(), mp_bitcnt_t(d));
    } else {
      mpz_tdiv_q_2exp(c.term.get_mpz_t(), c.parts[j].get_mpz_t(), mp_bitcnt_t(-d));
      mpz_cdiv_q_2exp(c.power.get_mpz_t(), c.power.get_mpz_t(), mp_bitcnt_t(-d));
      c.err += 1;  // the cut
    }
    c.sum += c.term;
    c.err += c.power;
  }
  mpz_sub(c.term.get_mpz_t(), c.sum.get_mpz_t(), c.err.get_mpz_t());
  const Real below = RoundToReal(c.term, low);
  mpz_add(c.term.get_mpz_t(), c.sum.get_mpz_t(), c.err.get_mpz_t());
  const Real above = RoundToReal(c.term, low);
  if (below != above) return false;
  out = below;
  return true;
}

Real TFitObj::CurveAt(Real t) {
  Real hi, lo;
  bool faithful;
  if (CurveFast(t, hi, lo, faithful) && faithful) return hi;
  if (std::isfinite(t)) {
    Real y;
    if (CurveShort(t, y)) return y;
    return CurveExact(t);
  }
  // No number to evaluate: the powers by repeated multiplication give what they give.
  Real sum = curve_.hi[0], power = 1;
  for (std::size_t j = 1; j < curve_.terms; ++j) {
    power *= t;
    sum += curve_.hi[j] * power;
  }
  return sum;
}

Real TFitObj::YFIT(Real x) {
  EvalOK = true;
  CurrentCurve();
  // Kinds 6 and 7: e to the line in (u, ln Y), taken double-length when it is known exactly.
  auto exponential = [this](Real u) {
    Real hi, lo;
    bool faithful;
    if (curve_.exactLine && CurveFast(u, hi, lo, faithful)) {
      const Real e = std::exp(hi);
      return e + e * lo;
    }
    return Coef[1] * std::exp(Coef[2] * u);
  };
  switch (FitKind) {
    case 6:
      if (x > 0) return exponential(std::log(x));
      EvalOK = false;
      return 0;
    case 7:
      return exponential(x);
    case 8:
      if (x > 0) return CurveAt(std::log(x));
      EvalOK = false;
      return 0;
    default:
      return CurveAt(x);
  }
}

}  // namespace zel
