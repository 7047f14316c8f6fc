#include "engine/fit/Exact.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace zel {

namespace {

// The x87 extended format: 64 significand bits with an explicit leading bit, normal exponents
// from -16382 to 16383, subnormals down to 2^-16445.
constexpr long LowestBit = -16445;       // weight of the smallest subnormal
constexpr long HighestExponent = 16383;  // exponent of the leading bit of the largest real

long BitLength(const mpz_class& z) {
  return z == 0 ? 0 : long(mpz_sizeinbase(z.get_mpz_t(), 2));
}

// |num| / den · 2^exp2 rounded to the nearest real, den null meaning 1.
Real RoundMagnitude(const mpz_class& num, const mpz_class* den, long exp2) {
  // q = floor(|num| · 2^s / den) with 66 or 67 bits, so that at least two bits are cut off
  // below the 64 kept; sticky records whether anything nonzero was cut off beyond q.
  const long nb = BitLength(num);
  const long db = den ? BitLength(*den) : 1;
  const long s = 66 + db - nb;
  mpz_class q;
  bool sticky = false;
  if (s >= 0) {
    mpz_mul_2exp(q.get_mpz_t(), num.get_mpz_t(), mp_bitcnt_t(s));
  } else {
    // floor(floor(a / 2^k) / d) = floor(a / (d · 2^k)) for positive integers.
    sticky = long(mpz_scan1(num.get_mpz_t(), 0)) < -s;
    mpz_tdiv_q_2exp(q.get_mpz_t(), num.get_mpz_t(), mp_bitcnt_t(-s));
  }
  mpz_abs(q.get_mpz_t(), q.get_mpz_t());
  if (den) {
    mpz_class r;
    mpz_tdiv_qr(q.get_mpz_t(), r.get_mpz_t(), q.get_mpz_t(), den->get_mpz_t());
    sticky = sticky || r != 0;
  }
  const long qb = BitLength(q);
  const long e = exp2 - s;      // weight of the last bit of q
  const long top = e + qb - 1;  // exponent of its leading bit
  if (top > HighestExponent) return HUGE_VALL;
  long last = std::max(top - 63, LowestBit);  // weight of the last bit the real keeps
  const long drop = last - e;                 // at least 2
  if (drop > qb) return 0;                    // below half the smallest subnormal
  mpz_class keptZ;
  mpz_tdiv_q_2exp(keptZ.get_mpz_t(), q.get_mpz_t(), mp_bitcnt_t(drop));
  std::uint64_t kept = mpz_get_ui(keptZ.get_mpz_t());
  const bool half = mpz_tstbit(q.get_mpz_t(), mp_bitcnt_t(drop - 1)) != 0;
  const bool below = sticky || long(mpz_scan1(q.get_mpz_t(), 0)) < drop - 1;
  if (half && (below || (kept & 1) != 0)) {
    ++kept;
    if (kept == 0) {  // 2^64: one bit longer
      kept = std::uint64_t(1) << 63;
      ++last;
    }
  }
  if (kept == 0) return 0;
  const long lead = last + 63 - __builtin_clzll(kept);
  if (lead > HighestExponent) return HUGE_VALL;
  // Exactly representable: neither the conversion nor the scaling rounds.
  return std::ldexp(static_cast<Real>(kept), int(last));
}

// A result too small for any real is 0, never -0: no cell shows "-0".
Real Signed(int sign, Real magnitude) {
  return sign < 0 && magnitude != 0 ? -magnitude : magnitude;
}

// Each point adds a few limbs to each sum: written out here, where calls into the library would
// cost more than the work.
using Wide = unsigned __int128;

// The integer whose limb i is the sum columns[i] (each below 2^127): out receives count + 2
// limbs; returns that count.
inline mp_size_t Resolve(const Wide* columns, mp_size_t count, mp_limb_t* out) {
  Wide carry = 0;
  for (mp_size_t i = 0; i < count; ++i) {
    carry += columns[i];
    out[i] = mp_limb_t(carry);
    carry >>= 64;
  }
  out[count] = mp_limb_t(carry);
  out[count + 1] = mp_limb_t(carry >> 64);
  return count + 2;
}

// dst[offset ..] += src[0 .. n), carrying into the limbs above; dst has room for the result.
void AddAt(mp_limb_t* dst, mp_size_t dstSize, mp_size_t offset, const mp_limb_t* src, mp_size_t n) {
  mp_limb_t carry = mpn_add_n(dst + offset, dst + offset, src, n);
  for (mp_size_t i = offset + n; carry != 0 && i < dstSize; ++i)
    carry = ++dst[i] == 0 ? 1 : 0;
}

// An integer accumulator of fixed size that takes terms of either sign.
struct SignedLimbs {
  std::vector<mp_limb_t> pos, neg;
  void Resize(mp_size_t n) {
    pos.assign(size_t(n), 0);
    neg.assign(size_t(n), 0);
  }
  mp_limb_t* Part(bool negative) { return negative ? neg.data() : pos.data(); }
  mp_size_t Size() const { return mp_size_t(pos.size()); }
  // The value pos - neg.
  void Get(mpz_class& out) const {
    mpz_t p, n;
    mpz_sub(out.get_mpz_t(), mpz_roinit_n(p, pos.data(), Size()),
            mpz_roinit_n(n, neg.data(), Size()));
  }
};

}  // namespace

