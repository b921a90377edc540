// A line of a list file taken apart into its fields. Pure functions, no I/O.
//
// Each file has one separator, told by its first line that holds data: a
// semicolon if that line holds one; else a tab if it holds one; else a
// comma if it holds one and the comma is not the decimal mark; else runs of
// blanks. Spreadsheets save semicolon files (the comma being the decimal
// mark) and tab files, English-language software comma files, and a column-
// aligned text file has blanks. In a semicolon, tab or comma file, blanks
// around a field are trimmed and are never separators, an empty field is a
// field, and a field may be enclosed in double quotes, a doubled quote
// inside standing for one.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace kat {

enum class Separator : unsigned char {
  blanks,     // a run of blanks and tabs
  semicolon,  // one ';'
  tab,        // one tab
  comma,      // one ','
};

// How the lines of one file are read.
struct FileFormat {
  Separator separator = Separator::blanks;
  char decimal_point = '.';

  // Whether a number's integer digits may be grouped in threes by a blank
  // or a no-break space: where a blank is not a separator and a comma may
  // be the decimal mark.
  bool groups_digits() const noexcept {
    return separator == Separator::semicolon || separator == Separator::tab;
  }
};

// The separator of a file whose first line holding data is `line`.
Separator separator_of(std::string_view line, char decimal_point) noexcept;

// Whether the line holds no record: nothing but blanks and tabs, or a
// comment, whose first byte other than a blank or tab is '#'.
bool is_blank_or_comment(std::string_view line) noexcept;

// The same for a line too long to keep, told by its first byte other than
// a blank or tab (-1 when it has none).
inline bool is_blank_or_comment_lead(int lead) noexcept {
  return lead == -1 || lead == '#';
}

enum class FieldError : unsigned char {
  none,
  unclosed_quote,    // a quoted field whose closing quote is missing
  text_after_quote,  // bytes other than blanks between a closing quote and the separator
  too_long,          // a quoted field with doubled quotes that does not fit the room given
};

struct SplitLine {
  // The line's fields, those beyond the span counted too; up to the field
  // in error when there is one.
  std::size_t count = 0;
  // Every field is empty: a line of separators, as a spreadsheet saves an
  // empty row, holds no data.
  bool empty = true;
  FieldError error = FieldError::none;
  std::size_t error_field = 0;  // the field in error, counted from 1

  // A line of nothing but separators and blanks, taken apart without
  // fault: it holds no record, as a blank line holds none.
  bool holds_no_data() const noexcept { return empty && error == FieldError::none; }
};

// Stores the line's first fields.size() fields in `fields`, quotes taken
// away. A field is a view into the line, or into `room` for a quoted field
// that holds a doubled quote; room of line.size() bytes is always enough.
SplitLine split_fields(std::string_view line, Separator separator,
                       std::span<std::string_view> fields, std::span<char> room) noexcept;

// Why a field could not be taken apart, as a message says it.
std::string_view field_error_reason(FieldError error) noexcept;

}  // namespace kat
