// The software arctangent (src/arithmetic/soft_atan.cpp) on fixed
// arguments. Every expected result was computed with MPFR (mpfr_atan at a
// 64-bit precision, rounding to nearest) and is written here as bits, so
// that the test runs where MPFR is not, on ARM64 too; the check against
// MPFR on millions of arguments is tests/extended/atan_check.cpp.
#include "arithmetic/soft_atan.hpp"

#include <gtest/gtest.h>

#include <cfenv>
#include <cstdint>
#include <ios>
#include <random>

#include "arithmetic/soft_extended.hpp"

namespace kat {
namespace {

struct Bits {
  std::uint16_t sign_exponent;
  std::uint64_t significand;
};

SoftExtended value(Bits b) {
  return SoftExtended::from_bits(b.sign_exponent, b.significand);
}
SoftExtended negated(Bits b) {
  return SoftExtended::from_bits(static_cast<std::uint16_t>(b.sign_exponent ^ 0x8000u),
                                 b.significand);
}

::testing::AssertionResult has_bits(SoftExtended got, SoftExtended expected) {
  if (got.sign_exponent() == expected.sign_exponent() &&
      got.significand() == expected.significand()) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << std::hex << "got " << got.sign_exponent() << ":" << got.significand() << ", expected "
         << expected.sign_exponent() << ":" << expected.significand();
}

struct Case {
  const char* guards;
  Bits x;
  Bits expected;
};

constexpr Bits kHalfPi = {0x3fff, 0xc90fdaa22168c235};

// Arguments settled without computation, and the first computed ones past
// each edge.
const Case kEdges[] = {
    {"+0 gives +0", {0x0000, 0}, {0x0000, 0}},
    {"the least denormal gives itself", {0x0000, 0x0000000000000001}, {0x0000, 0x0000000000000001}},
    {"a larger denormal gives itself", {0x0000, 0x4000000000000001}, {0x0000, 0x4000000000000001}},
    {"a pseudo-denormal gives its value, normalised",
     {0x0000, 0x8000000000000001},
     {0x0001, 0x8000000000000001}},
    {"the least normal gives itself", {0x0001, 0x8000000000000000}, {0x0001, 0x8000000000000000}},
    {"the largest settled tiny argument, below 2^-32, gives itself",
     {0x3fde, 0xffffffffffffffff},
     {0x3fde, 0xffffffffffffffff}},
    {"2^-32, the least computed argument, still rounds to itself",
     {0x3fdf, 0x8000000000000000},
     {0x3fdf, 0x8000000000000000}},
    {"just below 2^-31 the cube's term takes one unit",
     {0x3fdf, 0xffffffffffffffff},
     {0x3fdf, 0xfffffffffffffffe}},
    {"2^64: 2^-64 below pi/2 rounds down from pi/2's rounding",
     {0x403f, 0x8000000000000000},
     {0x3fff, 0xc90fdaa22168c234}},
    {"the largest computed argument, just below 2^65", {0x403f, 0xffffffffffffffff}, kHalfPi},
    {"2^65, the least settled huge argument, gives pi/2 rounded",
     {0x4040, 0x8000000000000000},
     kHalfPi},
    {"the largest finite number gives pi/2 rounded", {0x7ffe, 0xffffffffffffffff}, kHalfPi},
    {"infinity gives pi/2 rounded", {0x7fff, 0x8000000000000000}, kHalfPi},
};

// Arguments at and next to 1 and the table's points k/256 and 256/k, and at
// the edges of the reduction's branches.
const Case kTablePoints[] = {
    {"1 gives pi/4 rounded (k = 256, r = 0)",
     {0x3fff, 0x8000000000000000},
     {0x3ffe, 0xc90fdaa22168c235}},
    {"1 - 2^-64, the number below 1", {0x3ffe, 0xffffffffffffffff}, {0x3ffe, 0xc90fdaa22168c234}},
    {"1 + 2^-63, the number above 1 (through 1/x)",
     {0x3fff, 0x8000000000000001},
     {0x3ffe, 0xc90fdaa22168c236}},
    {"1/256 = k/256 for k = 1, r = 0", {0x3ff7, 0x8000000000000000}, {0x3ff6, 0xffffaaaaddddb94c}},
    {"255/256, k = 255, r = 0", {0x3ffe, 0xff00000000000000}, {0x3ffe, 0xc88f9a8ccc19d89d}},
    {"1/2, k = 128, r = 0", {0x3ffe, 0x8000000000000000}, {0x3ffd, 0xed63382b0dda7b45}},
    {"1/2 + 2^-64, r just above 0", {0x3ffe, 0x8000000000000001}, {0x3ffd, 0xed63382b0dda7b47}},
    {"1/2 - 2^-65, r just below 0", {0x3ffd, 0xffffffffffffffff}, {0x3ffd, 0xed63382b0dda7b45}},
    {"3/512, halfway between two table points (k rounds up to 2)",
     {0x3ff8, 0xc000000000000000},
     {0x3ff8, 0xbffdc00c26184d1b}},
    {"2^-9, the least argument with k = 1",
     {0x3ff6, 0x8000000000000000},
     {0x3ff5, 0xffffeaaaaddddd4c}},
    {"the number below 2^-9, the largest with k = 0 and no division",
     {0x3ff5, 0xffffffffffffffff},
     {0x3ff5, 0xffffeaaaaddddd4b}},
    {"2 = 256/128 (through 1/x, k = 128)",
     {0x4000, 0x8000000000000000},
     {0x3fff, 0x8db70c975df22363}},
    {"256/3 rounded, next to the table point 3/256 through 1/x",
     {0x4005, 0xaaaaaaaaaaaaaaab},
     {0x3fff, 0xc78fdf22091c919b}},
    {"256 = 256/1 (k = 1)", {0x4007, 0x8000000000000000}, {0x3fff, 0xc88fdacccbf9d358}},
    {"512, the least argument with 1/x and k = 0",
     {0x4008, 0x8000000000000000},
     {0x3fff, 0xc8cfdaa776bd4abd}},
    {"the number below 512, the largest with 1/x and k = 1",
     {0x4007, 0xffffffffffffffff},
     {0x3fff, 0xc8cfdaa776bd4abd}},
    {"-3/4, a negative argument", {0xbffe, 0xc000000000000000}, {0xbffe, 0xa4bc7d1934f70924}},
};

// Arguments whose arctangent lies within 2^-62 units in the last place of a
// rounding boundary (the midpoint between two 64-bit significands): the
// fast path's interval holds the boundary and the fallback decides. Found
// by solving for the significand where the series' cube term (tiny
// arguments, x - x^3/3) or 1/x (huge ones, pi/2 - 1/x) puts the result on a
// midpoint; the distances are MPFR's at 400 bits.
const Case kHardest[] = {
    {"2^-65 units from a midpoint, rounds to the argument itself",
     {0x3fdf, 0xb89ba24891f7b2e7},
     {0x3fdf, 0xb89ba24891f7b2e7}},
    {"2^-62.8 units from a midpoint, two units below the argument",
     {0x3fe0, 0xa7ba3a1cd9a453b3},
     {0x3fe0, 0xa7ba3a1cd9a453b1}},
    {"2^-66.8 units from a midpoint, three units below",
     {0x3fe0, 0xc6dce5ba88f4ed27},
     {0x3fe0, 0xc6dce5ba88f4ed24}},
    {"2^-63.4 units from a midpoint, five units below",
     {0x3fe1, 0xa2eebe1372a5d52e},
     {0x3fe1, 0xa2eebe1372a5d529}},
    {"2^-68.4 units from a midpoint, near 2^64, rounds to pi/2 rounded",
     {0x403f, 0xee39ef044a96ee31},
     kHalfPi},
    {"2^-66.0 units from a midpoint, near 2^62, one unit below pi/2 rounded",
     {0x403d, 0xc9c9f9c396d01a08},
     {0x3fff, 0xc90fdaa22168c234}},
    {"2^-66.9 units from a midpoint, near 2^59",
     {0x403a, 0x86218b086b774ac8},
     {0x3fff, 0xc90fdaa22168c225}},
    {"2^-64.7 units from a midpoint, near 2^58",
     {0x4039, 0xc0957a8ea06259b5},
     {0x3fff, 0xc90fdaa22168c21f}},
};

// The arguments closest to a rounding boundary among ten million of
// atan_check's (seed 1), each still decided by the fast path.
const Case kClosestFound[] = {
    {"a survey quotient 2^-23.4 units from a midpoint",
     {0x3fff, 0x90d207ff0750e1da},
     {0x3ffe, 0xd8d34b369116f17c}},
    {"a computed exponent (2^40) 2^-26.6 units from a midpoint",
     {0x4027, 0xed9f63e6b1c77bdc},
     {0x3fff, 0xc90fdaa22123cf18}},
    {"a negative argument by the table point 256/214, 2^-22.5 units from a midpoint",
     {0xbfff, 0x991f1a515885fc03},
     {0xbffe, 0xdfe0bf7d3275058d}},
    {"a tiny argument (2^-31) 2^-20.7 units from a midpoint",
     {0xbfe0, 0xde7737aa1df460c6},
     {0xbfe0, 0xde7737aa1df460c3}},
};

class SoftAtan : public ::testing::Test {
 protected:
  void SetUp() override { std::feclearexcept(FE_ALL_EXCEPT); }
  static bool invalid() { return std::fetestexcept(FE_INVALID) != 0; }

