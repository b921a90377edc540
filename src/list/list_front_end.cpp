#include "list/list_front_end.hpp"

#include <atomic>
#include <initializer_list>
#include <string_view>

#include "console.hpp"
#include "failure.hpp"
#include "fixed_field.hpp"
#include "list/batch.hpp"
#include "list/fields.hpp"
#include "list/point_table.hpp"
#include "list/record.hpp"
#include "short_text.hpp"

namespace kat {
namespace {

constexpr std::string_view kStandardOutput = "stdout";

using namespace std::string_view_literals;

// Why a line failed, in parts, so that a name from the input can stand in
// it without being copied. The parts live until the end of the statement
// that passes them.
using Reason = std::initializer_list<std::string_view>;

static_assert(LineReader::kMaxLine == 4096, "the reason for a line too long names its bound");

// "kat: SOURCE:LINE: REASON" on standard error.
void report_line_failure(LineWriter& errors, std::string_view source, long long line,
                         Reason reason) noexcept {
  // The number's text a variable of its own: a temporary in the range of
  // a for statement would not live through the loop.
  const IntegerText number = integer_text(line);
  for (const std::string_view part : {"kat: "sv, source, ":"sv, number.view(), ": "sv}) {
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
    LineReader reader(file.handle);
    const bool read = read_lines(reader);
    platform::close_file(file.handle);
    return read;
  }

 private:
  bool read_lines(LineReader& reader) noexcept {
    for (;;) {
      switch (reader.next()) {
        case LineReader::Status::end:
          return points_read();
        case LineReader::Status::failed:
          if (points_read())
            report_stream_failure(errors_, path_, IoResult::platform(reader.error()));
          return false;
        case LineReader::Status::too_long:
          return points_read() && fail(reader.line_number(), {kLineTooLong});
        case LineReader::Status::line:
          if (is_blank_or_comment(reader.line())) continue;
          if (!add_point(reader.line(), reader.line_number())) return false;
      }
    }
  }

  bool add_point(std::string_view line, long long line_number) noexcept {
    std::string_view fields[3];
    const std::size_t count = split_fields(line, fields);
    if (count < 3) {
      return points_read() &&
             fail(line_number, {"Expected a name, X and Y, found ", integer_text(count).view(),
                                count == 1 ? " field" : " fields"});
    }
    // A name is at least one byte, so that a record of names reads as three.
    if (fields[0].empty()) return points_read() && fail(line_number, {"Empty point name"});
    const CoordinateValue x = read_coordinate(fields[1], decimal_point_);
    const CoordinateValue y = read_coordinate(fields[2], decimal_point_);
    const RecordFailure failure = x.failure != RecordFailure::none ? x.failure : y.failure;
    if (failure != RecordFailure::none) {
      return points_read() && fail(line_number, {failure_reason(failure)});
    }
    return added(points_.add(fields[0], {x.value, y.value}, line_number));
  }

  // Whether every point read so far is in the table: a name defined twice
  // among them is the list's first fault, before one found later.
  bool points_read() noexcept { return added(points_.index(duplicate_)); }

  bool added(PointTable::Added added) noexcept {
    switch (added) {
      case PointTable::Added::added:
        return true;
      case PointTable::Added::duplicate:
        return fail(duplicate_.line,
                    {"Point \"", duplicate_.name, "\" defined again (first on line ",
                     integer_text(duplicate_.first_line).view(), ")"});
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
  PointTable& points_;
  LineWriter& errors_;
  PointTable::Duplicate duplicate_{};
};

// ---------------------------------------------------------------- the records

// A count of posts that a thread waits on. A wait first spins a while: the
// two threads mostly finish their batches close together, and a sleep and
// a wake-up through the system cost more than the wait. Only then does it
// sleep on the platform's semaphore, which a post below zero wakes.
class Signal {
 public:
  bool open() noexcept { return platform::open_semaphore(semaphore_); }
  void close() noexcept { platform::close_semaphore(semaphore_); }

  void post() noexcept {
    if (count_.fetch_add(1, std::memory_order_release) < 0) platform::post(semaphore_);
  }

  void wait() noexcept {
    // About 30 microseconds.
    constexpr int kSpins = 2000;
    for (int spin = 0; spin < kSpins; ++spin) {
      int count = count_.load(std::memory_order_relaxed);
      if (count > 0 && count_.compare_exchange_weak(count, count - 1, std::memory_order_acquire)) {
        return;
      }
      __builtin_ia32_pause();
    }
    if (count_.fetch_sub(1, std::memory_order_acquire) <= 0) platform::wait(semaphore_);
  }

 private:
  // Posts not yet waited for; below zero, a thread sleeps on the semaphore.
  std::atomic<int> count_{0};
  platform::Semaphore semaphore_;
};

// A second thread that answers one batch of records while the first
// answers the next. Without one, the first thread answers both.
class BatchHelper {
 public:
  explicit BatchHelper(const ListJob& job) noexcept : job_(job) {}
  BatchHelper(const BatchHelper&) = delete;
  BatchHelper& operator=(const BatchHelper&) = delete;

  ~BatchHelper() {
    if (!started_) return;
    wait_for_answer();
    batch_ = nullptr;  // the sign to end
    work_.post();
    platform::join_thread(thread_);
    work_.close();
    done_.close();
  }

  // Starts the thread, on a machine with more than one processor. Returns
  // whether it runs.
  bool start() noexcept {
    if (platform::processor_count() < 2) return false;
    if (!work_.open()) return false;
    if (!done_.open()) {
      work_.close();
      return false;
    }
    thread_ = {run, this, 0};
    started_ = platform::start_thread(thread_);
    if (!started_) {
      work_.close();
      done_.close();
    }
    return started_;
  }

  // Answers the batch, on the second thread if there is one; then
  // wait_for_answer() must be called before the batch is read.
  void begin_answer(RecordBatch& batch) noexcept {
    if (!started_) return batch.answer(job_);
    batch_ = &batch;
    answering_ = true;
    work_.post();
  }

  // Waits for the batch begun last, if it is still being answered.
  void wait_for_answer() noexcept {
    if (!answering_) return;
    done_.wait();
    answering_ = false;
  }

 private:
  static void run(void* context) noexcept {
    BatchHelper& helper = *static_cast<BatchHelper*>(context);
    platform::set_arithmetic_mode();
    for (;;) {
      helper.work_.wait();
      if (helper.batch_ == nullptr) return;
      helper.batch_->answer(helper.job_);
      helper.done_.post();
    }
  }

  const ListJob& job_;
  RecordBatch* batch_ = nullptr;
  bool started_ = false;
  bool answering_ = false;  // a batch has been handed over, not yet waited for
  Signal work_;
  Signal done_;
  platform::Thread thread_;
};

class Records {
 public:
  Records(const ListOptions& options, const PointTable& points) noexcept
      : job_{options.decimal_comma ? ',' : '.', options.points_file != nullptr ? &points : nullptr,
             platform::text_line_end()},
        helper_(job_) {}

  // Every record of standard input, each answered by one line, in batches:
  // while the second thread answers one batch, this one answers the batch
  // before it. Returns the exit status.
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
    // Batches in pairs: the first of a pair goes to the second thread as
    // soon as it is read, and is answered while this thread reads and
    // answers the second; the next pair's first batch goes out before a
    // pair is written, so that the second thread works while this one
    // writes.
    bool more = true;
    for (std::size_t pair = 0;; pair ^= 1) {
      RecordBatch& theirs = batches_[2 * pair];
      RecordBatch& ours = batches_[2 * pair + 1];
      if (theirs.empty() && more) {
        more = take_lines(theirs, false);
        if (!theirs.empty()) helper_.begin_answer(theirs);
      }
      if (more) more = take_lines(ours, !theirs.empty());
      ours.answer(job_);
      helper_.wait_for_answer();
      // Only lines that have come already: these two wait to be written.
      RecordBatch& next = batches_[2 * (pair ^ 1)];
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
  RecordBatch batches_[4];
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
    if (!PointList(options.points_file, decimal_point, points, errors).read()) {
      errors.flush();
      return 1;
    }
  }
  return Records(options, points).run();
}

}  // namespace kat
