// The software extended type's operations on hand-picked operands: ties to
// even, carries into the next binade, denormal results and operands,
// overflow, signed zeros, the x87's NaN rules, square roots, the
// conversions to and from double and the integers, and the comparisons.
// Each row states the bits and flags that the x87 gives for it under the
// control word 0x037F, so that the tables hold where there is no x87
// (ARM64); where long double is the x87's type, every table is also run
// through the x87 itself, so that a wrong expectation shows there.
#include "arithmetic/soft_extended.hpp"

#include <gtest/gtest.h>

#include <cfenv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <span>

#if defined(__x86_64__) && __LDBL_MANT_DIG__ == 64
// Both tests are needed: x86-64 alone is not enough, since long double may be a 53-bit or 113-bit
// type there, and then the ten-byte layout that the second half copies would be wrong. A compiler
// that does not predefine __LDBL_MANT_DIG__ reads it as 0 here, which leaves the x87 half out.
#define KAT_TEST_ON_X87 1
#include "floating_point_registers.hpp"
#endif

namespace kat {
namespace {

constexpr int kInvalid = FE_INVALID;
constexpr int kDivisionByZero = FE_DIVBYZERO;
constexpr int kOverflow = FE_OVERFLOW;
// Underflow and inexact are outside the mask, so a row with 0 makes no claim about them: 1/3 is
// inexact and a product rounded in the denormal range underflows, yet both rows state 0.
constexpr int kCheckedFlags = kInvalid | kDivisionByZero | kOverflow;

// An extended value's bits: the sign and biased exponent, the significand
// with its integer bit.
struct Bits {
  // Bit 15 is the sign and the low 15 bits are the exponent plus 16383. The value is significand *
  // 2^(exponent - 16383 - 63), so {0x4000, 0xC000000000000000} is 1.5 * 2 = 3. An exponent field
  // of 0 has the scale of field 1, which makes {0x0000, 1} the least denormal, 2^-16445.
  std::uint16_t sign_exponent;
  std::uint64_t significand;
  // Equality of bits, not of numbers: +0 and -0 differ, and a NaN equals itself when sign and
  // payload match. The tables rely on both, since a floating-point == would accept a wrong zero
  // and reject a right NaN.
  bool operator==(const Bits&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Bits;
// without it a failure would show raw bytes. The text takes 4 + 1 + 16 characters and the
// terminator, 22 of the 32.
void PrintTo(const Bits& bits, std::ostream* out) {
  char text[32];
  // The cast makes the argument match %llX on platforms where uint64_t is unsigned long.
  std::snprintf(text, sizeof text, "%04X:%016llX", bits.sign_exponent,
                static_cast<unsigned long long>(bits.significand));
  *out << text;
}

SoftExtended soft(Bits bits) {
  return SoftExtended::from_bits(bits.sign_exponent, bits.significand);
}
// The way back from soft(). The x87 half adds an overload for long double, so the checks there
// read the same as here.
Bits bits_of(SoftExtended value) {
  return {value.sign_exponent(), value.significand()};
}

// Copies the bytes, because a pointer cast would break the aliasing rules and a numeric conversion
// would give another value. The tables need it to make a signaling NaN or -0 from its pattern.
double double_from_bits(std::uint64_t bits) {
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Results are compared through this rather than as doubles, since a NaN is unequal even to itself
// and 0 == -0 would hide a lost sign.
std::uint64_t bits_of_double(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// The flags that `operation` raises, of the three the program tests.
template <typename Operation>
int flags_of(Operation operation) {
  // The flags are sticky: one raised by an earlier row, or while a failure was printed, would
  // otherwise be counted against this operation.
  std::feclearexcept(FE_ALL_EXCEPT);
  // The callable's value is not used, because flags_of returns the flags. Callers therefore write
  // their result to a variable captured by reference and read it after this returns.
  operation();
  return std::fetestexcept(kCheckedFlags);
}

// The operation is kept as data so that one table can drive both overloads of apply, the one on
// SoftExtended and the one on long double. The template parameter of the same name in flags_of is
// a callable and has nothing to do with this type.
enum class Operation { add, subtract, multiply, divide };

struct BinaryCase {
  // Says what the row guards and is shown by SCOPED_TRACE when a check in the row fails, so it is
  // the only thing that tells which row it was.
  const char* guards;
  Operation operation;
  Bits a;
  Bits b;
  Bits result;
  // The exact set expected out of kCheckedFlags, not a minimum: 0 demands that none of the three
  // is raised.
  int flags;
};

// The order of a and b matters even for sums and products of finite values with NaNs mixed in:
// several rows swap two NaNs to show that the choice between them does not depend on the side.
SoftExtended apply(Operation operation, SoftExtended a, SoftExtended b) {
  switch (operation) {
    case Operation::add:
      return a + b;
    case Operation::subtract:
      return a - b;
    case Operation::multiply:
      return a * b;
    case Operation::divide:
      return a / b;
  }
  // Reached only by a value that is none of the four enumerators, as each case above returns.
  return {};
}

constexpr BinaryCase kSums[] = {

    {"1 + 2^-64: a tie, the even neighbour is 1",
     Operation::add,
     {0x3FFF, 0x8000000000000000},
     {0x3FBF, 0x8000000000000000},
     {0x3FFF, 0x8000000000000000},
     0},
    {"1 + 2^-63 + 2^-64: a tie, rounded up to the even neighbour",
     Operation::add,
     {0x3FFF, 0x8000000000000001},
     {0x3FBF, 0x8000000000000000},
     {0x3FFF, 0x8000000000000002},
     0},
    {"just above the tie: rounded up",
     Operation::add,
     {0x3FFF, 0x8000000000000000},
     {0x3FBF, 0x8000000000000001},
     {0x3FFF, 0x8000000000000001},
     0},
    {"just below the tie: rounded down",
     Operation::add,
     {0x3FFF, 0x8000000000000000},
     {0x3FBE, 0xFFFFFFFFFFFFFFFF},
     {0x3FFF, 0x8000000000000000},
     0},
    {"a tie that carries into the next binade",
     Operation::add,
     {0x3FFF, 0xFFFFFFFFFFFFFFFF},
     {0x3FBF, 0x8000000000000000},
     {0x4000, 0x8000000000000000},
     0},
    {"a carry out of the top bit, exact one place up",
     Operation::add,
     {0x3FFF, 0xFFFFFFFFFFFFFFFF},
     {0x3FFF, 0xFFFFFFFFFFFFFFFF},
     {0x4000, 0xFFFFFFFFFFFFFFFF},
     0},
    {"2^64 + 1 in 65 bits: a tie after the carry, to even (down)",
     Operation::add,
     {0x3FFF, 0x8000000000000000},
     {0x3FFF, 0x8000000000000001},
     {0x4000, 0x8000000000000000},
     0},
    {"2^64 + 3 in 65 bits: a tie after the carry, to even (up)",
     Operation::add,
     {0x3FFF, 0x8000000000000001},
     {0x3FFF, 0x8000000000000002},
     {0x4000, 0x8000000000000002},
     0},
    {"2 - 2^-64: a tie below a power of two, where the unit halves: to the even 2",
     Operation::subtract,
     {0x4000, 0x8000000000000000},
     {0x3FBF, 0x8000000000000000},
     {0x4000, 0x8000000000000000},
     0},
    {"2 - 1.5 * 2^-64: above the tie: the neighbour below 2",
     Operation::subtract,
     {0x4000, 0x8000000000000000},
     {0x3FBF, 0xC000000000000000},
     {0x3FFF, 0xFFFFFFFFFFFFFFFF},
     0},
    {"1 - 1.5 * 2^-65: exponents 65 apart, still not 1",
     Operation::subtract,
     {0x3FFF, 0x8000000000000000},
     {0x3FBE, 0xC000000000000000},
     {0x3FFE, 0xFFFFFFFFFFFFFFFF},
     0},
    {"1 - 2^-65: exponents 65 apart, a tie, to the even 1",
     Operation::subtract,
     {0x3FFF, 0x8000000000000000},
     {0x3FBE, 0x8000000000000000},
     {0x3FFF, 0x8000000000000000},
     0},
    {"1 - just under 2^-65: exponents 66 apart, 1",
     Operation::subtract,
     {0x3FFF, 0x8000000000000000},
     {0x3FBD, 0xFFFFFFFFFFFFFFFF},
     {0x3FFF, 0x8000000000000000},
     0},
    {"cancellation: 2^-63 exactly",
     Operation::subtract,
     {0x3FFF, 0x8000000000000001},
     {0x3FFF, 0x8000000000000000},
     {0x3FC0, 0x8000000000000000},
     0},
    {"cancellation into the denormal range: exact",
     Operation::subtract,
     {0x0002, 0x8000000000000000},
     {0x0001, 0xFFFFFFFFFFFFFFFF},
     {0x0000, 0x0000000000000001},
     0},
    {"x - x is +0",
     Operation::subtract,
     {0x3FFF, 0x8000000000000000},
     {0x3FFF, 0x8000000000000000},
     {0x0000, 0x0000000000000000},
     0},
    {"-x - -x is +0 too",
     Operation::subtract,
     {0xBFFF, 0x8000000000000000},
     {0xBFFF, 0x8000000000000000},
     {0x0000, 0x0000000000000000},
     0},
    {"-0 + -0 is -0",
     Operation::add,
     {0x8000, 0x0000000000000000},
     {0x8000, 0x0000000000000000},
     {0x8000, 0x0000000000000000},
     0},
    {"+0 + -0 is +0",
     Operation::add,
     {0x0000, 0x0000000000000000},
     {0x8000, 0x0000000000000000},
     {0x0000, 0x0000000000000000},
     0},
    {"-0 - +0 is -0",
     Operation::subtract,
     {0x8000, 0x0000000000000000},
     {0x0000, 0x0000000000000000},
     {0x8000, 0x0000000000000000},
     0},
    {"two denormals: exact",
     Operation::add,
     {0x0000, 0x0000000000000001},
     {0x0000, 0x0000000000000001},
     {0x0000, 0x0000000000000002},
     0},
    {"denormals whose sum is the smallest normal",
     Operation::add,
     {0x0000, 0x7FFFFFFFFFFFFFFF},
     {0x0000, 0x0000000000000001},
     {0x0001, 0x8000000000000000},
     0},
    {"the largest value plus half its unit: a tie, to even, beyond the range: infinity and "
     "overflow",
     Operation::add,
     {0x7FFE, 0xFFFFFFFFFFFFFFFF},
     {0x7FBE, 0x8000000000000000},
     {0x7FFF, 0x8000000000000000},
     kOverflow},
    {"the largest value plus just under half its unit: the largest value, no flag",
     Operation::add,
     {0x7FFE, 0xFFFFFFFFFFFFFFFF},
     {0x7FBD, 0xFFFFFFFFFFFFFFFF},
     {0x7FFE, 0xFFFFFFFFFFFFFFFF},
     0},
    {"a negative sum beyond the range: -infinity and overflow",
     Operation::add,
     {0xFFFE, 0xFFFFFFFFFFFFFFFF},
     {0xFFFE, 0x8000000000000000},
     {0xFFFF, 0x8000000000000000},
     kOverflow},
    {"infinity - infinity: the default NaN and invalid",
     Operation::add,
     {0x7FFF, 0x8000000000000000},
     {0xFFFF, 0x8000000000000000},
     {0xFFFF, 0xC000000000000000},
     kInvalid},
    {"infinity plus a finite value",
     Operation::add,
     {0x7FFF, 0x8000000000000000},
     {0xC000, 0x8000000000000000},
     {0x7FFF, 0x8000000000000000},
     0},
    {"a signaling NaN operand: quieted, invalid",
     Operation::add,
     {0x7FFF, 0x8000000000000001},
     {0x3FFF, 0x8000000000000000},
     {0x7FFF, 0xC000000000000001},
     kInvalid},
    {"a quiet NaN and a signaling one: the quiet one, invalid",
     Operation::add,
     {0x7FFF, 0xC000000000000000},
     {0x7FFF, 0x8000000000000001},
     {0x7FFF, 0xC000000000000000},
     kInvalid},
    {"two quiet NaNs: the larger significand",
     Operation::add,
     {0x7FFF, 0xC000000000000001},
     {0xFFFF, 0xC000000000000002},
     {0xFFFF, 0xC000000000000002},
     0},
    {"two quiet NaNs the other way round: the larger significand",
     Operation::add,
     {0xFFFF, 0xC000000000000002},
     {0x7FFF, 0xC000000000000001},
     {0xFFFF, 0xC000000000000002},
     0},
    {"two NaNs with one significand: the positive one",
     Operation::add,
     {0xFFFF, 0xC000000000000001},
     {0x7FFF, 0xC000000000000001},
     {0x7FFF, 0xC000000000000001},
     0},
    {"two NaNs with one significand the other way round: the positive one",
     Operation::add,
     {0x7FFF, 0xC000000000000001},
     {0xFFFF, 0xC000000000000001},
     {0x7FFF, 0xC000000000000001},
     0},
    {"two negative signaling NaNs with one significand: negative, quieted",
     Operation::add,
     {0xFFFF, 0x8000000000000005},
     {0xFFFF, 0x8000000000000005},
     {0xFFFF, 0xC000000000000005},
     kInvalid},
    {"two signaling NaNs: the larger significand, quieted",
     Operation::add,
     {0x7FFF, 0x8000000000000003},
     {0x7FFF, 0x8000000000000002},
     {0x7FFF, 0xC000000000000003},
     kInvalid},
    {"a NaN subtrahend keeps its sign",
     Operation::subtract,
     {0x3FFF, 0x8000000000000000},
     {0xFFFF, 0xC000000000000000},
     {0xFFFF, 0xC000000000000000},
     0},
};

// The full product has up to 128 bits, and the part below the top 64 decides the rounding. 2^32 +
// 1 is {0x401F, 0x8000000080000000}; its square ends in + 1 where the unit is 2, a tie. In the
// denormal range the unit stays at 2^-16445, so three units halved are 1.5 and go to 2. {0x0001,
// 0xFFFFFFFFFFFFFFFF} halved is 2^63 - 0.5 units; rounding carries it to 2^63, which sets the
// integer bit, so the exponent field must become 1.
constexpr BinaryCase kProducts[] = {

    {"(2^32+1)^2 = 2^64 + 2^33 + 1: 65 bits, a tie rounded to even (down)",
     Operation::multiply,
     {0x401F, 0x8000000080000000},
     {0x401F, 0x8000000080000000},
     {0x403F, 0x8000000100000000},
     0},
    {"(2^32+3)(2^32+1) = 2^64 + 2^34 + 3: not a tie, up",
     Operation::multiply,
     {0x401F, 0x8000000180000000},
     {0x401F, 0x8000000080000000},
     {0x403F, 0x8000000200000002},
     0},
    {"3 * 0xAAAAAAAAAAAAAAAB = 2^65 + 1: a quarter unit over, down",
     Operation::multiply,
     {0x4020, 0xC000000000000000},
     {0x403F, 0xAAAAAAAAAAAAAAAB},
     {0x4061, 0x8000000000000000},
     0},
    {"the smallest normal halved: a denormal",
     Operation::multiply,
     {0x0001, 0x8000000000000000},
     {0x3FFE, 0x8000000000000000},
     {0x0000, 0x4000000000000000},
     0},
    {"the smallest denormal halved: a tie, to the even zero",
     Operation::multiply,
     {0x0000, 0x0000000000000001},
     {0x3FFE, 0x8000000000000000},
     {0x0000, 0x0000000000000000},
     0},
    {"three denormal units halved: a tie, to the even two units",
     Operation::multiply,
     {0x0000, 0x0000000000000003},
     {0x3FFE, 0x8000000000000000},
     {0x0000, 0x0000000000000002},
     0},
    {"just below the smallest normal after rounding: carried into it",
     Operation::multiply,
     {0x0001, 0xFFFFFFFFFFFFFFFF},
     {0x3FFE, 0x8000000000000000},
     {0x0001, 0x8000000000000000},
     0},
    {"halved exactly into a denormal",
     Operation::multiply,
     {0x0001, 0xFFFFFFFFFFFFFFFE},
     {0x3FFE, 0x8000000000000000},
     {0x0000, 0x7FFFFFFFFFFFFFFF},
     0},
    {"a denormal operand: 2^-16445 * 2^64",
     Operation::multiply,
     {0x0000, 0x0000000000000001},
     {0x403F, 0x8000000000000000},
     {0x0002, 0x8000000000000000},
     0},
    {"two denormals: zero",
     Operation::multiply,
     {0x0000, 0x0000000000000001},
     {0x0000, 0x0000000000000001},
     {0x0000, 0x0000000000000000},
     0},
    {"a negative product too small for a denormal: -0",
     Operation::multiply,
     {0x8000, 0x0000000000000001},
     {0x0000, 0x0000000000000001},
     {0x8000, 0x0000000000000000},
     0},
    {"the largest value doubled: infinity and overflow",
     Operation::multiply,
     {0x7FFE, 0xFFFFFFFFFFFFFFFF},
     {0x4000, 0x8000000000000000},
     {0x7FFF, 0x8000000000000000},
     kOverflow},
    {"-2^16383 doubled: -infinity and overflow",
     Operation::multiply,
     {0xFFFE, 0x8000000000000000},
     {0x4000, 0x8000000000000000},
     {0xFFFF, 0x8000000000000000},
     kOverflow},
    {"infinity * 0: the default NaN and invalid",
     Operation::multiply,
     {0x7FFF, 0x8000000000000000},
     {0x0000, 0x0000000000000000},
     {0xFFFF, 0xC000000000000000},
     kInvalid},
    {"-0 * 1 is -0",
     Operation::multiply,
     {0x8000, 0x0000000000000000},
     {0x3FFF, 0x8000000000000000},
     {0x8000, 0x0000000000000000},
     0},
    {"infinity times a negative denormal: -infinity",
     Operation::multiply,
     {0x7FFF, 0x8000000000000000},
     {0x8000, 0x0000000000000001},
     {0xFFFF, 0x8000000000000000},
     0},
};

// 1/3 has the endless significand 0xAAAAAAAAAAAAAAAA.AAA..., whose remainder of two thirds of a
// unit rounds the last digit up to B. Three and five denormal units over two are 1.5 and 2.5, both
// rounded to 2, so ties are seen going up and down. Only a finite nonzero value over zero raises
// division by zero: 0/0 is invalid, and infinity/0 and NaN/0 raise nothing.
constexpr BinaryCase kQuotients[] = {

    {"1/3",
     Operation::divide,
     {0x3FFF, 0x8000000000000000},
     {0x4000, 0xC000000000000000},
     {0x3FFD, 0xAAAAAAAAAAAAAAAB},
     0},
    {"2/3",
     Operation::divide,
     {0x4000, 0x8000000000000000},
     {0x4000, 0xC000000000000000},
     {0x3FFE, 0xAAAAAAAAAAAAAAAB},
     0},
    {"1/0: infinity and division by zero",
     Operation::divide,
     {0x3FFF, 0x8000000000000000},
     {0x0000, 0x0000000000000000},
     {0x7FFF, 0x8000000000000000},
     kDivisionByZero},
    {"1/-0: -infinity and division by zero",
     Operation::divide,
     {0x3FFF, 0x8000000000000000},
     {0x8000, 0x0000000000000000},
     {0xFFFF, 0x8000000000000000},
     kDivisionByZero},
    {"0/0: the default NaN and invalid",
     Operation::divide,
     {0x0000, 0x0000000000000000},
     {0x0000, 0x0000000000000000},
     {0xFFFF, 0xC000000000000000},
     kInvalid},
    {"infinity/infinity: the default NaN and invalid",
     Operation::divide,
     {0x7FFF, 0x8000000000000000},
     {0x7FFF, 0x8000000000000000},
     {0xFFFF, 0xC000000000000000},
     kInvalid},
    {"infinity/0: infinity, no flag",
     Operation::divide,
     {0x7FFF, 0x8000000000000000},
     {0x0000, 0x0000000000000000},
     {0x7FFF, 0x8000000000000000},
     0},
    {"1/infinity: 0",
     Operation::divide,
     {0x3FFF, 0x8000000000000000},
     {0x7FFF, 0x8000000000000000},
     {0x0000, 0x0000000000000000},
     0},
    {"-0/1: -0",
     Operation::divide,
     {0x8000, 0x0000000000000000},
     {0x3FFF, 0x8000000000000000},
     {0x8000, 0x0000000000000000},
     0},
    {"NaN/0: the NaN, no flag",
     Operation::divide,
     {0x7FFF, 0xC000000000000000},
     {0x0000, 0x0000000000000000},
     {0x7FFF, 0xC000000000000000},
     0},
    {"the largest value over one half: infinity and overflow",
     Operation::divide,
     {0x7FFE, 0xFFFFFFFFFFFFFFFF},
     {0x3FFE, 0x8000000000000000},
     {0x7FFF, 0x8000000000000000},
     kOverflow},
    {"the smallest normal over two: a denormal",
     Operation::divide,
     {0x0001, 0x8000000000000000},
     {0x4000, 0x8000000000000000},
     {0x0000, 0x4000000000000000},
     0},
    {"three denormal units over two: a tie, to even",
     Operation::divide,
     {0x0000, 0x0000000000000003},
     {0x4000, 0x8000000000000000},
     {0x0000, 0x0000000000000002},
     0},
    {"five denormal units over two: a tie, to even (down)",
     Operation::divide,
     {0x0000, 0x0000000000000005},
     {0x4000, 0x8000000000000000},
     {0x0000, 0x0000000000000002},
     0},
    {"a denormal over one half",
     Operation::divide,
     {0x0000, 0x0000000000000001},
     {0x3FFE, 0x8000000000000000},
     {0x0000, 0x0000000000000002},
     0},
    {"just below the smallest normal: carried into it",
     Operation::divide,
     {0x0001, 0xFFFFFFFFFFFFFFFF},
     {0x4000, 0x8000000000000000},
     {0x0001, 0x8000000000000000},
     0},
    {"a quotient just above one",
     Operation::divide,
     {0x3FFF, 0xFFFFFFFFFFFFFFFF},
     {0x3FFF, 0xFFFFFFFFFFFFFFFE},
     {0x3FFF, 0x8000000000000001},
     0},
    {"a quotient just below one",
     Operation::divide,
     {0x3FFF, 0xFFFFFFFFFFFFFFFE},
     {0x3FFF, 0xFFFFFFFFFFFFFFFF},
     {0x3FFE, 0xFFFFFFFFFFFFFFFF},
     0},
};

// Takes a span so that the three tables, each an array of its own length, share one loop.
// check_binary_on_x87 is its counterpart and must go on checking the same two things, bits and
// flags.
void check_binary(std::span<const BinaryCase> cases) {
  for (const BinaryCase& row : cases) {
    SCOPED_TRACE(row.guards);
    // Declared outside the lambda because flags_of hands back the flags alone.
    SoftExtended result;
    // The operands are built between the clearing and the test of the flags, so soft() must raise
    // none of the three either, not even for a signaling NaN; a row that expects 0 would show it.
    const int flags = flags_of([&] { result = apply(row.operation, soft(row.a), soft(row.b)); });
    EXPECT_EQ(bits_of(result), row.result);
    EXPECT_EQ(flags, row.flags);
  }
}

TEST(SoftExtended, SumsAndDifferences) {
  check_binary(kSums);
}
TEST(SoftExtended, Products) {
  check_binary(kProducts);
}
TEST(SoftExtended, Quotients) {
  check_binary(kQuotients);
}

// Shared by the square roots and the roundings to an integer, whose operand and result are both
// extended values.
struct UnaryCase {
  const char* guards;
  Bits x;
  Bits result;
  int flags;
};

// The root halves the unbiased exponent, and an odd one leaves a factor of 2 in the significand: 9
// is 1.125 * 2^3, so 2.25 * 2^2 gives 1.5 * 2. A denormal has to be normalised first: 2^-16445
// gives 2^-8223 * sqrt(2), exponent field 16383 - 8223 = 0x1FE0. Roots of finite values stay far
// from both ends of the range, so invalid is the only flag in this table. sqrt(1 + 2^-63) lies a
// hair below 1 + 2^-64, the midpoint, and so rounds down to 1.
constexpr UnaryCase kSquareRoots[] = {

    {"sqrt(9) = 3 exactly", {0x4002, 0x9000000000000000}, {0x4000, 0xC000000000000000}, 0},
    {"sqrt(4) = 2 exactly (an even exponent)",
     {0x4001, 0x8000000000000000},
     {0x4000, 0x8000000000000000},
     0},
    {"sqrt(2)", {0x4000, 0x8000000000000000}, {0x3FFF, 0xB504F333F9DE6484}, 0},
    {"(2^32-1)^2: exact", {0x403E, 0xFFFFFFFE00000001}, {0x401E, 0xFFFFFFFF00000000}, 0},
    {"just below 4: just below 2, not 2",
     {0x4000, 0xFFFFFFFFFFFFFFFF},
     {0x3FFF, 0xFFFFFFFFFFFFFFFF},
     0},
    {"the largest value", {0x7FFE, 0xFFFFFFFFFFFFFFFF}, {0x5FFE, 0xFFFFFFFFFFFFFFFF}, 0},
    {"the smallest normal: 2^-8191", {0x0001, 0x8000000000000000}, {0x2000, 0x8000000000000000}, 0},
    {"the smallest denormal: 2^-8222.5",
     {0x0000, 0x0000000000000001},
     {0x1FE0, 0xB504F333F9DE6484},
     0},
    {"two denormal units: 2^-8222 exactly",
     {0x0000, 0x0000000000000002},
     {0x1FE1, 0x8000000000000000},
     0},
    {"the largest denormal", {0x0000, 0x7FFFFFFFFFFFFFFF}, {0x1FFF, 0xFFFFFFFFFFFFFFFF}, 0},
    {"sqrt(-0) is -0", {0x8000, 0x0000000000000000}, {0x8000, 0x0000000000000000}, 0},
    {"sqrt(+0) is +0", {0x0000, 0x0000000000000000}, {0x0000, 0x0000000000000000}, 0},
    {"sqrt(-1): the default NaN and invalid",
     {0xBFFF, 0x8000000000000000},
     {0xFFFF, 0xC000000000000000},
     kInvalid},
    {"sqrt of a negative denormal: invalid",
     {0x8000, 0x0000000000000001},
     {0xFFFF, 0xC000000000000000},
     kInvalid},
    {"sqrt(infinity) is infinity", {0x7FFF, 0x8000000000000000}, {0x7FFF, 0x8000000000000000}, 0},
    {"sqrt(-infinity): invalid",
     {0xFFFF, 0x8000000000000000},
     {0xFFFF, 0xC000000000000000},
     kInvalid},
    {"sqrt of a signaling NaN: quieted, invalid",
     {0x7FFF, 0x8000000000000001},
     {0x7FFF, 0xC000000000000001},
     kInvalid},
    {"sqrt of a negative quiet NaN: the NaN, no flag",
     {0xFFFF, 0xC000000000000123},
     {0xFFFF, 0xC000000000000123},
     0},
    {"sqrt(1 + 2^-63): rounded down to 1",
     {0x3FFF, 0x8000000000000001},
     {0x3FFF, 0x8000000000000000},
     0},
    {"sqrt(1 + 2^-62): rounded up to 1 + 2^-63",
     {0x3FFF, 0x8000000000000002},
     {0x3FFF, 0x8000000000000001},
     0},
};

// The result is still an extended value, so -0.3 keeps its sign as -0. With exponent field 0x403D
// the last place is worth 0.5, which makes 2^63 - 0.5 the largest value with a fraction; its tie
// carries through every bit into field 0x403E. From that field upwards the last place is worth 1
// or more and the value must come back unchanged.
constexpr UnaryCase kIntegerRoundings[] = {

    {"0.5: a tie, to the even 0", {0x3FFE, 0x8000000000000000}, {0x0000, 0x0000000000000000}, 0},
    {"1.5: a tie, to 2", {0x3FFF, 0xC000000000000000}, {0x4000, 0x8000000000000000}, 0},
    {"2.5: a tie, to 2", {0x4000, 0xA000000000000000}, {0x4000, 0x8000000000000000}, 0},
    {"-0.3 is -0", {0xBFFD, 0xCCCCCCCCCCCCCCCD}, {0x8000, 0x0000000000000000}, 0},
    {"just above one half: 1", {0x3FFE, 0x8000000000000001}, {0x3FFF, 0x8000000000000000}, 0},
    {"2^63 - 0.5: a tie carried to 2^63",
     {0x403D, 0xFFFFFFFFFFFFFFFF},
     {0x403E, 0x8000000000000000},
     0},
    {"2^64 - 1: an integer already", {0x403E, 0xFFFFFFFFFFFFFFFF}, {0x403E, 0xFFFFFFFFFFFFFFFF}, 0},
    {"a denormal: 0", {0x0000, 0x0000000000000001}, {0x0000, 0x0000000000000000}, 0},
    {"-infinity unchanged", {0xFFFF, 0x8000000000000000}, {0xFFFF, 0x8000000000000000}, 0},
    {"a signaling NaN: quieted, invalid",
     {0x7FFF, 0x8000000000000001},
     {0x7FFF, 0xC000000000000001},
     kInvalid},
};

TEST(SoftExtended, SquareRoots) {
  for (const UnaryCase& row : kSquareRoots) {
    SCOPED_TRACE(row.guards);
    SoftExtended result;
    // The argument's type selects the sqrt for SoftExtended; a conversion to double on the way
    // would lose 11 bits of significand and fail most rows.
    const int flags = flags_of([&] { result = sqrt(soft(row.x)); });
    EXPECT_EQ(bits_of(result), row.result);
    EXPECT_EQ(flags, row.flags);
  }
}

TEST(SoftExtended, RoundingToIntegers) {
  for (const UnaryCase& row : kIntegerRoundings) {
    SCOPED_TRACE(row.guards);
    SoftExtended result;
    // rint can also raise inexact when it drops a fraction. That flag is outside kCheckedFlags, so
    // the ties in the table still state 0.
    const int flags = flags_of([&] { result = rint(soft(row.x)); });
    EXPECT_EQ(bits_of(result), row.result);
    EXPECT_EQ(flags, row.flags);
  }
}

struct ToIntegerCase {
  const char* guards;
  Bits x;
  // INT64_MIN stands for two things, the true result -2^63 and the x87's answer to an operand it
  // cannot convert. Only the flags tell them apart, so both fields have to be checked.
  std::int64_t result;
  int flags;
};

// The range is tested after rounding, not before. 2^63 - 0.5 is below the limit but its tie goes
// to 2^63, which does not fit, so it is invalid; its negative goes to -2^63, which fits and raises
// nothing. 2^63 - 1 is exact in 64 bits of significand and is the largest value that converts.
constexpr ToIntegerCase kToIntegers[] = {

    {"0.5: a tie, to 0", {0x3FFE, 0x8000000000000000}, 0, 0},
    {"1.5: a tie, to 2", {0x3FFF, 0xC000000000000000}, 2, 0},
    {"2.5: a tie, to 2", {0x4000, 0xA000000000000000}, 2, 0},
    {"-0.5: to 0", {0xBFFE, 0x8000000000000000}, 0, 0},
    {"-1.5: to -2", {0xBFFF, 0xC000000000000000}, -2, 0},
    {"2^63 - 0.5: a tie, to 2^63, out of range: invalid",
     {0x403D, 0xFFFFFFFFFFFFFFFF},
     INT64_MIN,
     kInvalid},
    {"2^63 - 1: the largest", {0x403D, 0xFFFFFFFFFFFFFFFE}, 9223372036854775807, 0},
    {"-2^63: the smallest, no flag", {0xC03E, 0x8000000000000000}, INT64_MIN, 0},
    {"-(2^63 - 0.5): a tie, to -2^63, no flag", {0xC03D, 0xFFFFFFFFFFFFFFFF}, INT64_MIN, 0},
    {"2^63: out of range, invalid", {0x403E, 0x8000000000000000}, INT64_MIN, kInvalid},
    {"-(2^63 + 1): out of range, invalid", {0xC03E, 0x8000000000000001}, INT64_MIN, kInvalid},
    {"infinity: invalid", {0x7FFF, 0x8000000000000000}, INT64_MIN, kInvalid},
    {"a quiet NaN: invalid", {0x7FFF, 0xC000000000000000}, INT64_MIN, kInvalid},
    {"a denormal: 0", {0x0000, 0x0000000000000001}, 0, 0},
};

TEST(SoftExtended, ConversionToInteger) {
  for (const ToIntegerCase& row : kToIntegers) {
    SCOPED_TRACE(row.guards);
    std::int64_t result = 0;
    // The call rounds by itself: the rows hold fractions such as 1.5 and expect 2, not a truncated
    // 1.
    const int flags = flags_of([&] { result = llrint(soft(row.x)); });
    EXPECT_EQ(result, row.result);
    EXPECT_EQ(flags, row.flags);
  }
}

struct ToDoubleCase {
  const char* guards;
  Bits x;
  // Kept as bits so that -0, infinities and NaN payloads can be stated and compared exactly.
  std::uint64_t result;  // the double's bits
  int flags;
};

// A double keeps 53 of the 64 bits, so 0x800 is its unit and 0x400 the tie: 0x...C00 is 1.5 units
// and goes to 2. Under 2^-1022 (field 0x3C01) the double is denormal, its unit stays at 2^-1074
// and more bits drop, so the place to round at depends on the exponent: 1.25 * 2^-1074 goes to one
// unit. A NaN's low bits are cut, not rounded: 0xFFF leaves 1. If nothing of the payload is left,
// the quiet bit still keeps the result from being an infinity.
constexpr ToDoubleCase kToDoubles[] = {

    {"1 + 2^-53: a tie, to the even 1", {0x3FFF, 0x8000000000000400}, 0x3FF0000000000000, 0},
    {"1 + 3 * 2^-53: a tie, to 1 + 2^-51", {0x3FFF, 0x8000000000000C00}, 0x3FF0000000000002, 0},
    {"just above the tie: up", {0x3FFF, 0x8000000000000401}, 0x3FF0000000000001, 0},
    {"a tie that carries to 2", {0x3FFF, 0xFFFFFFFFFFFFFC00}, 0x4000000000000000, 0},
    {"2^-1074: the smallest double denormal", {0x3BCD, 0x8000000000000000}, 0x0000000000000001, 0},
    {"2^-1075: a tie, to the even 0", {0x3BCC, 0x8000000000000000}, 0x0000000000000000, 0},
    {"1.5 * 2^-1075: the smallest denormal", {0x3BCC, 0xC000000000000000}, 0x0000000000000001, 0},
    {"3 * 2^-1074: exact", {0x3BCE, 0xC000000000000000}, 0x0000000000000003, 0},
    {"1.25 * 2^-1074: down to 2^-1074", {0x3BCD, 0xA000000000000000}, 0x0000000000000001, 0},
    {"1.5 * 2^-1074: a tie, to 2^-1074 * 2", {0x3BCD, 0xC000000000000000}, 0x0000000000000002, 0},
    {"just below the smallest normal double: rounded into it",
     {0x3C00, 0xFFFFFFFFFFFFFFFF},
     0x0010000000000000,
     0},
    {"the largest double denormal", {0x3C00, 0xFFFFFFFFFFFFF000}, 0x000FFFFFFFFFFFFF, 0},
    {"just below 2^-1075: 0", {0x3BCB, 0xFFFFFFFFFFFFFFFF}, 0x0000000000000000, 0},
    {"an extended denormal: -0", {0x8000, 0x0000000000000001}, 0x8000000000000000, 0},
    {"the largest double", {0x43FE, 0xFFFFFFFFFFFFF800}, 0x7FEFFFFFFFFFFFFF, 0},
    {"just under half a unit above the largest double: the largest double",
     {0x43FE, 0xFFFFFFFFFFFFFBFF},
     0x7FEFFFFFFFFFFFFF,
     0},
    {"half a unit above the largest double: a tie beyond the range: infinity and overflow",
     {0x43FE, 0xFFFFFFFFFFFFFC00},
     0x7FF0000000000000,
     kOverflow},
    {"-2^1024: -infinity and overflow",
     {0xC3FF, 0x8000000000000000},
     0xFFF0000000000000,
     kOverflow},
    {"the largest extended value: infinity and overflow",
     {0x7FFE, 0xFFFFFFFFFFFFFFFF},
     0x7FF0000000000000,
     kOverflow},
    {"infinity: no flag", {0x7FFF, 0x8000000000000000}, 0x7FF0000000000000, 0},
    {"a quiet NaN: the top fraction bits kept, the sign kept",
     {0xFFFF, 0xC000000000000FFF},
     0xFFF8000000000001,
     0},
    {"a signaling NaN whose bits are all below the double's: quieted, invalid",
     {0x7FFF, 0x8000000000000001},
     0x7FF8000000000000,
     kInvalid},
    {"a signaling NaN: quieted, invalid",
     {0x7FFF, 0xA000000000000000},
     0x7FFC000000000000,
     kInvalid},
    {"-0", {0x8000, 0x0000000000000000}, 0x8000000000000000, 0},
};

TEST(SoftExtended, ConversionToDouble) {
  for (const ToDoubleCase& row : kToDoubles) {
    SCOPED_TRACE(row.guards);
    double result = 0;
    const int flags = flags_of([&] { result = static_cast<double>(soft(row.x)); });
    // The failure message repeats the bits in hexadecimal, because EXPECT_EQ prints the two
    // integers in decimal, which is hard to compare with the table.
    EXPECT_EQ(bits_of_double(result), row.result) << std::hex << bits_of_double(result);
    EXPECT_EQ(flags, row.flags);
  }
}

struct FromDoubleCase {
  const char* guards;
  std::uint64_t x;  // the double's bits
  Bits result;
  int flags;
};

// Every double fits an extended value exactly, so nothing rounds or overflows and the one possible
// flag is invalid, from a signaling NaN. The exponent field grows by 0x3C00 (0x3FF to 0x3FFF), the
// fraction moves up 11 bits (a payload of 1 becomes 0x800) and the integer bit is made explicit. A
// double denormal has to be normalised: the least one, 2^-1074, gets field 16383 - 1074 = 0x3BCD.
constexpr FromDoubleCase kFromDoubles[] = {

    {"1", 0x3FF0000000000000, {0x3FFF, 0x8000000000000000}, 0},
    {"the smallest double denormal: a normal here",
     0x0000000000000001,
     {0x3BCD, 0x8000000000000000},
     0},
    {"the largest negative double denormal", 0x800FFFFFFFFFFFFF, {0xBC00, 0xFFFFFFFFFFFFF000}, 0},
    {"the largest double", 0x7FEFFFFFFFFFFFFF, {0x43FE, 0xFFFFFFFFFFFFF800}, 0},
    {"infinity", 0x7FF0000000000000, {0x7FFF, 0x8000000000000000}, 0},
    {"a quiet NaN: its fraction moved up", 0x7FF8000000000001, {0x7FFF, 0xC000000000000800}, 0},
    {"a signaling NaN: quieted, invalid",
     0xFFF0000000000001,
     {0xFFFF, 0xC000000000000800},
     kInvalid},
    {"-0", 0x8000000000000000, {0x8000, 0x0000000000000000}, 0},
};

TEST(SoftExtended, ConversionFromDouble) {
  for (const FromDoubleCase& row : kFromDoubles) {
    SCOPED_TRACE(row.guards);
    SoftExtended result;
    // Clang, GCC and others may pass the double in a register here; what counts is that the
    // conversion itself runs inside flags_of, since quieting a signaling NaN has to raise invalid
    // there.
    const int flags = flags_of([&] { result = SoftExtended(double_from_bits(row.x)); });
    EXPECT_EQ(bits_of(result), row.result);
    EXPECT_EQ(flags, row.flags);
  }
}

// Has no flags, unlike the other case types: any int converts exactly, and so does any uint64.
struct FromIntCase {
  const char* guards;
  int x;
  Bits result;
};

// The smallest int is the edge to guard: its magnitude 2^31 is no int, so negating it as an int
// would overflow. It has to come out as 0xC01E, the sign with the exponent 16383 + 31. The largest
// int has 31 one bits, moved up 33 places to 0xFFFFFFFE00000000.
constexpr FromIntCase kFromInts[] = {

    {"0 is +0", 0, {0x0000, 0x0000000000000000}},
    {"1", 1, {0x3FFF, 0x8000000000000000}},
    {"-1", -1, {0xBFFF, 0x8000000000000000}},
    {"the largest int", 2147483647, {0x401D, 0xFFFFFFFE00000000}},
    {"the smallest int", INT_MIN, {0xC01E, 0x8000000000000000}},
};

struct FromUint64Case {
  const char* guards;
  std::uint64_t x;
  Bits result;
};

// The largest uint64 uses all 64 bits of the significand, where a way through double would round
// it up to 2^64. For 12345 the top bit is bit 13, so the exponent field is 16383 + 13 = 0x400C and
// 0x3039 moves up 50 places to 0xC0E4000000000000.
constexpr FromUint64Case kFromUint64s[] = {

    {"0", 0x0, {0x0000, 0x0000000000000000}},
    {"1", 0x1, {0x3FFF, 0x8000000000000000}},
    {"the largest uint64: exact", 0xFFFFFFFFFFFFFFFF, {0x403E, 0xFFFFFFFFFFFFFFFF}},
    {"2^63", 0x8000000000000000, {0x403E, 0x8000000000000000}},
    {"12345", 0x3039, {0x400C, 0xC0E4000000000000}},
};

TEST(SoftExtended, ConversionFromIntegers) {
  for (const FromIntCase& row : kFromInts) {
    SCOPED_TRACE(row.guards);
    // The type of row.x picks the constructor: int here, std::uint64_t in the next loop. The two
    // tables cannot be merged without losing one of the conversions.
    EXPECT_EQ(bits_of(SoftExtended(row.x)), row.result);
  }
  for (const FromUint64Case& row : kFromUint64s) {
    SCOPED_TRACE(row.guards);
    EXPECT_EQ(bits_of(SoftExtended(row.x)), row.result);
  }
}

struct ComparisonCase {
  const char* guards;
  Bits a;
  Bits b;
  bool equal;
  bool less;
  // Stated apart from less, because it is not always its opposite: with a NaN on either side both
  // are false.
  bool greater_equal;
  // One flag set for each kind of comparison, since == is quiet and raises invalid for a signaling
  // NaN only, while < and >= raise it for a quiet NaN as well.
  int equal_flags;
  int less_flags;
  int greater_equal_flags;
};

// The stored form is sign and magnitude, so among negative values the order of the bits is
// reversed: -1 is above -(1 + 2^-63), although its significand is smaller. Zeros compare equal
// whatever their sign, yet the least negative denormal is below -0. A NaN is unordered even with
// itself, so equal bits must not be taken as a short cut to true.
constexpr ComparisonCase kComparisons[] = {

    {"+0 and -0 are equal",
     {0x0000, 0x0000000000000000},
     {0x8000, 0x0000000000000000},
     true,
     false,
     true,
     0,
     0,
     0},
    {"a value and itself",
     {0x3FFF, 0x8000000000000000},
     {0x3FFF, 0x8000000000000000},
     true,
     false,
     true,
     0,
     0,
     0},
    {"a denormal above zero",
     {0x0000, 0x0000000000000001},
     {0x0000, 0x0000000000000000},
     false,
     false,
     true,
     0,
     0,
     0},
    {"a negative denormal below -0",
     {0x8000, 0x0000000000000001},
     {0x8000, 0x0000000000000000},
     false,
     true,
     false,
     0,
     0,
     0},
    {"negative values: the larger magnitude is the smaller",
     {0xBFFF, 0x8000000000000000},
     {0xBFFF, 0x8000000000000001},
     false,
     false,
     true,
     0,
     0,
     0},
    {"the largest denormal below the smallest normal",
     {0x0000, 0x7FFFFFFFFFFFFFFF},
     {0x0001, 0x8000000000000000},
     false,
     true,
     false,
     0,
     0,
     0},
    {"-infinity below everything",
     {0xFFFF, 0x8000000000000000},
     {0x7FFE, 0xFFFFFFFFFFFFFFFF},
     false,
     true,
     false,
     0,
     0,
     0},
    {"a quiet NaN: unordered; invalid from < and >=, not from ==",
     {0x7FFF, 0xC000000000000000},
     {0x3FFF, 0x8000000000000000},
     false,
     false,
     false,
     0,
     kInvalid,
     kInvalid},
    {"a quiet NaN and itself: unordered",
     {0x7FFF, 0xC000000000000000},
     {0x7FFF, 0xC000000000000000},
     false,
     false,
     false,
     0,
     kInvalid,
     kInvalid},
    {"a signaling NaN: unordered, invalid from each",
     {0x7FFF, 0x8000000000000001},
     {0x3FFF, 0x8000000000000000},
     false,
     false,
     false,
     kInvalid,
     kInvalid,
     kInvalid},
};

TEST(SoftExtended, Comparisons) {
  for (const ComparisonCase& row : kComparisons) {
    SCOPED_TRACE(row.guards);
    const SoftExtended a = soft(row.a);
    const SoftExtended b = soft(row.b);
    // One variable serves all six comparisons. Each flags_of overwrites it, so the check of the
    // value has to follow directly after the check of its flags.
    bool result = false;
    EXPECT_EQ(flags_of([&] { result = a == b; }), row.equal_flags);
    EXPECT_EQ(result, row.equal);
    // != has no columns of its own: it must be the exact opposite of ==, which makes it true for
    // NaNs, and raise the same flags.
    EXPECT_EQ(flags_of([&] { result = a != b; }), row.equal_flags);
    EXPECT_EQ(result, !row.equal);
    EXPECT_EQ(flags_of([&] { result = a < b; }), row.less_flags);
    EXPECT_EQ(result, row.less);
    // b > a and, further down, b <= a are the mirrored forms of a < b and a >= b, so they take the
    // same expected values and flags. This catches an operator with its operands the wrong way
    // round.
    EXPECT_EQ(flags_of([&] { result = b > a; }), row.less_flags);
    EXPECT_EQ(result, row.less);
    EXPECT_EQ(flags_of([&] { result = a >= b; }), row.greater_equal_flags);
    EXPECT_EQ(result, row.greater_equal);
    EXPECT_EQ(flags_of([&] { result = b <= a; }), row.greater_equal_flags);
    EXPECT_EQ(result, row.greater_equal);
  }
}

TEST(SoftExtended, SignChanges) {
  // Negation and the absolute value touch the sign bit alone, of a NaN too.
  const Bits values[] = {{0x0000, 0},
                         {0x3FFF, 0x8000000000000000},
                         {0x8000, 1},
                         {0x7FFF, 0xC000000000000001},
                         {0xFFFF, 0x8000000000000000}};
  for (const Bits& value : values) {
    // ^ works on int, so the cast is needed: braces refuse the narrowing back to 16 bits. The
    // parentheses around the expected value keep the macro from splitting it at its comma.
    EXPECT_EQ(bits_of(-soft(value)),
              (Bits{static_cast<std::uint16_t>(value.sign_exponent ^ 0x8000), value.significand}));
    // Masking clears the sign, where negation flips it: 0xFFFF, the negative infinity, becomes
    // 0x7FFF in both, but 0x3FFF stays as it is only here.
    EXPECT_EQ(bits_of(abs(soft(value))),
              (Bits{static_cast<std::uint16_t>(value.sign_exponent & 0x7FFF), value.significand}));
  }
}

#if defined(KAT_TEST_ON_X87)

// The same tables through the x87, under the control word the program
// works in (a Windows process starts with another), each operation behind
// barriers so that the compiler neither folds it nor moves it across the
// clearing and testing of the flags.
class X87Mode {
 public:
  // The control word is state of the thread, so it is saved first and put back by the destructor,
  // however the test's function is left. With a 53-bit precision setting 1/3 would lose its low 11
  // bits and the rows would fail through no fault of their own.
  X87Mode() : saved_(testing::x87_control_word()) {
    testing::set_x87_control_word(testing::kWorkingX87Control);
  }
  ~X87Mode() { testing::set_x87_control_word(saved_); }
  // A copy would restore the saved word a second time, and at the end of its own life, perhaps
  // while the first object is still meant to be in force.
  X87Mode(const X87Mode&) = delete;
  X87Mode& operator=(const X87Mode&) = delete;

 private:
  std::uint16_t saved_;
};

// Emits no instruction. The "+m" operand tells the compiler that the value is read and changed in
// memory, so it must be stored by this point and nothing known about it may be used afterwards. On
// operands that stops constant folding; on a result it forces the operation to be finished before
// the flags are read.
template <typename T>
void barrier(T& value) {
  asm volatile("" : "+m"(value)::"memory");
}

// An x87 long double has ten bytes that matter, the significand in the first eight and the sign
// and exponent in the next two; the rest of the object is padding. Copying them in makes encodings
// that no literal gives, and a load of the 80-bit format neither quiets a signaling NaN nor raises
// a flag.
long double x87(Bits bits) {
  long double value = 0;
  std::memcpy(&value, &bits.significand, 8);
  std::memcpy(reinterpret_cast<char*>(&value) + 8, &bits.sign_exponent, 2);
  return value;
}

// Reads just the ten bytes that matter. The padding after them has no defined content, so
// comparing whole long double objects byte by byte could fail for equal values.
Bits bits_of(long double value) {
  Bits bits{};
  std::memcpy(&bits.significand, &value, 8);
  std::memcpy(&bits.sign_exponent, reinterpret_cast<const char*>(&value) + 8, 2);
  return bits;
}

// Chosen over the SoftExtended version by the type of its operands. The parameters are copies, so
// the barriers act on them and not on the caller's values.
long double apply(Operation operation, long double a, long double b) {
  barrier(a);
  barrier(b);
  // Each case breaks rather than returns, so that every result goes through the barrier below; the
  // starting value covers an operation that matches no case.
  long double result = 0;
  switch (operation) {
    case Operation::add:
      result = a + b;
      break;
    case Operation::subtract:
      result = a - b;
      break;
    case Operation::multiply:
      result = a * b;
      break;
    case Operation::divide:
      result = a / b;
      break;
  }
  barrier(result);
  return result;
}

void check_binary_on_x87(std::span<const BinaryCase> cases) {
  // Must live as long as the loop: it sets the control word for every row and restores it when the
  // function ends. A temporary without a name would be destroyed at once and leave the rows in the
  // old mode.
  const X87Mode mode;
  for (const BinaryCase& row : cases) {
    SCOPED_TRACE(row.guards);
    long double result = 0;
    const int flags = flags_of([&] { result = apply(row.operation, x87(row.a), x87(row.b)); });
    EXPECT_EQ(bits_of(result), row.result);
    EXPECT_EQ(flags, row.flags);
  }
}

// The suite has its own name so that a failure can be placed: a row failing here is itself wrong,
// while a row failing only in the SoftExtended suite points to the software operation.
TEST(SoftExtendedTablesOnX87, SumsAndDifferences) {
  check_binary_on_x87(kSums);
}
TEST(SoftExtendedTablesOnX87, Products) {
  check_binary_on_x87(kProducts);
}
TEST(SoftExtendedTablesOnX87, Quotients) {
  check_binary_on_x87(kQuotients);
}

TEST(SoftExtendedTablesOnX87, SquareRootsAndRoundings) {
  const X87Mode mode;
  for (const UnaryCase& row : kSquareRoots) {
    SCOPED_TRACE(row.guards);
    long double result = 0;
    const int flags = flags_of([&] {
      long double x = x87(row.x);
      barrier(x);
      // FSQRT itself: a run-time library's sqrtl may answer a negative
      // number without it (MinGW's raises no invalid flag).
      result = x;
      // "+t" keeps the value at the top of the x87 stack, where FSQRT takes its operand and leaves
      // the root.
      asm volatile("fsqrt" : "+t"(result));
      barrier(result);
    });
    EXPECT_EQ(bits_of(result), row.result);
    EXPECT_EQ(flags, row.flags);
  }
  for (const UnaryCase& row : kIntegerRoundings) {
    SCOPED_TRACE(row.guards);
    long double result = 0;
    const int flags = flags_of([&] {
      long double x = x87(row.x);
      barrier(x);
      // Rounds by the control word's current mode, which X87Mode has set; the ties in the table
      // expect rounding to nearest even.
      result = __builtin_rintl(x);
      barrier(result);
    });
    EXPECT_EQ(bits_of(result), row.result);
    EXPECT_EQ(flags, row.flags);
  }
  for (const ToIntegerCase& row : kToIntegers) {
    SCOPED_TRACE(row.guards);
    // long long is the type that llrintl returns. It is 64 bits wide, so it compares with the
    // table's std::int64_t without loss.
    long long result = 0;
    const int flags = flags_of([&] {
      long double x = x87(row.x);
      barrier(x);
      result = __builtin_llrintl(x);
      barrier(result);
    });
    EXPECT_EQ(result, row.result);
    EXPECT_EQ(flags, row.flags);
  }
}

TEST(SoftExtendedTablesOnX87, Conversions) {
  const X87Mode mode;
  for (const ToDoubleCase& row : kToDoubles) {
    SCOPED_TRACE(row.guards);
    double result = 0;
    const int flags = flags_of([&] {
      long double x = x87(row.x);
      barrier(x);
      result = static_cast<double>(x);
      // The x87 narrows to double when it stores the value in the 64-bit format, and overflow or
      // invalid is raised by that store. The barrier makes the store happen inside flags_of, not
      // after the flags have been read.
      barrier(result);
    });
    EXPECT_EQ(bits_of_double(result), row.result) << std::hex << bits_of_double(result);
    EXPECT_EQ(flags, row.flags);
  }
  for (const FromDoubleCase& row : kFromDoubles) {
    SCOPED_TRACE(row.guards);
    long double result = 0;
    const int flags = flags_of([&] {
      double x = double_from_bits(row.x);
      // Puts the double in memory, so that the widening is done at run time by a 64-bit load,
      // which quiets a signaling NaN and raises invalid, unlike the 80-bit load in x87().
      barrier(x);
      result = x;
      barrier(result);
    });
    EXPECT_EQ(bits_of(result), row.result);
    EXPECT_EQ(flags, row.flags);
  }
  for (const FromIntCase& row : kFromInts) {
    SCOPED_TRACE(row.guards);
    int x = row.x;
    barrier(x);
    EXPECT_EQ(bits_of(static_cast<long double>(x)), row.result);
  }
  for (const FromUint64Case& row : kFromUint64s) {
    SCOPED_TRACE(row.guards);
    std::uint64_t x = row.x;
    barrier(x);
    // The x87 loads integers as signed, so all ones comes in as -1 and needs 2^64 added. The sum
    // 2^64 - 1 takes all 64 bits and is exact only because the mode above keeps the full
    // precision.
    EXPECT_EQ(bits_of(static_cast<long double>(x)), row.result);
  }
}

TEST(SoftExtendedTablesOnX87, Comparisons) {
  const X87Mode mode;
  for (const ComparisonCase& row : kComparisons) {
    SCOPED_TRACE(row.guards);
    bool result = false;
    // Takes the comparison as a generic callable and returns the flags, leaving the value in
    // result. Each call builds its operands anew behind barriers, so one comparison's outcome
    // cannot be reused for the next.
    const auto compare = [&](auto comparison) {
      return flags_of([&] {
        long double a = x87(row.a);
        long double b = x87(row.b);
        barrier(a);
        barrier(b);
        result = comparison(a, b);
        // Without this the comparison could be put off until result is read, after the flags have
        // been tested.
        barrier(result);
      });
    };
    EXPECT_EQ(compare([](long double a, long double b) { return a == b; }), row.equal_flags);
    EXPECT_EQ(result, row.equal);
    EXPECT_EQ(compare([](long double a, long double b) { return a < b; }), row.less_flags);
    EXPECT_EQ(result, row.less);
    // Written as >= and not as !(a < b), which would be true for a NaN where the table expects
    // false.
    EXPECT_EQ(compare([](long double a, long double b) { return a >= b; }),
              row.greater_equal_flags);
    EXPECT_EQ(result, row.greater_equal);
  }
}

#endif

}  // namespace
}  // namespace kat
