// Text of bounded length held in place. The failure path builds its
// messages and its report in these: it must not allocate, because running
// out of memory may be the very failure it reports.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace kat {

template <std::size_t Capacity>
class ShortText {
 public:
  constexpr ShortText() noexcept = default;
  constexpr ShortText(std::string_view text) noexcept { append(text); }  // NOLINT: implicit
  constexpr ShortText(const char* text) noexcept { append(text); }       // NOLINT: implicit

  // Appends as much of `text` as fits; the rest is cut off.
  constexpr void append(std::string_view text) noexcept {
    for (const char byte : text) append(byte);
  }
  constexpr void append(char byte) noexcept {
    if (length_ < Capacity) text_[length_++] = byte;
  }
  constexpr void append_decimal(long long value) noexcept {
    char digits[24];
    std::size_t count = 0;
    // Negated digit by digit, so that the most negative value needs no special case.
    const bool negative = value < 0;
    do {
      const long long digit = value % 10;
      digits[count++] = static_cast<char>('0' + (negative ? -digit : digit));
      value /= 10;
    } while (value != 0);
    if (negative) append('-');
    while (count > 0) append(digits[--count]);
  }

  constexpr std::string_view view() const noexcept { return {text_, length_}; }
  // The bytes, to be changed in place.
  constexpr std::span<char> bytes() noexcept { return {text_, length_}; }
  constexpr operator std::string_view() const noexcept { return view(); }  // NOLINT: implicit
  constexpr bool empty() const noexcept { return length_ == 0; }
  constexpr char back() const noexcept { return text_[length_ - 1]; }

  friend constexpr bool operator==(const ShortText& text, std::string_view other) noexcept {
    return text.view() == other;
  }

 private:
  char text_[Capacity] = {};
  std::size_t length_ = 0;
};

// A whole number's decimal digits, as messages give line numbers and counts.
using IntegerText = ShortText<24>;

constexpr IntegerText integer_text(long long value) noexcept {
  IntegerText text;
  text.append_decimal(value);
  return text;
}

constexpr IntegerText integer_text(std::size_t value) noexcept {
  return integer_text(static_cast<long long>(value));
}

}  // namespace kat
