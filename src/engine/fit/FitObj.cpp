#include "fit/FitObj.h"

#include <quadmath.h>

#include <cmath>

#include "core/Workspace.h"
#include "data/Series.h"

namespace zel {

namespace {

bool Finite(Quad x) {
  return finiteq(x) != 0;
}

// The matrix left when row `row` and the first column of the n x n matrix m are deleted, in
// row order.
template <std::size_t n>
std::array<Quad, (n - 1) * (n - 1)> FirstColumnMinor(const std::array<Quad, n * n>& m,
                                                     std::size_t row) {
  std::array<Quad, (n - 1) * (n - 1)> minor;
  std::size_t k = 0;
  for (std::size_t r = 0; r < n; ++r) {
    if (r == row) continue;
    for (std::size_t c = 1; c < n; ++c)
      minor[k++] = m[r * n + c];
  }
  return minor;
}

// The n x n Hankel matrix of s0 .. s(2n-2), in row order.
template <std::size_t n>
std::array<Quad, n * n> Hankel(const std::array<Quad, 2 * n - 1>& s) {
  std::array<Quad, n * n> m;
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < n; ++j)
      m[i * n + j] = s[i + j];
  return m;
}

// s[first] .. s[first + count - 1].
template <std::size_t first, std::size_t count, std::size_t size>
std::array<Quad, count> Slice(const std::array<Quad, size>& s) {
  static_assert(first + count <= size);
  std::array<Quad, count> part;
  for (std::size_t i = 0; i < count; ++i)
    part[i] = s[first + i];
  return part;
}

// Cofactor expansion along the first column: the terms are added from the top row down with
// the signs +, -, +, ... The minor of row r comes from minorDet(r, minor).
template <std::size_t n, class MinorDet>
Quad ExpandFirstColumn(const std::array<Quad, n * n>& m, MinorDet minorDet) {
  Quad det = 0;
  for (std::size_t r = 0; r < n; ++r) {
    const Quad term = m[r * n] * minorDet(r, FirstColumnMinor<n>(m, r));
    if (r == 0)
      det = term;
    else if (r % 2 == 1)
      det = det - term;
    else
      det = det + term;
  }
  return det;
}

}  // namespace

// ---- Determinants ----

Quad TFitObj::MX3(const std::array<Quad, 9>& m) {
  const Quad a = m[0], b = m[1], c = m[2];
  const Quad d = m[3], e = m[4], f = m[5];
  const Quad g = m[6], h = m[7], i = m[8];
  return a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
}

Quad TFitObj::MX33(const std::array<Quad, 5>& s) {
  return s[0] * (s[2] * s[4] - s[3] * s[3]) - s[1] * (s[1] * s[4] - s[2] * s[3]) +
         s[2] * (s[1] * s[3] - s[2] * s[2]);
}

Quad TFitObj::MX4(const std::array<Quad, 16>& m) {
  return ExpandFirstColumn<4>(
      m, [](std::size_t, const std::array<Quad, 9>& minor) { return MX3(minor); });
}

// The minors of the first and the last row are Hankel again (of s2.. and s1..); the others are
// general matrices.
Quad TFitObj::MX44(const std::array<Quad, 7>& s) {
  return ExpandFirstColumn<4>(Hankel<4>(s), [&s](std::size_t r, const std::array<Quad, 9>& minor) {
    if (r == 0) return MX33(Slice<2, 5>(s));
    if (r == 3) return MX33(Slice<1, 5>(s));
    return MX3(minor);
  });
}

Quad TFitObj::MX5(const std::array<Quad, 25>& m) {
  return ExpandFirstColumn<5>(
      m, [](std::size_t, const std::array<Quad, 16>& minor) { return MX4(minor); });
}

