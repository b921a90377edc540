// Reading a coordinate list: a file of points, one a line, "name X Y" and
// any further columns, into the table of points by name.
#pragma once

#include "line_streams.hpp"
#include "list/point_table.hpp"

namespace kat {

// Reads every point of the list named `path` into `points`, its numbers
// with `decimal_point`. Returns false, after telling why on `errors`, when
// the list cannot be opened or read, a line of it is not a point, or a name
// is defined twice: the first such fault in the list's order.
bool read_point_list(const char* path, char decimal_point, PointTable& points,
                     LineWriter& errors) noexcept;

}  // namespace kat