bool SplitReal(Real x, BinaryFraction& f) {
  static_assert(sizeof(Real) >= 10);
  unsigned char bytes[sizeof(Real)];
  std::memcpy(bytes, &x, sizeof x);
  std::uint64_t significand;
  std::uint16_t signExp;
  std::memcpy(&significand, bytes, 8);
  std::memcpy(&signExp, bytes + 8, 2);
  const int biased = signExp & 0x7FFF;
  f.Negative = (signExp & 0x8000) != 0;
  if (biased == 0x7FFF) return false;                         // infinity or NaN
  if (biased != 0 && (significand >> 63) == 0) return false;  // no value of this format
  if (significand == 0) {
    f.Negative = false;
    f.Mantissa = 0;
    f.Exponent = 0;
    return true;
  }
  long exponent = (biased == 0 ? 1 : biased) - 16383 - 63;
  const int zeros = __builtin_ctzll(significand);
  f.Mantissa = significand >> zeros;
  f.Exponent = exponent + zeros;
  return true;
}

void RealToInteger(Real x, mpz_class& num, long& exp2) {
  BinaryFraction f;
  if (!SplitReal(x, f)) f = BinaryFraction{};
  mpz_set_ui(num.get_mpz_t(), f.Mantissa);
  if (f.Negative) mpz_neg(num.get_mpz_t(), num.get_mpz_t());
  exp2 = f.Exponent;
}

Real RoundToReal(const mpz_class& num, const mpz_class& den, long exp2) {
  const int sign = sgn(num);
  return sign == 0 ? 0 : Signed(sign, RoundMagnitude(num, &den, exp2));
}

Real RoundToReal(const mpz_class& num, long exp2) {
  const int sign = sgn(num);
  return sign == 0 ? 0 : Signed(sign, RoundMagnitude(num, nullptr, exp2));
}

Real RoundRemainder(const mpz_class& num, const mpz_class& den, long exp2, Real hi) {
  mpz_class h, x, y;
  long he;
  RealToInteger(hi, h, he);
  const long e = std::min(exp2, he);
  mpz_mul_2exp(x.get_mpz_t(), num.get_mpz_t(), mp_bitcnt_t(exp2 - e));
  mpz_mul(y.get_mpz_t(), h.get_mpz_t(), den.get_mpz_t());
  mpz_mul_2exp(y.get_mpz_t(), y.get_mpz_t(), mp_bitcnt_t(he - e));
  x -= y;
  return RoundToReal(x, den, e);
}

