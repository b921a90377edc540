#include "list/list_front_end.hpp"

#include <memory>
#include <new>
#include <optional>
#include <string_view>

#include "line_streams.hpp"
#include "list/fields.hpp"
#include "list/header.hpp"
#include "list/messages.hpp"
#include "list/names_ahead.hpp"
#include "list/point_list.hpp"
#include "list/point_table.hpp"
#include "list/record.hpp"
#include "short_text.hpp"
#include "stream_bytes.hpp"

namespace kat {
namespace {

constexpr std::string_view kStandardInput = "stdin";
constexpr std::string_view kStandardOutput = "stdout";

static_assert(LineReader::kMaxLine <= kMaxRecordLine, "a record's quoted fields fit its room");

// A run of the list: the coordinate list, if one is named, then each job
// file in turn, each of its records read, answered and written.
class ListRun {
 public:
  // Returns the exit status.
  int run(const ListOptions& options) noexcept {
    output_.bind_now();
    errors_.bind_now();
    const char decimal_point = options.decimal_comma ? ',' : '.';
    Separator list_separator = Separator::blanks;
    if (options.points_file != nullptr) {
      switch (
          read_point_list(options.points_file, decimal_point, points_, errors_, list_separator)) {
        case PointListRead::read:
          break;
        case PointListRead::lines_failed:
          any_failed_ = true;
          break;
        case PointListRead::stopped:
          errors_.flush();
          return 1;
      }
    }
    job_.format.decimal_point = decimal_point;
    job_.points = options.points_file != nullptr ? &points_ : nullptr;
    job_.sheet.columns = options.columns.count != 0 ? options.columns : default_columns(options);
    job_.sheet.decimal_point = decimal_point;
    job_.sheet.one_name = options.station != nullptr;
    one_name_separator_ = sheet_separator(list_separator);
    header_pending_ = options.header;
    if (options.station != nullptr && !set_out_from(options.station, options.backsight)) {
      errors_.flush();
      return 1;
    }
    if (options.job_files.empty()) {
      answer_standard_input();
    } else {
      for (const char* const name : options.job_files) {
        if (std::string_view(name) == "-") {
          answer_standard_input();
        } else {
          answer_file(name);
        }
        if (output_.failed()) break;
      }
    }
    // A run in which no job held data writes its header all the same,
    // separated by blanks: no job showed another separator.
    if (header_pending_ && !output_.failed()) {
      job_.sheet.separator = ' ';
      write_header({});
    }
    if (output_.failed() || !output_.flush()) return stop();
    errors_.flush();
    return any_failed_ ? 1 : 0;
  }

 private:
  static OutputColumns default_columns(const ListOptions& options) noexcept {
    OutputColumns columns;
    if (options.points_file != nullptr) columns.items[columns.count++] = Column::names;
    columns.items[columns.count++] = Column::angle;
    if (options.station != nullptr) columns.items[columns.count++] = Column::d1;
    return columns;
  }

  // The setting-out form's station and backsight, each a point of the
  // list, and apart; else told on standard error, and no record is read.
  bool set_out_from(std::string_view station, std::string_view backsight) noexcept {
    const PlanePoint* const station_point = points_.find(station);
    if (station_point == nullptr) {
      fail_for_name(station, points_, answer_);
      report_source_failure(errors_, "--station", answer_.reason());
      return false;
    }
    const PlanePoint* const backsight_point = points_.find(backsight);
    if (backsight_point == nullptr) {
      fail_for_name(backsight, points_, answer_);
      report_source_failure(errors_, "--backsight", answer_.reason());
      return false;
    }
    if (station_point->x == backsight_point->x && station_point->y == backsight_point->y) {
      report_source_failure(
          errors_, "--backsight",
          {"Point \"", backsight, "\" has the coordinates of the station \"", station, "\""});
      return false;
    }
    job_.setting_out = true;
    job_.station = *station_point;
    job_.backsight = *backsight_point;
    return true;
  }

  void answer_standard_input() noexcept {
    // Standard input closed, or of a kind that cannot be told: told as the
    // dialogue tells it.
    platform::Device device;
    if (!platform::bind(platform::StandardStream::input, device)) {
      report_stream_failure(errors_, kStandardInput, IoResult::program(io_result::kInputNotBound));
      any_failed_ = true;
      return;
    }
    // A typed Ctrl+Z ends what is typed.
    answer_records(kStandardInput, platform::standard_input_file(),
                   platform::is_terminal(platform::StandardStream::input)
                       ? LineReader::EndMark::ends_input
                       : LineReader::EndMark::only_at_end);
  }

  void answer_file(const char* path) noexcept {
    const platform::OpenedFile file = platform::open_for_reading(path);
    if (!file.opened) {
      report_stream_failure(errors_, path, IoResult::platform(file.error));
      any_failed_ = true;
      return;
    }
    answer_records(path, file.handle, LineReader::EndMark::only_at_end);
    platform::close_file(file.handle);
  }

