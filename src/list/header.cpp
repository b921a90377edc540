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

// A heading of a job of point names: a word, or a word, a blank and a
// number ("Cel 2"). Short words that a point's name could begin with
// (St1, Nr3) are headings only alone.
bool names_a_job_column(std::string_view field) noexcept {
  if (names_point(field)) return true;
  for (const std::string_view name : {"st", "stn"}) {
    if (equal_ignoring_case(field, name)) return true;
  }
  std::string_view word = field;
  while (!word.empty() && word.back() >= '0' && word.back() <= '9') word.remove_suffix(1);
  if (word.size() != field.size()) {
    if (word.size() < 2 || word.back() != ' ') return false;
    word.remove_suffix(1);
  }
  // "ą" in UTF-8 and in Windows-1250, small and capital.
  for (const std::string_view name :
       {"stanowisko", "station", "cel", "target", "punkt", "point", "numer", "backsight",
        "nawiazanie", "nawi\xc4\x85zanie", "nawi\xc4\x84zanie", "nawi\xb9zanie", "nawi\xa5zanie"}) {
    if (equal_ignoring_case(word, name)) return true;
  }
  return false;
}

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// A number with the file's decimal mark or the other one.
bool is_number_either_way(std::string_view text, const FileFormat& format) noexcept {
  FileFormat other = format;
  other.decimal_point = format.decimal_point == ',' ? '.' : ',';
  return is_number(text, format) || is_number(text, other);
}

// An ASCII letter: a header's names have them (X, Nr, Punkt), and the
// bytes beyond ASCII may be no letters (a no-break space, UTF-16).
bool has_letter(std::string_view text) noexcept {
  return std::any_of(text.begin(), text.end(), [](char byte) {
    const char folded = lower(byte);
    return folded >= 'a' && folded <= 'z';
  });
}

bool any_letter(std::span<const std::string_view> fields) noexcept {
  return std::any_of(fields.begin(), fields.end(), has_letter);
}

// Begins as a number does, whatever follows: a digit, a sign or a decimal
// mark. A name of a column does not; a mistyped number does.
bool begins_as_number(std::string_view text) noexcept {
  return !text.empty() &&
         std::string_view("0123456789+-.,").find(text.front()) != std::string_view::npos;
}

// The field cannot be a number, even a mistyped one.
bool is_word(std::string_view text, const FileFormat& format) noexcept {
  return !begins_as_number(text) && !is_number_either_way(text, format);
}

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
    return index < count && index < fields.size() && !is_word(fields[index], format);
  };
  const std::span<const std::string_view> held = fields.first(std::min(count, fields.size()));
  if (number_at(usual.x) || number_at(usual.y) || !any_letter(held)) return Header::none;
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

bool is_names_header(std::span<const std::string_view> fields, std::size_t count,
                     const PointTable& points) noexcept {
  if (count > fields.size()) return false;
  bool any = false;
  for (const std::string_view field : fields.first(count)) {
    if (field.empty()) continue;
    PointEntry entry;
    if (points.lookup(field, entry) || !names_a_job_column(field)) return false;
    any = true;
  }
  return any;
}

bool is_coordinates_header(std::string_view line, const FileFormat& format,
                           std::span<char> room) noexcept {
  std::string_view fields[kMaxHeaderFields];
  const SplitLine split = split_fields(line, format.separator, fields, room);
  // Not all of a longer line could be looked at, nor a line whose fields
  // cannot be taken apart: it stays a record.
  if (split.error != FieldError::none || split.count > std::size(fields)) return false;
  const std::span<const std::string_view> held(fields, split.count);
  return any_letter(held) && std::all_of(held.begin(), held.end(), [&](std::string_view field) {
           return is_word(field, format);
         });
}

}  // namespace kat