Real RoundSqrtToReal(const mpz_class& num, const mpz_class& den, long exp2) {
  if (sgn(num) <= 0) return 0;
  // r = floor(num · 4^t / den) with at least 134 bits, so that its integer root s has at least
  // 67: sqrt(num / den) = sqrt(r + f) · 2^-t for some 0 <= f < 1, and floor(sqrt(r + f)) = s.
  // The root lies strictly above s exactly when f or r - s² is not 0; that one sticky bit below
  // s decides every rounding the 64 bits of the real can need.
  const long t = std::max(0L, (134 - (BitLength(num) - BitLength(den)) + 1) / 2);
  mpz_class r, rem, s, rootRem;
  mpz_mul_2exp(r.get_mpz_t(), num.get_mpz_t(), mp_bitcnt_t(2 * t));
  mpz_tdiv_qr(r.get_mpz_t(), rem.get_mpz_t(), r.get_mpz_t(), den.get_mpz_t());
  mpz_sqrtrem(s.get_mpz_t(), rootRem.get_mpz_t(), r.get_mpz_t());
  const bool sticky = rem != 0 || rootRem != 0;
  mpz_mul_2exp(s.get_mpz_t(), s.get_mpz_t(), 1);
  if (sticky) s += 1;
  return RoundMagnitude(s, nullptr, exp2 - t - 1);
}

namespace {

// A sum of terms that each cover a few limbs somewhere in a wide range of weights (a Kulisch
// accumulator): one column of 128 bits per limb position, positive and negative terms apart.
// A term adds its limbs to the columns it covers and carries nothing; the carries are resolved
// once, at the end. A column takes 2^64 limbs before it could overflow, far more than any
// series has terms.
class ColumnSum {
 public:
  void Reset(std::size_t columns) {
    pos_.assign(columns, 0);
    neg_.assign(columns, 0);
  }
  Wide* Part(bool negative) { return negative ? neg_.data() : pos_.data(); }
  std::size_t Bytes() const { return 2 * pos_.size() * sizeof(Wide); }
  // The value of the sum in units of the weight of column 0.
  void Get(mpz_class& out) const {
    const mp_size_t count = mp_size_t(pos_.size());
    std::vector<mp_limb_t> p(std::size_t(count + 2)), n(std::size_t(count + 2));
    Resolve(pos_.data(), count, p.data());
    Resolve(neg_.data(), count, n.data());
    mpz_t a, b;
    mpz_sub(out.get_mpz_t(), mpz_roinit_n(a, p.data(), count + 2),
            mpz_roinit_n(b, n.data(), count + 2));
  }

 private:
  std::vector<Wide> pos_, neg_;
};

// m · 2^shift (shift below 64) as two limbs.
inline void Shifted(std::uint64_t m, unsigned shift, mp_limb_t& lo, mp_limb_t& hi) {
  const Wide w = Wide(m) << shift;
  lo = mp_limb_t(w);
  hi = mp_limb_t(w >> 64);
}

// What one point adds besides the powers of u, which go to the aligned sums of its group:
// u^k · v for k up to MaxCross, each at its own place in a column sum. du and dv are the
// exponents of u (its binade) and v above the smallest ones.
struct PointTerms {
  Wide* group;
  const int (*sOff)[2];
  ColumnSum* cross;  // [1 .. MaxCross]
  long du, dv;
  std::uint64_t mv;
  bool negU, negV, hasV;
};

// Adds u^k (held in power, k limbs) to the sums of the group and u^k·v to its column sum, then
// goes on with u^(k+1). The lengths are fixed for each k, so every loop is unrolled.
template <int k>
inline void AddPowers(const PointTerms& p, mp_limb_t* power, std::uint64_t mu) {
  if constexpr (k > 1) {
    mp_limb_t carry = 0;
#pragma GCC unroll 10
    for (int c = 0; c < k - 1; ++c) {
      const Wide t = Wide(power[c]) * mu + carry;
      power[c] = mp_limb_t(t);
      carry = mp_limb_t(t >> 64);
    }
    power[k - 1] = carry;
  }
  const bool negative = p.negU && (k % 2) == 1;
  Wide* sk = p.group + p.sOff[k][negative];
#pragma GCC unroll 10
  for (int c = 0; c < k; ++c)
    sk[c] += power[c];
  if constexpr (k <= PowerSums::MaxCross) {
    if (p.hasV) {
      // u^k·v = power · mv at the weight k·du + dv above the sum's lowest: the two limbs of mv
      // shifted within its limb times the k of the power.
      const long at = k * p.du + p.dv;
      mp_limb_t b[2];
      Shifted(p.mv, unsigned(at % 64), b[0], b[1]);
      Wide* tk = p.cross[k].Part(negative != p.negV) + at / 64;
#pragma GCC unroll 2
      for (int j = 0; j < 2; ++j) {
#pragma GCC unroll 10
        for (int c = 0; c < k; ++c) {
          const Wide t = Wide(power[c]) * b[j];
          tk[c + j] += mp_limb_t(t);
          tk[c + j + 1] += mp_limb_t(t >> 64);
        }
      }
    }
  }
  if constexpr (k < PowerSums::MaxPower) AddPowers<k + 1>(p, power, mu);
}

}  // namespace

