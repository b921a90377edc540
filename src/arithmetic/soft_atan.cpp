// The arctangent of the software extended type, correctly rounded to the
// 64-bit significand (to nearest, ties to even), on the bits alone with
// integer arithmetic: no floating-point operation, so that it gives the same
// bits on every machine.
//
// Since atan is odd and rounding to nearest is symmetric, the magnitude is
// computed and the argument's sign put on the result. Write |x| = m * 2^(E-63)
// with m the 64-bit significand (integer bit set) and E the exponent.
//
// Settled directly (settle()):
//   - a NaN is returned quieted; a signalling one raises the invalid flag, as
//     the x87's FPATAN does. The encodings that the x87 calls invalid
//     (pseudo-NaNs, pseudo-infinities, unnormals) give its default NaN and
//     the invalid flag, as FPATAN does;
//   - +-0 and denormals give themselves, and a pseudo-denormal its value;
//   - +-inf gives +-pi/2 rounded;
//   - E <= -33: atan(x) = x - x^3/3 + ..., and x^3/3 < 2^(3E+3)/3 is below
//     half the spacing of the significands under x: 2^(E-64) when m > 2^63
//     (2^(2E+67) <= 2^1 < 3), 2^(E-65) when x = 2^E (x^3/3 = 2^(3E)/3 and
//     2^(2E+65) < 3). So x itself;
//   - E >= 65: pi/2 - atan(x) = atan(1/x) < 2^-65, while pi/2 lies 0.2687 of
//     the spacing 2^-63 above the midpoint under its rounding
//     0xc90fdaa22168c235 * 2^-63 (pi/2 = 0xc90fdaa22168c234.c4c6... * 2^-63).
//     So that rounding.
//
// Computed, -32 <= E <= 64: with t = |x| when |x| <= 1 and t = 1/|x| above
// (atan|x| = pi/2 - atan t), c = k/256 for the nearest k to 256 t, and
//   r = (t - c)/(1 + t c),   atan t = atan(k/256) + atan r,   |r| <= 2^-9,
// where r is the exact quotient of two integers below 2^82 (reduce()). The
// fast path (approximate()) then rounds the interval of its proven error
// bound; when the interval holds a rounding boundary the fallback (wide())
// computes the same sums in multiword fixed point, doubling the precision
// until its own interval is clear. atan of a nonzero rational number is
// irrational, so it never lies on a boundary and the loop ends; in practice
// the first round of the fallback (192 bits) decides.
#include "arithmetic/soft_atan.hpp"

#include <bit>
#include <cfenv>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "arithmetic/soft_atan_table.hpp"
#include "arithmetic/soft_extended.hpp"

