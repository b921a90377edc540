// The points of a coordinate list by their names. No I/O.
//
// A job may name a million points, so the table holds each name once, in
// one block of bytes, and finds it through an open-addressed index of
// 32-bit entry numbers. Its memory comes from malloc and realloc, so that
// running out of it is an answer (out_of_memory), not an exception.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "list/record.hpp"

namespace kat {

class PointTable {
 public:
  enum class Added {
    added,          // the point is in the table
    duplicate,      // the name is defined already: the first definition stays
    out_of_memory,  // the table could not grow
  };

  PointTable() noexcept = default;
  ~PointTable();
  PointTable(const PointTable&) = delete;
  PointTable& operator=(const PointTable&) = delete;

  // Adds the point `name`, defined on line `line` of its list. For a
  // duplicate, `first_line` is where the name was defined first.
  Added add(std::string_view name, PlanePoint point, long long line,
            long long& first_line) noexcept;

  // The point of that name, or nullptr.
  const PlanePoint* find(std::string_view name) const noexcept;

  std::size_t size() const noexcept { return count_; }

 private:
  struct Entry {
    std::size_t name_offset;
    std::uint32_t name_length;
    std::uint32_t hash;
    PlanePoint point;
    long long line;
  };

  // The index slot that holds the name, or the empty slot where it belongs.
  std::size_t slot_of(std::string_view name, std::uint32_t hash) const noexcept;
  bool grow_index() noexcept;

  Entry* entries_ = nullptr;
  std::size_t count_ = 0;
  std::size_t entry_capacity_ = 0;
  char* names_ = nullptr;
  std::size_t names_size_ = 0;
  std::size_t names_capacity_ = 0;
  // Entry numbers plus one; 0 marks an empty slot. A power of two in size,
  // at most half full.
  std::uint32_t* index_ = nullptr;
  std::size_t index_size_ = 0;
};

}  // namespace kat