bool PowerSums::Form(const std::vector<Real>& u, const std::vector<Real>& v) {
  const size_t n = std::min(u.size(), v.size());
  std::vector<BinaryFraction> fu(n), fv(n);
  // u is grouped by its binade: the mantissa with its leading bit on top, the exponent of
  // its last bit below (binade - 63). minU is the smallest exponent of a last nonzero bit.
  long minU = LONG_MAX, minTop = LONG_MAX, maxTop = LONG_MIN, minV = LONG_MAX, maxV = LONG_MIN;
  for (size_t i = 0; i < n; ++i) {
    if (!SplitReal(u[i], fu[i]) || !SplitReal(v[i], fv[i])) return false;
    if (fu[i].Mantissa != 0) {
      const int lead = __builtin_clzll(fu[i].Mantissa);
      minU = std::min(minU, fu[i].Exponent);
      minTop = std::min(minTop, fu[i].Exponent - lead);
      maxTop = std::max(maxTop, fu[i].Exponent - lead);
    }
    if (fv[i].Mantissa != 0) {
      minV = std::min(minV, fv[i].Exponent);
      maxV = std::max(maxV, fv[i].Exponent);
    }
  }
  ExpU = minU == LONG_MAX ? 0 : minTop;  // the scale of the binades; minU at the end
  ExpV = minV == LONG_MAX ? 0 : minV;
  // v = mv · 2^(ExpV + dv) with an odd mantissa mv of 64 bits at most and dv up to spanV.
  const long spanV = minV == LONG_MAX ? 0 : maxV - minV;
  const long spanU = minU == LONG_MAX ? 0 : maxTop - minTop;

  // The points fall into groups by the exponent of u. Within a group every u^k has the same
  // power of two, so its sums of u^k add aligned integers, shifted into place once for the
  // group. A group's sums are kept carry-save, k columns for u^k, and resolved when it closes.
  int sOff[MaxPower + 1][2];
  size_t groupSize = 0;
  for (int k = 1; k <= MaxPower; ++k)
    for (int sg = 0; sg < 2; ++sg) {
      sOff[k][sg] = int(groupSize);
      groupSize += size_t(k);  // u^k has at most k limbs
    }
  // The sums themselves, into which each group is shifted: u^k of a group carries
  // 2^(k·(exponent - ExpU)).
  std::array<SignedLimbs, MaxPower + 1> uAcc;
  for (int k = 1; k <= MaxPower; ++k)
    uAcc[size_t(k)].Resize((k * (64 + spanU) + 64) / 64 + 4);
  // Each term of Σ u^k·v, Σ v and Σ v² goes where its weight puts it: k + 2, 2 and 3 limbs
  // from a column at most (k·spanU + spanV) / 64, 2·spanV / 64 and spanV / 64.
  std::array<ColumnSum, MaxCross + 1> cross;
  for (int k = 1; k <= MaxCross; ++k)
    cross[size_t(k)].Reset(size_t((k * spanU + spanV) / 64 + k + 3));
  ColumnSum t0, vv;
  t0.Reset(size_t(spanV / 64 + 3));
  vv.Reset(size_t(2 * spanV / 64 + 4));
  WorkBytes = groupSize * sizeof(Wide) + t0.Bytes() + vv.Bytes();
  for (int k = 1; k <= MaxPower; ++k)
    WorkBytes += 2 * size_t(uAcc[size_t(k)].Size()) * sizeof(mp_limb_t);
  for (int k = 1; k <= MaxCross; ++k)
    WorkBytes += cross[size_t(k)].Bytes();

  std::vector<mp_limb_t> limbs(size_t(MaxPower + 4));
  auto place = [&](SignedLimbs& acc, const Wide* columns, mp_size_t count, long shift,
                   bool negative) {
    const mp_size_t size = Resolve(columns, count, limbs.data());
    const mp_size_t offset = shift / 64;
    const unsigned bit = unsigned(shift % 64);
    if (bit != 0) {
      limbs[size_t(size)] = mpn_lshift(limbs.data(), limbs.data(), size, bit);
      AddAt(acc.Part(negative), acc.Size(), offset, limbs.data(), size + 1);
    } else {
      AddAt(acc.Part(negative), acc.Size(), offset, limbs.data(), size);
    }
  };

  // The points come sorted by u as a rule, so those of one exponent follow one another: one
  // group is open at a time and is shifted into the sums when the exponent changes.
  std::vector<Wide> group(groupSize, 0);
  long groupExp = 0;
  bool groupUsed = false;
  auto flush = [&] {
    if (!groupUsed) return;
    for (int k = 1; k <= MaxPower; ++k)
      for (int sg = 0; sg < 2; ++sg)
        place(uAcc[size_t(k)], group.data() + sOff[k][sg], k, k * (groupExp - ExpU), sg == 1);
    std::fill(group.begin(), group.end(), 0);
    groupUsed = false;
  };

  mp_limb_t power[MaxPower + 1];
  for (size_t i = 0; i < n; ++i) {
    const bool hasV = fv[i].Mantissa != 0;
    const bool negV = fv[i].Negative;
    const std::uint64_t mv = fv[i].Mantissa;
    const long dv = fv[i].Exponent - ExpV;
    if (hasV) {
      mp_limb_t b0, b1;
      Shifted(mv, unsigned(dv % 64), b0, b1);
      Wide* a = t0.Part(negV) + dv / 64;
      a[0] += b0;
      a[1] += b1;
      // v² = mv² · 2^(2·dv): its three limbs.
      const long at = 2 * dv;
      Shifted(mv, unsigned(at % 64), b0, b1);
      const Wide lo = Wide(b0) * mv, hi = Wide(b1) * mv;
      Wide* w = vv.Part(false) + at / 64;
      w[0] += mp_limb_t(lo);
      w[1] += mp_limb_t(lo >> 64);
      w[1] += mp_limb_t(hi);
      w[2] += mp_limb_t(hi >> 64);
    }
    if (fu[i].Mantissa == 0) continue;
    const int lead = __builtin_clzll(fu[i].Mantissa);
    const std::uint64_t mu = fu[i].Mantissa << lead;
    if (groupUsed && fu[i].Exponent - lead != groupExp) flush();
    groupExp = fu[i].Exponent - lead;
    groupUsed = true;
    power[0] = mu;
    const PointTerms terms{group.data(),   sOff, cross.data(), groupExp - ExpU, dv, mv,
                           fu[i].Negative, negV, hasV};
    AddPowers<1>(terms, power, mu);
  }
  flush();
  // Every a = u / 2^ExpU is a multiple of 2^drop: dividing it out keeps the integers short.
  const long drop = minU == LONG_MAX ? 0 : minU - minTop;
  for (int k = 1; k <= MaxPower; ++k) {
    uAcc[size_t(k)].Get(U[size_t(k)]);
    mpz_tdiv_q_2exp(U[size_t(k)].get_mpz_t(), U[size_t(k)].get_mpz_t(), mp_bitcnt_t(k * drop));
  }
  for (int k = 1; k <= MaxCross; ++k) {
    cross[size_t(k)].Get(UV[size_t(k)]);
    mpz_tdiv_q_2exp(UV[size_t(k)].get_mpz_t(), UV[size_t(k)].get_mpz_t(), mp_bitcnt_t(k * drop));
  }
  ExpU += drop;
  U[0] = static_cast<unsigned long>(n);
  t0.Get(UV[0]);
  vv.Get(VV);
  return true;
}

