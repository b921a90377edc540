// The points of a coordinate list by their names. No I/O.
//
// Each point is kept as one record in a block of bytes: its coordinates,
// the line that defined it and its name, so that the point of a name found
// lies beside the name's bytes. An open-addressed index holds, for each
// record, the name's hash and where the record starts: a probe compares
// hashes in the index alone, and a lookup reads two places in memory, its
// slot and its record. Memory comes from malloc, so that running out of it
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

enum class PointState : unsigned char {
  defined,     // the name has its point
  ambiguous,   // defined on two lines with different coordinates
  unreadable,  // named on a line of its list that cannot be read
};

// What the table holds for a name.
struct PointEntry {
  PlanePoint point;      // when defined
  long long line;        // the line that defined it, or the line that cannot be read
  long long other_line;  // when ambiguous, the line that defined it otherwise
  PointState state;
};

class PointTable {
 public:
  using Hash = std::uint32_t (*)(std::string_view name) noexcept;

  enum class Added {
    added,          // the name is in the table as asked
    same_again,     // defined already with the same coordinates: one point
    not_defined,    // the name is ambiguous or unreadable: it stays so
    out_of_memory,  // the table could not grow
  };

  // `hash` is replaced only by tests, to make names collide.
  explicit PointTable(Hash hash = hash_name) noexcept : hash_(hash) {}
  ~PointTable();
  PointTable(const PointTable&) = delete;
  PointTable& operator=(const PointTable&) = delete;

  // Adds the point `name`, defined on line `line` of its list. A name
  // defined already with other coordinates (the same bits) becomes
  // ambiguous; `first_line` is set to the line of its first definition.
  Added add(std::string_view name, PlanePoint point, long long line,
            long long& first_line) noexcept;

  // Makes `name` unreadable, named on line `line` that cannot be read,
  // unless it is ambiguous or unreadable already.
  Added add_unreadable(std::string_view name, long long line) noexcept;

  // Whether the table holds that name; if so, `entry` is set to what it
  // holds.
  bool lookup(std::string_view name, PointEntry& entry) const noexcept;

  // The point of that name if it is defined, or nullptr; valid until the
  // next change.
  const PlanePoint* find(std::string_view name) const noexcept;

  std::size_t size() const noexcept { return count_; }

  // For looking up names early: in a large table nearly every lookup
  // waits on memory, first for the index slot where the name's hash
  // leads, then for the record that slot names. fetch_slot() starts to
  // fetch the slot; fetch_record(), once the slot has come, its record.
  std::uint32_t hash_of(std::string_view name) const noexcept { return hash_(name); }
  void fetch_slot(std::uint32_t hash) const noexcept;
  void fetch_record(std::uint32_t hash) const noexcept;

 private:
  // The start of a record; the name's bytes follow it, and the next record
  // starts at the next multiple of kRecordAlignment.
  struct Record {
    // An ambiguous name needs no point: the other line takes its place, and
    // a record stays 32 bytes.
    union {
      PlanePoint point;      // defined
      long long other_line;  // ambiguous
    };
    long long line;
    std::uint32_t name_length;
    PointState state;
  };
  static constexpr std::size_t kRecordAlignment = alignof(Record);

  const Record& record_at(std::uint64_t slot) const noexcept;
  bool is_named(const Record& record, std::string_view name) const noexcept;
  // The index slot that holds the name's record, or the empty slot where
  // it belongs.
  std::size_t slot_of(std::string_view name, std::uint32_t hash) const noexcept;
  Record* mutable_record(std::uint64_t slot) noexcept;
  // Puts a new name in the table at its empty slot.
  Added insert(std::string_view name, std::uint32_t hash, std::size_t slot, PlanePoint point,
               long long line, PointState state) noexcept;
  const Record* record_of(std::string_view name) const noexcept;
  // The slot of a name, made ready for a new one; `hash` set; false when
  // the index could not grow.
  bool find_slot(std::string_view name, std::uint32_t& hash, std::size_t& slot) noexcept;
  bool grow_index() noexcept;

  Hash hash_;
  std::size_t count_ = 0;
  char* records_ = nullptr;
  std::size_t records_size_ = 0;
  std::size_t records_capacity_ = 0;
  // Each slot a name's hash in the high half and its record's place, in
  // units of kRecordAlignment, plus one in the low half; 0 when empty. A
  // power of two in size, at most half full.
  std::uint64_t* index_ = nullptr;
  std::size_t index_size_ = 0;
};

}  // namespace kat
