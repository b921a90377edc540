/*
 * Builds the text pieces of an output sheet in buffers the caller owns. The writers do no bounds
 * check and return the new end, so calls chain by passing that pointer on, as the header does when
 * it joins column words and quoted names. The header's view points into the caller's room and
 * lasts only as long as that does.
 */
#include "list/sheet.hpp"

#include <algorithm>

namespace kat {

char sheet_separator(Separator separator) noexcept {
  switch (separator) {
    case Separator::semicolon:
      return ';';
    case Separator::tab:
      return '\t';
    case Separator::blanks:
    case Separator::comma:
      break;
  }
  return ' ';
}

char* write_sheet_name(std::string_view name, char separator, char* out) noexcept {
  // This array has no terminating null, so the view below must be given its length, 2.
  const char specials[] = {'"', separator};
  const std::string_view special =
      separator == ' ' ? std::string_view(" \t") : std::string_view(specials, 2);
  // With ';' the name a"b becomes "a""b"; with a blank separator it stays as it is, since only a
  // blank or tab forces quoting there.
  if (name.find_first_of(special) == std::string_view::npos) {
    return std::copy(name.begin(), name.end(), out);
  }
  *out++ = '"';
  for (const char byte : name) {
    if (byte == '"') *out++ = '"';
    *out++ = byte;
  }
  *out++ = '"';
  return out;
}

char* write_sheet_number(double value, int decimals, char decimal_point, char* out) noexcept {
  FixedField field;
  format_fixed(value, 0, decimals, decimal_point, field);
  return std::copy_n(field.bytes, field.length, out);
}

int column_decimals(Column column) noexcept {
  return column == Column::d1 || column == Column::d2 ? 3 : 4;
}

std::string_view sheet_header(const SheetForm& sheet, std::span<const std::string_view> names,
                              char* room) noexcept {
  static constexpr std::string_view kThreeNames[] = {"station", "target1", "target2"};
  static constexpr std::string_view kOneName[] = {"target"};
  const std::size_t name_count = sheet.one_name ? 1 : 3;
  // Too few names are replaced as a whole, not topped up, which keeps names[n] below in range;
  // surplus names are ignored.
  if (names.size() < name_count) {
    names = sheet.one_name ? std::span<const std::string_view>(kOneName)
                           : std::span<const std::string_view>(kThreeNames);
  }
  char* out = room;
  for (std::size_t i = 0; i < sheet.columns.count; ++i) {
    if (out != room) *out++ = sheet.separator;
    const Column column = sheet.columns.items[i];
    if (column != Column::names) {
      const std::string_view name = column_name(column);
      out = std::copy(name.begin(), name.end(), out);
      continue;
    }
    for (std::size_t n = 0; n < name_count; ++n) {
      if (n != 0) *out++ = sheet.separator;
      out = write_sheet_name(names[n], sheet.separator, out);
    }
  }
  return {room, static_cast<std::size_t>(out - room)};
}

}  // namespace kat