Quad TFitObj::MX55(const std::array<Quad, 9>& s) {
  return ExpandFirstColumn<5>(Hankel<5>(s), [&s](std::size_t r, const std::array<Quad, 16>& minor) {
    if (r == 0) return MX44(Slice<2, 7>(s));
    if (r == 4) return MX44(Slice<1, 7>(s));
    return MX4(minor);
  });
}

Quad TFitObj::MX6(const std::array<Quad, 36>& m) {
  return ExpandFirstColumn<6>(
      m, [](std::size_t, const std::array<Quad, 25>& minor) { return MX5(minor); });
}

Quad TFitObj::MX66(const std::array<Quad, 11>& s) {
  return ExpandFirstColumn<6>(Hankel<6>(s), [&s](std::size_t r, const std::array<Quad, 25>& minor) {
    if (r == 0) return MX55(Slice<2, 9>(s));
    if (r == 5) return MX55(Slice<1, 9>(s));
    return MX5(minor);
  });
}

// ---- Solvers ----

void TFitObj::Beep() {
  if (Ws) Ws->prompter.Beep();
}

void TFitObj::SetDet(Quad det) {
  qDet_ = det;
  Det = static_cast<Real>(det);
}

void TFitObj::SolveFailed() {
  Beep();
  FitOK = false;
  for (std::size_t k = 1; k <= 7; ++k)
    Coef[k] = 0;
}

void TFitObj::Conclude(std::array<Quad, 6> c, std::size_t m, bool expA) {
  // Sums or products beyond the range of the reals (huge X) leave nothing to show.
  if (!Finite(qDet_)) return SolveFailed();
  for (std::size_t j = 0; j < m; ++j)
    if (!Finite(c[j])) return SolveFailed();

  const Quad t0 = T(0);
  const Quad mean = t0 * t0 / qN_;
  const Quad q = qSumYY_ - mean;
  if (!Finite(q)) return SolveFailed();
  Quad r2;
  if (q == 0) {
    // All v equal: the fit explains everything there is.
    r2 = 1;
    Beep();
  } else {
    Quad explained = c[0] * t0;
    for (std::size_t j = 1; j < m; ++j)
      explained = explained + c[j] * T(j);
    r2 = (explained - mean) / q;
    if (!Finite(r2)) return SolveFailed();
  }
  // R² belongs to the straight line in (u, v); only then does A leave the log scale.
  if (expA) {
    c[0] = expq(c[0]);
    if (!Finite(c[0])) return SolveFailed();
  }

  std::array<Real, 8> coef{};
  for (std::size_t j = 0; j < m; ++j)
    coef[j + 1] = static_cast<Real>(c[j]);
  coef[7] = static_cast<Real>(r2);
  for (std::size_t k = 1; k <= 7; ++k)
    if (!std::isfinite(coef[k])) return SolveFailed();
  Coef = coef;
}

void TFitObj::LINEAR() {
  const Quad n = qN_, s1 = S(1), s2 = S(2), t0 = T(0), t1 = T(1);
  SetDet(n * s2 - s1 * s1);
  if (qDet_ == 0) {
    Beep();
    FitOK = false;
    return;
  }
  std::array<Quad, 6> c{};
  c[0] = (t0 * s2 - s1 * t1) / qDet_;
  c[1] = (n * t1 - s1 * t0) / qDet_;
  Conclude(c, 2, FitKind == 6 || FitKind == 7);
}

template <std::size_t m, class HankelDet, class GeneralDet>
void TFitObj::SolvePolynomial(HankelDet hankelDet, GeneralDet generalDet) {
  std::array<Quad, 2 * m - 1> s;
  for (std::size_t j = 0; j < s.size(); ++j)
    s[j] = S(j);
  SetDet(hankelDet(s));
  if (qDet_ == 0) {
    Beep();
    FitOK = false;
    return;
  }
  // Cramer's rule: column j of the normal matrix replaced by T0 .. Tk.
  const std::array<Quad, m* m> matrix = Hankel<m>(s);
  std::array<Quad, 6> c{};
  for (std::size_t j = 0; j < m; ++j) {
    std::array<Quad, m* m> replaced = matrix;
    for (std::size_t i = 0; i < m; ++i)
      replaced[i * m + j] = T(i);
    c[j] = generalDet(replaced) / qDet_;
  }
  Conclude(c, m, false);
}

