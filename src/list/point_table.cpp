/*
 * Keeps points by name in two blocks of memory: records_, where records with their names lie one
 * after another, and index_, a hash table of slots that lead to them. Adding goes through
 * find_slot(), which grows the index if needed and gives the slot, then insert() for a new name or
 * a change of state for a known one. Lookups go through record_of(). Names are not removed, so a
 * probe may stop at the first empty slot.
 */
#include "list/point_table.hpp"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace kat {

std::uint32_t hash_name(std::string_view name) noexcept {
  // FNV-1a over the bytes, its high half folded into the low bits that the
  // index uses.
  std::uint64_t hash = 0xCBF29CE484222325;
  for (const char byte : name) {
    // The cast keeps a byte above 0x7F from being sign-extended where char is signed: 0xC3 would
    // otherwise change all the high bits of the hash.
    hash = (hash ^ static_cast<unsigned char>(byte)) * 0x100000001B3;
  }
  return static_cast<std::uint32_t>(hash ^ hash >> 32);
}

PointTable::~PointTable() {
  std::free(records_);
  std::free(index_);
}

const PointTable::Record& PointTable::record_at(std::uint64_t slot) const noexcept {
  // The low half is the place plus one, in units of the alignment: with an alignment of 8, a low
  // half of 6 leads to byte 40. An empty slot must not be passed, as 0 - 1 would wrap.
  const std::size_t place = (static_cast<std::uint32_t>(slot) - 1) * kRecordAlignment;
  return *std::launder(reinterpret_cast<const Record*>(records_ + place));
}

bool PointTable::is_named(const Record& record, std::string_view name) const noexcept {
  return record.name_length == name.size() &&
         (name.empty() ||
          std::memcmp(reinterpret_cast<const char*>(&record + 1), name.data(), name.size()) == 0);
}

std::size_t PointTable::slot_of(std::string_view name, std::uint32_t hash) const noexcept {
  const std::size_t mask = index_size_ - 1;
  // With 1024 slots a hash of 5000 starts at slot 904 and goes on to 905, wrapping from 1023 to 0.
  // The loop ends because the index is at most half full; it needs an index that exists, since a
  // size of 0 gives no usable mask.
  for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const std::uint64_t value = index_[slot];
    if (value == 0) return slot;
    if (value >> 32 == hash && is_named(record_at(value), name)) return slot;
  }
}

bool PointTable::grow_index() noexcept {
  const std::size_t size = index_size_ == 0 ? 1024 : index_size_ * 2;
  auto* grown = static_cast<std::uint64_t*>(std::calloc(size, sizeof(std::uint64_t)));
  if (grown == nullptr) return false;
  // Every name is in the table once, so each goes to the first empty slot.
  for (std::size_t old = 0; old < index_size_; ++old) {
    const std::uint64_t value = index_[old];
    if (value == 0) continue;
    // The slot carries the whole hash, so no record is read and no name hashed again.
    std::size_t slot = (value >> 32) & (size - 1);
    while (grown[slot] != 0) slot = (slot + 1) & (size - 1);
    grown[slot] = value;
  }
  std::free(index_);
  index_ = grown;
  index_size_ = size;
  return true;
}

PointTable::Record* PointTable::mutable_record(std::uint64_t slot) noexcept {
  return const_cast<Record*>(&record_at(slot));
}

bool PointTable::find_slot(std::string_view name, std::uint32_t& hash, std::size_t& slot) noexcept {
  // Growing comes before probing, since it moves every slot. With 1024 slots the 512th name still
  // fits (512 * 2 = 1024) and the 513th doubles the index; the first name makes it.
  if ((count_ + 1) * 2 > index_size_ && !grow_index()) return false;
  hash = hash_(name);
  slot = slot_of(name, hash);
  return true;
}

PointTable::Added PointTable::add(std::string_view name, PlanePoint point, long long line,
                                  long long& first_line) noexcept {
  std::uint32_t hash = 0;
  std::size_t slot = 0;
  if (!find_slot(name, hash, slot)) return Added::out_of_memory;
  if (index_[slot] == 0) return insert(name, hash, slot, point, line, PointState::defined);
  Record& record = *mutable_record(index_[slot]);
  first_line = record.line;
  if (record.state != PointState::defined) return Added::not_defined;
  // The same bits: a point written twice in the same way, as an export
  // of every measurement gives it. Zero and negative zero differ, as
  // the signs of the differences they make can.
  if (std::memcmp(&record.point.x, &point.x, sizeof point.x) == 0 &&
      std::memcmp(&record.point.y, &point.y, sizeof point.y) == 0) {
    return Added::same_again;
  }
  record.state = PointState::ambiguous;
  record.other_line = line;
  return Added::not_defined;
}