// ---- Fraction-free elimination ----

namespace {

// Brings the n x cols matrix a (row order, cols >= n) to upper triangular form by fraction-free
// elimination: after step k every entry (i, j) below and right of the pivot is the minor of
// rows 0 .. k, i and columns 0 .. k, j, an integer, so the division by the previous pivot is
// exact, and the last pivot is the determinant of the first n columns. Rows are exchanged only
// for a zero pivot. Returns the sign of the exchanges, or 0 when a column has no pivot (the
// determinant is then 0).
int Eliminate(std::vector<mpz_class>& a, int n, int cols) {
  int sign = 1;
  mpz_class previous = 1, t;
  auto at = [&a, cols](int i, int j) -> mpz_class& { return a[std::size_t(i * cols + j)]; };
  for (int k = 0; k < n; ++k) {
    int p = k;
    while (p < n && at(p, k) == 0)
      ++p;
    if (p == n) return 0;
    if (p != k) {
      for (int j = 0; j < cols; ++j)
        mpz_swap(at(p, j).get_mpz_t(), at(k, j).get_mpz_t());
      sign = -sign;
    }
    const mpz_srcptr pivot = at(k, k).get_mpz_t();
    for (int i = k + 1; i < n; ++i) {
      const mpz_srcptr lead = at(i, k).get_mpz_t();
      for (int j = k + 1; j < cols; ++j) {
        mpz_mul(t.get_mpz_t(), pivot, at(i, j).get_mpz_t());
        mpz_submul(t.get_mpz_t(), lead, at(k, j).get_mpz_t());
        mpz_divexact(at(i, j).get_mpz_t(), t.get_mpz_t(), previous.get_mpz_t());
      }
      at(i, k) = 0;
    }
    previous = at(k, k);
  }
  return sign;
}

}  // namespace

