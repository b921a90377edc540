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

  std::string_view separator_text() const noexcept { return {&separator, 1}; }
};

// The byte between an output line's fields for a job whose fields are
// separated so: a semicolon or a tab as the job has them, else a blank.
char sheet_separator(Separator separator) noexcept;

// A name as a field of the output: as it is, or, where it holds the
// separator (a blank or tab when that is a blank) or, in a semicolon or
// tab sheet, a double quote, enclosed in double quotes with its own
// doubled, written at `room`, which is moved past it. 2 * name.size() + 2
// bytes of room are always enough.
std::string_view sheet_name(std::string_view name, char separator, char*& room) noexcept;

// A number with `decimals` decimals as the dialogue's result field rounds
// them, without padding, with the sheet's decimal mark; its bytes are in
// `field`.
std::string_view sheet_number(double value, int decimals, char decimal_point,
                              FixedField& field) noexcept;

// The decimals a column's numbers have: four for angles, three for
// distances in metres.
int column_decimals(Column column) noexcept;

// The most parts of a line of the sheet: three names and five numbers,
// with a separator between each two.
inline constexpr std::size_t kMaxSheetParts = 2 * (3 + 5) - 1;

// The header line's parts, naming the columns; the names column takes
// `names` where they are given (a job's own header line), else the words
// station, target1 and target2, or target for one name. Returns the
// number of parts.
std::size_t sheet_header(const SheetForm& sheet, std::span<const std::string_view> names,
                         std::string_view (&parts)[kMaxSheetParts], char* room) noexcept;

}  // namespace kat