PointTable::Added PointTable::add_unreadable(std::string_view name, long long line) noexcept {
  std::uint32_t hash = 0;
  std::size_t slot = 0;
  if (!find_slot(name, hash, slot)) return Added::out_of_memory;
  if (index_[slot] == 0) return insert(name, hash, slot, {}, line, PointState::unreadable);
  Record& record = *mutable_record(index_[slot]);
  if (record.state != PointState::defined) return Added::not_defined;
  record.state = PointState::unreadable;
  record.line = line;
  return Added::added;
}

PointTable::Added PointTable::insert(std::string_view name, std::uint32_t hash, std::size_t slot,
                                     PlanePoint point, long long line, PointState state) noexcept {
  // The record, and room to start the next one aligned; its place must fit
  // the low half of a slot.
  const std::size_t place = records_size_;
  const std::size_t size = sizeof(Record) + name.size();
  // Rounds up to the alignment: a 32-byte record with a name of 5 bytes is 37 long and takes 40,
  // with an alignment of 8.
  const std::size_t end =
      place + (size + kRecordAlignment - 1) / kRecordAlignment * kRecordAlignment;
  if (name.size() > std::numeric_limits<std::uint32_t>::max() ||
      end / kRecordAlignment >= std::numeric_limits<std::uint32_t>::max()) {
    return Added::out_of_memory;
  }
  if (end > records_capacity_) {
    std::size_t larger = records_capacity_ < 65536 ? 65536 : records_capacity_;
    while (larger < end) larger *= 2;
    void* grown = std::realloc(records_, larger);
    // A failed realloc leaves the old block in place, still owned by records_. Nothing has been
    // changed yet, so the table stays as it was. When it succeeds, the block may have moved, and
    // pointers from find() no longer hold.
    if (grown == nullptr) return Added::out_of_memory;
    records_ = static_cast<char*>(grown);
    records_capacity_ = larger;
  }
  auto* record = new (records_ + place) Record;
  record->point = point;
  record->line = line;
  record->name_length = static_cast<std::uint32_t>(name.size());
  record->state = state;
  if (!name.empty()) std::memcpy(records_ + place + sizeof(Record), name.data(), name.size());
  records_size_ = end;
  // With an alignment of 8, hash 0xABCD1234 and place 40 give 0xABCD123400000006. The plus one
  // keeps the record at place 0 from looking like an empty slot when its hash is 0. Written last,
  // once the record is complete.
  index_[slot] = static_cast<std::uint64_t>(hash) << 32 | (place / kRecordAlignment + 1);
  ++count_;
  return Added::added;
}

void PointTable::fetch_slot(std::uint32_t hash) const noexcept {
  if (index_size_ > 0) __builtin_prefetch(&index_[hash & (index_size_ - 1)]);
}

void PointTable::fetch_record(std::uint32_t hash) const noexcept {
  if (index_size_ == 0) return;
  // The first record whose hash is the name's: the probe's slots are
  // nearly always in the one fetched already.
  const std::size_t mask = index_size_ - 1;
  for (std::size_t slot = hash & mask; index_[slot] != 0; slot = (slot + 1) & mask) {
    if (index_[slot] >> 32 == hash) return __builtin_prefetch(&record_at(index_[slot]));
  }
}

const PointTable::Record* PointTable::record_of(std::string_view name) const noexcept {
  // Before the first name there may be no index to probe.
  if (count_ == 0) return nullptr;
  const std::uint64_t value = index_[slot_of(name, hash_(name))];
  return value == 0 ? nullptr : &record_at(value);
}

bool PointTable::lookup(std::string_view name, PointEntry& entry) const noexcept {
  const Record* record = record_of(name);
  if (record == nullptr) return false;
  entry.state = record->state;
  entry.line = record->line;
  // The point and the other line share their bytes, so the state decides which one may be read;
  // the one that does not apply is given as zero.
  entry.point = record->state == PointState::defined ? record->point : PlanePoint{};
  entry.other_line = record->state == PointState::ambiguous ? record->other_line : 0;
  return true;
}

const PlanePoint* PointTable::find(std::string_view name) const noexcept {
  const Record* record = record_of(name);
  return record != nullptr && record->state == PointState::defined ? &record->point : nullptr;
}

}  // namespace kat