namespace kat {
namespace {

using u64 = std::uint64_t;
using u128 = unsigned __int128;

constexpr int kBias = 16383;
constexpr unsigned kSignBit = 0x8000;
constexpr unsigned kExponentMask = 0x7FFF;
constexpr u64 kIntegerBit = u64{1} << 63;
constexpr u64 kQuietBit = u64{1} << 62;
// pi/2 rounded to 64 bits, exponent 0.
constexpr u64 kHalfPiSignificand = 0xc90fdaa22168c235u;
// The x87's default NaN.
constexpr std::uint16_t kDefaultNaNExponent = 0xFFFF;
constexpr u64 kDefaultNaNSignificand = 0xC000000000000000u;

constexpr int kSmallestComputedExponent = -32;
constexpr int kLargestComputedExponent = 64;

constexpr u128 wide_of(soft_atan_table::Fraction128 f) {
  return (static_cast<u128>(f.high) << 64) | f.low;
}

int bit_width(u128 v) {
  const auto high = static_cast<u64>(v >> 64);
  return high != 0 ? 128 - std::countl_zero(high) : 64 - std::countl_zero(static_cast<u64>(v));
}

SoftExtended make(unsigned sign, int exponent, u64 significand) {
  return SoftExtended::from_bits(
      static_cast<std::uint16_t>(sign | static_cast<unsigned>(exponent + kBias)), significand);
}

// ---------------------------------------------------------------- settled directly

// A computed argument: |x| = significand * 2^(exponent - 63).
struct Argument {
  unsigned sign;
  int exponent;
  u64 significand;
};

// The result for an argument that needs no computation, with true; false
// and the argument otherwise.
bool settle(SoftExtended x, SoftExtended& result, Argument& argument) noexcept {
  const unsigned sign = x.sign_exponent() & kSignBit;
  const unsigned biased = x.sign_exponent() & kExponentMask;
  const u64 m = x.significand();
  const bool integer_bit = (m & kIntegerBit) != 0;
  if (biased == kExponentMask) {
    if (!integer_bit) {  // pseudo-infinity or pseudo-NaN
      std::feraiseexcept(FE_INVALID);
      result = SoftExtended::from_bits(kDefaultNaNExponent, kDefaultNaNSignificand);
    } else if ((m << 1) == 0) {  // infinity
      result = make(sign, 0, kHalfPiSignificand);
    } else {  // NaN
      if ((m & kQuietBit) == 0) std::feraiseexcept(FE_INVALID);
      result = SoftExtended::from_bits(x.sign_exponent(), m | kQuietBit);
    }
    return true;
  }
  if (biased == 0) {
    // Zero or a denormal is its own arctangent; a pseudo-denormal has the
    // value of the smallest normal exponent with the same significand.
    result = integer_bit ? make(sign, 1 - kBias, m) : x;
    return true;
  }
  if (!integer_bit) {  // unnormal
    std::feraiseexcept(FE_INVALID);
    result = SoftExtended::from_bits(kDefaultNaNExponent, kDefaultNaNSignificand);
    return true;
  }
  const int exponent = static_cast<int>(biased) - kBias;
  if (exponent < kSmallestComputedExponent) {
    result = x;
    return true;
  }
  if (exponent > kLargestComputedExponent) {
    result = make(sign, 0, kHalfPiSignificand);
    return true;
  }
  argument = {sign, exponent, m};
  return false;
}

// ---------------------------------------------------------------- the reduction

// atan|x| = (reciprocal ? pi/2 - : ) (atan(k/256) + (r_negative ? -1 : 1) |r|),
// |r| = numerator / denominator <= 2^-9, denominator < 2^82.
struct Reduction {
  unsigned k;
  bool reciprocal;
  bool r_negative;
  u128 numerator;
  u128 denominator;
};

Reduction reduce(const Argument& a) {
  const int e = a.exponent;
  const u128 m = a.significand;
  Reduction out{0, false, false, 0, 0};
  if (e < 0 || (e == 0 && a.significand == kIntegerBit)) {
    // t = |x| = m / 2^(63-e) <= 1.
    if (e <= -10) {  // 256 t < 1/2: k = 0, r = t
      out.numerator = m;
      out.denominator = u128{1} << (63 - e);
      return out;
    }
    // floor(512 t) = m >> (54 - e); k = floor(256 t + 1/2), at least 1
    // since t >= 2^-9. Times 2^(63-e): r = (256 m - k 2^(63-e)) /
    // (256 2^(63-e) + k m), |numerator| <= 2^(62-e) <= 2^71,
    // denominator <= 2^80 + 2^72.
    out.k = static_cast<unsigned>(((a.significand >> (54 - e)) + 1) >> 1);
    const u128 scaled_t = m << 8;
    const u128 scaled_c = u128{out.k} << (63 - e);
    out.r_negative = scaled_t < scaled_c;
    out.numerator = out.r_negative ? scaled_c - scaled_t : scaled_t - scaled_c;
    out.denominator = (u128{256} << (63 - e)) + u128{out.k} * m;
    return out;
  }
  // t = 1/|x| = 2^(63-e) / m < 1.
  out.reciprocal = true;
  if (e >= 9) {  // 256 t <= 1/2: k = 0, r = t
    out.numerator = u128{1} << (e <= 63 ? 63 - e : 0);
    out.denominator = m << (e <= 63 ? 0 : e - 63);
    return out;
  }
  // floor(512 t) = floor(2^(72-e) / m) (exact); k = floor(256 t + 1/2) >= 1.
  // Times m: r = (256 2^(63-e) - k m) / (256 m + k 2^(63-e)),
  // |numerator| <= m/2 < 2^63, denominator < 2^72 + 2^71.
  // floor(2^(72-e) / m) from 2^63 / floor(m / 2^(9-e)), which is at most
  // one above it (the two quotients differ by less than 2^-45).
  u64 q = (u64{1} << 63) / (a.significand >> (9 - e));
  if (u128{q} * m > (u128{1} << (72 - e))) --q;
  out.k = static_cast<unsigned>((q + 1) >> 1);
  const u128 scaled_t = u128{1} << (71 - e);
  const u128 scaled_c = u128{out.k} * m;
  out.r_negative = scaled_t < scaled_c;
  out.numerator = out.r_negative ? scaled_c - scaled_t : scaled_t - scaled_c;
  out.denominator = (m << 8) + (u128{out.k} << (63 - e));
  return out;
}

// ---------------------------------------------------------------- the fast path

struct U256 {
  u128 high;
  u128 low;
};

[[gnu::always_inline]] inline U256 multiply(u128 a, u128 b) {
  const auto a0 = static_cast<u64>(a);
  const auto a1 = static_cast<u64>(a >> 64);
  const auto b0 = static_cast<u64>(b);
  const auto b1 = static_cast<u64>(b >> 64);
  const u128 p00 = u128{a0} * b0;
  const u128 p01 = u128{a0} * b1;
  const u128 p10 = u128{a1} * b0;
  const u128 p11 = u128{a1} * b1;
  const u128 middle = (p00 >> 64) + static_cast<u64>(p01) + static_cast<u64>(p10);
  return {p11 + (p01 >> 64) + (p10 >> 64) + (middle >> 64), (middle << 64) | static_cast<u64>(p00)};
}

// floor(a * b / 2^shift), 64 <= shift < 256; the result must fit.
u128 multiply_high(u128 a, u128 b, int shift) {
  const U256 p = multiply(a, b);
  if (shift >= 128) return p.high >> (shift - 128);
  return (p.high << (128 - shift)) | (p.low >> shift);
}

// floor(a * b / 2^shift) for a 64-bit b, 64 <= shift < 128: the product
// has at most 192 bits, and the result must fit in 128.
u128 multiply_by_64(u128 a, u64 b, int shift) {
  const u128 low = u128{static_cast<u64>(a)} * b;
  const u128 high = u128{static_cast<u64>(a >> 64)} * b + (low >> 64);  // product >> 64
  return high >> (shift - 64);
}

// floor(n * 2^128 / d) for n < d: long division in two 64-bit digits by
// the divisor normalised to 128 bits, each digit estimated from the
// divisor's upper half and corrected (at most twice, as the divisor's top
// bit is set).
u128 divide_128(u128 n, u128 d) {
  const int shift = 128 - bit_width(d);
  const u128 divisor = d << shift;
  const auto upper = static_cast<u64>(divisor >> 64);
  const auto lower = static_cast<u64>(divisor);
  u128 remainder = n << shift;  // below the divisor
  u128 quotient = 0;
  for (int digit = 0; digit < 2; ++digit) {
    // The next digit: floor(remainder 2^64 / divisor), below 2^64.
    const auto top = static_cast<u64>(remainder >> 64);
    u64 q = top >= upper ? ~u64{0} : static_cast<u64>(remainder / upper);
    // remainder 2^64 - q divisor, as (high, low) = q divisor against
    // (remainder, 0).
    const u128 low_product = u128{q} * lower;
    u128 high_product = u128{q} * upper + (low_product >> 64);
    auto low_word = static_cast<u64>(low_product);
    while (high_product > remainder || (high_product == remainder && low_word != 0)) {
      --q;
      // Take the divisor off the product.
      const u64 borrow = low_word < lower ? 1 : 0;
      low_word -= lower;
      high_product -= u128{upper} + borrow;
    }
    remainder = ((remainder - high_product) << 64) - low_word;
    quotient = (quotient << 64) | q;
  }
  return quotient;
}

// The Taylor series' coefficients, rounded down: 1/3, 1/5, 1/7 times 2^128
// and 1/9, 1/11, 1/13 times 2^64.
constexpr u128 kThird = ~u128{0} / 3;
constexpr u128 kFifth = ~u128{0} / 5;
constexpr u128 kSeventh = ~u128{0} / 7;
constexpr u64 kNinth = ~u64{0} / 9;
constexpr u64 kEleventh = ~u64{0} / 11;
constexpr u64 kThirteenth = ~u64{0} / 13;

// The fast path. In units of u = 2^-136 (bounds derived with |r| <= 2^-9,
// s = r^2 <= 2^-18):
//   R = 2^8 floor(|r| 2^128), or |r| 2^136 exactly when k = 0 and |x| <= 1;
//     with r~ = R u, 0 <= atan|r| - atan r~ < 2^-128 = 256u.
//   atan r~ = r~ - r~ G(s~) + ..., G(s) = s/3 - s^2/5 + s^3/7 - s^4/9 + s^5/11
//     - s^6/13, the series cut after r^13: the rest is below
//     r^15/15 <= 2^-135/15 < 0.14u.
//   S = floor(R^2 / 2^127) = s~ 2^145 with s~ in (r~^2 - 2^-145, r~^2]; the
//     change of G from r~^2 to s~ is below 2^-145/3, times r~: far below u.
//   Horner's brackets B6 = 1/13, Bj = 1/(2j+1) - s~ B(j+1), G = s~ B1, each
//     constant and product rounded down: B6..B4 in 64 bits (scale 2^-64,
//     s~ to 2^-81), off by less than 2^-62.9; B3..B1 in 128 bits (scale
//     2^-128), each off by less than 2^-127 plus s~ times the error of the
//     next: |dB3| < 2^-80.8, |dB2| < 2^-98.7, |dB1| < 2^-116.5; then
//     |dG| < s~ |dB1| + 2^-128 < 2^-127.9.
//   r~ G~ rounded down at scale u: off by less than 2^-9 2^-127.9 + u < 1.6u.
//   So |atan|r| - A u| < 256u + 0.14u + 1.6u < 258u with A = R - floor(R G~),
//     and < 3u when R is exact (k = 0, |x| <= 1).
// Then, at v = 2^-128 = 256u: Z = T_k +- floor(A / 256), the table's
// atan(k/256) rounded to nearest (error <= v/2): |error| < v/2 + v + 258u
// < 2.51v. And for |x| > 1 at w = 2^-127 = 2v: pi/2 - Z with pi/2 - 1
// rounded down at v (error < v), halved and rounded down (error < w):
// |error| < (v + 2.51v)/2 + w < 2.76w.
constexpr unsigned kErrorOfSmall = 3;       // k = 0, |x| <= 1: units 2^-136
constexpr unsigned kErrorOfSum = 3;         // |x| <= 1 otherwise: units 2^-128
constexpr unsigned kErrorOfDifference = 3;  // |x| > 1: units 2^-127

soft_atan::Approximation approximate(const Argument& a) {
  const Reduction red = reduce(a);
  // R = |r| 2^136.
  const u128 r = (red.k == 0 && !red.reciprocal)
                     ? static_cast<u128>(a.significand) << (a.exponent + 73)
                     : divide_128(red.numerator, red.denominator) << 8;
  const u128 s = multiply_high(r, r, 127);                  // s~ 2^145
  const auto s64 = static_cast<u64>(s >> 64);               // s~ 2^81, rounded down
  u64 b = kThirteenth;                                      // B6 2^64
  b = kEleventh - static_cast<u64>((u128{s64} * b) >> 81);  // B5
  b = kNinth - static_cast<u64>((u128{s64} * b) >> 81);     // B4
  u128 bracket = kSeventh - multiply_by_64(s, b, 81);       // B3 2^128
  bracket = kFifth - multiply_high(s, bracket, 145);        // B2
  bracket = kThird - multiply_high(s, bracket, 145);        // B1
  const u128 g = multiply_high(s, bracket, 145);            // G~ 2^128
  const u128 atan_r = r - multiply(r, g).high;              // A: atan|r| 2^136
  if (red.k == 0 && !red.reciprocal) return {atan_r, 136, kErrorOfSmall};
  const u128 table = wide_of(soft_atan_table::kAtanOfK[red.k]);
  const u128 sum = red.r_negative ? table - (atan_r >> 8) : table + (atan_r >> 8);  // Z
  if (!red.reciprocal) return {sum, 128, kErrorOfSum};
  // 2^128 + (pi/2 - 1) 2^128 - Z, a 129-bit number, halved.
  const u128 half_pi_minus_one = wide_of(soft_atan_table::kHalfPiMinusOne);
  const u128 difference = half_pi_minus_one - sum;  // modulo 2^128
  const u128 carry = sum <= half_pi_minus_one ? u128{1} << 127 : 0;
  return {carry | (difference >> 1), 127, kErrorOfDifference};
}

// A positive value rounded to 64 bits, to nearest with ties to even:
// significand * 2^(exponent - 63).
struct Rounded {
  int exponent;
  u64 significand;
  bool operator==(const Rounded&) const = default;
};

// The rounding of every value in the approximation's interval, when they
// all round alike; false otherwise. The true value lies strictly inside
// (value - error, value + error); when the ends agree in every bit from the
// rounding bit (the one under the significand's last) up, so does every
// value between them: the same significand, on the same side of its
// midpoint, and the true value is not the midpoint itself. The ends stay
// within 2^64 .. 2^128 for every computed argument.
bool round_interval(const soft_atan::Approximation& ap, Rounded& out) {
  const u128 low = ap.value - ap.error;
  const u128 high = ap.value + ap.error;
  const int width = bit_width(high);
  const int below = width - 64;  // bits under the significand
  if ((low >> (below - 1)) != (high >> (below - 1))) return false;
  auto significand = static_cast<u64>(high >> below);
  int exponent = width - 1 - ap.scale;
  if (((high >> (below - 1)) & 1) != 0) {  // above the midpoint
    if (++significand == 0) {
      significand = kIntegerBit;
      ++exponent;
    }
  }
  out = {exponent, significand};
  return true;
}

// ---------------------------------------------------------------- the fallback

// A nonnegative multiword fixed-point number: limbs[0..fraction) the
// fraction, least significant first, limbs[fraction] the integer part, so
// that the unit of the last place is 2^-(64 fraction).
class Wide {
 public:
  explicit Wide(std::size_t fraction) : limbs_(fraction + 1, 0) {}

