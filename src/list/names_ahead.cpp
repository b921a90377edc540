#include "list/names_ahead.hpp"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "list/fields.hpp"

namespace kat {

void NamesAhead::fetch(const LineReader& reader, const PointTable& points,
                       Separator separator) noexcept {
  ++given_;
  const std::string_view ahead = reader.read_ahead();
  const unsigned long long begin = reader.read_ahead_position();
  // The reader has passed the lines looked at, or has no more of them.
  if (looked_ < given_ || next_ < begin || next_ > begin + ahead.size()) {
    looked_ = given_;
    next_ = begin;
  }
  // Half-way, the slots fetched earlier have come.
  const unsigned long long half_way = given_ + kDistance / 2;
  if (records_ && half_way <= looked_) {
    const Line& line = lines_[half_way % kDistance];
    for (std::size_t i = 0; i < line.count; ++i) points.fetch_record(line.hashes[i]);
  }
  const char* next = ahead.data() + (next_ - begin);
  const char* const end = ahead.data() + ahead.size();
  while (looked_ < given_ + kDistance) {
    const auto* line_end =
        static_cast<const char*>(std::memchr(next, '\n', static_cast<std::size_t>(end - next)));
    if (line_end == nullptr) break;
    std::string_view fields[kMaxNames];
    Line& line = lines_[++looked_ % kDistance];
    // Without room for quoted names with doubled quotes: those are found
    // without being fetched.
    const SplitLine split =
        split_fields({next, static_cast<std::size_t>(line_end - next)}, separator, fields, {});
    const std::size_t stored =
        split.error == FieldError::none ? split.count : split.error_field - 1;
    line.count = std::min(stored, names_);
    for (std::size_t i = 0; i < line.count; ++i) {
      line.hashes[i] = points.hash_of(fields[i]);
      points.fetch_slot(line.hashes[i]);
    }
    next = line_end + 1;
  }
  next_ = begin + static_cast<unsigned long long>(next - ahead.data());
}

}  // namespace kat
