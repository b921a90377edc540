/*
 * Reads a comma-separated list of column names into a set that keeps the order given. Reading
 * stops at the first name unknown or repeated, which is handed back with the error.
 */
#include "list/columns.hpp"

namespace kat {
namespace {

// Indexed by the value of Column, and read_columns() casts an index back, so the order must be
// that of the enumerators.
constexpr std::string_view kNames[kColumnKinds] = {"names", "angle", "a1", "a2", "d1", "d2"};

}  // namespace

bool OutputColumns::has(Column column) const noexcept {
  for (std::size_t i = 0; i < count; ++i) {
    if (items[i] == column) return true;
  }
  return false;
}

bool OutputColumns::has_direction() const noexcept {
  return has(Column::angle) || has(Column::a1) || has(Column::a2);
}

std::string_view column_name(Column column) noexcept {
  return kNames[static_cast<std::size_t>(column)];
}

ColumnsRead read_columns(std::string_view list) noexcept {
  ColumnsRead read;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = list.find(',', start);
    if (end == std::string_view::npos) end = list.size();
    // An empty item matches no name, so "" and "a1," both fail as unknown: after a final comma,
    // start equals the list's size.
    const std::string_view item(list.data() + start, end - start);
    std::size_t kind = 0;
    while (kind < kColumnKinds && kNames[kind] != item) ++kind;
    if (kind == kColumnKinds) {
      read.error = ColumnsError::unknown;
      read.subject = item;
      return read;
    }
    const auto column = static_cast<Column>(kind);
    if (read.columns.has(column)) {
      read.error = ColumnsError::repeated;
      read.subject = item;
      return read;
    }
    read.columns.items[read.columns.count++] = column;
    if (end == list.size()) return read;
    start = end + 1;
  }
}

}  // namespace kat