  std::size_t fraction() const { return limbs_.size() - 1; }
  bool is_zero() const {
    for (const u64 limb : limbs_) {
      if (limb != 0) return false;
    }
    return true;
  }

  // floor(n 2^(64 fraction) / d), for n / d < 2^64 and d < 2^96.
  static Wide quotient(u128 n, u128 d, std::size_t fraction) {
    Wide q(fraction);
    q.limbs_[fraction] = static_cast<u64>(n / d);
    u128 remainder = n % d;
    for (std::size_t i = fraction; i-- > 0;) {
      u64 limb = 0;
      for (int half = 0; half < 2; ++half) {
        remainder <<= 32;
        const u128 digit = remainder / d;
        remainder -= digit * d;
        limb = (limb << 32) | static_cast<u64>(digit);
      }
      q.limbs_[i] = limb;
    }
    return q;
  }

  // *this times a, exactly (the product must fit).
  void multiply_small(u64 a) {
    u64 carry = 0;
    for (u64& limb : limbs_) {
      const u128 p = u128{limb} * a + carry;
      limb = static_cast<u64>(p);
      carry = static_cast<u64>(p >> 64);
    }
  }
  // *this divided by d > 0, rounded down.
  void divide_small(u64 d) {
    u64 remainder = 0;
    for (std::size_t i = limbs_.size(); i-- > 0;) {
      const u128 n = (u128{remainder} << 64) | limbs_[i];
      limbs_[i] = static_cast<u64>(n / d);
      remainder = static_cast<u64>(n % d);
    }
  }
  // The product rounded down to this precision (it must fit).
  Wide times(const Wide& other) const {
    const std::size_t n = limbs_.size();
    std::vector<u64> full(2 * n, 0);
    for (std::size_t i = 0; i < n; ++i) {
      u64 carry = 0;
      for (std::size_t j = 0; j < n; ++j) {
        const u128 p = u128{limbs_[i]} * other.limbs_[j] + full[i + j] + carry;
        full[i + j] = static_cast<u64>(p);
        carry = static_cast<u64>(p >> 64);
      }
      full[i + n] = carry;
    }
    Wide product(fraction());
    for (std::size_t i = 0; i < n; ++i) product.limbs_[i] = full[i + fraction()];
    return product;
  }
  void add(const Wide& other) {
    u64 carry = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
      const u128 sum = u128{limbs_[i]} + other.limbs_[i] + carry;
      limbs_[i] = static_cast<u64>(sum);
      carry = static_cast<u64>(sum >> 64);
    }
  }
  // *this - other, for other <= *this.
  void subtract(const Wide& other) {
    u64 borrow = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
      const u64 a = limbs_[i];
      const u64 b = other.limbs_[i];
      limbs_[i] = a - b - borrow;
      borrow = (a < b || (a == b && borrow != 0)) ? 1 : 0;
    }
  }
  void add_units(u64 units) {
    Wide w(fraction());
    w.limbs_[0] = units;
    add(w);
  }
  void subtract_units(u64 units) {
    Wide w(fraction());
    w.limbs_[0] = units;
    subtract(w);
  }

