// Powers of ten in extended precision, shared by the number reader and the
// fixed-field writer.
#pragma once

namespace kat {

inline constexpr long double kSmallPowers[32] = {
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,  1e10L,
    1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L, 1e20L, 1e21L,
    1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L, 1e28L, 1e29L, 1e30L, 1e31L,
};

// 10^exponent in extended precision, for 0 <= exponent < 512: exact up to
// 10^27, the nearest extended value up to 10^31, and within a few units in
// the last place beyond.
inline long double power_of_ten(int exponent) noexcept {
  long double result = kSmallPowers[exponent & 31];
  if (exponent & 32) result *= 1e32L;
  if (exponent & 64) result *= 1e64L;
  if (exponent & 128) result *= 1e128L;
  if (exponent & 256) result *= 1e256L;
  return result;
}

}  // namespace kat
