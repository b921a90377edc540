// Fuzz target: the fixed-point field writer. The first byte chooses how the
// value is made from the bytes after it.
//
// For the angle field (a double in [0, 400], width 7, four decimals) the
// text must have length 7 or 8, digits and one point with four decimals
// after it, lie within 0.00005 plus the first stage's rounding of the exact
// value of the double, and be exactly what the two stages give when worked
// out with integers: the double times 10^(18 - integer digits) rounded to
// the 64-bit extended significand and then to an integer (to nearest, ties
// to even), then four decimals kept, the fifth deciding half away from zero.
//
// For any finite double, width and decimals, the field must have its sign,
// digits, point, decimals and padding in place and lie close to the value.
#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "fixed_field.hpp"

namespace {

using Wide = unsigned __int128;

constexpr double kLargestAngle = 400.0;

[[noreturn]] void finding(const char* what, double value, std::string_view field,
                          const std::string& expected = {}) {
  std::fprintf(stderr, "FINDING: %s\n  value %a (%.17g)\n  field \"%.*s\"\n  expected \"%s\"\n",
               what, value, value, static_cast<int>(field.size()), field.data(), expected.c_str());
  std::abort();
}

std::uint64_t bits_of(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

double double_of(std::uint64_t bits) {
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// A non-negative finite double as significand * 2^exponent.
struct Binary {
  std::uint64_t significand;
  int exponent;
};

Binary binary_of(double value) {
  const std::uint64_t bits = bits_of(value);
  const int biased = static_cast<int>(bits >> 52 & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased == 0) return {fraction, -1074};
  return {fraction | std::uint64_t{1} << 52, biased - 1075};
}

Wide power(Wide base, int exponent) {
  Wide result = 1;
  while (exponent-- > 0) result *= base;
  return result;
}

int bit_length(Wide value) {
  int length = 0;
  while (value != 0) {
    value >>= 1;
    ++length;
  }
  return length;
}

// value / 2^shift rounded to an integer, ties to even; value below 2^127.
Wide round_shifted(Wide value, int shift) {
  if (shift <= 0) return value << -shift;
  if (shift >= 128) return 0;
  const Wide quotient = value >> shift;
  const Wide remainder = value & ((Wide{1} << shift) - 1);
  const Wide half = Wide{1} << (shift - 1);
  return remainder > half || (remainder == half && (quotient & 1)) ? quotient + 1 : quotient;
}

int integer_digits(double value) {
  return value < 10 ? 1 : value < 100 ? 2 : 3;
}

// The angle field by the two stages, with integers only.
std::string two_stage_field(double value) {
  const int decimals = 18 - integer_digits(value);
  const Binary binary = binary_of(value);
  // value * 10^decimals = significand * 5^decimals * 2^(exponent + decimals)
  const Wide product = binary.significand * power(5, decimals);
  int scale = binary.exponent + decimals;
  Wide extended = product;
  if (const int excess = bit_length(product) - 64; excess > 0) {
    extended = round_shifted(product, excess);
    scale += excess;
  }
  std::string digits = std::to_string(static_cast<std::uint64_t>(round_shifted(extended, -scale)));
  if (digits.size() < static_cast<std::size_t>(decimals) + 1) {
    digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
  }
  const std::size_t point = digits.size() - static_cast<std::size_t>(decimals);
  std::uint64_t kept = std::stoull(digits.substr(0, point + 4));
  if (digits[point + 4] >= '5') ++kept;
  char text[32];
  std::snprintf(
      text, sizeof text, "%7s",
      (std::to_string(kept / 10000) + '.' + std::to_string(kept % 10000 + 10000).substr(1))
          .c_str());
  return text;
}

// |printed - value| <= 0.00005 + (1/2 + 1/32) * 10^-decimals, where the
// first stage's integer is within 1/2 of the extended product and that
// product, below 10^18 < 2^60, within 1/32 of the exact one. In units of
// 10^-decimals / 32 with value = significand / 2^shift:
// |L - significand * 10^decimals * 32 / 2^shift| <= T.
bool within_rounding(double value, std::uint64_t printed_ten_thousandths) {
  const int decimals = 18 - integer_digits(value);
  const Binary binary = binary_of(value);
  const int shift = -binary.exponent;  // at least 44 below 400
  const Wide scaled = Wide{binary.significand} * power(10, decimals) * 32;
  const Wide printed = Wide{printed_ten_thousandths} * power(10, decimals - 4) * 32;
  const Wide tolerance = 160 * power(10, decimals - 5) + 17;
  const Wide whole = shift >= 128 ? 0 : scaled >> shift;
  const bool exact = shift >= 128 ? scaled == 0 : (scaled & ((Wide{1} << shift) - 1)) == 0;
  const bool below_top = whole < printed + tolerance || (whole == printed + tolerance && exact);
  const bool above_bottom = printed < tolerance || whole >= printed - tolerance;
  return below_top && above_bottom;
}

void check_angle_field(double value) {
  const kat::FixedField field = kat::format_fixed(value, 7, 4);
  const std::string_view text = field.text();
  if (text.size() != 7 && text.size() != 8) finding("length not 7 or 8", value, text);
  const std::size_t blanks = text.find_first_not_of(' ');
  const std::string_view number = text.substr(std::min(blanks, text.size()));
  if (number.size() < 6 || (blanks != 0 && text.size() != 7)) finding("padding", value, text);
  const std::size_t point = number.size() - 5;
  if (number[point] != '.') finding("not four decimals", value, text);
  if (point > 1 && number[0] == '0') finding("a leading zero", value, text);
  std::uint64_t ten_thousandths = 0;
  for (std::size_t i = 0; i < number.size(); ++i) {
    if (i == point) continue;
    if (number[i] < '0' || number[i] > '9') finding("not a digit", value, text);
    ten_thousandths = ten_thousandths * 10 + static_cast<std::uint64_t>(number[i] - '0');
  }
  if (!within_rounding(value, ten_thousandths)) finding("too far from the value", value, text);
  const std::string expected = two_stage_field(value);
  if (text != expected) finding("not the two-stage rounding", value, text, expected);
}

// Any finite value, width and decimals: the shape, and a closeness that
// allows the 18 significant digits of the first stage.
void check_any_field(double value, int width, int decimals) {
  const kat::FixedField field = kat::format_fixed(value, width, decimals);
  const std::string_view text = field.text();
  const std::size_t kept_width = static_cast<std::size_t>(std::clamp(width, 0, 64));
  const int kept_decimals = std::clamp(decimals, 0, 17);
  const std::size_t blanks = std::min(text.find_first_not_of(' '), text.size());
  const std::string_view number = text.substr(blanks);
  if (text.size() < kept_width || (blanks > 0 && text.size() != kept_width)) {
    finding("padding", value, text);
  }
  std::size_t i = 0;
  if (std::signbit(value)) {
    if (number.empty() || number[0] != '-') finding("no minus sign", value, text);
    ++i;
  }
  const std::size_t first_digit = i;
  while (i < number.size() && number[i] >= '0' && number[i] <= '9') ++i;
  if (i == first_digit || (i - first_digit > 1 && number[first_digit] == '0')) {
    finding("integer digits", value, text);
  }
  if (kept_decimals > 0) {
    if (i == number.size() || number[i] != '.') finding("no point", value, text);
    const std::size_t decimal_end = ++i + static_cast<std::size_t>(kept_decimals);
    while (i < number.size() && number[i] >= '0' && number[i] <= '9') ++i;
    if (i != decimal_end) finding("number of decimals", value, text);
  }
  if (i != number.size()) finding("bytes after the number", value, text);

  const long double magnitude = std::fabs(static_cast<long double>(value));
  const long double printed = std::fabs(std::strtold(std::string(number).c_str(), nullptr));
  const long double tolerance =
      0.5L * std::pow(10.0L, -kept_decimals) + 1e-17L * magnitude + 1e-17L;
  if (std::fabs(printed - magnitude) > tolerance) finding("too far from the value", value, text);
}

std::uint64_t little_endian(const std::uint8_t* data, std::size_t size, std::size_t count) {
  std::uint64_t result = 0;
  for (std::size_t i = 0; i < std::min(size, count); ++i)
    result |= std::uint64_t{data[i]} << (8 * i);
  return result;
}

// `steps` doubles up (positive) or down from `value`, kept in [0, 400].
double stepped(double value, int steps) {
  for (; steps > 0; --steps) value = std::nextafter(value, HUGE_VAL);
  for (; steps < 0; ++steps) value = std::nextafter(value, -HUGE_VAL);
  return std::clamp(value, 0.0, kLargestAngle);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The program's arithmetic environment: extended precision, to nearest.
  std::fesetenv(FE_DFL_ENV);
  if (size == 0) return 0;
  const unsigned mode = data[0] % 5;
  ++data;
  --size;
  const std::uint64_t word = little_endian(data, size, 8);
  const int steps = static_cast<std::int8_t>(size > 4 ? data[4] : 0);
  switch (mode) {
    case 0:  // any double in [+0, 400], by its bit pattern
      check_angle_field(double_of(word % (bits_of(kLargestAngle) + 1)));
      break;
    case 1:  // near a tie at the fifth decimal, (2q + 1) * 0.00005
      check_angle_field(
          stepped(static_cast<double>(2 * (word & 0xFFFFFFFF) % 8000000 + 1) / 20000, steps));
      break;
    case 2:  // near a value of four decimals
      check_angle_field(stepped(static_cast<double>((word & 0xFFFFFFFF) % 4000001) / 10000, steps));
      break;
    case 3:  // spread evenly over [0, 400]
      check_angle_field(kLargestAngle * static_cast<double>(word >> 11) * 0x1p-53);
      break;
    default: {  // any finite double, width and decimals
      const double value = double_of(word);
      if (!std::isfinite(value)) return 0;
      const int width = static_cast<std::int8_t>(size > 8 ? data[8] : 7);
      const int decimals = static_cast<std::int8_t>(size > 9 ? data[9] : 4);
      check_any_field(value, width, decimals);
      break;
    }
  }
  return 0;
}
