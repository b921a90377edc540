// The inner steps of the software arctangent (soft_atan.cpp), for its tests
// and its check against MPFR: the program itself calls atan() alone.
//
// atan() first settles the arguments that need no computation (NaNs, zeros,
// infinities, denormals, |x| < 2^-32, |x| >= 2^65). For every other one it
// computes a 128-bit fixed-point approximation with a proven error bound
// (the fast path); when the bound's interval holds a rounding boundary (the
// midpoint between two neighbouring 64-bit significands), it computes again
// with multiword fixed point, doubling the precision until the interval is
// clear of every boundary (the fallback).
#pragma once

#include <cstdint>

#include "arithmetic/soft_extended.hpp"

namespace kat::soft_atan {

// The fast path's approximation of atan(|x|): value * 2^-scale, off the true
// arctangent by less than error * 2^-scale.
struct Approximation {
  unsigned __int128 value;
  int scale;
  unsigned error;
};

// Whether x is one of the arguments that atan() computes (and does not
// settle directly); only for these do the functions below apply.
bool computed(SoftExtended x) noexcept;

// The fast path's approximation for a computed argument.
Approximation fast_approximation(SoftExtended x) noexcept;

// Whether the fast path leaves a computed argument to the fallback.
bool needs_fallback(SoftExtended x) noexcept;

// atan(x) with the fallback alone for every computed argument (the others
// as atan() settles them): the same result as atan() on every argument.
SoftExtended atan_by_fallback(SoftExtended x) noexcept;

}  // namespace kat::soft_atan
