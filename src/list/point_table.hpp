// The points of a coordinate list by their names. No I/O.
//
// A job may name a million points, so the table holds each name once, in
// one block of bytes, and finds it through an open-addressed index that
// holds each name's hash beside its entry's number. Its memory comes from
// malloc, or for large tables from the platform's large blocks, so that
// running out of it is an answer (out_of_memory), not an exception.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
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

  // A name defined twice: where, and where first.
  struct Duplicate {
    std::string_view name;  // valid until the next add()
    long long line;
    long long first_line;
  };

  // Adds the point `name`, defined on line `line` of its list. It is found
  // only once indexed.
  Added add(std::string_view name, PlanePoint point, long long line) noexcept;

  // Indexes the points added since the last call: for a whole list once,
  // when the index's size is known, and their memory fetched a group at a
  // time. A name defined twice is told in `duplicate`, by its first
  // repetition in the order added; no point after that one is kept.
  Added index(Duplicate& duplicate) noexcept;

  // The point of that name, or nullptr.
  const PlanePoint* find(std::string_view name) const noexcept;

  // found[i] = find(names[i]) for every name, faster: in a large table
  // each lookup waits on memory, and lookups made together wait together.
  // `found` holds at least as many pointers as there are names.
  void find_all(std::span<const std::string_view> names,
                std::span<const PlanePoint*> found) const noexcept;

  std::size_t size() const noexcept { return count_; }

 private:
  // A short name is kept in its entry, so that finding it reads the index
  // and the entry alone; a longer one in the block of names.
  static constexpr std::size_t kShortName = 16;

  struct Entry {
    union {
      char bytes[kShortName];  // a short name
      std::size_t offset;      // a longer name's place in names_
    } name;
    std::size_t name_length;
    PlanePoint point;
  };

  std::string_view name_of(const Entry& entry) const noexcept {
    return {entry.name_length <= kShortName ? entry.name.bytes : names_ + entry.name.offset,
            entry.name_length};
  }
  bool is_named(const Entry& entry, std::string_view name) const noexcept;
  // The index slot that holds the name, or the empty slot where it belongs.
  std::size_t slot_of(std::string_view name, std::uint32_t hash) const noexcept;
  bool grow_index() noexcept;

  Entry* entries_ = nullptr;
  long long* lines_ = nullptr;  // each entry's line in the list, apart: only a duplicate needs it
  std::size_t count_ = 0;
  std::size_t indexed_ = 0;  // the entries before this one are in the index
  std::size_t entry_capacity_ = 0;
  std::size_t line_capacity_ = 0;
  char* names_ = nullptr;
  std::size_t names_size_ = 0;
  std::size_t names_capacity_ = 0;
  // A name's hash and its entry's number; 0 marks an empty slot. A power
  // of two in size, at most half full.
  std::uint64_t* index_ = nullptr;
  std::size_t index_size_ = 0;
};

}  // namespace kat
