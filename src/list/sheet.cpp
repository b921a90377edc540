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

std::string_view sheet_name(std::string_view name, char separator, char*& room) noexcept {
  const char specials[] = {'"', separator};
  const std::string_view special =
      separator == ' ' ? std::string_view(" \t") : std::string_view(specials, 2);
  const bool quoted = name.find_first_of(special) != std::string_view::npos;
  if (!quoted) return name;
  char* const start = room;
  char* out = start;
  *out++ = '"';
  for (const char byte : name) {
    if (byte == '"') *out++ = '"';
    *out++ = byte;
  }
  *out++ = '"';
  room = out;
  return {start, static_cast<std::size_t>(out - start)};
}

std::string_view sheet_number(double value, int decimals, char decimal_point,
                              FixedField& field) noexcept {
  field = format_fixed(value, 0, decimals);
  if (decimal_point != '.')
    std::replace(field.bytes, field.bytes + field.length, '.', decimal_point);
  return field.text();
}

int column_decimals(Column column) noexcept {
  return column == Column::d1 || column == Column::d2 ? 3 : 4;
}

std::size_t sheet_header(const SheetForm& sheet, std::span<const std::string_view> names,
                         std::string_view (&parts)[kMaxSheetParts], char* room) noexcept {
  static constexpr std::string_view kThreeNames[] = {"station", "target1", "target2"};
  static constexpr std::string_view kOneName[] = {"target"};
  const std::size_t name_count = sheet.one_name ? 1 : 3;
  if (names.size() < name_count) {
    names = sheet.one_name ? std::span<const std::string_view>(kOneName)
                           : std::span<const std::string_view>(kThreeNames);
  }
  std::size_t count = 0;
  for (std::size_t i = 0; i < sheet.columns.count; ++i) {
    if (count != 0) parts[count++] = sheet.separator_text();
    const Column column = sheet.columns.items[i];
    if (column != Column::names) {
      parts[count++] = column_name(column);
      continue;
    }
    for (std::size_t n = 0; n < name_count; ++n) {
      if (n != 0) parts[count++] = sheet.separator_text();
      parts[count++] = sheet_name(names[n], sheet.separator, room);
    }
  }
  return count;
}

}  // namespace kat
