#include "number_reader.hpp"

#include <algorithm>
#include <cmath>

#include "power_of_ten.hpp"

namespace kat {
namespace {

// Far beyond any exponent that can still matter (a 64-byte text has at most
// 64 digits), yet small enough that the arithmetic on it cannot wrap.
constexpr long kExponentLimit = 100000;

// Every digit string of up to 19 digits fits a 64-bit integer exactly, as it
// would fit the extended significand, so accumulating them as an integer
// gives the same value as accumulating them in extended.
constexpr std::size_t kExactDigits = 19;

// Past these decimal scales the value is certainly beyond the double range
// (a non-zero integer times 10^309) or below half its smallest subnormal.
constexpr long kOverflowScale = 309;
constexpr long kUnderflowMagnitude = -400;

bool is_digit(char byte) noexcept {
  return byte >= '0' && byte <= '9';
}

std::uint64_t digit_of(char byte) noexcept {
  return static_cast<std::uint64_t>(byte - '0');
}

}  // namespace

ScannedText scan_decimal(std::string_view text, char decimal_point) noexcept {
  ScannedText scanned;
  if (text.size() > kMaxNumberText) {
    scanned.error = NumberError::too_long;
    return scanned;
  }
  std::size_t position = 0;
  const auto at = [&](char byte) { return position < text.size() && text[position] == byte; };
  const auto take_digits = [&] {
    const std::size_t start = position;
    while (position < text.size() && is_digit(text[position])) ++position;
    return std::string_view(text.data() + start, position - start);
  };

  DecimalText& decimal = scanned.decimal;
  if (at('+') || at('-')) decimal.negative = text[position++] == '-';
  const std::size_t body = position;
  decimal.integer_digits = take_digits();
  if (at(decimal_point)) {
    ++position;
    decimal.fraction_digits = take_digits();
  }
  if (at('E') || at('e')) {
    ++position;
    bool negative_exponent = false;
    if (at('+') || at('-')) negative_exponent = text[position++] == '-';
    const std::string_view exponent_digits = take_digits();
    if (exponent_digits.empty()) {
      scanned.error = NumberError::malformed;
      return scanned;
    }
    long exponent = 0;
    for (const char digit : exponent_digits) {
      exponent = std::min(exponent * 10 + (digit - '0'), kExponentLimit);
    }
    decimal.exponent = negative_exponent ? -exponent : exponent;
  }
  // Nothing after the sign (an empty text or a lone sign), or bytes left over.
  if (position == body || position != text.size()) scanned.error = NumberError::malformed;
  return scanned;
}

NumberValue decimal_to_double(const DecimalText& decimal) noexcept {
  Extended mantissa = Extended(0);
  const std::size_t digit_count = decimal.integer_digits.size() + decimal.fraction_digits.size();
  if (digit_count <= kExactDigits) {
    std::uint64_t exact = 0;
    for (const char byte : decimal.integer_digits) exact = exact * 10 + digit_of(byte);
    for (const char byte : decimal.fraction_digits) exact = exact * 10 + digit_of(byte);
    mantissa = Extended(exact);
  } else {
    // The first digits exactly, as above; each further one rounded in.
    std::uint64_t exact = 0;
    std::size_t taken = 0;
    const auto accumulate = [&](std::string_view digits) {
      for (const char byte : digits) {
        if (taken < kExactDigits) {
          exact = exact * 10 + digit_of(byte);
        } else {
          if (taken == kExactDigits) mantissa = Extended(exact);
          mantissa = mantissa * Extended(10) + Extended(static_cast<int>(digit_of(byte)));
        }
        ++taken;
      }
    };
    accumulate(decimal.integer_digits);
    accumulate(decimal.fraction_digits);
  }
  const double zero = decimal.negative ? -0.0 : 0.0;
  const long scale = decimal.exponent - static_cast<long>(decimal.fraction_digits.size());
  if (mantissa == Extended(0)) return {zero, NumberError::none};
  if (scale >= kOverflowScale)
    return {decimal.negative ? -HUGE_VAL : HUGE_VAL, NumberError::out_of_range};
  // The value is below 10^(digit_count + scale).
  if (scale + static_cast<long>(digit_count) < kUnderflowMagnitude)
    return {zero, NumberError::none};

  const Extended magnitude = scale >= 0 ? mantissa * power_of_ten(static_cast<int>(scale))
                                        : mantissa / power_of_ten(static_cast<int>(-scale));
  // The one rounding of the extended value to a double.
  const double value = static_cast<double>(decimal.negative ? -magnitude : magnitude);
  return {value, std::isinf(value) ? NumberError::out_of_range : NumberError::none};
}

NumberValue read_number(std::string_view text, char decimal_point) noexcept {
  const ScannedText scanned = scan_decimal(text, decimal_point);
  if (scanned.error != NumberError::none) return {0.0, scanned.error};
  return decimal_to_double(scanned.decimal);
}

}  // namespace kat
