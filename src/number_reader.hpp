// Reading a decimal number's text into a double. Pure functions, no I/O.
//
// The grammar is kept apart from the conversion. The conversion works in
// 80-bit extended precision and rounds to double once, so a result can
// differ from a correctly rounded conversion in the last bit.
#pragma once

#include <cstddef>
#include <string_view>

namespace kat {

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

// The grammar: an optional sign, digits, optionally the decimal point and
// digits, and optionally "E" or "e", an optional sign and at least one
// digit. Digits may be missing on both sides of the point, so "." and "e5"
// are numbers (0); an empty text and a lone sign are not. The decimal point
// is "." unless another byte is named (the list's decimal comma); then "."
// is not part of a number.
ScannedText scan_decimal(std::string_view text, char decimal_point = '.') noexcept;

// The conversion: the digits accumulated and scaled by the power of ten in
// extended precision, then rounded once to double. Expects at most
// kMaxNumberText digits, as scan_decimal gives.
NumberValue decimal_to_double(const DecimalText& decimal) noexcept;

// Both together: what the program does with a number's text.
NumberValue read_number(std::string_view text, char decimal_point = '.') noexcept;

}  // namespace kat