void TFitObj::QUAD() {
  SolvePolynomial<3>(MX33, MX3);
}
void TFitObj::CUBIC() {
  SolvePolynomial<4>(MX44, MX4);
}
void TFitObj::FORTH() {
  SolvePolynomial<5>(MX55, MX5);
}
void TFitObj::FIFTH() {
  SolvePolynomial<6>(MX66, MX6);
}

// ---- The fit ----

void TFitObj::RunFit() {
  FitOK = true;
  if (FitKind == 0) return;
  Series* series = Ws ? Ws->FindSeries(SeriesNumber) : nullptr;
  if (!series) {
    FitOK = false;
    return;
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
    return;
  }

  // One pass in list order forms every sum over the transformed coordinates (u, v). A logarithm
  // in Real is as exact as the data it comes from, and half the cost of one in Quad.
  const bool logU = FitKind == 6 || FitKind == 8;
  const bool logV = FitKind == 6 || FitKind == 7;
  qSumX_.fill(0);
  qSumXY_.fill(0);
  qSumY_ = 0;
  qSumYY_ = 0;
  qN_ = count;
  qDet_ = 0;
  for (int i = 0; i < count; ++i) {
    const Tdata& p = s.DataList[std::size_t(i)];
    const Quad u = logU ? Quad(std::log(p.X)) : Quad(p.X);
    const Quad v = logV ? Quad(std::log(p.Y)) : Quad(p.Y);
    Quad power = u;
    qSumX_[1] += power;
    qSumXY_[1] += power * v;
    for (std::size_t k = 2; k <= 10; ++k) {
      power *= u;
      qSumX_[k] += power;
      if (k <= 5) qSumXY_[k] += power * v;
    }
    qSumY_ += v;
    qSumYY_ += v * v;
  }
  for (std::size_t k = 0; k < SumX.size(); ++k)
    SumX[k] = static_cast<Real>(qSumX_[k]);
  for (std::size_t k = 0; k < SumXY.size(); ++k)
    SumXY[k] = static_cast<Real>(qSumXY_[k]);
  SumY = static_cast<Real>(qSumY_);
  SumYY = static_cast<Real>(qSumYY_);
  N = static_cast<Real>(qN_);
  Det = 0;

  for (std::size_t k = 1; k <= 7; ++k)
    Coef[k] = 0;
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
  // Shown even when the matrix was singular: the YFit column then holds zeros.
  s.FitShown = true;
  for (int i = 0; i < count; ++i) {
    Tdata& p = s.DataList[std::size_t(i)];
    p.YFit = YFIT(p.X);
    // A fitted value beyond the range of a real is no number a cell can hold: left empty.
    p.YFitValid = std::isfinite(p.YFit);
    if (!p.YFitValid) p.YFit = 0;
  }
  s.DataToGrid();
}

Real TFitObj::YFIT(Real x) {
  EvalOK = true;
  switch (FitKind) {
    case 6:
      if (x > 0) return Coef[1] * std::exp(Coef[2] * std::log(x));
      EvalOK = false;
      return 0;
    case 7:
      return Coef[1] * std::exp(Coef[2] * x);
    case 8:
      if (x > 0) return Coef[1] + Coef[2] * std::log(x);
      EvalOK = false;
      return 0;
    default: {
      // Powers by repeated multiplication, terms added from A upwards.
      Real sum = Coef[1];
      Real power = 1;
      for (int k = 2; k <= 6; ++k) {
        power *= x;
        sum += Coef[k] * power;
      }
      return sum;
    }
  }
}

}  // namespace zel
