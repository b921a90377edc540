#include "list/header.hpp"

#include <algorithm>

#include "list/record.hpp"

namespace kat {
namespace {

char lower(char byte) noexcept {
  return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
}

bool equal_ignoring_case(std::string_view text, std::string_view lower_case) noexcept {
  return text.size() == lower_case.size() &&
         std::equal(text.begin(), text.end(), lower_case.begin(),
                    [](char a, char b) { return lower(a) == b; });
}

bool names_point(std::string_view field) noexcept {
  for (const std::string_view name : {"nr", "numer", "punkt", "pkt", "name", "id", "point"}) {
    if (equal_ignoring_case(field, name)) return true;
  }
  return false;
}

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// Sets `column` to `index`; false when it is set already.
bool set_once(std::size_t& column, std::size_t index) noexcept {
  if (column != kNone) return false;
  column = index;
  return true;
}

}  // namespace

std::size_t PointColumns::needed() const noexcept {
  return std::max({name, x, y}) + 1;
}

Header point_list_header(std::span<const std::string_view> fields, std::size_t count,
                         const FileFormat& format, PointColumns& columns) noexcept {
  const PointColumns usual;
  const auto number_at = [&](std::size_t index) {
    return index < count && index < fields.size() && is_number(fields[index], format);
  };
  if (number_at(usual.x) || number_at(usual.y)) return Header::none;
  PointColumns named{kNone, kNone, kNone};
  for (std::size_t i = 0; i < std::min(count, fields.size()); ++i) {
    const std::string_view field = fields[i];
    bool taken = true;
    if (names_point(field)) {
      taken = set_once(named.name, i);
    } else if (equal_ignoring_case(field, "x")) {
      taken = set_once(named.x, i);
    } else if (equal_ignoring_case(field, "y")) {
      taken = set_once(named.y, i);
    }
    if (!taken) return Header::unnamed;
  }
  if (named.name == kNone || named.x == kNone || named.y == kNone) return Header::unnamed;
  columns = named;
  return Header::named;
}

bool is_coordinates_header(std::string_view line, const FileFormat& format,
                           std::span<char> room) noexcept {
  std::string_view fields[kMaxHeaderFields];
  const SplitLine split = split_fields(line, format.separator, fields, room);
  // Not all of a longer line could be looked at, nor a line whose fields
  // cannot be taken apart: it stays a record.
  if (split.error != FieldError::none || split.count > std::size(fields)) return false;
  for (std::size_t i = 0; i < split.count; ++i) {
    if (is_number(fields[i], format)) return false;
  }
  return true;
}

}  // namespace kat
