// The points of a coordinate list by their names. No I/O.
//
// The names are kept one after the other in one block of bytes, the points
// in an array of entries, and an open-addressed index of entry numbers finds
// a name by its hash. Memory comes from malloc, so that running out of it
// is an answer (out_of_memory), not an exception.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "angle.hpp"

namespace kat {

// A name's hash, spread over all 32 bits: point names are often a letter
// and a running number.
std::uint32_t hash_name(std::string_view name) noexcept;

class PointTable {
 public:
  using Hash = std::uint32_t (*)(std::string_view name) noexcept;

  enum class Added {
    added,          // the point is in the table
    duplicate,      // the name is defined already: the first definition stays
    out_of_memory,  // the table could not grow
  };

  // `hash` is replaced only by tests, to make names collide.
  explicit PointTable(Hash hash = hash_name) noexcept : hash_(hash) {}
  ~PointTable();
  PointTable(const PointTable&) = delete;
  PointTable& operator=(const PointTable&) = delete;

  // Adds the point `name`, defined on line `line` of its list. For a name
  // defined already, `first_line` is set to the line of its definition.
  Added add(std::string_view name, PlanePoint point, long long line,
            long long& first_line) noexcept;

  // The point of that name, or nullptr.
  const PlanePoint* find(std::string_view name) const noexcept;

  std::size_t size() const noexcept { return count_; }

 private:
  struct Entry {
    std::size_t name_offset;  // in names_
    std::uint32_t name_length;
    std::uint32_t hash;
    PlanePoint point;
    long long line;
  };

  // The index slot that holds the name's entry, or the empty slot where it
  // belongs.
  std::size_t slot_of(std::string_view name, std::uint32_t hash) const noexcept;
  bool grow_index() noexcept;

  Hash hash_;
  Entry* entries_ = nullptr;
  std::size_t count_ = 0;
  std::size_t entry_capacity_ = 0;
  char* names_ = nullptr;
  std::size_t names_size_ = 0;
  std::size_t names_capacity_ = 0;
  // Each slot an entry's number plus one, 0 when empty; a power of two in
  // size, at most half full.
  std::uint32_t* index_ = nullptr;
  std::size_t index_size_ = 0;
};

}  // namespace kat