  // Rounded to 64 bits, to nearest with ties to even; the value must be at
  // least 2^63 units of the last place.
  Rounded rounded() const {
    std::size_t word = limbs_.size() - 1;
    while (limbs_[word] == 0) --word;
    int top = static_cast<int>(64 * word) + 63 - std::countl_zero(limbs_[word]);
    const int below = top - 63;  // bits under the significand
    u64 significand = bits_from(below);
    if (below > 0 && bit(below - 1)) {
      bool rest = false;
      for (int i = 0; i < below - 1 && !rest; ++i) rest = bit(i);
      if (rest || (significand & 1) != 0) {
        if (++significand == 0) {
          significand = kIntegerBit;
          ++top;
        }
      }
    }
    return {top - static_cast<int>(64 * fraction()), significand};
  }

 private:
  bool bit(int index) const {
    return ((limbs_[static_cast<std::size_t>(index) / 64] >> (index % 64)) & 1) != 0;
  }
  // The 64 bits from bit `lowest` up.
  u64 bits_from(int lowest) const {
    const std::size_t word = static_cast<std::size_t>(lowest) / 64;
    const int shift = lowest % 64;
    u64 bits = limbs_[word] >> shift;
    if (shift != 0 && word + 1 < limbs_.size()) bits |= limbs_[word + 1] << (64 - shift);
    return bits;
  }

