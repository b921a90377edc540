// The form of the list's output lines, which a spreadsheet reads: the
// columns shown, the byte between fields and the decimal mark. Pure
// functions, no I/O.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "fixed_field.hpp"
#include "list/columns.hpp"
#include "list/fields.hpp"

namespace kat {

struct SheetForm {
  OutputColumns columns;
  char separator = ' ';
  char decimal_point = '.';
  // The names column shows one name, a target's, not a record's three.
  bool one_name = false;
};

// The byte between an output line's fields for a job whose fields are
// separated so: a semicolon or a tab as the job has them, else a blank.
char sheet_separator(Separator separator) noexcept;

// Writes a name as a field of the output at `out` and returns its end: as
// it is, or, where it holds the separator (a blank or tab when that is a
// blank) or, in a semicolon or tab sheet, a double quote, enclosed in
// double quotes with its own doubled. 2 * name.size() + 2 bytes of room
// are always enough.
char* write_sheet_name(std::string_view name, char separator, char* out) noexcept;

// Writes a number at `out` with `decimals` decimals as the dialogue's
// result field rounds them, without padding, with the sheet's decimal
// mark, and returns its end; FixedField::kCapacity bytes of room are
// always enough.
char* write_sheet_number(double value, int decimals, char decimal_point, char* out) noexcept;

// The room a line of the sheet needs for names of `names_size` bytes in
// all: each name quoted with each byte doubled, five numbers and the
// separators.
constexpr std::size_t sheet_line_room(std::size_t names_size) noexcept {
  return 2 * names_size + 3 * 2 + 5 * FixedField::kCapacity + 7;
}

// The decimals a column's numbers have: four for angles, three for
// distances in metres.
int column_decimals(Column column) noexcept;

// The header line, naming the columns, written at `room`
// (sheet_line_room() of the names' size): the names column takes `names`
// where they are given (a job's own header line), else the words station,
// target1 and target2, or target for one name.
std::string_view sheet_header(const SheetForm& sheet, std::span<const std::string_view> names,
                              char* room) noexcept;

}  // namespace kat
