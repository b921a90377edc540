#include "list/list_front_end.hpp"

#include <memory>
#include <new>
#include <string_view>

#include "line_streams.hpp"
#include "list/fields.hpp"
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

// Ctrl+Z typed on a console ends the input; in a file or a pipe, 0x1A is
// only an old end-of-file mark.
LineReader::EndMark standard_input_end_mark() noexcept {
  return platform::is_terminal(platform::StandardStream::input) ? LineReader::EndMark::ends_input
                                                                : LineReader::EndMark::only_at_end;
}

// A run of the list: the coordinate list, if one is named, then each record
// of standard input read, answered and written in turn.
class ListRun {
 public:
  // Returns the exit status.
  int run(const ListOptions& options) noexcept {
    const char decimal_point = options.decimal_comma ? ',' : '.';
    if (options.points_file != nullptr &&
        !read_point_list(options.points_file, decimal_point, points_, errors_)) {
      errors_.flush();
      return 1;
    }
    // Standard input closed, or of a kind that cannot be told: told as the
    // dialogue tells it.
    platform::Device device;
    if (!platform::bind(platform::StandardStream::input, device)) {
      report_stream_failure(errors_, kStandardInput, IoResult::program(io_result::kInputNotBound));
      errors_.flush();
      return 1;
    }
    answer_records({decimal_point, options.points_file != nullptr ? &points_ : nullptr});
    if (output_.failed()) return stop();
    if (input_status_ == LineReader::Status::failed) {
      report_stream_failure(errors_, kStandardInput, IoResult::platform(input_.error()));
      output_.flush();
      return stop();
    }
    if (!output_.flush()) return stop();
    errors_.flush();
    return any_failed_ ? 1 : 0;
  }

 private:
  // Until the input ends or fails, or a write fails.
  void answer_records(const ListJob& job) noexcept {
    RecordAnswer answer;
    for (;;) {
      input_status_ = input_.next();
      switch (input_status_) {
        case LineReader::Status::end:
        case LineReader::Status::failed:
        case LineReader::Status::stray_end_mark:  // ends the records, as such a line always did
          return;
        case LineReader::Status::too_long:
          answer.fail({kLineTooLong.view()});
          break;
        case LineReader::Status::line:
          if (job.points != nullptr) names_ahead_.fetch(input_, *job.points);
          if (is_blank_or_comment(input_.line())) continue;
          answer_record(input_.line(), job, answer);
          break;
      }
      output_.write_line(answer.line());
      if (answer.failed()) {
        any_failed_ = true;
        report_line_failure(errors_, kStandardInput, input_.line_number(), answer.reason());
      }
      if (output_.failed()) return;
    }
  }

  // Standard input or standard output has failed: nothing more is written.
  int stop() noexcept {
    if (output_.failed()) {
      report_stream_failure(
          errors_, kStandardOutput, output_.result(),
          {" (", integer_text(output_.complete_lines()).view(), " complete lines written)"});
    }
    errors_.flush();
    return 1;
  }

  PointTable points_;
  LineReader input_{platform::standard_input_file(), standard_input_end_mark()};
  LineReader::Status input_status_ = LineReader::Status::line;
  NamesAhead names_ahead_{3, true};  // the three names of a record, to be found
  bool any_failed_ = false;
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