  std::vector<u64> limbs_;
};

// atan(p/q) for 0 < p <= q by Euler's series
//   atan(p/q) = sum over n of T_n, T_0 = p q / (p^2 + q^2),
//   T_(n+1) = T_n 2(n+1) p^2 / ((2n+3)(p^2 + q^2)),
// whose ratio is below p^2/(p^2+q^2) <= 1/2. Each term is rounded down once
// from the one before: a term's error e(n+1) < e(n)/2 + 1 < 2 units. With N
// terms computed before the first that is zero, the sum's error is below
// 2N units, and the rest of the series below 2 (1 + 1/2 + ...) = 4 units.
Wide atan_of_ratio(u64 p, u64 q, std::size_t fraction, u64& error) {
  const u64 p2 = p * p;
  const u64 sum_of_squares = p2 + q * q;
  Wide term = Wide::quotient(u128{p} * q, sum_of_squares, fraction);
  Wide sum = term;
  u64 terms = 0;
  for (u64 n = 0; !term.is_zero(); ++n) {
    ++terms;
    term.multiply_small(2 * (n + 1) * p2);
    term.divide_small((2 * n + 3) * sum_of_squares);
    sum.add(term);
  }
  error = 2 * terms + 4;
  return sum;
}

// atan(n/d) for 0 <= n/d <= 2^-9 by its Taylor series. r~ = n/d rounded
// down (error < 1 unit, and atan's slope is at most 1); s~ = r~^2 rounded
// down (error < 2^-8 + 1 units). The powers P_j of r~^(2j+1), each P_(j-1) s~
// rounded down, are off by less than 2^-18 e + 2^-9 (1 + 2^-8) + 1, so below
// 1.01 units; a term P_j / (2j+1) rounded down by less than 2.01. With J
// terms before the first zero power, the alternating series' rest is below
// its first term left out, 1.01 units: in all less than 3J + 2 units.
Wide atan_of_small(u128 n, u128 d, std::size_t fraction, u64& error) {
  const Wide r = Wide::quotient(n, d, fraction);
  const Wide s = r.times(r);
  Wide power = r;
  Wide sum = r;
  u64 terms = 1;
  for (u64 j = 1;; ++j) {
    power = power.times(s);
    if (power.is_zero()) break;
    Wide term = power;
    term.divide_small(2 * j + 1);
    if (j % 2 != 0) {
      sum.subtract(term);
    } else {
      sum.add(term);
    }
    ++terms;
  }
  error = 3 * terms + 2;
  return sum;
}

