// Powers of ten in extended precision, shared by the number reader and the
// fixed-point field writer. Written as their bits, so that both builds of
// the extended type hold the same values: 10^0 to 10^27 exactly, 10^28 and
// above as the extended values nearest to them.
#pragma once

#include "arithmetic/extended.hpp"

namespace kat {

inline constexpr Extended kSmallPowers[32] = {
    extended_from_bits(0x3fff, 0x8000000000000000),  // 1e0
    extended_from_bits(0x4002, 0xa000000000000000),  // 1e1
    extended_from_bits(0x4005, 0xc800000000000000),  // 1e2
    extended_from_bits(0x4008, 0xfa00000000000000),  // 1e3
    extended_from_bits(0x400c, 0x9c40000000000000),  // 1e4
    extended_from_bits(0x400f, 0xc350000000000000),  // 1e5
    extended_from_bits(0x4012, 0xf424000000000000),  // 1e6
    extended_from_bits(0x4016, 0x9896800000000000),  // 1e7
    extended_from_bits(0x4019, 0xbebc200000000000),  // 1e8
    extended_from_bits(0x401c, 0xee6b280000000000),  // 1e9
    extended_from_bits(0x4020, 0x9502f90000000000),  // 1e10
    extended_from_bits(0x4023, 0xba43b74000000000),  // 1e11
    extended_from_bits(0x4026, 0xe8d4a51000000000),  // 1e12
    extended_from_bits(0x402a, 0x9184e72a00000000),  // 1e13
    extended_from_bits(0x402d, 0xb5e620f480000000),  // 1e14
    extended_from_bits(0x4030, 0xe35fa931a0000000),  // 1e15
    extended_from_bits(0x4034, 0x8e1bc9bf04000000),  // 1e16
    extended_from_bits(0x4037, 0xb1a2bc2ec5000000),  // 1e17
    extended_from_bits(0x403a, 0xde0b6b3a76400000),  // 1e18
    extended_from_bits(0x403e, 0x8ac7230489e80000),  // 1e19
    extended_from_bits(0x4041, 0xad78ebc5ac620000),  // 1e20
    extended_from_bits(0x4044, 0xd8d726b7177a8000),  // 1e21
    extended_from_bits(0x4048, 0x878678326eac9000),  // 1e22
    extended_from_bits(0x404b, 0xa968163f0a57b400),  // 1e23
    extended_from_bits(0x404e, 0xd3c21bcecceda100),  // 1e24
    extended_from_bits(0x4052, 0x84595161401484a0),  // 1e25
    extended_from_bits(0x4055, 0xa56fa5b99019a5c8),  // 1e26
    extended_from_bits(0x4058, 0xcecb8f27f4200f3a),  // 1e27
    extended_from_bits(0x405c, 0x813f3978f8940984),  // 1e28
    extended_from_bits(0x405f, 0xa18f07d736b90be5),  // 1e29
    extended_from_bits(0x4062, 0xc9f2c9cd04674edf),  // 1e30
    extended_from_bits(0x4065, 0xfc6f7c4045812296),  // 1e31
};

// 10^32, 10^64, 10^128 and 10^256, the nearest extended values.
inline constexpr Extended kTenTo32 = extended_from_bits(0x4069, 0x9dc5ada82b70b59e);
inline constexpr Extended kTenTo64 = extended_from_bits(0x40d3, 0xc2781f49ffcfa6d5);
inline constexpr Extended kTenTo128 = extended_from_bits(0x41a8, 0x93ba47c980e98ce0);
inline constexpr Extended kTenTo256 = extended_from_bits(0x4351, 0xaa7eebfb9df9de8e);

// 10^exponent in extended precision, for 0 <= exponent < 512: exact up to
// 10^27, the nearest extended value up to 10^31, and within a few units in
// the last place beyond.
inline Extended power_of_ten(int exponent) noexcept {
  Extended result = kSmallPowers[exponent & 31];
  if (exponent & 32) result *= kTenTo32;
  if (exponent & 64) result *= kTenTo64;
  if (exponent & 128) result *= kTenTo128;
  if (exponent & 256) result *= kTenTo256;
  return result;
}

}  // namespace kat
