// The header line that a spreadsheet or a surveying program writes above
// its data: the first line holding data, when it cannot be data. Pure
// functions, no I/O.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "list/fields.hpp"
#include "list/point_table.hpp"

namespace kat {

// Where a coordinate list's lines hold a point's name, X and Y, counted
// from 0: by default the first three fields.
struct PointColumns {
  std::size_t name = 0;
  std::size_t x = 1;
  std::size_t y = 2;

  // How many fields a line needs to hold all three.
  std::size_t needed() const noexcept;
};

// The most fields a header is looked at for.
inline constexpr std::size_t kMaxHeaderFields = 32;

enum class Header {
  none,     // the line is data
  named,    // a header naming the three columns
  unnamed,  // a header whose columns cannot be told
};

// Whether a coordinate list's first line holding data, split into its
// first `fields` of `count`, is a header: when neither its X nor its Y
// field (in the default columns) is or begins as a number (a digit, a
// sign, a decimal mark), with either decimal mark, and a field holds an
// ASCII letter. A header names its columns
// when it has exactly one field for each of the name (Nr, Numer, Punkt,
// Pkt, Name, Id or Point), X and Y, in any letter case; then `columns` is
// set to them.
Header point_list_header(std::span<const std::string_view> fields, std::size_t count,
                         const FileFormat& format, PointColumns& columns) noexcept;

// Whether a job of six coordinates' first line holding data is a header:
// when none of its fields is or begins as a number, with either decimal
// mark, and a field holds an ASCII letter. `room` as split_fields() needs
// it.
//
// Either mark: a line of numbers written with the other decimal mark than
// the one chosen is no header but records that fail, each naming its
// text; a line of no letters (dashes) fails as a record too.
bool is_coordinates_header(std::string_view line, const FileFormat& format,
                           std::span<char> room) noexcept;

// Whether a job of point names' first line holding data, split into its
// first `fields` of `count`, is a header: when no field is a name of
// `points`, and each field but the empty ones is a heading, such as a
// spreadsheet's column of stations or targets has, in any letter case:
// Stanowisko, Station, Cel, Target, Nawiązanie, Backsight, Punkt, Point
// or Numer, each alone or followed by a blank and a number ("Cel 1"); or
// St, Stn, Nr, Pkt, Name or Id alone. A name such as St1 or Cel2 is a
// point's, never a heading.
bool is_names_header(std::span<const std::string_view> fields, std::size_t count,
                     const PointTable& points) noexcept;

}  // namespace kat