// atan|x| at 64 fraction bits, the same sums as the fast path's, rounded
// when the error's interval allows; false otherwise.
bool wide(const Reduction& red, std::size_t fraction, Rounded& out) {
  u64 error = 0;
  Wide value = atan_of_small(red.numerator, red.denominator, fraction, error);
  if (red.k != 0) {
    u64 table_error = 0;
    Wide table = atan_of_ratio(red.k, 256, fraction, table_error);
    if (red.r_negative) {
      table.subtract(value);
    } else {
      table.add(value);
    }
    value = table;
    error += table_error;
  }
  if (red.reciprocal) {
    u64 quarter_pi_error = 0;
    Wide half_pi = atan_of_ratio(1, 1, fraction, quarter_pi_error);
    half_pi.add(Wide(half_pi));
    half_pi.subtract(value);
    value = half_pi;
    error += 2 * quarter_pi_error;
  }
  Wide lower = value;
  lower.subtract_units(error);
  Wide upper = value;
  upper.add_units(error);
  const Rounded low = lower.rounded();
  if (!(low == upper.rounded())) return false;
  out = low;
  return true;
}

// The Ziv loop: 192 fraction bits, then twice as many each round. Its
// numbers live on the heap (a few hundred bytes a round), which only the
// rare arguments next to a boundary reach; running out of memory there
// ends the program, as for any allocation in a noexcept function.
Rounded fallback(const Argument& a) {
  const Reduction red = reduce(a);
  Rounded out{};
  for (std::size_t fraction = 3;; fraction *= 2) {
    if (wide(red, fraction, out)) return out;
  }
}

