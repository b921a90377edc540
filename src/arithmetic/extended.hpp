// The extended type that the computation units compute in, chosen when the
// program is built:
//   - the x87's own 80-bit `long double`, where the compiler gives it (x86
//     builds), unless the software type is asked for;
//   - SoftExtended (soft_extended.hpp), the same format and rounding in
//     software, everywhere else (ARM64) and on x86 with
//     -DKAT_ARITHMETIC=software.
// The two give the same bits for every step but the arctangent: the x87's
// FPATAN can be off in its last bit, the software one is correctly rounded.
//
// The units use `Extended` and the functions below, never `long double`
// or <cmath> on it, so that one text serves both builds.
#pragma once

#include <cstdint>

#if defined(KAT_SOFTWARE_EXTENDED)
#include "arithmetic/soft_extended.hpp"
#else
#include <bit>
#include <cmath>
#include <limits>
#if defined(KAT_X87_SOFTWARE_ATAN)
#include "arithmetic/soft_extended.hpp"
#endif
#endif

namespace kat {

// An extended number's bits: the sign and the biased exponent, and the
// significand with its integer bit.
struct ExtendedBits {
  std::uint16_t sign_exponent;
  std::uint64_t significand;
  friend bool operator==(ExtendedBits, ExtendedBits) = default;
};

#if defined(KAT_SOFTWARE_EXTENDED)

using Extended = SoftExtended;
inline constexpr bool kExtendedInSoftware = true;

// The value of an extended number's bits (see SoftExtended::from_bits).
constexpr Extended extended_from_bits(std::uint16_t sign_exponent,
                                      std::uint64_t significand) noexcept {
  return SoftExtended::from_bits(sign_exponent, significand);
}

constexpr ExtendedBits extended_bits(Extended x) noexcept {
  return {x.sign_exponent(), x.significand()};
}

inline Extended extended_abs(Extended x) noexcept {
  return abs(x);
}
inline Extended extended_atan(Extended x) noexcept {
  return atan(x);
}
inline Extended extended_sqrt(Extended x) noexcept {
  return sqrt(x);
}
// x rounded to an integer, to nearest with ties to even, then converted:
// the value is an integer already, so the conversion only moves it.
inline std::int64_t extended_rounded_integer(Extended x) noexcept {
  return llrint(rint(x));
}

#else

static_assert(std::numeric_limits<long double>::digits == 64,
              "the x87 build needs the 80-bit extended long double; build with "
              "-DKAT_ARITHMETIC=software elsewhere");
using Extended = long double;
inline constexpr bool kExtendedInSoftware = false;

namespace x87_detail {
// A long double's 16 bytes: the significand, the sign and exponent, and six
// bytes that the x87 never reads.
struct Bytes {
  std::uint64_t significand;
  std::uint16_t sign_exponent;
  std::uint16_t unused[3];
};
}  // namespace x87_detail

constexpr Extended extended_from_bits(std::uint16_t sign_exponent,
                                      std::uint64_t significand) noexcept {
  return std::bit_cast<long double>(x87_detail::Bytes{significand, sign_exponent, {0, 0, 0}});
}

inline ExtendedBits extended_bits(Extended x) noexcept {
  const auto bytes = std::bit_cast<x87_detail::Bytes>(x);
  return {bytes.sign_exponent, bytes.significand};
}

inline Extended extended_abs(Extended x) noexcept {
  return std::fabs(x);
}
#if defined(KAT_X87_SOFTWARE_ATAN)
// For the comparison of the two builds alone: the x87's steps with the
// software arctangent, so that every difference left is the arctangent's.
inline Extended extended_atan(Extended x) noexcept {
  const ExtendedBits bits = extended_bits(x);
  const SoftExtended result = atan(SoftExtended::from_bits(bits.sign_exponent, bits.significand));
  return extended_from_bits(result.sign_exponent(), result.significand());
}
#else
inline Extended extended_atan(Extended x) noexcept {
  return std::atan(x);
}
#endif
inline Extended extended_sqrt(Extended x) noexcept {
  return std::sqrt(x);
}
inline std::int64_t extended_rounded_integer(Extended x) noexcept {
  return std::llrintl(std::rintl(x));
}

#endif

}  // namespace kat