mpz_class Determinant(std::vector<mpz_class> m, int n) {
  if (n <= 0) return 1;
  const int sign = Eliminate(m, n, n);
  mpz_class det = m[std::size_t(n * n - 1)];
  if (sign == 0) det = 0;
  if (sign < 0) det = -det;
  return det;
}

void Cramer(const std::vector<mpz_class>& a, const std::vector<mpz_class>& b, int n, mpz_class& det,
            std::vector<mpz_class>& num) {
  num.assign(std::size_t(n), 0);
  det = 0;
  if (n <= 0) return;
  const int cols = n + 1;
  std::vector<mpz_class> m(std::size_t(n * cols));
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j)
      m[std::size_t(i * cols + j)] = a[std::size_t(i * n + j)];
    m[std::size_t(i * cols + n)] = b[std::size_t(i)];
  }
  const int sign = Eliminate(m, n, cols);
  auto at = [&m, cols](int i, int j) -> const mpz_class& { return m[std::size_t(i * cols + j)]; };
  const mpz_class& d = at(n - 1, n - 1);
  if (sign == 0 || d == 0) return;
  // Every row still holds an equation the solution x satisfies; y = d·x is integral (Cramer's
  // numerators of the exchanged rows), so each division is exact. Back from the last row.
  mpz_class t;
  for (int i = n - 1; i >= 0; --i) {
    mpz_mul(t.get_mpz_t(), d.get_mpz_t(), at(i, n).get_mpz_t());
    for (int j = i + 1; j < n; ++j)
      mpz_submul(t.get_mpz_t(), at(i, j).get_mpz_t(), num[std::size_t(j)].get_mpz_t());
    mpz_divexact(num[std::size_t(i)].get_mpz_t(), t.get_mpz_t(), at(i, i).get_mpz_t());
  }
  det = d;
  if (sign < 0) {
    det = -det;
    for (mpz_class& x : num)
      x = -x;
  }
}

