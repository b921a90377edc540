#include "list/point_list.hpp"

#include <memory>
#include <new>
#include <string_view>

#include "list/fields.hpp"
#include "list/messages.hpp"
#include "list/names_ahead.hpp"
#include "list/record.hpp"
#include "short_text.hpp"

namespace kat {
namespace {

class PointList {
 public:
  PointList(const char* path, char decimal_point, PointTable& points, LineWriter& errors) noexcept
      : path_(path), decimal_point_(decimal_point), points_(points), errors_(errors) {}

  // Reads every point of the list into the table. Returns false, after
  // telling why, when the list cannot be read or a line of it is not a
  // point, or a name is defined twice.
  bool read() noexcept {
    const platform::OpenedFile file = platform::open_for_reading(path_.data());
    if (!file.opened) {
      report_stream_failure(errors_, path_, IoResult::platform(file.error));
      return false;
    }
    // The reader's buffer is too large for a small stack.
    const std::unique_ptr<LineReader> reader(
        new (std::nothrow) LineReader(file.handle, LineReader::EndMark::only_at_end));
    const bool read = reader != nullptr ? read_lines(*reader) : out_of_memory();
    platform::close_file(file.handle);
    return read;
  }

 private:
  bool read_lines(LineReader& reader) noexcept {
    for (;;) {
      switch (reader.next()) {
        case LineReader::Status::end:
        case LineReader::Status::stray_end_mark:  // ends the list, as such a line always did
          return true;
        case LineReader::Status::failed:
          report_stream_failure(errors_, path_, IoResult::platform(reader.error()));
          return false;
        case LineReader::Status::too_long:
          return fail(reader.line_number(), {kLineTooLong.view()});
        case LineReader::Status::line:
          names_ahead_.fetch(reader, points_);
          if (is_blank_or_comment(reader.line())) continue;
          if (!add_point(reader.line(), reader.line_number())) return false;
      }
    }
  }

  bool add_point(std::string_view line, long long line_number) noexcept {
    std::string_view fields[3];
    const std::size_t count = split_fields(line, fields);
    if (count < 3) {
      return fail(line_number, {"Expected a name, X and Y, found ", integer_text(count).view(),
                                count == 1 ? " field" : " fields"});
    }
    // A name is at least one byte, so that a record of names reads as three.
    if (fields[0].empty()) return fail(line_number, {"Empty point name"});
    const CoordinateValue x = read_coordinate(fields[1], decimal_point_);
    const CoordinateValue y = read_coordinate(fields[2], decimal_point_);
    const RecordFailure failure = x.failure != RecordFailure::none ? x.failure : y.failure;
    if (failure != RecordFailure::none) return fail(line_number, {failure_reason(failure)});
    long long first_line = 0;
    switch (points_.add(fields[0], {x.value, y.value}, line_number, first_line)) {
      case PointTable::Added::added:
        return true;
      case PointTable::Added::duplicate:
        return fail(line_number, {"Point \"", fields[0], "\" defined again (first on line ",
                                  integer_text(first_line).view(), ")"});
      case PointTable::Added::out_of_memory:
        break;
    }
    return out_of_memory();
  }

  bool out_of_memory() noexcept {
    errors_.write_line({"kat: ", path_, ": Not enough memory"});
    return false;
  }

  bool fail(long long line_number, Reason reason) noexcept {
    report_line_failure(errors_, path_, line_number, reason);
    return false;
  }

  std::string_view path_;
  char decimal_point_;
  PointTable& points_;
  LineWriter& errors_;
  NamesAhead names_ahead_{1, false};  // each line's name, to be added
};

}  // namespace

bool read_point_list(const char* path, char decimal_point, PointTable& points,
                     LineWriter& errors) noexcept {
  return PointList(path, decimal_point, points, errors).read();
}

}  // namespace kat
