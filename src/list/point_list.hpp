// Reading a coordinate list: a file of points, one a line, a name, X and Y
// and any further columns, into the table of points by name.
#pragma once

#include "line_streams.hpp"
#include "list/fields.hpp"
#include "list/point_table.hpp"

namespace kat {

enum class PointListRead {
  read,          // every line holding data is a point
  lines_failed,  // some lines are not points: each told on standard error
  stopped,       // the list could not be opened or read, or memory ran out
};

// Reads every point of the list named `path` into `points`, its numbers
// with `decimal_point`. A line that is not a point is told on `errors`, and
// a name that can be told on it is made unreadable in the table, so that
// the records using it fail; the other lines are read all the same.
// `separator` is set to the list's separator, as its first line holding
// data shows it.
PointListRead read_point_list(const char* path, char decimal_point, PointTable& points,
                              LineWriter& errors, Separator& separator) noexcept;

}  // namespace kat