  // The records of one job file, until it ends or fails, or a write fails.
  void answer_records(std::string_view source, platform::FileHandle file,
                      LineReader::EndMark end_mark) noexcept {
    LineReader& input = reader_.emplace(file, end_mark);
    names_ahead_ = NamesAhead(3, true);
    bool separator_known = false;
    bool header_checked = false;
    for (;;) {
      switch (input.next()) {
        case LineReader::Status::end:
          return;
        case LineReader::Status::failed:
          report_stream_failure(errors_, source, IoResult::platform(input.error()));
          any_failed_ = true;
          return;
        case LineReader::Status::too_long:
          if (is_blank_or_comment_lead(input.long_line_lead())) continue;
          answer_.fail({kLineTooLong.view()});
          break;
        case LineReader::Status::stray_end_mark:
          answer_.fail({kStrayEndMark});
          break;
        case LineReader::Status::line: {
          if (job_.points != nullptr)
            names_ahead_.fetch(input, *job_.points, job_.format.separator);
          const std::string_view line = input.line();
          if (is_blank_or_comment(line)) continue;
          if (!separator_known) {
            set_separator(line);
            separator_known = true;
          }
          if (!header_checked) {
            // A line of empty fields before the header holds no data.
            const SplitLine split =
                split_fields(line, job_.format.separator, fields_, answer_.field_room);
            if (split.holds_no_data()) continue;
            header_checked = true;
            if (is_header(line, split)) continue;
          }
          if (job_.setting_out) {
            answer_targets(source, input.line_number(), line);
            if (output_.failed()) return;
            continue;
          }
          if (!answer_record(line, job_, answer_)) continue;
          break;
        }
      }
      write_answer(source, input.line_number());
      if (output_.failed()) return;
    }
  }

  // The job's fields are separated as its first line holding data shows,
  // and so are its output's; a job of one target a line shows none, and
  // its output's are separated as the coordinate list's.
  void set_separator(std::string_view line) noexcept {
    job_.format.separator = separator_of(line, job_.format.decimal_point);
    job_.sheet.separator = sheet_separator(job_.format.separator);
    if (job_.setting_out &&
        split_fields(line, job_.format.separator, {}, answer_.field_room).count == 1) {
      job_.sheet.separator = one_name_separator_;
    }
  }

  // Whether the job's first line holding data, split as `split` tells, is
  // a header; the header of a job of names names the output's names.
  bool is_header(std::string_view line, SplitLine split) noexcept {
    if (job_.points == nullptr) return is_coordinates_header(line, job_.format, answer_.field_room);
    if (split.error != FieldError::none || !is_names_header(fields_, split.count, *job_.points)) {
      return false;
    }
    if (header_pending_) {
      const std::size_t names = job_.sheet.one_name ? 1 : 3;
      write_header(std::span<const std::string_view>(fields_).first(
          split.count < names ? split.count : names));
    }
    return true;
  }

  // The setting-out form's line of targets: one answer for each. The
  // targets before a field whose quotes cannot be taken apart have theirs;
  // that field, and the rest of the line, one failure.
  void answer_targets(std::string_view source, long long line_number,
                      std::string_view line) noexcept {
    const SplitLine split = split_fields(line, job_.format.separator, targets_, answer_.field_room);
    if (split.holds_no_data()) return;
    const bool failed = split.error != FieldError::none;
    const std::size_t taken = failed ? split.error_field - 1 : split.count;
    for (const std::string_view target : std::span(targets_).first(taken)) {
      if (target.empty()) continue;
      answer_target(target, job_, answer_);
      write_answer(source, line_number);
      if (output_.failed()) return;
    }
    if (failed) {
      fail_for_fields(split, answer_);
      write_answer(source, line_number);
    }
  }

  void write_header(std::span<const std::string_view> names) noexcept {
    header_pending_ = false;
    // Room of its own: the header is written before a record's line,
    // which the answer's room holds.
    output_.write_line({sheet_header(job_.sheet, names, header_room_)});
  }

  void write_answer(std::string_view source, long long line_number) noexcept {
    if (header_pending_) write_header({});
    if (!answer_.failed()) return output_.write_line(answer_.line());
    write_escaped_line(output_, answer_.line());
    any_failed_ = true;
    report_line_failure(errors_, source, line_number, answer_.reason());
  }

  // Standard output has failed: nothing more is written.
  int stop() noexcept {
    report_stream_failure(
        errors_, kStandardOutput, output_.result(),
        {" (", integer_text(output_.complete_lines()).view(), " complete lines written)"});
    errors_.flush();
    return 1;
  }

  PointTable points_;
  ListJob job_;
  std::optional<LineReader> reader_;
  RecordAnswer answer_;
  NamesAhead names_ahead_{3, true};  // the three names of a record, to be found
  bool any_failed_ = false;
  bool header_pending_ = false;  // --header, and no line written yet
  char one_name_separator_ = ' ';
  char header_room_[sheet_line_room(kMaxRecordLine)];
  // The fields of a job's first line holding data, or of a line of targets.
  std::string_view fields_[kMaxHeaderFields];
  std::string_view targets_[kMaxRecordLine + 1];
  LineWriter output_{platform::StandardStream::output};
  LineWriter errors_{platform::StandardStream::error};
};

}  // namespace

int run_list(const ListOptions& options) noexcept {
  // The streams' buffers are too large for a small stack.
  const std::unique_ptr<ListRun> run(new (std::nothrow) ListRun);
  if (run != nullptr) return run->run(options);
  std::size_t taken = 0;
  for (const std::string_view text :
       {std::string_view("kat: Not enough memory"), platform::text_line_end()}) {
    write_all(platform::StandardStream::error, text.data(), text.size(), taken);
  }
  return 1;
}

}  // namespace kat
