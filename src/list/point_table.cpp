#include "list/point_table.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform.hpp"

namespace kat {
namespace {

// A multiplicative hash over eight bytes at a time, finished by a mixer
// that spreads every input bit over the low bits the index uses: point
// names are often a letter and a running number.
std::uint32_t hash_of(std::string_view name) noexcept {
  constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15;
  std::uint64_t hash = name.size() * kMultiplier;
  std::size_t position = 0;
  for (; position + 8 <= name.size(); position += 8) {
    std::uint64_t chunk;
    std::memcpy(&chunk, name.data() + position, 8);
    hash = (hash ^ chunk) * kMultiplier;
  }
  std::uint64_t tail = 0;
  if (position < name.size()) std::memcpy(&tail, name.data() + position, name.size() - position);
  hash ^= tail;
  hash ^= hash >> 33;
  hash *= 0xFF51AFD7ED558CCD;
  hash ^= hash >> 33;
  hash *= 0xC4CEB9FE1A85EC53;
  hash ^= hash >> 33;
  return static_cast<std::uint32_t>(hash);
}

// An index slot: the name's hash above, its entry number plus one below;
// 0 is an empty slot. A probe compares hashes without touching the entry.
std::uint64_t slot_value(std::uint32_t hash, std::size_t number) noexcept {
  return static_cast<std::uint64_t>(hash) << 32 | static_cast<std::uint32_t>(number + 1);
}

std::uint32_t hash_in(std::uint64_t slot) noexcept {
  return static_cast<std::uint32_t>(slot >> 32);
}

std::size_t entry_in(std::uint64_t slot) noexcept {
  return static_cast<std::uint32_t>(slot) - 1;
}

// How many entries are indexed, or looked up, together.
constexpr std::size_t kGroup = 256;

// Memory for the tables: from malloc while small; from the platform's
// large blocks, in large pages where it has them, from a few megabytes on,
// where a million points would otherwise cost tens of thousands of page
// faults and as many misses of the address translation. Zero-filled.
constexpr std::size_t kLargeTable = 4 << 20;

void* allocate_table(std::size_t bytes) noexcept {
  return bytes >= kLargeTable ? platform::allocate_large(bytes) : std::calloc(bytes, 1);
}

void free_table(void* table, std::size_t bytes) noexcept {
  if (table == nullptr) return;
  if (bytes >= kLargeTable) {
    platform::free_large(table, bytes);
  } else {
    std::free(table);
  }
}

// Grows an array to hold `wanted` elements, doubling, or fails and leaves
// it as it was.
template <typename T>
bool grow(T*& array, std::size_t& capacity, std::size_t wanted) noexcept {
  if (wanted <= capacity) return true;
  std::size_t larger = capacity < 1024 ? 1024 : capacity;
  while (larger < wanted) larger *= 2;
  if (larger > std::numeric_limits<std::size_t>::max() / sizeof(T)) return false;
  auto* grown = static_cast<T*>(allocate_table(larger * sizeof(T)));
  if (grown == nullptr) return false;
  if (capacity > 0) std::memcpy(grown, array, capacity * sizeof(T));
  free_table(array, capacity * sizeof(T));
  array = grown;
  capacity = larger;
  return true;
}

}  // namespace

PointTable::~PointTable() {
  free_table(entries_, entry_capacity_ * sizeof(Entry));
  free_table(lines_, line_capacity_ * sizeof(long long));
  free_table(names_, names_capacity_);
  free_table(index_, index_size_ * sizeof(std::uint64_t));
}

bool PointTable::is_named(const Entry& entry, std::string_view name) const noexcept {
  return entry.name_length == name.size() &&
         (name.empty() || std::memcmp(name_of(entry).data(), name.data(), name.size()) == 0);
}

std::size_t PointTable::slot_of(std::string_view name, std::uint32_t hash) const noexcept {
  const std::size_t mask = index_size_ - 1;
  for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const std::uint64_t value = index_[slot];
    if (value == 0) return slot;
    if (hash_in(value) != hash) continue;
    if (is_named(entries_[entry_in(value)], name)) return slot;
  }
}

bool PointTable::grow_index() noexcept {
  const std::size_t size = index_size_ == 0 ? 1024 : index_size_ * 2;
  auto* grown = static_cast<std::uint64_t*>(allocate_table(size * sizeof(std::uint64_t)));
  if (grown == nullptr) return false;
  free_table(index_, index_size_ * sizeof(std::uint64_t));
  index_ = grown;
  index_size_ = size;
  // Empty: index() indexes every entry anew, in the list's order.
  indexed_ = 0;
  return true;
}

