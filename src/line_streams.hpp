// Whole lines, for the list of records and the usage texts: read from a
// file or standard input, and written to standard output or standard error,
// in large blocks.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>
#include <string_view>

#include "io_result.hpp"
#include "platform.hpp"
#include "short_text.hpp"

namespace kat {

// Whole lines of a file or of standard input, read in large blocks, for the
// list of records. A line is given without its line end: LF, or CR LF (a CR
// just before the end of the input counts as one too).
class LineReader {
 public:
  // The longest line taken, without its line end; a longer one is read to
  // its end and reported as too long, without being kept.
  static constexpr std::size_t kMaxLine = 4096;
  static constexpr std::size_t kBufferSize = 16 * 1024;

  // What a line that begins with the end-of-file mark 0x1A means.
  enum class EndMark {
    // It ends the input: on a console, where Ctrl+Z types it.
    ends_input,
    // It is an old end-of-file mark at the end of a file or a pipe, and out
    // of place anywhere else: see next().
    only_at_end,
  };

  enum class Status {
    line,      // `line()` holds the next line
    too_long,  // the next line was longer than kMaxLine, and has been skipped
    // A line beginning with the end-of-file mark 0x1A, with more data after
    // it; the line itself is not given.
    stray_end_mark,
    end,     // the input has ended
    failed,  // a read failed: error() tells why
  };

  LineReader(platform::FileHandle file, EndMark end_mark) noexcept
      : file_(file), end_mark_(end_mark) {}
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Moves to the next line. A UTF-8 byte-order mark at the start of the
  // input is dropped.
  //
  // A line that begins with 0x1A (after that mark, on the first line),
  // however long, is read by the rule of EndMark:
  // - ends_input: it ends the input.
  // - only_at_end: when the rest of the input, from that line on, is made
  //   only of 0x1A, CR and LF bytes, it is an old end-of-file mark: the
  //   input ends there, as if those bytes were not there (line_number()
  //   stays that of the line before). Otherwise the line is
  //   Status::stray_end_mark, numbered as any line, and reading goes on
  //   after it. The lines after it made only of 0x1A and CR bytes (empty
  //   lines, further marks), up to the line that holds another byte, go
  //   with it: they are counted, not given. That line is read as any line,
  //   a stray mark itself if it begins with 0x1A. Looking on keeps no more
  //   than one line, however many line ends follow.
  Status next() noexcept;
  std::string_view line() const noexcept { return line_; }
  // After Status::too_long: the line's first byte other than a blank or a
  // tab (a CR of its line end is none of the line's), as an unsigned char,
  // or -1 when it holds nothing else, however long; so that a blank or
  // comment line too long to keep can be told. Found as the line goes by.
  int long_line_lead() const noexcept { return lead_; }
  // The bytes read already that follow the line last given: the beginning
  // of the lines to come, to be looked at without waiting.
  std::string_view read_ahead() const noexcept { return {buffer_ + start_, length_ - start_}; }
  // Where read_ahead() begins in the input, counting its bytes from 0.
  unsigned long long read_ahead_position() const noexcept { return dropped_ + start_; }
  // The number of the line last given, counting from 1.
  long long line_number() const noexcept { return line_number_; }
  // The platform's error number of the failed read.
  int error() const noexcept { return error_; }

 private:
  // Reads more input behind the unread bytes, moved to the buffer's start.
  // Returns false at the end of the input or when the read failed.
  bool fill() noexcept;
  Status take_line(std::size_t length, std::size_t consumed) noexcept;
  // The line at start_, which has the end-of-file mark at buffer_[mark].
  Status end_mark_line(std::size_t mark) noexcept;
  // Drops the bytes from buffer_[from] to the next LF, reading on as
  // needed; returns false when a read failed.
  bool drop_to_line_end(std::size_t from) noexcept;
  // Takes the bytes of a too-long line from `from` to `to`, its line end or
  // the end of what was read, into long_line_lead().
  void find_lead(const char* from, const char* to) noexcept;
  // The too-long line skipped has ended.
  Status long_line_ended() noexcept;
  // For a line given that ends in 0x1A, from a file or a pipe: whether
  // nothing but 0x1A, CR and LF bytes follow it to the end of the input,
  // looked for without taking any; the line is first copied aside, since
  // reading on moves the buffer. Undecided (false) when a whole buffer of
  // such bytes follows.
  bool only_line_ends_follow() noexcept;

  platform::FileHandle file_;
  EndMark end_mark_;
  std::string_view line_;
  long long line_number_ = 0;
  int lead_ = -1;
  int error_ = 0;
  bool ended_ = false;
  bool failed_ = false;
  // What the end-mark lookahead has passed, to be taken at the next call:
  // lines to count, and the status of a too-long line it read through
  // (Status::line for none).
  bool resume_ = false;
  Status held_ = Status::line;
  long long passed_lines_ = 0;
  char buffer_[kBufferSize];   // only bytes from start_ below length_ are ever read
  char line_aside_[kMaxLine];  // the line given, while only_line_ends_follow() reads on
  std::size_t start_ = 0;
  std::size_t length_ = 0;
  unsigned long long dropped_ = 0;  // the input's bytes before the buffer's start
};

// Lines written to standard output or standard error in large blocks that
// end at a line end, or one line at a time when the stream is a terminal,
// so that each line is seen at once. The first failed
// write stops all output to the stream.
class LineWriter {
 public:
  // Also the longest line that is never split between two blocks.
  static constexpr std::size_t kBufferSize = 16 * 1024;

  explicit LineWriter(platform::StandardStream stream) noexcept : stream_(stream) {}
  LineWriter(const LineWriter&) = delete;
  LineWriter& operator=(const LineWriter&) = delete;

  void write(std::string_view text) noexcept;
  // The text with its control bytes escaped, so that a text from the input
  // or the command line can neither end nor overwrite the line: a CR as
  // \r, a tab as \t, an LF as \n, any other as \xNN.
  void write_escaped(std::string_view text) noexcept;
  // Binds the stream now: before any file is opened, so that a closed
  // standard stream is told as one, and its number, which a file opened
  // later takes, is never written to.
  void bind_now() noexcept {
    if (!bound_ && !failed()) bind();
  }
  // Ends the line with the platform's line end.
  void end_line() noexcept;
  // The texts one after the other, and a line end.
  void write_line(std::span<const std::string_view> texts) noexcept;
  void write_line(std::initializer_list<std::string_view> texts) noexcept {
    write_line(std::span(texts.begin(), texts.size()));
  }
  // Writes out the complete lines held; returns false once a write failed.
  bool flush() noexcept;

  bool failed() const noexcept { return result_.failed(); }
  // Why the write failed.
  IoResult result() const noexcept { return result_; }
  // The lines that have reached the stream whole.
  long long complete_lines() const noexcept { return complete_lines_; }

 private:
  bool bind() noexcept;
  // Writes out the first `count` bytes held.
  void write_out(std::size_t count) noexcept;

  platform::StandardStream stream_;
  bool bound_ = false;
  bool line_by_line_ = false;
  IoResult result_;
  long long complete_lines_ = 0;
  std::size_t length_ = 0;
  std::size_t line_start_ = 0;  // where the line being written begins
  char buffer_[kBufferSize];    // only the first length_ bytes are ever read
};

// Why a line longer than LineReader::kMaxLine fails.
inline constexpr ShortText<32> kLineTooLong = [] {
  ShortText<32> reason("Line longer than ");
  reason.append_decimal(LineReader::kMaxLine);
  reason.append(" bytes");
  return reason;
}();

}  // namespace kat
