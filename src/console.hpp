// The dialogue's console: standard output and standard input, each bound
// to its handle at first use and buffered in 128 bytes. The console moves
// text; the dialogue reads and writes the numbers in it. Operations never
// throw: they leave an I/O result pending, which the dialogue takes after
// each statement. (The list and the usage texts use the line streams,
// line_streams.hpp.)
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "io_result.hpp"
#include "platform.hpp"
#include "stream_bytes.hpp"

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

  // Whether output may go on: no result pending, and the handle bound.
  bool output_ready() noexcept { return !result_.failed() && (output_bound_ || bind_output()); }
  bool bind_output() noexcept;
  void write_out(std::size_t count) noexcept;

  // The next input byte, or kEnd. A buffered byte other than 0x1A is
  // returned at once; anything else goes through fill_input().
  int peek() noexcept {
    if (input_position_ < input_length_ && input_[input_position_] != kEndOfFileMark) {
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

}  // namespace kat