PointTable::Added PointTable::add(std::string_view name, PlanePoint point,
                                  long long line) noexcept {
  // Every entry number fits the index.
  if (count_ + 1 >= std::numeric_limits<std::uint32_t>::max()) return Added::out_of_memory;
  const bool short_name = name.size() <= kShortName;
  if (!grow(entries_, entry_capacity_, count_ + 1) || !grow(lines_, line_capacity_, count_ + 1) ||
      (!short_name && !grow(names_, names_capacity_, names_size_ + name.size()))) {
    return Added::out_of_memory;
  }
  Entry& entry = entries_[count_];
  entry.name_length = name.size();
  entry.point = point;
  if (short_name) {
    std::memset(entry.name.bytes, 0, kShortName);
    if (!name.empty()) std::memcpy(entry.name.bytes, name.data(), name.size());
  } else {
    std::memcpy(names_ + names_size_, name.data(), name.size());
    entry.name.offset = names_size_;
    names_size_ += name.size();
  }
  lines_[count_++] = line;
  return Added::added;
}

PointTable::Added PointTable::index(Duplicate& duplicate) noexcept {
  // At most half full: for a whole list, grown once, when all its points
  // are known. A grown index is empty, and takes every entry again.
  while (count_ * 2 > index_size_) {
    if (!grow_index()) return Added::out_of_memory;
  }
  const std::size_t mask = index_size_ - 1;
  while (indexed_ < count_) {
    const std::size_t group = std::min(kGroup, count_ - indexed_);
    std::uint32_t hashes[kGroup];
    for (std::size_t i = 0; i < group; ++i) {
      const Entry& entry = entries_[indexed_ + i];
      hashes[i] = hash_of(name_of(entry));
      __builtin_prefetch(&index_[hashes[i] & mask], 1);
    }
    // In the order of the list, so that a name's first definition stays.
    for (std::size_t i = 0; i < group; ++i) {
      const Entry& entry = entries_[indexed_];
      const std::string_view name = name_of(entry);
      const std::size_t slot = slot_of(name, hashes[i]);
      if (index_[slot] != 0) {
        duplicate = {name, lines_[indexed_], lines_[entry_in(index_[slot])]};
        count_ = indexed_;
        return Added::duplicate;
      }
      index_[slot] = slot_value(hashes[i], indexed_++);
    }
  }
  return Added::added;
}

void PointTable::find_all(std::span<const std::string_view> names,
                          std::span<const PlanePoint*> found) const noexcept {
  if (indexed_ == 0) {
    std::fill_n(found.begin(), names.size(), nullptr);
    return;
  }
  // In groups, each step started for every name of the group before any
  // waits for its result: the index slots, then the entries, then the
  // longer names' bytes are fetched for all of them at once.
  const std::size_t mask = index_size_ - 1;
  for (std::size_t first = 0; first < names.size(); first += kGroup) {
    const std::size_t count = std::min(kGroup, names.size() - first);
    const std::string_view* group = names.data() + first;
    std::uint32_t hashes[kGroup];
    std::uint64_t candidates[kGroup];
    for (std::size_t i = 0; i < count; ++i) {
      hashes[i] = hash_of(group[i]);
      __builtin_prefetch(&index_[hashes[i] & mask]);
    }
    // The first slot with the name's hash is almost always the name's.
    for (std::size_t i = 0; i < count; ++i) {
      std::size_t slot = hashes[i] & mask;
      while (index_[slot] != 0 && hash_in(index_[slot]) != hashes[i]) slot = (slot + 1) & mask;
      candidates[i] = index_[slot];
      if (candidates[i] != 0) __builtin_prefetch(&entries_[entry_in(candidates[i])]);
    }
    // A longer name's bytes are a third place to fetch.
    for (std::size_t i = 0; i < count; ++i) {
      if (candidates[i] == 0) continue;
      const Entry& entry = entries_[entry_in(candidates[i])];
      if (entry.name_length > kShortName) __builtin_prefetch(names_ + entry.name.offset);
    }
    for (std::size_t i = 0; i < count; ++i) {
      const PlanePoint* point = nullptr;
      if (candidates[i] != 0) {
        const Entry& entry = entries_[entry_in(candidates[i])];
        point = is_named(entry, group[i]) ? &entry.point : find(group[i]);
      }
      found[first + i] = point;
    }
  }
}

const PlanePoint* PointTable::find(std::string_view name) const noexcept {
  if (indexed_ == 0) return nullptr;
  const std::uint64_t value = index_[slot_of(name, hash_of(name))];
  return value == 0 ? nullptr : &entries_[entry_in(value)].point;
}

}  // namespace kat
