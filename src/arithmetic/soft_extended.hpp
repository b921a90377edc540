// The 80-bit extended type in software: a sign, a 15-bit biased exponent and
// a 64-bit significand with its integer bit explicit, as the x87 keeps a
// value in its registers. Each operation rounds as the x87 rounds under the
// control word 0x037F (a 64-bit significand, to nearest, ties to even,
// every exception masked), and raises the invalid-operation, division-by-
// zero and overflow flags of the floating-point environment (<cfenv>) where
// the x87 raises them. The underflow, inexact and denormal-operand
// conditions are not kept: the program never tests them.
//
// The operations are exactly those the computation units use. A value is
// one of the x87's own encodings: zero, a denormal (exponent 0, integer bit
// clear), a normal (integer bit set), an infinity or a NaN. The x87's
// pseudo-denormals, unnormals and pseudo-NaNs are never made here and are
// not expected as operands.
#pragma once

#include <bit>
#include <cstdint>

namespace kat {

class SoftExtended {
 public:
  // +0.
  constexpr SoftExtended() noexcept = default;
  // Exact conversions, as the x87 loads a double or an integer.
  SoftExtended(double value) noexcept {  // NOLINT(google-explicit-constructor)
    // A normal double here, inline; the rest apart.
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const auto exponent = static_cast<unsigned>(bits >> 52) & 0x7FFu;
    if (exponent - 1 >= 0x7FEu) [[unlikely]] {
      *this = from_double_outside(bits);
      return;
    }
    sign_exponent_ = static_cast<std::uint16_t>((static_cast<unsigned>(bits >> 48) & 0x8000u) |
                                                (exponent + (16383 - 1023)));
    significand_ = std::uint64_t{1} << 63 | bits << 11;
  }
  SoftExtended(int value) noexcept;            // NOLINT(google-explicit-constructor)
  SoftExtended(std::uint64_t value) noexcept;  // NOLINT(google-explicit-constructor)

  // The value of these bits: bit 15 of `sign_exponent` the sign, bits 0-14
  // the biased exponent (bias 16383); `significand` with its integer bit.
  static constexpr SoftExtended from_bits(std::uint16_t sign_exponent,
                                          std::uint64_t significand) noexcept {
    SoftExtended value;
    value.sign_exponent_ = sign_exponent;
    value.significand_ = significand;
    return value;
  }
  constexpr std::uint16_t sign_exponent() const noexcept { return sign_exponent_; }
  constexpr std::uint64_t significand() const noexcept { return significand_; }

  // Rounded to double as the x87 stores one (FST m64): to nearest, ties to
  // even, with the double's denormals; beyond the double range an infinity
  // and the overflow flag. A NaN keeps its sign and its top significand bits.
  explicit operator double() const noexcept {
    // A value that rounds to a double's normal number here, inline; the
    // rest apart. Just under half of the double's unit added, or exactly
    // half when its last bit is odd, carries into the 53 bits kept exactly
    // when they round up; all ones rounded up carry out of the 64 bits.
    const int biased = static_cast<int>(sign_exponent_ & 0x7FFFu) - (16383 - 1023);
    const std::uint64_t rounded = significand_ + (0x3FF + ((significand_ >> 11) & 1));
    if (static_cast<unsigned>(biased - 1) >= 0x7FEu || rounded < significand_) [[unlikely]] {
      return to_double_outside(*this);
    }
    return std::bit_cast<double>(static_cast<std::uint64_t>(sign_exponent_ & 0x8000u) << 48 |
                                 static_cast<std::uint64_t>(biased) << 52 |
                                 ((rounded >> 11) & 0xFFFFFFFFFFFFF));
  }

  friend SoftExtended operator+(SoftExtended a, SoftExtended b) noexcept;
  friend SoftExtended operator-(SoftExtended a, SoftExtended b) noexcept;
  friend SoftExtended operator*(SoftExtended a, SoftExtended b) noexcept;
  friend SoftExtended operator/(SoftExtended a, SoftExtended b) noexcept;
  SoftExtended operator-() const noexcept {
    return from_bits(static_cast<std::uint16_t>(sign_exponent_ ^ 0x8000u), significand_);
  }
  SoftExtended& operator*=(SoftExtended other) noexcept { return *this = *this * other; }

  // Comparisons, as the x87 build compares: a NaN is unordered with every
  // value (== false, != true, every ordering false). == and != (FUCOMI)
  // raise the invalid flag only for a signaling NaN; <, <=, > and >=
  // (FCOMI) raise it for every NaN.
  friend bool operator==(SoftExtended a, SoftExtended b) noexcept;
  friend bool operator<(SoftExtended a, SoftExtended b) noexcept;
  friend bool operator<=(SoftExtended a, SoftExtended b) noexcept { return b >= a; }
  friend bool operator>(SoftExtended a, SoftExtended b) noexcept { return b < a; }
  friend bool operator>=(SoftExtended a, SoftExtended b) noexcept;

 private:
  // The conversions' cases that are not a normal double: zeros, denormals,
  // infinities and NaNs, and values that round beyond the double range.
  static SoftExtended from_double_outside(std::uint64_t bits) noexcept;
  static double to_double_outside(SoftExtended x) noexcept;

  std::uint64_t significand_ = 0;
  std::uint16_t sign_exponent_ = 0;
};

// |x|: the sign cleared (FABS).
inline SoftExtended abs(SoftExtended x) noexcept {
  return SoftExtended::from_bits(static_cast<std::uint16_t>(x.sign_exponent() & 0x7FFFu),
                                 x.significand());
}

// x rounded to an integer, to nearest with ties to even (FRNDINT).
SoftExtended rint(SoftExtended x) noexcept;

// x rounded to a 64-bit signed integer, to nearest with ties to even (FISTP
// m64); outside that range or for a NaN, the integer indefinite
// (INT64_MIN) and the invalid flag.
std::int64_t llrint(SoftExtended x) noexcept;

// The square root, correctly rounded (FSQRT); the invalid flag and a NaN
// for a number below zero; sqrt(-0) is -0.
SoftExtended sqrt(SoftExtended x) noexcept;

// The arctangent in radians, correctly rounded to the 64-bit significand
// (soft_atan.cpp). atan(+-inf) is +-pi/2 rounded, atan(+-0) is +-0.
SoftExtended atan(SoftExtended x) noexcept;

}  // namespace kat
