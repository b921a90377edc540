/*
 * Reads a file of named points into a PointTable, line by line, and tells the lines that fail on
 * the error writer. The constructor opens the file, read() drives the loop and the destructor
 * closes the file. The first lines that read_line() gets settle the separator and the columns;
 * read_point() then adds a point for each line. Its false means either a bad line, after which
 * reading goes on, or no memory, which ends the list: memory_ran_out_ tells the two apart.
 */
#include "list/point_list.hpp"

#include <memory>
#include <new>
#include <string_view>

#include "list/fields.hpp"
#include "list/header.hpp"
#include "list/messages.hpp"
#include "list/names_ahead.hpp"
#include "list/record.hpp"
#include "short_text.hpp"

namespace kat {
namespace {

class PointList {
 public:
  // path_ is a view of `path`, so the caller's text must outlive the object. Members are set in
  // the order of their declaration: file_ must stay declared before reader_, which takes its
  // handle.
  PointList(const char* path, char decimal_point, PointTable& points, LineWriter& errors) noexcept
      : path_(path),
        points_(points),
        errors_(errors),
        file_(platform::open_for_reading(path)),
        reader_(file_.handle, LineReader::EndMark::only_at_end) {
    format_.decimal_point = decimal_point;
  }
  ~PointList() {
    if (file_.opened) platform::close_file(file_.handle);
  }
  PointList(const PointList&) = delete;
  PointList& operator=(const PointList&) = delete;

  Separator separator() const noexcept { return format_.separator; }

  PointListRead read() noexcept {
    if (!file_.opened) {
      report_stream_failure(errors_, path_, IoResult::platform(file_.error));
      return PointListRead::stopped;
    }
    if (!read_lines(reader_)) return PointListRead::stopped;
    return lines_failed_ ? PointListRead::lines_failed : PointListRead::read;
  }

 private:
  // Returns false when the list stops.
  bool read_lines(LineReader& reader) noexcept {
    for (;;) {
      switch (reader.next()) {
        case LineReader::Status::end:
          return true;
        case LineReader::Status::failed:
          report_stream_failure(errors_, path_, IoResult::platform(reader.error()));
          return false;
        case LineReader::Status::too_long:
          // A long line is judged by its lead alone, so an overlong comment is passed over without
          // a failure.
          if (is_blank_or_comment_lead(reader.long_line_lead())) continue;
          fail(reader.line_number(), {kLineTooLong.view()});
          continue;
        case LineReader::Status::stray_end_mark:
          fail(reader.line_number(), {kStrayEndMark});
          continue;
        case LineReader::Status::line:
          // Comes before the test for blank lines because fetch() counts the lines given, blank
          // ones and comments too. Until a line has settled the separator, the default one splits
          // the lines ahead, which can cost time but changes no result.
          names_ahead_.fetch(reader, points_, format_.separator);
          if (is_blank_or_comment(reader.line())) continue;
          if (!read_line(reader.line(), reader.line_number())) return false;
      }
    }
  }

  // Returns false when memory ran out.
  bool read_line(std::string_view line, long long line_number) noexcept {
    if (!separator_known_) {
      format_.separator = separator_of(line, format_.decimal_point);
      separator_known_ = true;
    }
    const std::span<std::string_view> fields = fields_;
    const SplitLine split = split_fields(line, format_.separator, fields, room_);
    // Comes before the header check, so that a line of bare separators does not use up the one
    // chance for a header.
    if (split.holds_no_data()) return true;
    if (!header_checked_) {
      header_checked_ = true;
      switch (point_list_header(fields, split.count, format_, columns_)) {
        case Header::none:
          break;
        case Header::named:
          return true;
        case Header::unnamed:
          fail(line_number, {"A header line without the columns Nr, X and Y"});
          return true;
      }
    }
    // The name, when the line holds one.
    const std::string_view name =
        split.count > columns_.name &&
                (split.error == FieldError::none || split.error_field > columns_.name + 1)
            ? fields[columns_.name]
            : std::string_view();
    if (!read_point(fields, split, name, line_number) && !memory_ran_out_ && !name.empty() &&
        points_.add_unreadable(name, line_number) == PointTable::Added::out_of_memory) {
      out_of_memory();
    }
    return !memory_ran_out_;
  }

