/*
 * Answers a batch of records as two growing texts: the output, which gets one line for each record
 * in the order added, and the messages, which only a failing record adds to. The lines lie end to
 * end in one buffer and are known by offset and length until they are answered. Records of point
 * names are split and looked up for the whole batch first, so that each record then picks out its
 * own results by its index; records of coordinates are split one at a time.
 */
#include "list/batch.hpp"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "fixed_field.hpp"
#include "list/fields.hpp"
#include "list/record.hpp"
#include "short_text.hpp"

namespace kat {
namespace {

// Appends texts to a fixed array; the batch's bounds keep every answer
// within it, and a text that would not fit is cut rather than overrun.
void append(char* block, std::size_t capacity, std::size_t& length,
            std::initializer_list<std::string_view> texts) noexcept {
  for (const std::string_view text : texts) {
    const std::size_t count = std::min(text.size(), capacity - length);
    std::memcpy(block + length, text.data(), count);
    length += count;
  }
}

}  // namespace

// The answer to one line: its output line, and its message when it fails.
class RecordBatch::Answer {
 public:
  Answer(RecordBatch& batch, const ListJob& job, const Line& line, const Names* names) noexcept
      : batch_(batch), job_(job), line_(line), names_(names) {}

  void give() noexcept {
    // Tested first: the entry of such a line has no text, only a number to report.
    if (line_.too_long) return fail({kLineTooLong});
    if (job_.points == nullptr) {
      by_coordinates({batch_.text_ + line_.offset, line_.length});
    } else {
      by_names();
    }
  }

 private:
  using Reason = std::initializer_list<std::string_view>;

  void by_coordinates(std::string_view text) noexcept {
    std::string_view coordinates[6];
    const std::size_t count = split_fields(text, coordinates);
    if (count != 6) {
      // The digits live in a temporary that lasts until fail() returns, which is long enough
      // because append() copies them.
      return fail({"Expected 6 numbers, found ", integer_text(count).view()});
    }
    const RecordAngle result = angle_from_texts(coordinates, job_.decimal_point);
    if (result.failure != RecordFailure::none) return fail({failure_reason(result.failure)});
    output({format_fixed(result.angle, 0, 4).text(), job_.line_end});
  }

  // The names were split and looked up with the batch's other names.
  void by_names() noexcept {
    // line_ must refer to the element of lines_ itself, not to a copy, as its distance from the
    // first gives the index: the line at index 2 has its names and points at 6, 7 and 8.
    const auto number = static_cast<std::size_t>(&line_ - batch_.lines_);
    const std::string_view* names = names_->names + 3 * number;
    const PlanePoint* const* points = names_->points + 3 * number;
    const std::size_t count = names_->counts[number];
    if (count != 3) {
      return fail({"Expected 3 point names, found ", integer_text(count).view()});
    }
    for (std::size_t i = 0; i < 3; ++i) {
      if (points[i] == nullptr) return fail({"Unknown point name \"", names[i], "\""});
    }
    const RecordAngle result = angle_at_station(*points[0], *points[1], *points[2]);
    if (result.failure != RecordFailure::none) return fail({failure_reason(result.failure)});
    output({names[0], " ", names[1], " ", names[2], " ", format_fixed(result.angle, 0, 4).text(),
            job_.line_end});
  }

  void output(std::initializer_list<std::string_view> texts) noexcept {
    append(batch_.output_, sizeof batch_.output_, batch_.output_length_, texts);
  }

  void fail(Reason reason) noexcept {
    output({"ERROR: "});
    output(reason);
    output({job_.line_end});
    append(batch_.messages_, sizeof batch_.messages_, batch_.messages_length_,
           {"kat: ", kStandardInput, ":", integer_text(line_.number).view(), ": "});
    append(batch_.messages_, sizeof batch_.messages_, batch_.messages_length_, reason);
    append(batch_.messages_, sizeof batch_.messages_, batch_.messages_length_, {job_.line_end});
  }

  RecordBatch& batch_;
  const ListJob& job_;
  const Line& line_;
  const Names* names_;  // for records of names
};

void RecordBatch::add_line(std::string_view line, long long line_number) noexcept {
  std::memcpy(text_ + used_, line.data(), line.size());
  lines_[count_++] = {static_cast<std::uint32_t>(used_), static_cast<std::uint32_t>(line.size()),
                      line_number, false};
  used_ += line.size();
}

void RecordBatch::add_too_long(long long line_number) noexcept {
  // Takes a slot but no text bytes, so has_room(0) is the condition to keep.
  lines_[count_++] = {0, 0, line_number, true};
}

void RecordBatch::clear() noexcept {
  count_ = used_ = output_length_ = messages_length_ = 0;
}

void RecordBatch::answer(const ListJob& job) noexcept {
  // Answering again replaces the earlier answers instead of adding to them.
  output_length_ = messages_length_ = 0;
  if (job.points == nullptr) {
    for (std::size_t i = 0; i < count_; ++i) Answer(*this, job, lines_[i], nullptr).give();
    return;
  }
  Names names;
  find_names(*job.points, names);
  for (std::size_t i = 0; i < count_; ++i) Answer(*this, job, lines_[i], &names).give();
}

void RecordBatch::find_names(const PointTable& points, Names& names) const noexcept {
  for (std::size_t i = 0; i < count_; ++i) {
    std::string_view* line_names = names.names + 3 * i;
    // Slots that no name fills still go to find_all(), as empty views; by_names() checks the count
    // before it looks at their points.
    std::fill_n(line_names, 3, std::string_view{});
    names.counts[i] =
        lines_[i].too_long
            ? 0
            : split_fields({text_ + lines_[i].offset, lines_[i].length}, {line_names, 3});
  }
  points.find_all({names.names, 3 * count_}, names.points);
}

}  // namespace kat
