#include "list/list_front_end.hpp"

#include <initializer_list>
#include <string_view>

#include "console.hpp"
#include "failure.hpp"
#include "fixed_field.hpp"
#include "list/fields.hpp"
#include "list/point_table.hpp"
#include "list/record.hpp"
#include "short_text.hpp"

namespace kat {
namespace {

constexpr std::string_view kStandardInput = "stdin";
constexpr std::string_view kStandardOutput = "stdout";

using namespace std::string_view_literals;

using NumberText = ShortText<24>;

NumberText decimal(long long value) noexcept {
  NumberText text;
  text.append_decimal(value);
  return text;
}

NumberText decimal(std::size_t value) noexcept {
  return decimal(static_cast<long long>(value));
}

// Why a line failed, in parts, so that a name from the input can stand in
// it without being copied. The parts live until the end of the statement
// that passes them.
using Reason = std::initializer_list<std::string_view>;

constexpr std::string_view kLineTooLong = "Line longer than 4096 bytes";
static_assert(LineReader::kMaxLine == 4096);

// "kat: SOURCE:LINE: REASON" on standard error.
void report_line_failure(LineWriter& errors, std::string_view source, long long line,
                         Reason reason) noexcept {
  for (const std::string_view part : {"kat: "sv, source, ":"sv, decimal(line).view(), ": "sv}) {
    errors.write(part);
  }
  errors.write_line(reason);
}

// "kat: SOURCE: MESSAGE" on standard error, for a source that cannot be
// opened, read or written.
void report_stream_failure(LineWriter& errors, std::string_view source, IoResult result,
                           Reason more = {}) noexcept {
  for (const std::string_view part : {"kat: "sv, source, ": "sv}) errors.write(part);
  errors.write(io_error_message(result).view());
  errors.write_line(more);
}

// ---------------------------------------------------------------- the coordinate list

class PointList {
 public:
  PointList(const char* path, char decimal_point, LineWriter& errors) noexcept
      : path_(path), decimal_point_(decimal_point), errors_(errors) {}

  // Reads every point of the list into `points`. Returns false, after
  // telling why, when the list cannot be read or a line of it is not a
  // point, or a name is defined twice.
  bool read_into(PointTable& points) noexcept {
    const platform::OpenedFile file = platform::open_for_reading(path_.data());
    if (!file.opened) {
      report_stream_failure(errors_, path_, IoResult::platform(file.error));
      return false;
    }
    LineReader reader(file.handle);
    const bool read = read_lines(reader, points);
    platform::close_file(file.handle);
    return read;
  }

 private:
  bool read_lines(LineReader& reader, PointTable& points) noexcept {
    for (;;) {
      switch (reader.next()) {
        case LineReader::Status::end:
          return true;
        case LineReader::Status::failed:
          report_stream_failure(errors_, path_, IoResult::platform(reader.error()));
          return false;
        case LineReader::Status::too_long:
          return fail(reader.line_number(), {kLineTooLong});
        case LineReader::Status::line:
          if (is_blank_or_comment(reader.line())) continue;
          if (!add_point(reader.line(), reader.line_number(), points)) return false;
      }
    }
  }

  bool add_point(std::string_view line, long long line_number, PointTable& points) noexcept {
    std::string_view fields[3];
    const std::size_t count = split_fields(line, fields);
    if (count < 3) {
      return fail(line_number, {"Expected a name, X and Y, found ", decimal(count).view(),
                                count == 1 ? " field" : " fields"});
    }
    const CoordinateValue x = read_coordinate(fields[1], decimal_point_);
    if (x.failure != RecordFailure::none) return fail(line_number, {failure_reason(x.failure)});
    const CoordinateValue y = read_coordinate(fields[2], decimal_point_);
    if (y.failure != RecordFailure::none) return fail(line_number, {failure_reason(y.failure)});

    long long first_line = 0;
    switch (points.add(fields[0], {x.value, y.value}, line_number, first_line)) {
      case PointTable::Added::added:
        return true;
      case PointTable::Added::duplicate:
        return fail(line_number, {"Point \"", fields[0], "\" defined again (first on line ",
                                  decimal(first_line).view(), ")"});
      case PointTable::Added::out_of_memory:
        break;
    }
    errors_.write_line({"kat: ", path_, ": Not enough memory"});
    return false;
  }