  // x and -x give the expected bits and their negation, by atan() and by
  // the fallback alone, raising nothing.
  static void check(const Case& c) {
    SCOPED_TRACE(c.guards);
    EXPECT_TRUE(has_bits(atan(value(c.x)), value(c.expected)));
    EXPECT_TRUE(has_bits(atan(negated(c.x)), negated(c.expected)));
    EXPECT_TRUE(has_bits(soft_atan::atan_by_fallback(value(c.x)), value(c.expected)));
    EXPECT_TRUE(has_bits(soft_atan::atan_by_fallback(negated(c.x)), negated(c.expected)));
    EXPECT_FALSE(invalid());
  }
};

TEST_F(SoftAtan, ZerosDenormalsTinyAndHugeEdgesAndInfinities) {
  for (const Case& c : kEdges) check(c);
}

TEST_F(SoftAtan, NearOneAndTheTablePoints) {
  for (const Case& c : kTablePoints) check(c);
}

TEST_F(SoftAtan, HardestToRoundGoToTheFallback) {
  for (const Case& c : kHardest) {
    SCOPED_TRACE(c.guards);
    EXPECT_TRUE(soft_atan::computed(value(c.x)));
    EXPECT_TRUE(soft_atan::needs_fallback(value(c.x)));
    check(c);
  }
}

TEST_F(SoftAtan, ClosestToABoundaryAmongTenMillion) {
  for (const Case& c : kClosestFound) {
    SCOPED_TRACE(c.guards);
    EXPECT_FALSE(soft_atan::needs_fallback(value(c.x)));
    check(c);
  }
}

TEST_F(SoftAtan, ComputedRangeIsBetween2ToMinus32And2To65) {
  EXPECT_FALSE(soft_atan::computed(value({0x3fde, 0xffffffffffffffff})));
  EXPECT_TRUE(soft_atan::computed(value({0x3fdf, 0x8000000000000000})));
  EXPECT_TRUE(soft_atan::computed(value({0xbfff, 0x8000000000000000})));
  EXPECT_TRUE(soft_atan::computed(value({0x403f, 0xffffffffffffffff})));
  EXPECT_FALSE(soft_atan::computed(value({0x4040, 0x8000000000000000})));
  EXPECT_FALSE(soft_atan::computed(value({0x0000, 0})));
  EXPECT_FALSE(soft_atan::computed(value({0x7fff, 0xc000000000000000})));
  EXPECT_FALSE(soft_atan::computed(value({0x3fff, 0x4000000000000000})));  // unnormal
}

struct NaNCase {
  const char* guards;
  Bits x;
  Bits expected;
  bool invalid;
};

// What the x87's FPATAN gives (atanl on x86-64 computes FPATAN of x and 1).
const NaNCase kNaNs[] = {
    {"a quiet NaN passes unchanged",
     {0x7fff, 0xc000000000000001},
     {0x7fff, 0xc000000000000001},
     false},
    {"a negative quiet NaN keeps its sign and payload",
     {0xffff, 0xc000000000001234},
     {0xffff, 0xc000000000001234},
     false},
    {"a signalling NaN is quieted and raises invalid",
     {0x7fff, 0x8000000000000001},
     {0x7fff, 0xc000000000000001},
     true},
    {"a negative signalling NaN keeps sign and payload",
     {0xffff, 0x8000000000abcdef},
     {0xffff, 0xc000000000abcdef},
     true},
    {"a pseudo-infinity is invalid: the default NaN",
     {0x7fff, 0x0000000000000000},
     {0xffff, 0xc000000000000000},
     true},
    {"a pseudo-NaN is invalid: the default NaN",
     {0x7fff, 0x4000000000000001},
     {0xffff, 0xc000000000000000},
     true},
    {"an unnormal is invalid: the default NaN",
     {0x3fff, 0x4000000000000001},
     {0xffff, 0xc000000000000000},
     true},
};

TEST_F(SoftAtan, NaNsAndInvalidEncodings) {
  for (const NaNCase& c : kNaNs) {
    SCOPED_TRACE(c.guards);
    for (const bool by_fallback : {false, true}) {
      std::feclearexcept(FE_ALL_EXCEPT);
      const SoftExtended got =
          by_fallback ? soft_atan::atan_by_fallback(value(c.x)) : atan(value(c.x));
      EXPECT_TRUE(has_bits(got, value(c.expected)));
      EXPECT_EQ(invalid(), c.invalid);
    }
  }
}

// The fast path and the fallback agree on seeded arguments over every
// computed exponent, and the fast path leaves none of them to the fallback
// (its interval is at most 2^-38 units in the last place wide).
TEST_F(SoftAtan, FallbackAgreesWithTheFastPath) {
  std::mt19937_64 random(20261217);
  int left_to_fallback = 0;
  for (int i = 0; i < 4000; ++i) {
    const auto exponent = static_cast<unsigned>(16383 - 32 + static_cast<int>(random() % 97));
    const auto sign = static_cast<unsigned>(random() & 0x8000u);
    const Bits b = {static_cast<std::uint16_t>(sign | exponent), random() | 0x8000000000000000u};
    ASSERT_TRUE(soft_atan::computed(value(b)));
    if (soft_atan::needs_fallback(value(b))) ++left_to_fallback;
    EXPECT_TRUE(has_bits(soft_atan::atan_by_fallback(value(b)), atan(value(b))))
        << std::hex << b.sign_exponent << ":" << b.significand;
  }
  EXPECT_EQ(left_to_fallback, 0);
  EXPECT_FALSE(invalid());
}

}  // namespace
}  // namespace kat
