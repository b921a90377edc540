#include "list/point_table.hpp"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace kat {
namespace {

// Grows an array to hold at least `wanted` elements, doubling, or fails and
// leaves it as it was.
template <typename T>
bool grow(T*& array, std::size_t& capacity, std::size_t wanted) noexcept {
  if (wanted <= capacity) return true;
  std::size_t larger = capacity < 1024 ? 1024 : capacity;
  while (larger < wanted) larger *= 2;
  if (larger > std::numeric_limits<std::size_t>::max() / sizeof(T)) return false;
  void* grown = std::realloc(array, larger * sizeof(T));
  if (grown == nullptr) return false;
  array = static_cast<T*>(grown);
  capacity = larger;
  return true;
}

}  // namespace

std::uint32_t hash_name(std::string_view name) noexcept {
  // FNV-1a over the bytes, its high half folded into the low bits that the
  // index uses.
  std::uint64_t hash = 0xCBF29CE484222325;
  for (const char byte : name) {
    hash = (hash ^ static_cast<unsigned char>(byte)) * 0x100000001B3;
  }
  return static_cast<std::uint32_t>(hash ^ hash >> 32);
}

PointTable::~PointTable() {
  std::free(entries_);
  std::free(names_);
  std::free(index_);
}

std::size_t PointTable::slot_of(std::string_view name, std::uint32_t hash) const noexcept {
  const std::size_t mask = index_size_ - 1;
  for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    if (index_[slot] == 0) return slot;
    const Entry& entry = entries_[index_[slot] - 1];
    if (entry.hash == hash && entry.name_length == name.size() &&
        (name.empty() || std::memcmp(names_ + entry.name_offset, name.data(), name.size()) == 0)) {
      return slot;
    }
  }
}

bool PointTable::grow_index() noexcept {
  const std::size_t size = index_size_ == 0 ? 1024 : index_size_ * 2;
  auto* grown = static_cast<std::uint32_t*>(std::calloc(size, sizeof(std::uint32_t)));
  if (grown == nullptr) return false;
  std::free(index_);
  index_ = grown;
  index_size_ = size;
  // Every name is in the table once, so each goes to the first empty slot.
  for (std::size_t number = 0; number < count_; ++number) {
    std::size_t slot = entries_[number].hash & (size - 1);
    while (index_[slot] != 0) slot = (slot + 1) & (size - 1);
    index_[slot] = static_cast<std::uint32_t>(number + 1);
  }
  return true;
}

PointTable::Added PointTable::add(std::string_view name, PlanePoint point, long long line,
                                  long long& first_line) noexcept {
  // Every entry number, plus one, fits a slot, and every name's length.
  if (count_ + 1 >= std::numeric_limits<std::uint32_t>::max() ||
      name.size() > std::numeric_limits<std::uint32_t>::max()) {
    return Added::out_of_memory;
  }
  if ((count_ + 1) * 2 > index_size_ && !grow_index()) return Added::out_of_memory;
  const std::uint32_t hash = hash_(name);
  const std::size_t slot = slot_of(name, hash);
  if (index_[slot] != 0) {
    first_line = entries_[index_[slot] - 1].line;
    return Added::duplicate;
  }
  if (!grow(entries_, entry_capacity_, count_ + 1) ||
      !grow(names_, names_capacity_, names_size_ + name.size())) {
    return Added::out_of_memory;
  }
  if (!name.empty()) std::memcpy(names_ + names_size_, name.data(), name.size());
  entries_[count_] = {names_size_, static_cast<std::uint32_t>(name.size()), hash, point, line};
  names_size_ += name.size();
  index_[slot] = static_cast<std::uint32_t>(++count_);
  return Added::added;
}

const PlanePoint* PointTable::find(std::string_view name) const noexcept {
  if (count_ == 0) return nullptr;
  const std::uint32_t number = index_[slot_of(name, hash_(name))];
  return number == 0 ? nullptr : &entries_[number - 1].point;
}

}  // namespace kat
