/*
 * Pins down how short decimal texts turn into doubles or errors, and which bits the extended
 * powers of ten hold. The grammar tests settle which texts are taken, the length limit and the
 * choice of decimal point, looking at the scanner's split parts where the final value would hide
 * them. The conversion tests then compare values with compiler literals or the C library's strtod,
 * exactly or within one unit in the last place. The tests share no state, so a new case is usually
 * one more table row.
 */
#include "number_reader.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "power_of_ten.hpp"

namespace kat {
namespace {

// Distance in units in the last place between two finite doubles of one sign.
long long ulps_apart(double a, double b) {
  // Read as integers, the bit patterns of doubles of one sign are ordered like their magnitudes,
  // so the difference counts representable steps: zero and the smallest subnormal are 1 apart.
  // Across signs the difference counts nothing useful and can overflow.
  long long ia, ib;
  std::memcpy(&ia, &a, sizeof a);
  std::memcpy(&ib, &b, sizeof b);
  return std::llabs(ia - ib);
}

// The expected value is a literal converted by the compiler, so an equality check against it
// demands the same double, except that 0 and -0 compare equal.
struct Accepted {
  const char* text;
  double expected;
};

// Digits may be missing before the point, after it, or on both sides, and a bare exponent stands
// for zero times a power of ten. Hence "." and "e5" read as 0 instead of being refused.
TEST(Grammar, AcceptedForms) {
  const Accepted cases[] = {
      {"0", 0},
      {"7", 7},
      {"+7", 7},
      {"-7", -7},
      {"5.", 5},
      {".5", 0.5},
      {"-.5", -0.5},
      {"+5.25", 5.25},
      {"1e3", 1000},
      {"1E3", 1000},
      {"1e+3", 1000},
      {"25e-2", 0.25},
      {".", 0},
      {"e5", 0},
      {"E5", 0},
      {"-e5", 0},
      {"+.", 0},
      {"5.e1", 50},
      {".5e1", 5},
      {"0000012.5000", 12.5},
      {"1e0000003", 1000},
  };
  for (const Accepted& c : cases) {
    const NumberValue number = read_number(c.text);
    EXPECT_EQ(number.error, NumberError::none) << c.text;
    EXPECT_EQ(number.value, c.expected) << c.text;
  }
}

// An exponent mark needs at least one digit after it, so "e" fails where "e5" passes, and a sign
// needs something to apply to. Hexadecimal, infinities, NaN and suffixes such as "1f", which
// strtod or a C++ literal might take, stay outside the grammar.
TEST(Grammar, RejectedForms) {
  const char* const cases[] = {
      "",   "+",    "-",    "12,5", "1;2", "abc", "1.2.3", "--5", "+-5",   "1e",    "1e+",  "e",
      ".e", "1e5.", "0x10", "1f",   "inf", "nan", "1 2",   "5-",  "1e5e5", "1_000", "\xff", "1\x01",
  };
  for (const char* text : cases) {
    EXPECT_EQ(read_number(text).error, NumberError::malformed) << '"' << text << '"';
  }
}

TEST(Grammar, TextLengthLimit) {
  // The prefix takes two bytes, so this text has exactly kMaxNumberText bytes: the limit itself is
  // still accepted.
  const std::string longest = "1." + std::string(kMaxNumberText - 2, '5');
  EXPECT_EQ(read_number(longest).error, NumberError::none);
  EXPECT_EQ(read_number(longest + "5").error, NumberError::too_long);
  // An over-long text is refused before its bytes are looked at.
  EXPECT_EQ(read_number(std::string(kMaxNumberText + 1, 'x')).error, NumberError::too_long);
}

TEST(Grammar, ExponentSaturatesInsteadOfWrapping) {
  EXPECT_EQ(scan_decimal("1e99999999999999999999999999").decimal.exponent,
            scan_decimal("1e100000").decimal.exponent);
  // This exponent is 2^64 + 1. A 64-bit counter that wrapped would see 1 and return 10, or 0.1 for
  // the negative one below.
  EXPECT_EQ(read_number("1e18446744073709551617").error, NumberError::out_of_range);
  EXPECT_EQ(read_number("1e-18446744073709551617").value, 0.0);
}

// A decimal point other than "." (the list's decimal comma) changes only
// which byte separates the fraction: every text, with its "." turned into a
// ",", reads with "," to the same bits and the same error as with ".".
TEST(Grammar, ChosenDecimalPointReadsAlike) {
  const std::string texts[] = {
      "7",
      "5.",
      ".5",
      "-.5",
      "+5.25",
      ".",
      "-.",
      "e5",
      "5.e1",
      ".5e1",
      "-0.0",
      "0000012.5000",
      "0.1",
      "6543210.987654",
      "-5712345.678901",
      "3.141592653589793238462643383279502884197169399375105820974944",
      "0.00000000000000000000000000000000000000000000000000000000012345",
      "2.4703282292062328e-324",
      "1.7976931348623157e308",
      "1.7976931348623159e308",
      "-1e400",
      "1.2.3",
      "1e5.",
      ".e",
      // The longest text, and one byte more.
      "1." + std::string(kMaxNumberText - 2, '5'),
      "1." + std::string(kMaxNumberText - 1, '5'),
  };
  for (const std::string& text : texts) {
    std::string with_comma = text;
    for (char& byte : with_comma) {
      if (byte == '.') byte = ',';
    }
    const NumberValue expected = read_number(text);
    const NumberValue actual = read_number(with_comma, ',');
    EXPECT_EQ(actual.error, expected.error) << with_comma;
    // Comparing bytes tells -0 from 0, which == would not, and also covers the value that
    // accompanies an error.
    EXPECT_EQ(std::memcmp(&actual.value, &expected.value, sizeof(double)), 0)
        << with_comma << ": " << actual.value << ", expected " << expected.value;
  }
  const ScannedText scanned = scan_decimal("-12,50e3", ',');
  EXPECT_EQ(scanned.error, NumberError::none);
  EXPECT_TRUE(scanned.decimal.negative);
  EXPECT_EQ(scanned.decimal.integer_digits, "12");
  EXPECT_EQ(scanned.decimal.fraction_digits, "50");
  // The exponent is the one written, not lowered by the two fraction digits.
  EXPECT_EQ(scanned.decimal.exponent, 3);
}

struct SeparatorCase {
  const char* text;
  char decimal_point;
};

// Only the chosen byte separates the fraction; the other is a stray byte.
TEST(Grammar, TheOtherSeparatorIsRefused) {
  const SeparatorCase cases[] = {
      {"12.5", ','},  {".5", ','},    {"5.", ','},   {".", ','},     {"-.", ','},   {"1,2.3", ','},
      {"1.2,3", ','}, {"1,2,3", ','}, {"1e5,", ','}, {",e", ','},    {"1e,5", ','}, {"12,5", '.'},
      {",", '.'},     {",5", '.'},    {"5,", '.'},   {"1.2,3", '.'},
  };
  for (const SeparatorCase& c : cases) {
    EXPECT_EQ(read_number(c.text, c.decimal_point).error, NumberError::malformed)
        << '"' << c.text << "\" with '" << c.decimal_point << "'";
  }
}

TEST(Conversion, ExactValuesStayExact) {
  // 9007199254740993 is 2^53 + 1, midway between two doubles, and goes to the even one.
  // 18446744073709551615 is 2^64 - 1, which fills a 64-bit significand and rounds up to 2^64 as a
  // double.
  const Accepted cases[] = {
      {"123.25", 123.25},
      {"1e22", 1e22},
      {"9007199254740993", 9007199254740992.0},  // a tie, to even
      {"18446744073709551615", 18446744073709551616.0},
      {"0.000244140625", 0.000244140625},
      {"3e-5", 3e-5},
  };
  for (const Accepted& c : cases) EXPECT_EQ(read_number(c.text).value, c.expected) << c.text;
}

TEST(Conversion, WithinOneUnitOfTheCorrectlyRoundedDouble) {
  const char* const cases[] = {
      "0.1",
      "123.456",
      "6543210.987654",
      "-5712345.678901",
      "3.141592653589793238462643383279502884197169399375105820974944",
      "1.7976931348623157e308",
      "2.2250738585072014e-308",
      "4.9406564584124654e-324",
      "2.4703282292062328e-324",
      "123456789012345678901234567890123456789012345678901234567890e-40",
      "0.00000000000000000000000000000000000000000000000000000000012345",
      "1e-300",
      "9.999999999999999e22",
      "8.98846567431158e307",
  };
  for (const char* text : cases) {
    const NumberValue number = read_number(text);
    ASSERT_EQ(number.error, NumberError::none) << text;
    // One unit is allowed because rounding first to extended and then to double can land on the
    // neighbour. For 2.4703282292062328e-324, just above half the smallest subnormal, both that
    // subnormal and zero pass.
    EXPECT_LE(ulps_apart(number.value, std::strtod(text, nullptr)), 1) << text;
  }
}

TEST(Conversion, SignedZeros) {
  const char* const negative[] = {"-0", "-0.0e5", "-.", "-e5", "-0e99999", "-1e-400", "-1e-99999"};
  for (const char* text : negative) {
    const NumberValue number = read_number(text);
    EXPECT_EQ(number.value, 0.0) << text;
    // The equality above holds for either zero, so the sign needs its own check.
    EXPECT_TRUE(std::signbit(number.value)) << text;
  }
  const char* const positive[] = {"0", "0e99999", "0e5120", "1e-400", "1e-5120", "+0"};
  // A zero significand stays zero however large the exponent, and underflow gives zero without an
  // error.
  for (const char* text : positive) {
    const NumberValue number = read_number(text);
    EXPECT_EQ(number.error, NumberError::none) << text;
    EXPECT_EQ(number.value, 0.0) << text;
    EXPECT_FALSE(std::signbit(number.value)) << text;
  }
}

TEST(Conversion, BeyondTheDoubleRange) {
  const char* const cases[] = {
      "1e400",    "-1e400", "1.7976931348623159e308", "1e309", "0.001e312", "1e5119", "1e5120",
      "-7e99999", "1e4933",
  };
  // The range is judged on the value, not the written exponent: 0.001e312 is 1e309 and too large,
  // while 0.0001e312 below is 1e308 and fits.
  for (const char* text : cases) {
    EXPECT_EQ(read_number(text).error, NumberError::out_of_range) << text;
  }
  // Just below the limit, with digits that push the scale down.
  EXPECT_EQ(read_number("17976931348623157e292").value, std::numeric_limits<double>::max());
  EXPECT_EQ(read_number("0.0001e312").value, 1e308);
}

TEST(Conversion, BelowTheDoubleRangeIsSubnormalOrZero) {
  // The smallest subnormal is about 4.94e-324. 5e-324 rounds to it, and 2e-324, less than half of
  // it, rounds to zero.
  EXPECT_EQ(read_number("5e-324").value, std::numeric_limits<double>::denorm_min());
  EXPECT_EQ(read_number("2e-324").value, 0.0);
  EXPECT_EQ(read_number("1e-310").value, std::strtod("1e-310", nullptr));
}

TEST(PowerOfTen, ExactWhereTheSignificandHoldsIt) {
  // 10^n = 5^n * 2^n, and 5^n has at most 64 bits up to n = 27.
  std::uint64_t five_to_n = 1;
  // The last step computes 5^28, which wraps in 64 bits, but the loop ends before using it.
  for (int exponent = 0; exponent <= 27; ++exponent, five_to_n *= 5) {
    const auto leading_zeros = static_cast<std::uint16_t>(std::countl_zero(five_to_n));
    // The shift puts the leading bit at bit 63, and the exponent field is the bias 16383 plus that
    // bit's weight. For 10, 5 has 61 leading zeros, giving 16383 + 63 - 61 + 1 = 16386, or 1.25 *
    // 2^3.
    const ExtendedBits exact{static_cast<std::uint16_t>(16383 + 63 - leading_zeros + exponent),
                             five_to_n << leading_zeros};
    EXPECT_TRUE(extended_bits(power_of_ten(exponent)) == exact) << exponent;
  }
  // The nearest extended values, derived with exact rational arithmetic:
  // 0x813f3978f8940984p+30, 0xfc6f7c4045812296p+39, 0xaa7eebfb9df9de8ep+787.
  EXPECT_TRUE(extended_bits(power_of_ten(28)) == (ExtendedBits{0x405c, 0x813f3978f8940984}));
  EXPECT_TRUE(extended_bits(power_of_ten(31)) == (ExtendedBits{0x4065, 0xfc6f7c4045812296}));
  EXPECT_TRUE(extended_bits(power_of_ten(256)) == (ExtendedBits{0x4351, 0xaa7eebfb9df9de8e}));
}

}  // namespace
}  // namespace kat
