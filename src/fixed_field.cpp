#include "fixed_field.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "power_of_ten.hpp"

namespace kat {
namespace {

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

}  // namespace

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