SoftExtended compute(SoftExtended x, bool force_fallback) {
  SoftExtended result;
  Argument a{};
  if (settle(x, result, a)) return result;
  Rounded rounded{};
  if (force_fallback || !round_interval(approximate(a), rounded)) rounded = fallback(a);
  return make(a.sign, rounded.exponent, rounded.significand);
}

}  // namespace

SoftExtended atan(SoftExtended x) noexcept {
  return compute(x, false);
}

namespace soft_atan {

bool computed(SoftExtended x) noexcept {
  const unsigned biased = x.sign_exponent() & kExponentMask;
  if (biased == 0 || biased == kExponentMask || (x.significand() & kIntegerBit) == 0) return false;
  const int exponent = static_cast<int>(biased) - kBias;
  return exponent >= kSmallestComputedExponent && exponent <= kLargestComputedExponent;
}

Approximation fast_approximation(SoftExtended x) noexcept {
  const int exponent = static_cast<int>(x.sign_exponent() & kExponentMask) - kBias;
  return approximate({0, exponent, x.significand()});
}

bool needs_fallback(SoftExtended x) noexcept {
  Rounded unused{};
  return !round_interval(fast_approximation(x), unused);
}

SoftExtended atan_by_fallback(SoftExtended x) noexcept {
  return compute(x, true);
}

}  // namespace soft_atan
}  // namespace kat
