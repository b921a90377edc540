#include "list/list_front_end.hpp"

#include <string_view>

#include "console.hpp"
#include "list/batch.hpp"
#include "list/batch_helper.hpp"
#include "list/fields.hpp"
#include "list/messages.hpp"
#include "list/point_list.hpp"
#include "list/point_table.hpp"
#include "short_text.hpp"

namespace kat {
namespace {

constexpr std::string_view kStandardOutput = "stdout";

// The records of standard input, read in batches, answered on two threads
// and written in order.
class Records {
 public:
  Records(const ListOptions& options, const PointTable& points) noexcept
      : job_{options.decimal_comma ? ',' : '.', options.points_file != nullptr ? &points : nullptr,
             platform::text_line_end()},
        helper_(job_) {}

  // Every record of standard input, each answered by one line, in its
  // order. Returns the exit status.
  int run() noexcept {
    // Standard input closed, or of a kind that cannot be told: told as the
    // dialogue tells it.
    platform::Device device;
    if (!platform::bind(platform::StandardStream::input, device)) {
      report_stream_failure(errors_, kStandardInput, IoResult::program(io_result::kInputNotBound));
      errors_.flush();
      return 1;
    }
    helper_.start();
    // Three batches in turn. The second thread's batch goes to it as soon
    // as it is read, and is answered while this thread reads and answers
    // its own; the next batch goes to the second thread before these two
    // are written, so that it works while this thread writes.
    bool more = true;
    for (std::size_t turn = 0;; turn = (turn + 2) % 3) {
      RecordBatch& theirs = batches_[turn];
      RecordBatch& ours = batches_[(turn + 1) % 3];
      RecordBatch& next = batches_[(turn + 2) % 3];
      if (theirs.empty() && more) {
        more = take_lines(theirs, false);
        if (!theirs.empty()) helper_.begin_answer(theirs);
      }
      if (more) more = take_lines(ours, !theirs.empty());
      ours.answer(job_);
      helper_.wait_for_answer();
      // Only lines that have come already: these two wait to be written.
      if (more) {
        more = take_lines(next, true);
        if (!next.empty()) helper_.begin_answer(next);
      }
      write(theirs);
      write(ours);
      if (output_.failed()) return stop();
      if (!more && next.empty()) break;
    }
    if (status_ == LineReader::Status::failed) {
      report_stream_failure(errors_, kStandardInput, IoResult::platform(input_.error()));
      output_.flush();
      return stop();
    }
    if (!output_.flush()) return stop();
    errors_.flush();
    return any_failed_ ? 1 : 0;
  }

 private:
  // Moves lines into the batch until it is full, or until the next line
  // would have to be waited for while lines are held unanswered, in this
  // batch or in `others_waiting`: lines typed by hand are answered as they
  // come. Returns false at the end of the input, or when it failed.
  bool take_lines(RecordBatch& batch, bool others_waiting) noexcept {
    for (;;) {
      if (!holding_line_) {
        if ((others_waiting || !batch.empty()) && !input_.line_ready()) return true;
        status_ = input_.next();
        if (status_ == LineReader::Status::end || status_ == LineReader::Status::failed) {
          return false;
        }
        holding_line_ = true;
      }
      if (status_ == LineReader::Status::too_long) {
        if (!batch.has_room(0)) return true;
        batch.add_too_long(input_.line_number());
      } else if (!is_blank_or_comment(input_.line())) {
        if (!batch.has_room(input_.line().size())) return true;
        batch.add_line(input_.line(), input_.line_number());
      }
      holding_line_ = false;
    }
  }

  void write(RecordBatch& batch) noexcept {
    output_.write_lines(batch.output());
    errors_.write_lines(batch.messages());
    any_failed_ = any_failed_ || batch.any_failed();
    batch.clear();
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

  const ListJob job_;
  LineReader input_{platform::standard_input_file()};
  LineReader::Status status_ = LineReader::Status::line;
  bool holding_line_ = false;  // the reader's line is not in a batch yet
  RecordBatch batches_[3];
  // After the batches, so that it ends first: its thread may still be
  // answering one of them when a failed write stops the run.
  BatchHelper helper_;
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
    if (!read_point_list(options.points_file, decimal_point, points, errors)) {
      errors.flush();
      return 1;
    }
  }
  return Records(options, points).run();
}

}  // namespace kat
