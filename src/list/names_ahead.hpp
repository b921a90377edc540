// The names of the lines a little ahead, looked up early: in a coordinate
// list of a million points nearly every lookup waits on memory, and
// lookups started together wait together. Only the lines that the reader
// holds already are looked at: nothing waits for more input.
#pragma once

#include <cstddef>
#include <cstdint>

#include "line_streams.hpp"
#include "list/fields.hpp"
#include "list/point_table.hpp"

namespace kat {

class NamesAhead {
 public:
  // How many lines ahead of the reader the names' slots are fetched; their
  // records are fetched half-way.
  static constexpr unsigned kDistance = 16;
  static constexpr std::size_t kMaxNames = 3;

  // For the first `names` fields of each line: their slots, and for names
  // to be found (not added) their records too.
  NamesAhead(std::size_t names, bool records) noexcept
      : names_(names < kMaxNames ? names : kMaxNames), records_(records) {}

  // Called after each line the reader gives: fetches for the lines ahead
  // what their lookups will read. What it fetches decides nothing but how
  // long a lookup waits.
  // The lines' fields are separated by `separator`.
  void fetch(const LineReader& reader, const PointTable& points, Separator separator) noexcept;

 private:
  struct Line {
    std::uint32_t hashes[kMaxNames];
    std::size_t count;
  };

  std::size_t names_;
  bool records_;
  unsigned long long given_ = 0;   // the lines the reader has given
  unsigned long long looked_ = 0;  // the lines looked at, those given included
  unsigned long long next_ = 0;    // where in the input the next line to look at begins
  Line lines_[kDistance];          // line n at n % kDistance
};

}  // namespace kat
