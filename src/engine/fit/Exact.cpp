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

// p[0 .. n) *= m; returns the limb carried out.
inline mp_limb_t MulBy(mp_limb_t* p, mp_size_t n, mp_limb_t m) {
  mp_limb_t carry = 0;
  for (mp_size_t i = 0; i < n; ++i) {
    const Wide t = Wide(p[i]) * m + carry;
    p[i] = mp_limb_t(t);
    carry = mp_limb_t(t >> 64);
  }
  return carry;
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

namespace {

// Where one point's powers go: the carry-save sums of its group.
struct PointTerms {
  Wide* group;
  const int (*sOff)[2];
  const int (*tOff)[2];
  const mp_limb_t* b;  // v as a fixed-point integer
  mp_size_t nb;
  bool negU, negV, hasV;
};

// Adds u^k (held in power, k limbs) and u^k·v to the sums, then goes on with u^(k+1). The
// lengths are fixed for each k, so every loop is unrolled.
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
      Wide* tk = p.group + p.tOff[k][negative != p.negV];
      for (mp_size_t j = 0; j < p.nb; ++j) {
        const mp_limb_t bj = p.b[j];
#pragma GCC unroll 10
        for (int c = 0; c < k; ++c) {
          const Wide t = Wide(power[c]) * bj;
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
  long minU = LONG_MAX, minTop = LONG_MAX, maxTop = LONG_MIN, minV = LONG_MAX, maxVBits = 0;
  for (size_t i = 0; i < n; ++i) {
    if (!SplitReal(u[i], fu[i]) || !SplitReal(v[i], fv[i])) return false;
    if (fu[i].Mantissa != 0) {
      const int lead = __builtin_clzll(fu[i].Mantissa);
      minU = std::min(minU, fu[i].Exponent);
      minTop = std::min(minTop, fu[i].Exponent - lead);
      maxTop = std::max(maxTop, fu[i].Exponent - lead);
    }
    if (fv[i].Mantissa != 0) minV = std::min(minV, fv[i].Exponent);
  }
  ExpU = minU == LONG_MAX ? 0 : minTop;  // the scale of the binades; minU at the end
  ExpV = minV == LONG_MAX ? 0 : minV;

  // Every v as a fixed-point integer b = v / 2^ExpV of nb limbs.
  for (size_t i = 0; i < n; ++i)
    if (fv[i].Mantissa != 0)
      maxVBits = std::max(maxVBits, 64 - __builtin_clzll(fv[i].Mantissa) + fv[i].Exponent - ExpV);
  const mp_size_t nb = std::max<mp_size_t>(1, (maxVBits + 63) / 64);
  std::vector<mp_limb_t> b(n * size_t(nb), 0);
  for (size_t i = 0; i < n; ++i) {
    if (fv[i].Mantissa == 0) continue;
    const long shift = fv[i].Exponent - ExpV;
    mp_limb_t* bi = &b[i * size_t(nb)];
    const long limb = shift / 64, bit = shift % 64;
    bi[limb] = fv[i].Mantissa << bit;
    if (bit != 0 && limb + 1 < nb) bi[limb + 1] = fv[i].Mantissa >> (64 - bit);
  }

  // The points fall into groups by the exponent of u. Within a group every u^k has the same
  // power of two, so its sums of u^k and u^k·v add aligned integers, shifted into place once
  // for the group. A group's sums are kept carry-save: every limb position adds up in 128 bits
  // of its own (room for far more than 2^31 points), and the carries are resolved once.
  int sOff[MaxPower + 1][2], tOff[MaxCross + 1][2];
  size_t groupSize = 0;
  for (int k = 1; k <= MaxPower; ++k)
    for (int sg = 0; sg < 2; ++sg) {
      sOff[k][sg] = int(groupSize);
      groupSize += size_t(k);  // u^k has at most k limbs
    }
  for (int k = 1; k <= MaxCross; ++k)
    for (int sg = 0; sg < 2; ++sg) {
      tOff[k][sg] = int(groupSize);
      groupSize += size_t(k + nb);
    }
  // The sums themselves, into which each group is shifted: u^k of a group carries
  // 2^(k·(exponent - ExpU)).
  const long spanU = minU == LONG_MAX ? 0 : maxTop - minTop;
  std::array<SignedLimbs, MaxPower + 1> uAcc;
  std::array<SignedLimbs, MaxCross + 1> uvAcc;
  for (int k = 1; k <= MaxPower; ++k)
    uAcc[size_t(k)].Resize((k * (64 + spanU) + 64) / 64 + 4);
  for (int k = 1; k <= MaxCross; ++k)
    uvAcc[size_t(k)].Resize((k * (64 + spanU) + 64 * nb + 64) / 64 + 4);
  std::vector<mp_limb_t> limbs(size_t(MaxPower + 2 * nb + 4));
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
    for (int k = 1; k <= MaxCross; ++k)
      for (int sg = 0; sg < 2; ++sg)
        place(uvAcc[size_t(k)], group.data() + tOff[k][sg], k + nb, k * (groupExp - ExpU), sg == 1);
    std::fill(group.begin(), group.end(), 0);
    groupUsed = false;
  };

  // Σ v and Σ v², which need no groups.
  std::vector<Wide> t0Pos(static_cast<size_t>(nb)), t0Neg(static_cast<size_t>(nb));
  std::vector<Wide> vvCols(static_cast<size_t>(2 * nb));
  mp_limb_t power[MaxPower + 1];

  for (size_t i = 0; i < n; ++i) {
    const mp_limb_t* bi = &b[i * size_t(nb)];
    const bool hasV = fv[i].Mantissa != 0;
    const bool negV = fv[i].Negative;
    if (hasV) {
      Wide* t0 = negV ? t0Neg.data() : t0Pos.data();
      for (mp_size_t j = 0; j < nb; ++j) {
        t0[j] += bi[j];
        for (mp_size_t c = 0; c < nb; ++c) {
          const Wide p = Wide(bi[j]) * bi[c];
          vvCols[size_t(j + c)] += mp_limb_t(p);
          vvCols[size_t(j + c + 1)] += mp_limb_t(p >> 64);
        }
      }
    }
    if (fu[i].Mantissa == 0) continue;
    const int lead = __builtin_clzll(fu[i].Mantissa);
    const std::uint64_t mu = fu[i].Mantissa << lead;
    if (groupUsed && fu[i].Exponent - lead != groupExp) flush();
    groupExp = fu[i].Exponent - lead;
    groupUsed = true;
    power[0] = mu;
    const PointTerms terms{group.data(), sOff, tOff, bi, nb, fu[i].Negative, negV, hasV};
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
    uvAcc[size_t(k)].Get(UV[size_t(k)]);
    mpz_tdiv_q_2exp(UV[size_t(k)].get_mpz_t(), UV[size_t(k)].get_mpz_t(), mp_bitcnt_t(k * drop));
  }
  ExpU += drop;
  SignedLimbs t0, vv;
  t0.Resize(nb + 2);
  vv.Resize(2 * nb + 2);
  place(t0, t0Pos.data(), nb, 0, false);
  place(t0, t0Neg.data(), nb, 0, true);
  place(vv, vvCols.data(), 2 * nb, 0, false);
  U[0] = static_cast<unsigned long>(n);
  t0.Get(UV[0]);
  vv.Get(VV);
  return true;
}

}  // namespace zel
