#include "list/fields.hpp"

namespace kat {
namespace {

bool is_blank(char byte) noexcept {
  return byte == ' ' || byte == '\t';
}

bool ends_field(char byte) noexcept {
  return is_blank(byte) || byte == ';';
}

}  // namespace

bool is_blank_or_comment(std::string_view line) noexcept {
  for (const char byte : line) {
    if (!is_blank(byte)) return byte == '#';
  }
  return true;
}

std::size_t split_fields(std::string_view line, std::span<std::string_view> fields) noexcept {
  const char* position = line.data();
  const char* const end = position + line.size();
  const auto skip_blanks = [&] {
    while (position != end && is_blank(*position)) ++position;
  };
  skip_blanks();
  if (position == end) return 0;
  std::size_t count = 0;
  for (;;) {
    const char* const start = position;
    while (position != end && !ends_field(*position)) ++position;
    if (count < fields.size()) {
      fields[count] = {start, static_cast<std::size_t>(position - start)};
    }
    ++count;
    skip_blanks();
    if (position == end) return count;
    // After a semicolon a field always follows, if only an empty one.
    if (*position == ';') {
      ++position;
      skip_blanks();
    }
  }
}

}  // namespace kat