  bool fail(long long line_number, Reason reason) noexcept {
    report_line_failure(errors_, path_, line_number, reason);
    return false;
  }

  std::string_view path_;
  char decimal_point_;
  LineWriter& errors_;
};

// ---------------------------------------------------------------- the records

class Records {
 public:
  Records(const ListOptions& options, const PointTable& points) noexcept
      : decimal_point_(options.decimal_comma ? ',' : '.'),
        by_name_(options.points_file != nullptr),
        points_(points) {}

  // Every record of standard input, each answered by one line. Returns
  // the exit status.
  int run() noexcept {
    LineReader input(platform::standard_input_file());
    for (;;) {
      switch (input.next()) {
        case LineReader::Status::end:
          return finish();
        case LineReader::Status::failed:
          report_stream_failure(errors_, kStandardInput, IoResult::platform(input.error()));
          output_.flush();
          return stop();
        case LineReader::Status::too_long:
          fail(input.line_number(), {kLineTooLong});
          break;
        case LineReader::Status::line:
          if (is_blank_or_comment(input.line())) continue;
          if (by_name_) {
            answer_by_name(input.line(), input.line_number());
          } else {
            answer_by_coordinates(input.line(), input.line_number());
          }
      }
      if (output_.failed()) return stop();
    }
  }

 private:
  void answer_by_coordinates(std::string_view line, long long line_number) noexcept {
    std::string_view texts[6];
    const std::size_t count = split_fields(line, texts);
    if (count != 6) return fail(line_number, {"Expected 6 numbers, found ", decimal(count).view()});
    const RecordAngle result = angle_from_texts(texts, decimal_point_);
    if (result.failure != RecordFailure::none) {
      return fail(line_number, {failure_reason(result.failure)});
    }
    output_.write_line({format_fixed(result.angle, 0, 4).text()});
  }

  void answer_by_name(std::string_view line, long long line_number) noexcept {
    std::string_view names[3];
    const std::size_t count = split_fields(line, names);
    if (count != 3) {
      return fail(line_number, {"Expected 3 point names, found ", decimal(count).view()});
    }
    const PlanePoint* found[3];
    for (std::size_t i = 0; i < 3; ++i) {
      found[i] = points_.find(names[i]);
      if (found[i] == nullptr) {
        return fail(line_number, {"Unknown point name \"", names[i], "\""});
      }
    }
    const RecordAngle result = angle_at_station(*found[0], *found[1], *found[2]);
    if (result.failure != RecordFailure::none) {
      return fail(line_number, {failure_reason(result.failure)});
    }
    output_.write_line(
        {names[0], " ", names[1], " ", names[2], " ", format_fixed(result.angle, 0, 4).text()});
  }

  void fail(long long line_number, Reason reason) noexcept {
    any_failed_ = true;
    output_.write("ERROR: ");
    output_.write_line(reason);
    report_line_failure(errors_, kStandardInput, line_number, reason);
  }

  int finish() noexcept {
    if (!output_.flush()) return stop();
    errors_.flush();
    return any_failed_ ? 1 : 0;
  }

  // Standard input or standard output has failed: nothing more is written.
  int stop() noexcept {
    if (output_.failed()) {
      report_stream_failure(
          errors_, kStandardOutput, output_.result(),
          {" (", decimal(output_.complete_lines()).view(), " complete lines written)"});
    }
    errors_.flush();
    return 1;
  }

  char decimal_point_;
  bool by_name_;
  const PointTable& points_;
  bool any_failed_ = false;
  LineWriter output_{platform::StandardStream::output};
  LineWriter errors_{platform::StandardStream::error};
};

}  // namespace

int run_list(const ListOptions& options) noexcept {
  PointTable points;
  if (options.points_file != nullptr) {
    LineWriter errors(platform::StandardStream::error);
    const char decimal_point = options.decimal_comma ? ',' : '.';
    if (!PointList(options.points_file, decimal_point, errors).read_into(points)) {
      errors.flush();
      return 1;
    }
  }
  return Records(options, points).run();
}

}  // namespace kat
