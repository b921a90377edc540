// Writing a double as a fixed-point field. A pure function, no I/O.
//
// The digits are rounded in two stages in extended precision, so a value a
// hair below a tie can round up.
#pragma once

#include <cstddef>
#include <string_view>

namespace kat {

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
// The decimal mark is `decimal_point`.
void format_fixed(double value, int width, int decimals, char decimal_point,
                  FixedField& field) noexcept;

inline FixedField format_fixed(double value, int width, int decimals) noexcept {
  FixedField field;
  format_fixed(value, width, decimals, '.', field);
  return field;
}

}  // namespace kat
