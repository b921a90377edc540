// The columns of the list's output, as --columns names them. Pure
// functions, no I/O.
#pragma once

#include <cstddef>
#include <string_view>

namespace kat {

enum class Column : unsigned char {
  names,  // the record's point names
  angle,  // the angle at the station, from the direction 0->2 to 0->1
  a1,     // the azimuth 0->1
  a2,     // the azimuth 0->2
  d1,     // the distance 0->1
  d2,     // the distance 0->2
};

inline constexpr std::size_t kColumnKinds = 6;

// The columns an output line shows, in their order, each at most once.
struct OutputColumns {
  Column items[kColumnKinds] = {};
  std::size_t count = 0;

  bool has(Column column) const noexcept;
  // Whether an azimuth or the angle is shown: then the record's whole
  // angle is computed, and fails as the dialogue's would.
  bool has_direction() const noexcept;
};

enum class ColumnsError : unsigned char {
  none,
  unknown,   // an item that names no column (an empty one among them)
  repeated,  // a column named twice
};

struct ColumnsRead {
  OutputColumns columns;
  ColumnsError error = ColumnsError::none;
  std::string_view subject;  // the item in error
};

// Reads a comma-separated list of column names: names, angle, a1, a2, d1,
// d2.
ColumnsRead read_columns(std::string_view list) noexcept;

// The column's name, as --columns and a header line name it.
std::string_view column_name(Column column) noexcept;

}  // namespace kat