namespace {

// Goes on with a fraction-free elimination of the s x s matrix b (row order) whose entries are
// already the minors bordered by `previous`'s rows and columns: the last pivot, the determinant
// of the whole. False on a zero pivot, which would need an exchange of rows.
bool ContinueElimination(std::vector<mpz_class>& b, int s, mpz_class previous, mpz_class& det) {
  mpz_class t;
  for (int k = 0; k + 1 < s; ++k) {
    const mpz_srcptr pivot = b[std::size_t(k * s + k)].get_mpz_t();
    if (mpz_sgn(pivot) == 0) return false;
    for (int i = k + 1; i < s; ++i) {
      const mpz_srcptr lead = b[std::size_t(i * s + k)].get_mpz_t();
      for (int j = k + 1; j < s; ++j) {
        mpz_mul(t.get_mpz_t(), pivot, b[std::size_t(i * s + j)].get_mpz_t());
        mpz_submul(t.get_mpz_t(), lead, b[std::size_t(k * s + j)].get_mpz_t());
        mpz_divexact(b[std::size_t(i * s + j)].get_mpz_t(), t.get_mpz_t(), previous.get_mpz_t());
      }
    }
    previous = b[std::size_t(k * s + k)];
  }
  det = b[std::size_t(s * s - 1)];
  return true;
}

}  // namespace

std::vector<mpz_class> DiagonalCofactors(const std::vector<mpz_class>& a, int n) {
  // After j steps of the elimination of a, the rows and columns from j on hold the minors
  // bordered by the first j rows and columns, as the elimination of a without row and column j
  // would have them: that determinant goes on from there on the block below and right of j.
  // The steps before j are thus shared; a zero pivot (which a positive definite matrix never
  // has) falls back on a determinant of its own.
  std::vector<mpz_class> out(std::size_t(std::max(n, 0)));
  std::vector<mpz_class> m(a), block;
  mpz_class previous = 1, t;
  bool shared = true;
  auto own = [&a, n](int j) {
    std::vector<mpz_class> minor;
    for (int r = 0; r < n; ++r)
      for (int c = 0; c < n; ++c)
        if (r != j && c != j) minor.push_back(a[std::size_t(r * n + c)]);
    return Determinant(std::move(minor), n - 1);
  };
  auto at = [&m, n](int i, int j) -> mpz_class& { return m[std::size_t(i * n + j)]; };
  for (int j = 0; j < n; ++j) {
    const int s = n - 1 - j;
    if (!shared) {
      out[std::size_t(j)] = own(j);
      continue;
    }
    if (s == 0) {
      out[std::size_t(j)] = previous;
    } else {
      block.resize(std::size_t(s * s));
      for (int r = 0; r < s; ++r)
        for (int c = 0; c < s; ++c)
          block[std::size_t(r * s + c)] = at(j + 1 + r, j + 1 + c);
      if (!ContinueElimination(block, s, previous, out[std::size_t(j)]))
        out[std::size_t(j)] = own(j);
    }
    if (j + 1 == n) break;
    const mpz_srcptr pivot = at(j, j).get_mpz_t();
    if (mpz_sgn(pivot) == 0) {
      shared = false;
      continue;
    }
    for (int i = j + 1; i < n; ++i) {
      const mpz_srcptr lead = at(i, j).get_mpz_t();
      for (int c = j + 1; c < n; ++c) {
        mpz_mul(t.get_mpz_t(), pivot, at(i, c).get_mpz_t());
        mpz_submul(t.get_mpz_t(), lead, at(j, c).get_mpz_t());
        mpz_divexact(at(i, c).get_mpz_t(), t.get_mpz_t(), previous.get_mpz_t());
      }
    }
    previous = at(j, j);
  }
  return out;
}

std::vector<mpz_class> PowerSums::NormalMatrix(int m) const {
  std::vector<mpz_class> a(std::size_t(m * m));
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < m; ++j)
      a[std::size_t(i * m + j)] = U[std::size_t(i + j)];
  return a;
}

void PowerSums::SolveNormal(int m, mpz_class& det, std::vector<mpz_class>& num) const {
  const std::vector<mpz_class> b(UV.begin(), UV.begin() + m);
  Cramer(NormalMatrix(m), b, m, det, num);
}

}  // namespace zel
