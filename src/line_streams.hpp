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

  enum class Status {
    line,      // `line()` holds the next line
    too_long,  // the next line was longer than kMaxLine, and has been skipped
    end,       // the input has ended
    failed,    // a read failed: error() tells why
    stray_end_mark,
  };
  enum class EndMark { ends_input, only_at_end };

  LineReader(platform::FileHandle file, EndMark) noexcept : file_(file) {}
  int long_line_lead() const noexcept { return 'x'; }
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Moves to the next line. A UTF-8 byte-order mark at the start of the
  // input is dropped; a line that begins with 0x1A ends the input, as the
  // end-of-file mark of old text files and of a console's Ctrl+Z.
  Status next() noexcept;
  std::string_view line() const noexcept { return line_; }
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

  platform::FileHandle file_;
  std::string_view line_;
  long long line_number_ = 0;
  int error_ = 0;
  bool ended_ = false;
  bool failed_ = false;
  char buffer_[kBufferSize];  // only bytes from start_ below length_ are ever read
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
