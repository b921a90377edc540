// Number text: reading a decimal number's text into a double and writing a
// double as a fixed-point field. Pure functions, no I/O.
//
// Both directions work in 80-bit extended precision and round to double (or
// to the printed digits) in two stages, so results can differ from a
// correctly rounded conversion in the last bit (reading) or for a value a
// hair below a tie (writing).
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

namespace kat {

static_assert(std::numeric_limits<long double>::digits == 64,
              "the arithmetic needs the 80-bit extended type (a 64-bit significand)");

// The longest number text, in bytes.
inline constexpr std::size_t kMaxNumberText = 64;

enum class NumberError {
  none,          // the text is a number and its value fits a double
  malformed,     // the text does not follow the number grammar
  too_long,      // the text has more than kMaxNumberText bytes
  out_of_range,  // a non-zero number whose magnitude exceeds the largest double
};

// A decimal text taken apart by the grammar.
struct DecimalText {
  bool negative = false;
  std::string_view integer_digits;   // before the point, possibly empty
  std::string_view fraction_digits;  // after the point, possibly empty
  long exponent = 0;                 // saturated far outside the double range
};

struct ScannedText {
  DecimalText decimal;
  NumberError error = NumberError::none;
};

struct NumberValue {
  double value = 0.0;
  NumberError error = NumberError::none;
};

// The grammar: an optional sign, digits, optionally "." and digits, and
// optionally "E" or "e", an optional sign and at least one digit. Digits may
// be missing on both sides of the point, so "." and "e5" are numbers (0);
// an empty text and a lone sign are not.
ScannedText scan_decimal(std::string_view text) noexcept;

// The conversion: the digits accumulated and scaled by the power of ten in
// extended precision, then rounded once to double. Expects at most
// kMaxNumberText digits, as scan_decimal gives.
NumberValue decimal_to_double(const DecimalText& decimal) noexcept;

// Both together: what the program does with a number's text.
NumberValue read_number(std::string_view text) noexcept;

// 10^exponent in extended precision, for 0 <= exponent < 512: exact up to
// 10^27, the nearest extended value up to 10^31, and within a few units in
// the last place beyond.
long double power_of_ten(int exponent) noexcept;

// A fixed-point field: "-" when the sign bit is set, the integer digits, "."
// and `decimals` digits, padded on the left with blanks to `width`; never
// cut. The magnitude is first rounded to nearest to 18 significant digits
// (17 decimals below 10, 16 from 10, 15 from 100, and so on), and that
// decimal is then rounded half away from zero at the last kept decimal by
// the next digit alone.
struct FixedField {
  static constexpr std::size_t kCapacity = 400;
  static constexpr int kMaxWidth = 64;
  static constexpr int kMaxDecimals = 17;
  char bytes[kCapacity];
  std::size_t length = 0;
  std::string_view text() const noexcept { return {bytes, length}; }
};

// `width` is clamped to [0, kMaxWidth] and `decimals` to [0, kMaxDecimals].
FixedField format_fixed(double value, int width, int decimals) noexcept;

}  // namespace kat
