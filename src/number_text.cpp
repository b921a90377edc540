#include "number_text.hpp"

#include <algorithm>
#include <cmath>

namespace kat {
namespace {

// Far beyond any exponent that can still matter (a 64-byte text has at most
// 64 digits), yet small enough that the arithmetic on it cannot wrap.
constexpr long kExponentLimit = 100000;

// Every digit string of up to 19 digits fits a 64-bit integer exactly, as it
// would fit the extended significand, so accumulating them as an integer
// gives the same value as accumulating them in extended.
constexpr int kExactDigits = 19;

// Past these decimal scales the value is certainly beyond the double range
// (a non-zero integer times 10^309) or below half its smallest subnormal.
constexpr long kOverflowScale = 309;
constexpr long kUnderflowMagnitude = -400;

constexpr long double kSmallPowers[32] = {
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,  1e10L,
    1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L, 1e20L, 1e21L,
    1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L, 1e28L, 1e29L, 1e30L, 1e31L,
};

// "00" to "99": two decimal digits at a time.
constexpr char kDigitPairs[] =
    "0001020304050607080910111213141516171819"
    "2021222324252627282930313233343536373839"
    "4041424344454647484950515253545556575859"
    "6061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The four decimal digits of `value` (below 10^4), leading zeros included.
void write_four_digits(std::uint32_t value, char* out) noexcept {
  std::copy_n(kDigitPairs + 2 * (value / 100), 2, out);
  std::copy_n(kDigitPairs + 2 * (value % 100), 2, out + 2);
}

// The twenty decimal digits of `value`, leading zeros included: five
// independent groups of four, so the divisions do not wait for each other.
void write_twenty_digits(std::uint64_t value, char* out) noexcept {
  constexpr std::uint64_t kTenTo8 = 100000000;
  constexpr std::uint64_t kTenTo16 = kTenTo8 * kTenTo8;
  const auto top = static_cast<std::uint32_t>(value / kTenTo16);  // below 1845
  const std::uint64_t low = value % kTenTo16;
  const auto middle = static_cast<std::uint32_t>(low / kTenTo8);
  const auto bottom = static_cast<std::uint32_t>(low % kTenTo8);
  write_four_digits(top, out);
  write_four_digits(middle / 10000, out + 4);
  write_four_digits(middle % 10000, out + 8);
  write_four_digits(bottom / 10000, out + 12);
  write_four_digits(bottom % 10000, out + 16);
}

bool is_digit(char byte) noexcept {
  return byte >= '0' && byte <= '9';
}

// power_of_ten, where the compiler may inline it.
inline long double ten_to(int exponent) noexcept {
  long double result = kSmallPowers[exponent & 31];
  if (exponent & 32) result *= 1e32L;
  if (exponent & 64) result *= 1e64L;
  if (exponent & 128) result *= 1e128L;
  if (exponent & 256) result *= 1e256L;
  return result;
}

}  // namespace

long double power_of_ten(int exponent) noexcept {
  return ten_to(exponent);
}

ScannedText scan_decimal(std::string_view text) noexcept {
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
  if (at('.')) {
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
  std::uint64_t exact = 0;
  long double mantissa = 0.0L;
  int digit_count = 0;
  const auto accumulate = [&](std::string_view digits) {
    for (const char byte : digits) {
      const int digit = byte - '0';
      if (digit_count < kExactDigits) {
        exact = exact * 10 + static_cast<std::uint64_t>(digit);
      } else {
        if (digit_count == kExactDigits) mantissa = static_cast<long double>(exact);
        mantissa = mantissa * 10 + digit;
      }
      ++digit_count;
    }
  };
  accumulate(decimal.integer_digits);
  accumulate(decimal.fraction_digits);
  if (digit_count <= kExactDigits) mantissa = static_cast<long double>(exact);

  const double zero = decimal.negative ? -0.0 : 0.0;
  const long scale = decimal.exponent - static_cast<long>(decimal.fraction_digits.size());
  if (mantissa == 0.0L) return {zero, NumberError::none};
  if (scale >= kOverflowScale)
    return {decimal.negative ? -HUGE_VAL : HUGE_VAL, NumberError::out_of_range};
  // The value is below 10^(digit_count + scale).
  if (scale + digit_count < kUnderflowMagnitude) return {zero, NumberError::none};

  const long double magnitude = scale >= 0 ? mantissa * ten_to(static_cast<int>(scale))
                                           : mantissa / ten_to(static_cast<int>(-scale));
  // The one rounding of the extended value to a double.
  const double value = static_cast<double>(decimal.negative ? -magnitude : magnitude);
  return {value, std::isinf(value) ? NumberError::out_of_range : NumberError::none};
}

NumberValue read_number(std::string_view text) noexcept {
  const ScannedText scanned = scan_decimal(text);
  if (scanned.error != NumberError::none) return {0.0, scanned.error};
  return decimal_to_double(scanned.decimal);
}

FixedField format_fixed(double value, int width, int decimals) noexcept {
  width = std::clamp(width, 0, FixedField::kMaxWidth);
  decimals = std::clamp(decimals, 0, FixedField::kMaxDecimals);
  FixedField field;
  const auto pad_and_copy = [&](std::string_view text) {
    const std::size_t padding = text.size() < static_cast<std::size_t>(width)
                                    ? static_cast<std::size_t>(width) - text.size()
                                    : 0;
    std::fill_n(field.bytes, padding, ' ');
    std::copy(text.begin(), text.end(), field.bytes + padding);
    field.length = padding + text.size();
  };
  if (std::isnan(value)) {
    pad_and_copy("Nan");
    return field;
  }
  if (std::isinf(value)) {
    pad_and_copy(value < 0 ? "-Inf" : "+Inf");
    return field;
  }

  // Stage one: the magnitude as 18 significant digits, rounded to nearest.
  const long double magnitude = std::fabs(static_cast<long double>(value));
  int integer_digits = 1;
  while (integer_digits < 32 && magnitude >= kSmallPowers[integer_digits]) ++integer_digits;
  if (integer_digits == 32) {
    while (integer_digits < 309 && magnitude >= power_of_ten(integer_digits)) ++integer_digits;
  }
  const int first_stage_decimals = 18 - integer_digits;
  const long double scaled = first_stage_decimals >= 0
                                 ? magnitude * kSmallPowers[first_stage_decimals]
                                 : magnitude / power_of_ten(-first_stage_decimals);
  // The value is an integer below 2^63 once rounded, so converting it in
  // the current rounding mode changes nothing, and needs no change of mode.
  const auto significand = static_cast<std::uint64_t>(std::llrintl(std::rintl(scaled)));

  // The decimal digits of that value, at least one of them before the point.
  char all_digits[20];
  write_twenty_digits(significand, all_digits);
  int leading_zeros = 0;
  while (leading_zeros < 19 && all_digits[leading_zeros] == '0') ++leading_zeros;
  const int significand_digits = 20 - leading_zeros;
  const int fraction_digits = std::max(first_stage_decimals, 0);
  char digits[FixedField::kCapacity];
  int count = 0;
  for (int i = std::max(significand_digits, fraction_digits + 1); i > significand_digits; --i) {
    digits[count++] = '0';
  }
  std::copy_n(all_digits + leading_zeros, significand_digits, digits + count);
  count += significand_digits;
  for (int i = first_stage_decimals; i < 0; ++i) digits[count++] = '0';
  int point = count - fraction_digits;

  // Stage two: keep `decimals` digits after the point; the next digit alone
  // decides, rounding half away from zero, with the carry walked leftwards.
  const int kept = point + decimals;
  for (int i = count; i < kept; ++i) digits[i] = '0';
  if (decimals < fraction_digits && digits[kept] >= '5') {
    int i = kept - 1;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i >= 0) {
      ++digits[i];
    } else {
      std::copy_backward(digits, digits + kept, digits + kept + 1);
      digits[0] = '1';
      ++point;
    }
  }
  const int end = point + decimals;
  int start = 0;
  while (start < point - 1 && digits[start] == '0') ++start;

  // The field in place: blanks, the sign, the integer digits, the point and
  // the decimals.
  const bool negative = std::signbit(value);
  const auto length = static_cast<std::size_t>((negative ? 1 : 0) + (point - start) +
                                               (decimals > 0 ? 1 + decimals : 0));
  const auto field_width = static_cast<std::size_t>(width);
  const std::size_t padding = length < field_width ? field_width - length : 0;
  char* out = std::fill_n(field.bytes, padding, ' ');
  if (negative) *out++ = '-';
  out = std::copy(digits + start, digits + point, out);
  if (decimals > 0) {
    *out++ = '.';
    std::copy(digits + point, digits + end, out);
  }
  field.length = padding + length;
  return field;
}

}  // namespace kat
