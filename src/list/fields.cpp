#include "list/fields.hpp"

namespace kat {
namespace {

// What a byte is to the fields, looked up: a record's bytes are nearly all
// inside fields, and one test a byte finds a field's end.
enum ByteKind : unsigned char { kInField, kBlank, kSemicolon };

constexpr struct ByteKinds {
  ByteKind of[256] = {};
  constexpr ByteKinds() {
    of[static_cast<unsigned char>(' ')] = of[static_cast<unsigned char>('\t')] = kBlank;
    of[static_cast<unsigned char>(';')] = kSemicolon;
  }
} kByteKinds;

ByteKind kind_of(char byte) noexcept {
  return kByteKinds.of[static_cast<unsigned char>(byte)];
}

bool is_blank(char byte) noexcept {
  return kind_of(byte) == kBlank;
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
    while (position != end && kind_of(*position) == kInField) ++position;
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