  // Adds the line's point; false when it is not one, after telling why,
  // or when memory ran out.
  bool read_point(std::span<const std::string_view> fields, const SplitLine& split,
                  std::string_view name, long long line_number) noexcept {
    if (split.error != FieldError::none) {
      return fail(line_number, {"field ", integer_text(split.error_field).view(), ": ",
                                field_error_reason(split.error)});
    }
    // Tested before fields are taken by column: fields_ is kept from line to line, so a place past
    // the count could show an earlier line's text. More fields than needed are no failure.
    const std::size_t needed = columns_.needed();
    if (split.count < needed) {
      if (needed == 3) {
        return fail(line_number,
                    {"Expected a name, X and Y, found ", integer_text(split.count).view(),
                     split.count == 1 ? " field" : " fields"});
      }
      return fail(line_number,
                  {"Expected ", integer_text(needed).view(),
                   " fields as the header names them, found ", integer_text(split.count).view()});
    }
    // A name is at least one byte, so that a record of names reads as three.
    if (name.empty()) return fail(line_number, {"Empty point name"});
    PlanePoint point;
    for (const std::size_t column : {columns_.x, columns_.y}) {
      const CoordinateValue coordinate = read_coordinate(fields[column], format_);
      if (coordinate.failure != RecordFailure::none) {
        return fail(line_number, {"field ", integer_text(column + 1).view(), " \"", fields[column],
                                  "\": ", failure_reason(coordinate.failure)});
      }
      (column == columns_.x ? point.x : point.y) = coordinate.value;
    }
    long long first_line = 0;
    // A second, different definition is not a failed line: add() makes the name ambiguous and
    // nothing is told here.
    return points_.add(name, point, line_number, first_line) != PointTable::Added::out_of_memory ||
           out_of_memory();
  }

  // Returns false so that callers can return it directly; the flag is what makes read_line() end
  // the list.
  bool out_of_memory() noexcept {
    report_source_failure(errors_, path_, {"Not enough memory"});
    memory_ran_out_ = true;
    return false;
  }

  bool fail(long long line_number, Reason reason) noexcept {
    report_line_failure(errors_, path_, line_number, reason);
    lines_failed_ = true;
    return false;
  }

  std::string_view path_;
  FileFormat format_;
  bool separator_known_ = false;
  bool header_checked_ = false;
  PointColumns columns_;
  PointTable& points_;
  LineWriter& errors_;
  platform::OpenedFile file_;
  LineReader reader_;
  bool lines_failed_ = false;
  bool memory_ran_out_ = false;
  char room_[LineReader::kMaxLine];
  // A member, not a local: an array of views is set to empty views each
  // time it is made, and a list has a line after another.
  std::string_view fields_[kMaxHeaderFields];
  NamesAhead names_ahead_{1, false};  // each line's name, to be added
};

}  // namespace

PointListRead read_point_list(const char* path, char decimal_point, PointTable& points,
                              LineWriter& errors, Separator& separator) noexcept {
  // The reader's buffer and the room for fields are too large for a small
  // stack.
  const std::unique_ptr<PointList> list(new (std::nothrow)
                                            PointList(path, decimal_point, points, errors));
  if (list != nullptr) {
    const PointListRead read = list->read();
    // Handed over even when the list stopped; if the object could not be made, the caller's
    // separator stays as it was.
    separator = list->separator();
    return read;
  }
  report_source_failure(errors, path, {"Not enough memory"});
  return PointListRead::stopped;
}

}  // namespace kat
