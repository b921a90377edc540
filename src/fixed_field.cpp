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

// The digits of `value` before `out`, the last digit at out[-1], and no
// leading zero but a single one; returns where they begin.
char* write_digits_before(std::uint64_t value, char* out) noexcept {
  while (value >= 100) {
    out -= 2;
    std::copy_n(kDigitPairs + 2 * (value % 100), 2, out);
    value /= 100;
  }
  if (value >= 10) {
    out -= 2;
    std::copy_n(kDigitPairs + 2 * value, 2, out);
  } else {
    *--out = static_cast<char>('0' + value);
  }
  return out;
}

constexpr std::uint64_t kIntegerPowers[20] = {
    1ULL,
    10ULL,
    100ULL,
    1000ULL,
    10000ULL,
    100000ULL,
    1000000ULL,
    10000000ULL,
    100000000ULL,
    1000000000ULL,
    10000000000ULL,
    100000000000ULL,
    1000000000000ULL,
    10000000000000ULL,
    100000000000000ULL,
    1000000000000000ULL,
    10000000000000000ULL,
    100000000000000000ULL,
    1000000000000000000ULL,
    10000000000000000000ULL,
};

// `text` padded on the left with blanks to `width`, as the field.
void place_in_field(std::string_view text, int width, FixedField& field) noexcept {
  const auto field_width = static_cast<std::size_t>(width);
  const std::size_t padding = text.size() < field_width ? field_width - text.size() : 0;
  std::fill_n(field.bytes, padding, ' ');
  std::copy(text.begin(), text.end(), field.bytes + padding);
  field.length = padding + text.size();
}

// The field of the two stages' result, for a magnitude whose first stage
// kept more decimals than the field shows: stage two on the integer
// `significand`, which has `first_stage_decimals` decimals.
void write_rounded(bool negative, std::uint64_t significand, int first_stage_decimals, int decimals,
                   int width, char decimal_point, FixedField& field) noexcept {
  // The next digit alone decides, half away from zero.
  const std::uint64_t shown_and_next =
      significand / kIntegerPowers[first_stage_decimals - decimals - 1];
  const std::uint64_t shown = shown_and_next / 10 + (shown_and_next % 10 >= 5 ? 1 : 0);
  const std::uint64_t integer_part = shown / kIntegerPowers[decimals];
  std::uint64_t fraction = shown % kIntegerPowers[decimals];

  char text[48];
  char* const end = text + sizeof text;
  char* start = end;
  if (decimals > 0) {
    for (int i = 0; i < decimals; ++i) {
      *--start = static_cast<char>('0' + fraction % 10);
      fraction /= 10;
    }
    *--start = decimal_point;
  }
  start = write_digits_before(integer_part, start);
  if (negative) *--start = '-';
  place_in_field({start, static_cast<std::size_t>(end - start)}, width, field);
}

// The powers of ten that a double holds exactly.
constexpr double kExactDoublePowers[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                           1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                           1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

}  // namespace

void format_fixed(double value, int width, int decimals, char decimal_point,
                  FixedField& field) noexcept {
  width = std::clamp(width, 0, FixedField::kMaxWidth);
  decimals = std::clamp(decimals, 0, FixedField::kMaxDecimals);
  if (std::isnan(value)) return place_in_field("Nan", width, field);
  if (std::isinf(value)) return place_in_field(value < 0 ? "-Inf" : "+Inf", width, field);

  // Stage one: the magnitude as 18 significant digits, rounded to nearest.
  const Extended magnitude = extended_abs(Extended(value));
  int integer_digits = 1;
  // Compared as doubles while the powers are exact ones: the same answer.
  const double double_magnitude = std::fabs(value);
  while (integer_digits < 23 && double_magnitude >= kExactDoublePowers[integer_digits]) {
    ++integer_digits;
  }
  if (integer_digits == 23) {
    while (integer_digits < 32 && magnitude >= kSmallPowers[integer_digits]) ++integer_digits;
  }
  if (integer_digits == 32) {
    while (integer_digits < 309 && magnitude >= power_of_ten(integer_digits)) ++integer_digits;
  }
  const int first_stage_decimals = 18 - integer_digits;
  const Extended scaled = first_stage_decimals >= 0
                              ? magnitude * kSmallPowers[first_stage_decimals]
                              : magnitude / power_of_ten(-first_stage_decimals);
  // The value is an integer below 2^63 once rounded, so converting it in
  // the current rounding mode changes nothing, and needs no change of mode.
  const auto significand = static_cast<std::uint64_t>(extended_rounded_integer(scaled));
  const bool negative = std::signbit(value);
  if (decimals < first_stage_decimals) {
    write_rounded(negative, significand, first_stage_decimals, decimals, width, decimal_point,
                  field);
    return;
  }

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
  const int point = count - fraction_digits;

  // Stage two needs no rounding here: the field shows every decimal that
  // stage one kept, and zeros after them.
  const int end = point + decimals;
  for (int i = count; i < end; ++i) digits[i] = '0';
  int start = 0;
  while (start < point - 1 && digits[start] == '0') ++start;

  // The field in place: blanks, the sign, the integer digits, the point and
  // the decimals.
  const auto length = static_cast<std::size_t>((negative ? 1 : 0) + (point - start) +
                                               (decimals > 0 ? 1 + decimals : 0));
  const auto field_width = static_cast<std::size_t>(width);
  const std::size_t padding = length < field_width ? field_width - length : 0;
  char* out = std::fill_n(field.bytes, padding, ' ');
  if (negative) *out++ = '-';
  out = std::copy(digits + start, digits + point, out);
  if (decimals > 0) {
    *out++ = decimal_point;
    std::copy(digits + point, digits + end, out);
  }
  field.length = padding + length;
}

}  // namespace kat
