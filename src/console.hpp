// The standard streams. For the dialogue, the console: standard output and
// standard input, each bound to its handle at first use and buffered in 128
// bytes. The console moves text; the dialogue reads and writes the numbers
// in it. Operations never throw: they leave an I/O result pending, which
// the dialogue takes after each statement. For the list of records, whole
// lines in large blocks: LineReader and LineWriter.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>
#include <string_view>

#include "io_result.hpp"
#include "platform.hpp"

namespace kat {

class Console {
 public:
  static constexpr std::size_t kBufferSize = 128;

  // Output. While an I/O result is pending, output operations do nothing.
  void write_text(std::string_view text) noexcept;
  // CR LF; on a character device the buffer is then written out.
  void write_line_end() noexcept;
  // Ends a statement that has no line end: on a character device the
  // buffer is written out, so that the text is on the screen.
  void flush_on_character_device() noexcept;
  // Writes out whatever is buffered, whatever the device.
  void flush_output() noexcept;
  // Writes `text` to standard error at once, unbuffered. Nothing is left to
  // tell of a failure here, so none is kept.
  static void write_error(std::string_view text) noexcept;

  // Input. Skips bytes 0x00 to 0x20, then reads the word that follows, the
  // run of bytes above 0x20, into `text` as far as it fits; the byte after
  // the last one taken stays unread. An empty word means that nothing could
  // be read: the input failed or has ended, and a result is pending.
  std::string_view read_word(std::span<char> text) noexcept;
  // Reads and drops bytes up to and including the next LF; returns at once
  // at the end of the input.
  void skip_line() noexcept;

  // Sets the statement's pending I/O result, unless one is pending already:
  // the first failure of a statement is the one reported.
  void fail(IoResult result) noexcept;
  // The pending I/O result (none when the statement succeeded), now cleared.
  IoResult take_result() noexcept;

 private:
  static constexpr int kEnd = -1;
  static constexpr char kEndOfFile = 0x1A;  // ends the input, and is not consumed

  // Whether output may go on: no result pending, and the handle bound.
  bool output_ready() noexcept { return !result_.failed() && (output_bound_ || bind_output()); }
  bool bind_output() noexcept;
  void write_out(std::size_t count) noexcept;

  // The next input byte, or kEnd. A buffered byte other than 0x1A is
  // returned at once; anything else goes through fill_input().
  int peek() noexcept {
    if (input_position_ < input_length_ && input_[input_position_] != kEndOfFile) {
      return static_cast<unsigned char>(input_[input_position_]);
    }
    return fill_input();
  }
  int fill_input() noexcept;
  void advance() noexcept { ++input_position_; }

  IoResult result_;

  bool output_bound_ = false;
  platform::Device output_device_ = platform::Device::file_or_pipe;
  char output_[kBufferSize];  // only the first output_length_ bytes are ever read
  std::size_t output_length_ = 0;

  bool input_bound_ = false;
  bool input_ended_ = false;   // for the rest of the run
  bool input_failed_ = false;  // a read failed; the statement's check ends the run
  char input_[kBufferSize];    // only bytes below input_length_ are ever read
  std::size_t input_position_ = 0;
  std::size_t input_length_ = 0;
};

// Whole lines of a file or of standard input, read in large blocks, for the
// list of records. A line is given without its line end: LF, or CR LF (a CR
// just before the end of the input counts as one too).
class LineReader {
 public:
  // The longest line taken, without its line end; a longer one is read to
  // its end and reported as too long, without being kept.
  static constexpr std::size_t kMaxLine = 4096;
  static constexpr std::size_t kBufferSize = 16 * 1024;

  enum class Status {
    line,      // `line()` holds the next line
    too_long,  // the next line was longer than kMaxLine, and has been skipped
    end,       // the input has ended
    failed,    // a read failed: error() tells why
  };

  explicit LineReader(platform::FileHandle file) noexcept : file_(file) {}
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Moves to the next line. A UTF-8 byte-order mark at the start of the
  // input is dropped; a line that begins with 0x1A ends the input, as the
  // end-of-file mark of old text files and of a console's Ctrl+Z.
  Status next() noexcept;
  std::string_view line() const noexcept { return line_; }
  // Whether next() can answer without waiting for more input: a whole line
  // is held, or the input has ended or failed.
  bool line_ready() const noexcept;
  // The number of the line last given, counting from 1.
  long long line_number() const noexcept { return line_number_; }
  // The platform's error number of the failed read.
  int error() const noexcept { return error_; }

 private:
  // Reads more input behind the unread bytes, moved to the buffer's start.
  // Returns false at the end of the input or when the read failed.
  bool fill() noexcept;
  Status take_line(std::size_t length, std::size_t consumed) noexcept;

  platform::FileHandle file_;
  std::string_view line_;
  long long line_number_ = 0;
  int error_ = 0;
  bool ended_ = false;
  bool failed_ = false;
  char buffer_[kBufferSize];  // only bytes from start_ below length_ are ever read
  std::size_t start_ = 0;
  std::size_t length_ = 0;
};

// Lines written to standard output or standard error in large blocks that
// end at a line end, or one line at a time when the stream is a terminal,
// so that each line is seen at once. The first failed
// write stops all output to the stream.
class LineWriter {
 public:
  static constexpr std::size_t kBufferSize = 16 * 1024;
  // The longest line that is never split between two blocks.
  static constexpr std::size_t kMaxLine = 8 * 1024;

  explicit LineWriter(platform::StandardStream stream) noexcept : stream_(stream) {}
  LineWriter(const LineWriter&) = delete;
  LineWriter& operator=(const LineWriter&) = delete;

  void write(std::string_view text) noexcept;
  // Ends the line with the platform's line end.
  void end_line() noexcept;
  // The texts one after the other, and a line end.
  void write_line(std::initializer_list<std::string_view> texts) noexcept;
  // Whole lines, each with its line end, kept in one block if they fit.
  void write_lines(std::string_view lines) noexcept;
  // Writes out the complete lines held; returns false once a write failed.
  bool flush() noexcept;

  bool failed() const noexcept { return result_.failed(); }
  // Why the write failed.
  IoResult result() const noexcept { return result_; }
  // The lines that have reached the stream whole.
  long long complete_lines() const noexcept { return complete_lines_; }

 private:
  bool bind() noexcept;
  void write_out() noexcept;

  platform::StandardStream stream_;
  bool bound_ = false;
  bool line_by_line_ = false;
  IoResult result_;
  long long complete_lines_ = 0;
  std::size_t length_ = 0;
  char buffer_[kBufferSize];  // only the first length_ bytes are ever read
};

}  // namespace kat
