#include "list/digit_groups.hpp"

#include <cstddef>
#include <cstring>

namespace kat {
namespace {

// The text from `count` bytes on, and its first `count` bytes. (Not
// substr(), whose range check would bring the C++ library's exception
// classes into the program.)
std::string_view after(std::string_view text, std::size_t count) noexcept {
  return {text.data() + count, text.size() - count};
}
std::string_view first(std::string_view text, std::size_t count) noexcept {
  return {text.data(), count};
}

bool is_digit(char byte) noexcept {
  return byte >= '0' && byte <= '9';
}

// The length of the group mark at the text's start, or 0.
std::size_t mark_at(std::string_view text) noexcept {
  if (text.starts_with(' ') || text.starts_with('\xA0')) return 1;
  if (text.starts_with("\xC2\xA0")) return 2;
  if (text.starts_with("\xE2\x80\xAF")) return 3;
  return 0;
}

bool has_mark(std::string_view text) noexcept {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (mark_at(after(text, i)) != 0) return true;
  }
  return false;
}

std::size_t digits_at(std::string_view text) noexcept {
  std::size_t count = 0;
  while (count < text.size() && is_digit(text[count])) ++count;
  return count;
}

}  // namespace

UngroupedText ungroup_digits(std::string_view text, std::span<char> room) noexcept {
  if (!has_mark(text)) return {text, true};
  std::size_t used = 0;
  const auto copy = [&](std::string_view part) {
    if (used + part.size() > room.size()) return false;
    std::memcpy(room.data() + used, part.data(), part.size());
    used += part.size();
    return true;
  };
  const std::size_t sign = text.starts_with('+') || text.starts_with('-') ? 1 : 0;
  const std::size_t first_group = digits_at(after(text, sign));
  if (first_group == 0 || first_group > 3) return {text, false};
  std::string_view rest = after(text, sign + first_group);
  if (!copy(first(text, sign + first_group))) return {text, false};
  for (std::size_t mark = mark_at(rest); mark != 0; mark = mark_at(rest)) {
    rest.remove_prefix(mark);
    if (digits_at(rest) != 3 || !copy(first(rest, 3))) return {text, false};
    rest.remove_prefix(3);
  }
  // The decimal mark, the fraction and the exponent take no marks; a digit
  // here would make a group of more than three.
  if (is_digit(rest.empty() ? ' ' : rest.front()) || has_mark(rest) || !copy(rest)) {
    return {text, false};
  }
  return {{room.data(), used}, true};
}

}  // namespace kat
