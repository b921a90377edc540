// Fuzz target: the number reader. Any bytes are read without a fault. A
// text over 64 bytes is too long; a shorter one is malformed exactly when it
// breaks the grammar; an accepted one has the value of the C library's
// correctly rounded conversion, or of the double next to it when the exact
// value lies so close to the midpoint between the two that an extended-
// precision conversion rounded once may land on either side. Out of range
// is an infinite value, which the correctly rounded conversion gives too,
// but for the same one-step allowance at the top of the range.
#include <cerrno>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "number_reader.hpp"

namespace {

// How far the exact value may lie from the midpoint, in units of the
// extended type's last place, when the reader rounds to the other double:
// up to 45 digits past the 19th accumulated with two roundings each, a power
// of ten of up to nine roundings, and the product's own rounding stay within
// about 100 such units, and the C library's extended value within half a unit.
constexpr long double kMidpointReach = 128.0L;

[[noreturn]] void finding(const char* what, std::string_view text, const kat::NumberValue& number) {
  std::string printable;
  for (const char byte : text) {
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "%02X", static_cast<unsigned char>(byte));
    printable += escaped;
  }
  std::fprintf(stderr, "FINDING: %s\n  text (hex) %s\n  value %.17g error %d\n", what,
               printable.c_str(), number.value, static_cast<int>(number.error));
  std::abort();
}

bool is_digit(char byte) {
  return byte >= '0' && byte <= '9';
}

// The text in a form the C library reads in full, or nothing when the text
// breaks the grammar: [sign] digits ["." digits] [("e"|"E") [sign] digits],
// with at least one exponent digit after the mark and something after the
// sign. A mantissa without digits ("." or "e5") is zero, written "0".
bool library_form(std::string_view text, std::string& form) {
  std::size_t i = 0;
  const auto run_of_digits = [&] {
    const std::size_t from = i;
    while (i < text.size() && is_digit(text[i])) ++i;
    return text.substr(from, i - from);
  };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) form.push_back(text[i++]);
  if (i == text.size()) return false;
  const std::string_view whole = run_of_digits();
  std::string_view fraction;
  if (i < text.size() && text[i] == '.') {
    ++i;
    fraction = run_of_digits();
  }
  form += whole.empty() && fraction.empty() ? std::string_view("0") : whole;
  form += '.';
  form += fraction;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    form += 'e';
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) form.push_back(text[i++]);
    const std::string_view exponent = run_of_digits();
    if (exponent.empty()) return false;
    form += exponent;
  }
  return i == text.size();
}

std::uint64_t bits_of(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The program's arithmetic environment: extended precision, to nearest.
  std::fesetenv(FE_DFL_ENV);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const kat::NumberValue number = kat::read_number(text);

  if (size > kat::kMaxNumberText) {
    if (number.error != kat::NumberError::too_long)
      finding("a long text not too long", text, number);
    return 0;
  }
  std::string form;
  if (!library_form(text, form)) {
    if (number.error != kat::NumberError::malformed)
      finding("a text off the grammar accepted", text, number);
    return 0;
  }
  if (number.error != kat::NumberError::none && number.error != kat::NumberError::out_of_range) {
    finding("a text of the grammar refused", text, number);
  }
  if ((number.error == kat::NumberError::out_of_range) != std::isinf(number.value)) {
    finding("out of range and an infinite value disagree", text, number);
  }

  char* end = nullptr;
  const double nearest = std::strtod(form.c_str(), &end);
  if (end != form.c_str() + form.size())
    finding("the library form is not read in full", text, number);
  if (std::signbit(number.value) != std::signbit(nearest))
    finding("a different sign", text, number);

  // Non-negative doubles are ordered like their bit patterns, and infinity
  // follows the largest finite double.
  const std::uint64_t got = bits_of(std::fabs(number.value));
  const std::uint64_t correct = bits_of(std::fabs(nearest));
  if (got == correct) return 0;
  if (got + 1 != correct && correct + 1 != got)
    finding("more than one unit in the last place off", text, number);

  const double low = std::fmin(std::fabs(number.value), std::fabs(nearest));
  const long double midpoint =
      std::isinf(std::fmax(std::fabs(number.value), std::fabs(nearest)))
          ? static_cast<long double>(DBL_MAX) + std::ldexp(1.0L, DBL_MAX_EXP - DBL_MANT_DIG - 1)
          : (static_cast<long double>(low) + std::nextafter(low, HUGE_VAL)) / 2;
  const long double exact = std::fabs(std::strtold(form.c_str(), nullptr));
  int exponent;
  std::frexp(midpoint, &exponent);
  const long double unit = std::ldexp(1.0L, exponent - 64);
  if (std::fabs(exact - midpoint) > kMidpointReach * unit) {
    finding("one unit off although the value is far from the midpoint", text, number);
  }
  return 0;
}
