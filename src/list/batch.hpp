// A batch of the list's lines and their answers: what one thread computes
// at a time. Pure: no I/O.
//
// Lines are copied in as they are read; answer() then gives each line its
// output line (the angle, or "ERROR: " and the reason) and, for a failed
// line, its message for standard error, both with the platform's line
// ends. A batch is bounded in lines and bytes, so that its answers are too,
// and the memory of a run does not grow with its input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "list/point_table.hpp"

namespace kat {

// The name standard input goes by in messages.
inline constexpr std::string_view kStandardInput = "stdin";

// The reason a line longer than LineReader::kMaxLine fails.
inline constexpr std::string_view kLineTooLong = "Line longer than 4096 bytes";

// How the lines of a run are read.
struct ListJob {
  char decimal_point = '.';
  // The coordinate list for records of point names, or nullptr for records
  // of six coordinates.
  const PointTable* points = nullptr;
  std::string_view line_end = "\n";
};

class RecordBatch {
 public:
  static constexpr std::size_t kMaxLines = 128;
  static constexpr std::size_t kMaxBytes = 8 * 1024;  // of the lines themselves
  // An answer is at most this much longer than its line: the longest
  // reason (an unknown name is the line's part) plus a line number and a
  // line end.
  static constexpr std::size_t kMaxAnswerGrowth = 80;

  RecordBatch() noexcept = default;
  RecordBatch(const RecordBatch&) = delete;
  RecordBatch& operator=(const RecordBatch&) = delete;

  // Whether a line of `length` bytes still fits.
  bool has_room(std::size_t length) const noexcept {
    return count_ < kMaxLines && used_ + length <= kMaxBytes;
  }
  // Adds a record line (blank and comment lines are never added); needs
  // has_room(line.size()).
  void add_line(std::string_view line, long long line_number) noexcept;
  // Adds a line that was too long to keep; it fails.
  void add_too_long(long long line_number) noexcept;

  bool empty() const noexcept { return count_ == 0; }
  void clear() noexcept;

  // Answers every line added since the batch was cleared.
  void answer(const ListJob& job) noexcept;

  // The output lines of the answered batch, one for each line added.
  std::string_view output() const noexcept { return {output_, output_length_}; }
  // "kat: stdin:LINE: REASON" for each line that failed.
  std::string_view messages() const noexcept { return {messages_, messages_length_}; }
  bool any_failed() const noexcept { return messages_length_ > 0; }

 private:
  struct Line {
    std::uint32_t offset;
    std::uint32_t length;
    long long number;
    bool too_long;
  };

  class Answer;

  // Each line's three names, when it has three, and their points: looked up
  // for the whole batch at once, on the stack of the thread that answers.
  struct Names {
    std::string_view names[kMaxLines * 3];
    const PlanePoint* points[kMaxLines * 3];
    std::size_t counts[kMaxLines];
  };

  void find_names(const PointTable& points, Names& names) const noexcept;

  Line lines_[kMaxLines];
  std::size_t count_ = 0;
  std::size_t used_ = 0;
  char text_[kMaxBytes];
  char output_[kMaxBytes + kMaxLines * kMaxAnswerGrowth];
  std::size_t output_length_ = 0;
  char messages_[kMaxBytes + kMaxLines * kMaxAnswerGrowth];
  std::size_t messages_length_ = 0;
};

}  // namespace kat
