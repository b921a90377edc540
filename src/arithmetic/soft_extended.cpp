// The 80-bit extended operations in software (soft_extended.hpp).
//
// A finite value is taken apart into a sign, an exponent and a 64-bit
// significand with its integer bit set (a denormal is normalised, its
// exponent then below 1). An operation forms its exact result, or the
// result with every bit beyond the 64th folded into a sticky bit, in a
// 128-bit integer whose top bit is the integer bit, and rounds that once:
// to the 64-bit significand where the exponent is in the normal range, to
// the denormal grid below it (gradual underflow), to an infinity above it.
//
// The common case, normal operands and a normal result, is tested first
// and done inline; zeros, denormals, infinities, NaNs and results out of
// the normal range go to the functions marked cold. The flags are raised
// on those paths alone.
#include "arithmetic/soft_extended.hpp"

#include <algorithm>
#include <bit>
#include <cfenv>
#include <cstdint>

namespace kat {
namespace {

__extension__ using U128 = unsigned __int128;
__extension__ using I128 = __int128;

constexpr int kBias = 16383;
constexpr unsigned kMaxExponent = 0x7FFF;  // infinities and NaNs
constexpr unsigned kSignBit = 0x8000;
constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;
constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;  // the rest at exactly half a unit

[[gnu::cold, gnu::noinline]] void raise(int flags) noexcept {
  std::feraiseexcept(flags);
}

constexpr SoftExtended make(unsigned sign_exponent, std::uint64_t significand) noexcept {
  return SoftExtended::from_bits(static_cast<std::uint16_t>(sign_exponent), significand);
}
constexpr SoftExtended infinity(unsigned sign) noexcept {
  return make(sign | kMaxExponent, kIntegerBit);
}
constexpr SoftExtended zero(unsigned sign) noexcept {
  return make(sign, 0);
}

// The x87's answer to an invalid operation: the negative quiet NaN with
// only the top fraction bit (the "real indefinite").
SoftExtended invalid() noexcept {
  raise(FE_INVALID);
  return make(kSignBit | kMaxExponent, kIntegerBit | kQuietBit);
}

constexpr unsigned exponent_of(SoftExtended x) noexcept {
  return x.sign_exponent() & 0x7FFFu;
}
constexpr unsigned sign_of(SoftExtended x) noexcept {
  return x.sign_exponent() & kSignBit;
}
constexpr bool is_nan(SoftExtended x) noexcept {
  return exponent_of(x) == kMaxExponent && x.significand() != kIntegerBit;
}
constexpr bool is_signaling(SoftExtended x) noexcept {
  return is_nan(x) && (x.significand() & kQuietBit) == 0;
}

// A NaN operand of a one-operand operation: quieted, with the invalid flag
// if it was signaling.
SoftExtended quiet_nan(SoftExtended x) noexcept {
  if (is_signaling(x)) raise(FE_INVALID);
  return make(x.sign_exponent(), x.significand() | kQuietBit);
}

// The result of a two-operand operation with a NaN operand: the NaN, or of
// two NaNs the one with the larger significand (a quiet one's is always
// the larger of a quiet and a signaling one), quieted. Of two NaNs with
// the same significand the result is negative only if both are. The
// invalid flag if either was signaling.
[[gnu::cold]] SoftExtended nan_result(SoftExtended a, SoftExtended b) noexcept {
  if (is_signaling(a) || is_signaling(b)) raise(FE_INVALID);
  std::uint16_t sign_exponent;
  std::uint64_t significand;
  if (!is_nan(b) || (is_nan(a) && a.significand() > b.significand())) {
    sign_exponent = a.sign_exponent();
    significand = a.significand();
  } else if (!is_nan(a) || b.significand() > a.significand()) {
    sign_exponent = b.sign_exponent();
    significand = b.significand();
  } else {
    sign_exponent = static_cast<std::uint16_t>(a.sign_exponent() & b.sign_exponent());
    significand = a.significand();
  }
  return make(sign_exponent, significand | kQuietBit);
}

// A finite nonzero value taken apart: the significand with its integer bit
// set, and the exponent that goes with it (biased; below 1 for a denormal).
struct Unpacked {
  int exponent;
  std::uint64_t significand;
};

constexpr Unpacked unpack_finite(SoftExtended x) noexcept {
  const int exponent = static_cast<int>(exponent_of(x));
  const std::uint64_t significand = x.significand();
  if (exponent != 0) return {exponent, significand};
  const int shift = std::countl_zero(significand);
  return {1 - shift, significand << shift};
}

constexpr int leading_zeros(U128 x) noexcept {
  const auto high = static_cast<std::uint64_t>(x >> 64);
  return high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(static_cast<std::uint64_t>(x));
}

// x shifted right by `shift` (1 to 127), the bits shifted out kept as a
// sticky bit.
constexpr U128 shift_right_sticky(U128 x, int shift) noexcept {
  const U128 lost = x << (128 - shift);
  return (x >> shift) | static_cast<U128>(lost != 0);
}

// Rounding when the result's exponent is outside 1..0x7FFE: an infinity
// and the overflow flag above, the denormal grid below.
[[gnu::cold, gnu::noinline]] SoftExtended round_outside(unsigned sign, int exponent,
                                                        U128 bits) noexcept {
  if (exponent > 0) {
    raise(FE_OVERFLOW);
    return infinity(sign);
  }
  const int shift = 1 - exponent;
  bits = shift >= 128 ? static_cast<U128>(bits != 0) : shift_right_sticky(bits, shift);
  std::uint64_t significand = static_cast<std::uint64_t>(bits >> 64);
  const auto rest = static_cast<std::uint64_t>(bits);
  if (rest > kHalf || (rest == kHalf && (significand & 1) != 0)) ++significand;
  // Rounded up to 2^-16382, the value is the smallest normal: exponent 1.
  return make(sign | static_cast<unsigned>(significand >> 63), significand);
}

// The value bits * 2^(exponent - 16383 - 127), bits' top bit set (or zero
// bits with any exponent), rounded to nearest, ties to even.
[[gnu::always_inline]] inline SoftExtended round_pack(unsigned sign, int exponent,
                                                      U128 bits) noexcept {
  if (static_cast<unsigned>(exponent - 1) >= kMaxExponent - 1) [[unlikely]] {
    return round_outside(sign, exponent, bits);
  }
  // Adding just under half a unit, or exactly half when the significand
  // is odd, carries into it exactly when it rounds up; without branches,
  // which data would make unpredictable.
  const auto odd = static_cast<std::uint64_t>(bits >> 64) & 1;
  const U128 rounded = bits + (kHalf - 1 + odd);
  auto significand = static_cast<std::uint64_t>(rounded >> 64);
  if (significand == 0) [[unlikely]] {
    // All ones rounded up: the next power of two.
    significand = kIntegerBit;
    if (++exponent == static_cast<int>(kMaxExponent)) return round_outside(sign, exponent, 0);
  }
  return make(sign | static_cast<unsigned>(exponent), significand);
}

// |a| + |b| or |a| - |b| for finite nonzero operands, |a| >= |b|, with the
// sign `sign`, when b's exponent is 63 or more below a's: b only moves the
// rounding.
[[gnu::cold, gnu::noinline]] SoftExtended add_far(unsigned sign, Unpacked a, Unpacked b,
                                                  bool subtract) noexcept {
  const int difference = a.exponent - b.exponent;
  // b below half a unit of a's last place, and below half of the unit
  // under a when a is a power of two: a is the rounded result.
  if (difference > 65) return make(sign | static_cast<unsigned>(a.exponent), a.significand);
  const U128 high = static_cast<U128>(a.significand) << 63;
  const U128 low = shift_right_sticky(static_cast<U128>(b.significand) << 63, difference);
  const U128 bits = subtract ? high - low : high + low;
  const int shift = leading_zeros(bits);
  return round_pack(sign, a.exponent + 1 - shift, bits << shift);
}

// significand * 2^(62 - shift) for a shift of 0 to 62, in 128 bits.
constexpr U128 place(std::uint64_t significand, int shift) noexcept {
  const std::uint64_t high = (significand >> 2) >> shift;
  const std::uint64_t low = significand << (62 - shift);
  return static_cast<U128>(high) << 64 | low;
}

// a + b for finite nonzero operands (signs 0 or 0x8000). Both are placed
// at the larger exponent, each significand at bits 62-125 less its
// shift, and b's negated if the signs differ; the sum, as a signed 128-bit
// integer, is exact while the exponents are at most 62 apart, and its sign
// tells whether b was the larger. No branch depends on which is the larger
// or on the signs, which data would make unpredictable.
[[gnu::always_inline]] inline SoftExtended add_finite(unsigned sign_a, Unpacked a, unsigned sign_b,
                                                      Unpacked b) noexcept {
  const int difference = a.exponent - b.exponent;
  if (static_cast<unsigned>(difference + 62) > 124) [[unlikely]] {
    if (difference > 0) return add_far(sign_a, a, b, sign_a != sign_b);
    return add_far(sign_b, b, a, sign_a != sign_b);
  }
  const int top = std::max(a.exponent, b.exponent);
  const U128 x = place(a.significand, top - a.exponent);
  const U128 y = place(b.significand, top - b.exponent);
  const U128 negate = U128{0} - ((sign_a ^ sign_b) >> 15);
  const U128 sum = x + ((y ^ negate) - negate);
  const U128 negative = U128{0} - (sum >> 127);
  const U128 magnitude = (sum ^ negative) - negative;
  const unsigned sign = sign_a ^ (static_cast<unsigned>(negative) & kSignBit);
  const auto high = static_cast<std::uint64_t>(magnitude >> 64);
  const auto low = static_cast<std::uint64_t>(magnitude);
  if (high == 0) [[unlikely]] {
    // Cancellation of more than 62 bits: exact, or +0 for x - x when
    // rounding to nearest.
    if (low == 0) return zero(0);
    const int shift = std::countl_zero(low);
    return round_pack(sign, top - 62 - shift, static_cast<U128>(low << shift) << 64);
  }
  // The top bit moved to bit 127, by a shift below 64, in 64-bit halves.
  const int shift = std::countl_zero(high);
  const std::uint64_t top_half = high << shift | (low >> 1) >> (63 - shift);
  return round_pack(sign, top + 2 - shift, static_cast<U128>(top_half) << 64 | low << shift);
}

// a + b where b's sign is already flipped for a subtraction; b_operand is
// the operand as given, for a NaN.
[[gnu::cold, gnu::noinline]] SoftExtended add_special(SoftExtended a, SoftExtended b,
                                                      SoftExtended b_operand) noexcept {
  if (is_nan(a) || is_nan(b)) return nan_result(a, b_operand);
  const unsigned exponent_a = exponent_of(a);
  const unsigned exponent_b = exponent_of(b);
  if (exponent_a == kMaxExponent) {
    if (exponent_b == kMaxExponent && sign_of(a) != sign_of(b)) return invalid();
    return a;
  }
  if (exponent_b == kMaxExponent) return b;
  const bool a_zero = a.significand() == 0;
  const bool b_zero = b.significand() == 0;
  if (a_zero && b_zero) return zero(sign_of(a) & sign_of(b));
  if (b_zero) return a;
  if (a_zero) return b;
  return add_finite(sign_of(a), unpack_finite(a), sign_of(b), unpack_finite(b));
}

[[gnu::always_inline]] inline SoftExtended add(SoftExtended a, SoftExtended b,
                                               SoftExtended b_operand) noexcept {
  const unsigned exponent_a = exponent_of(a);
  const unsigned exponent_b = exponent_of(b);
  if (exponent_a - 1 >= kMaxExponent - 1 || exponent_b - 1 >= kMaxExponent - 1) [[unlikely]] {
    return add_special(a, b, b_operand);
  }
  return add_finite(sign_of(a), {static_cast<int>(exponent_a), a.significand()}, sign_of(b),
                    {static_cast<int>(exponent_b), b.significand()});
}

[[gnu::always_inline]] inline SoftExtended multiply_unpacked(unsigned sign, Unpacked a,
                                                             Unpacked b) noexcept {
  const U128 product = static_cast<U128>(a.significand) * b.significand;
  const int exponent = a.exponent + b.exponent - kBias;
  if ((product >> 127) != 0) return round_pack(sign, exponent + 1, product);
  return round_pack(sign, exponent, product << 1);
}

[[gnu::cold, gnu::noinline]] SoftExtended multiply_special(SoftExtended a,
                                                           SoftExtended b) noexcept {
  if (is_nan(a) || is_nan(b)) return nan_result(a, b);
  const unsigned sign = sign_of(a) ^ sign_of(b);
  const bool a_zero = exponent_of(a) == 0 && a.significand() == 0;
  const bool b_zero = exponent_of(b) == 0 && b.significand() == 0;
  if (exponent_of(a) == kMaxExponent || exponent_of(b) == kMaxExponent) {
    if (a_zero || b_zero) return invalid();
    return infinity(sign);
  }
  if (a_zero || b_zero) return zero(sign);
  return multiply_unpacked(sign, unpack_finite(a), unpack_finite(b));
}

[[gnu::always_inline]] inline SoftExtended divide_unpacked(unsigned sign, Unpacked a,
                                                           Unpacked b) noexcept {
  // The quotient's 64 bits from one division: a's significand placed so
  // that the quotient's top bit is bit 63.
  int exponent = a.exponent - b.exponent + kBias;
  U128 dividend;
  if (a.significand < b.significand) {
    dividend = static_cast<U128>(a.significand) << 64;
    --exponent;
  } else {
    dividend = static_cast<U128>(a.significand) << 63;
  }
  const auto quotient = static_cast<std::uint64_t>(dividend / b.significand);
  const std::uint64_t remainder = static_cast<std::uint64_t>(dividend) - quotient * b.significand;
  // The remainder, as far as rounding needs it: above or below half of the
  // divisor, and whether it is zero. It is never exactly half: that would
  // make the dividend (a multiple of 2^63) an odd multiple of half the
  // divisor, which is a multiple of at most 2^62.
  std::uint64_t rest = 0;
  if (remainder != 0) rest = remainder > b.significand - remainder ? kHalf | 1 : 1;
  return round_pack(sign, exponent, static_cast<U128>(quotient) << 64 | rest);
}

[[gnu::cold, gnu::noinline]] SoftExtended divide_special(SoftExtended a, SoftExtended b) noexcept {
  if (is_nan(a) || is_nan(b)) return nan_result(a, b);
  const unsigned sign = sign_of(a) ^ sign_of(b);
  const bool a_infinite = exponent_of(a) == kMaxExponent;
  const bool b_infinite = exponent_of(b) == kMaxExponent;
  const bool a_zero = exponent_of(a) == 0 && a.significand() == 0;
  const bool b_zero = exponent_of(b) == 0 && b.significand() == 0;
  if (a_infinite) return b_infinite ? invalid() : infinity(sign);
  if (b_infinite) return zero(sign);
  if (b_zero) {
    if (a_zero) return invalid();
    raise(FE_DIVBYZERO);
    return infinity(sign);
  }
  if (a_zero) return zero(sign);
  return divide_unpacked(sign, unpack_finite(a), unpack_finite(b));
}

constexpr bool is_normal_exponent(unsigned exponent) noexcept {
  return exponent - 1 < kMaxExponent - 1;
}

// The square root of n (2^126 <= n <= 2^128 - 2^64) rounded to the nearest
// integer, which is below 2^64. The root is never halfway between two
// integers, since (r + 1/2)^2 is no integer.
std::uint64_t rounded_square_root(U128 n) noexcept {
  // A guess from the double square root of n's top 52 bits, within 2^14 of
  // the root. The conversions go through int64_t, which x86-64 does in one
  // instruction each way, so the root's guess is halved there.
  const auto top = static_cast<std::int64_t>(n >> 76);
  const double root_top =
      __builtin_sqrt(static_cast<double>(top));  // the root is about this * 2^38
  const auto guess = static_cast<std::uint64_t>(static_cast<std::int64_t>(root_top * 0x1p37)) << 1;
  // One Newton step, guess + (n - guess^2) / (2 guess), within a unit of
  // the root. The residual has at most about 80 bits with its sign: with
  // 20 shifted out it fits an int64_t, and the quotient is taken in double.
  const auto residual =
      static_cast<std::int64_t>(static_cast<I128>(n - static_cast<U128>(guess) * guess) >> 20);
  const auto step =
      static_cast<std::int64_t>(static_cast<double>(residual) * (0x1p19 / (root_top * 0x1p38)));
  const I128 estimate = static_cast<I128>(guess) + step;
  std::uint64_t root = estimate > static_cast<I128>(~std::uint64_t{0})
                           ? ~std::uint64_t{0}
                           : static_cast<std::uint64_t>(estimate);
  // Then a unit up or down to the nearest, whose r satisfies
  // r^2 - r < n <= r^2 + r.
  const auto error = static_cast<I128>(n - static_cast<U128>(root) * root);
  root += static_cast<std::uint64_t>(error > static_cast<I128>(root));
  root -= static_cast<std::uint64_t>(error <= -static_cast<I128>(root));
  return root;
}

}  // namespace

SoftExtended SoftExtended::from_double_outside(std::uint64_t bits) noexcept {
  const auto sign = static_cast<unsigned>(bits >> 48) & kSignBit;
  const auto exponent = static_cast<unsigned>(bits >> 52) & 0x7FFu;
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (exponent == 0x7FF) {
    std::uint64_t significand = kIntegerBit | fraction << 11;
    if (fraction != 0 && (significand & kQuietBit) == 0) {
      // Loading a signaling NaN double quiets it.
      raise(FE_INVALID);
      significand |= kQuietBit;
    }
    return make(sign | kMaxExponent, significand);
  }
  if (exponent != 0) return make(sign | (exponent + kBias - 1023), kIntegerBit | fraction << 11);
  if (fraction == 0) return zero(sign);
  // A denormal double: the value fraction * 2^-1074, normal here.
  const int shift = std::countl_zero(fraction);
  return make(sign | static_cast<unsigned>(63 - shift - 1074 + kBias), fraction << shift);
}

SoftExtended::SoftExtended(std::uint64_t value) noexcept {
  if (value == 0) return;
  const int shift = std::countl_zero(value);
  sign_exponent_ = static_cast<std::uint16_t>(kBias + 63 - shift);
  significand_ = value << shift;
}

SoftExtended::SoftExtended(int value) noexcept
    : SoftExtended(value < 0 ? 0 - static_cast<std::uint64_t>(value)
                             : static_cast<std::uint64_t>(value)) {
  if (value < 0) sign_exponent_ = static_cast<std::uint16_t>(sign_exponent_ | kSignBit);
}

double SoftExtended::to_double_outside(SoftExtended x) noexcept {
  const auto sign_bit = static_cast<std::uint64_t>(sign_of(x)) << 48;
  const unsigned exponent = exponent_of(x);
  const std::uint64_t significand = x.significand();
  if (exponent == kMaxExponent) {
    if (significand == kIntegerBit) return std::bit_cast<double>(sign_bit | 0x7FF0000000000000);
    const SoftExtended quiet = quiet_nan(x);
    return std::bit_cast<double>(sign_bit | 0x7FF0000000000000 |
                                 ((quiet.significand() >> 11) & 0xFFFFFFFFFFFFF));
  }
  // The unbiased exponent of the value's top bit.
  const int power = static_cast<int>(exponent) - kBias;
  if (power >= -1022) {
    // Normal, unless rounded beyond the largest double.
    const std::uint64_t rounded = significand + (0x3FF + ((significand >> 11) & 1));
    int biased = power + 1023;
    std::uint64_t fraction = (rounded >> 11) & 0xFFFFFFFFFFFFF;
    if (rounded < significand) {  // all ones rounded up to 2^64
      fraction = 0;
      ++biased;
    }
    if (biased > 0x7FE) {
      raise(FE_OVERFLOW);
      return std::bit_cast<double>(sign_bit | 0x7FF0000000000000);
    }
    return std::bit_cast<double>(sign_bit | static_cast<std::uint64_t>(biased) << 52 | fraction);
  }
  // Zero, an extended denormal, or below 2^-1075 (half the smallest double
  // denormal): a zero.
  if (exponent == 0 || power < -1075) return std::bit_cast<double>(sign_bit);
  // A double denormal: units of 2^-1074, which rounding may carry into the
  // smallest normal's bits.
  const int shift = -1011 - power;  // 12 to 64
  std::uint64_t units;
  std::uint64_t rest;
  std::uint64_t half;
  if (shift == 64) {
    units = 0;
    rest = significand;
    half = kHalf;
  } else {
    units = significand >> shift;
    rest = significand & ((std::uint64_t{1} << shift) - 1);
    half = std::uint64_t{1} << (shift - 1);
  }
  if (rest > half || (rest == half && (units & 1) != 0)) ++units;
  return std::bit_cast<double>(sign_bit | units);
}

SoftExtended operator+(SoftExtended a, SoftExtended b) noexcept {
  return add(a, b, b);
}

SoftExtended operator-(SoftExtended a, SoftExtended b) noexcept {
  return add(a, -b, b);
}

SoftExtended operator*(SoftExtended a, SoftExtended b) noexcept {
  if (!is_normal_exponent(exponent_of(a)) || !is_normal_exponent(exponent_of(b))) [[unlikely]] {
    return multiply_special(a, b);
  }
  return multiply_unpacked(sign_of(a) ^ sign_of(b),
                           {static_cast<int>(exponent_of(a)), a.significand()},
                           {static_cast<int>(exponent_of(b)), b.significand()});
}

SoftExtended operator/(SoftExtended a, SoftExtended b) noexcept {
  if (!is_normal_exponent(exponent_of(a)) || !is_normal_exponent(exponent_of(b))) [[unlikely]] {
    return divide_special(a, b);
  }
  return divide_unpacked(sign_of(a) ^ sign_of(b),
                         {static_cast<int>(exponent_of(a)), a.significand()},
                         {static_cast<int>(exponent_of(b)), b.significand()});
}

bool operator==(SoftExtended a, SoftExtended b) noexcept {
  if (is_nan(a) || is_nan(b)) [[unlikely]] {
    if (is_signaling(a) || is_signaling(b)) raise(FE_INVALID);
    return false;
  }
  if (a.significand() == 0 && b.significand() == 0) return true;  // +0 and -0
  return a.sign_exponent() == b.sign_exponent() && a.significand() == b.significand();
}

namespace {

// For the ordered comparisons: a key that orders the non-NaN values as
// their values, -0 and +0 alike.
inline I128 order_key(SoftExtended x) noexcept {
  const auto magnitude =
      static_cast<I128>(static_cast<U128>(exponent_of(x)) << 64 | x.significand());
  return sign_of(x) != 0 ? -magnitude : magnitude;
}

// A NaN operand of an ordered comparison: unordered, and the invalid flag
// (FCOMI signals on every NaN).
[[gnu::cold, gnu::noinline]] bool unordered() noexcept {
  raise(FE_INVALID);
  return false;
}

}  // namespace

bool operator<(SoftExtended a, SoftExtended b) noexcept {
  if (is_nan(a) || is_nan(b)) [[unlikely]] {
    return unordered();
  }
  return order_key(a) < order_key(b);
}

bool operator>=(SoftExtended a, SoftExtended b) noexcept {
  if (is_nan(a) || is_nan(b)) [[unlikely]] {
    return unordered();
  }
  return order_key(a) >= order_key(b);
}

SoftExtended rint(SoftExtended x) noexcept {
  const unsigned exponent = exponent_of(x);
  const unsigned sign = sign_of(x);
  if (exponent >= kBias + 63) {
    // An integer already, an infinity or a NaN.
    if (is_nan(x)) return quiet_nan(x);
    return x;
  }
  if (exponent < kBias - 1) return zero(sign);  // below one half
  std::uint64_t significand = x.significand();
  if (exponent == kBias - 1) {
    // One half to one: one half goes to the even zero.
    return significand > kHalf ? make(sign | kBias, kIntegerBit) : zero(sign);
  }
  const int fraction_bits = static_cast<int>(kBias + 63 - exponent);  // 1 to 63
  const std::uint64_t unit = std::uint64_t{1} << fraction_bits;
  const std::uint64_t fraction = significand & (unit - 1);
  const std::uint64_t half = unit >> 1;
  significand -= fraction;
  if (fraction > half || (fraction == half && (significand & unit) != 0)) {
    significand += unit;
    if (significand == 0) return make(sign | (exponent + 1), kIntegerBit);
  }
  return make(sign | exponent, significand);
}

std::int64_t llrint(SoftExtended x) noexcept {
  constexpr std::int64_t kIndefinite = INT64_MIN;
  const unsigned exponent = exponent_of(x);
  const bool negative = sign_of(x) != 0;
  if (exponent < kBias - 1) return 0;
  const std::uint64_t significand = x.significand();
  std::uint64_t magnitude;
  if (exponent == kBias - 1) {
    magnitude = significand > kHalf ? 1 : 0;
  } else if (exponent < kBias + 63) {
    const int fraction_bits = static_cast<int>(kBias + 63 - exponent);  // 1 to 63
    magnitude = significand >> fraction_bits;
    const std::uint64_t fraction = significand & ((std::uint64_t{1} << fraction_bits) - 1);
    const std::uint64_t half = std::uint64_t{1} << (fraction_bits - 1);
    if (fraction > half || (fraction == half && (magnitude & 1) != 0)) ++magnitude;
  } else if (exponent == kBias + 63 && negative && significand == kIntegerBit) {
    return kIndefinite;  // -2^63 itself
  } else {
    raise(FE_INVALID);  // too large, an infinity or a NaN
    return kIndefinite;
  }
  if (magnitude >= kIntegerBit) {
    if (negative && magnitude == kIntegerBit) return kIndefinite;
    raise(FE_INVALID);
    return kIndefinite;
  }
  const auto value = static_cast<std::int64_t>(magnitude);
  return negative ? -value : value;
}

SoftExtended sqrt(SoftExtended x) noexcept {
  const unsigned exponent = exponent_of(x);
  const unsigned sign = sign_of(x);
  if (exponent == kMaxExponent) {
    if (is_nan(x)) return quiet_nan(x);
    return sign != 0 ? invalid() : x;
  }
  if (exponent == 0 && x.significand() == 0) return x;  // +0 and -0
  if (sign != 0) return invalid();
  const Unpacked value = unpack_finite(x);
  // value = significand * 2^(e - 63), e the unbiased exponent; the root's
  // significand from significand * 2^64 or * 2^63, whichever makes the
  // power of two even, and its unbiased exponent e / 2 rounded down.
  const int power = value.exponent - kBias;
  const U128 n = static_cast<U128>(value.significand) << (63 + (power & 1));
  // The rounded root is below 2^64: n is at most (2^64 - 1) * 2^64.
  const std::uint64_t significand = rounded_square_root(n);
  const int root_exponent = (power >> 1) + kBias;
  return make(static_cast<unsigned>(root_exponent), significand);
}

}  // namespace kat
