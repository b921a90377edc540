// A line of a list taken apart into its fields. Pure functions, no I/O.
//
// Fields are separated by a run of blanks and tabs, or by one semicolon
// with any blanks and tabs around it, so that both a column-aligned text
// file and a spreadsheet's semicolon-separated export read alike. Two
// semicolons enclose a field even when it is empty: a missing cell of a
// spreadsheet stays a field, and never shifts the ones after it.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace kat {

// Whether the line holds no record: nothing but blanks and tabs, or a
// comment, whose first byte other than a blank or tab is '#'.
bool is_blank_or_comment(std::string_view line) noexcept;

// Stores the line's first fields.size() fields in `fields` and returns how
// many fields the line has in all.
std::size_t split_fields(std::string_view line, std::span<std::string_view> fields) noexcept;

}  // namespace kat
