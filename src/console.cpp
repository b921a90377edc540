/*
 * Buffers the dialogue's text in both directions and keeps one pending I/O result for the two.
 * Output gathers in a fixed buffer that goes out when full, at a line end on a character device,
 * or on an explicit flush; a pending result stops it until take_result() clears it. Input is read
 * one byte ahead through peek() and advance(), and its end or failure is remembered apart from the
 * result, so taking the result does not reopen it.
 */
#include "console.hpp"

#include <algorithm>
#include <cstring>

namespace kat {
namespace {

constexpr char kLineFeed = '\n';

// kEnd is negative, so the end of input also ends a word; bytes from 0x80 up arrive as positive
// values and count as text.
bool is_text(int byte) noexcept {
  return byte > ' ';
}

}  // namespace

void Console::fail(IoResult result) noexcept {
  if (!result_.failed()) result_ = result;
}

IoResult Console::take_result() noexcept {
  const IoResult result = result_;
  result_ = {};
  return result;
}

bool Console::bind_output() noexcept {
  if (!platform::bind(platform::StandardStream::output, output_device_)) {
    fail(IoResult::program(io_result::kOutputNotBound));
    return false;
  }
  output_bound_ = true;
  return true;
}

void Console::write_out(std::size_t count) noexcept {
  output_length_ = 0;  // a failed write drops the bytes too
  std::size_t taken = 0;
  const IoResult result = write_all(platform::StandardStream::output, output_, count, taken);
  if (result.failed()) fail(result);
}

void Console::write_text(std::string_view text) noexcept {
  if (!output_ready()) return;
  // With 120 bytes buffered, a text of 20 puts in 8, writes out all 128 and buffers the other 12.
  // A full buffer is emptied at once, so each pass has room to copy.
  while (!text.empty()) {
    const std::size_t count = std::min(kBufferSize - output_length_, text.size());
    std::memcpy(output_ + output_length_, text.data(), count);
    output_length_ += count;
    text.remove_prefix(count);
    if (output_length_ == kBufferSize) {
      write_out(kBufferSize);
      if (result_.failed()) return;
    }
  }
}

void Console::write_line_end() noexcept {
  write_text("\r\n");
  flush_on_character_device();
}

void Console::flush_on_character_device() noexcept {
  if (!output_ready()) return;
  if (output_device_ == platform::Device::character && output_length_ > 0) {
    write_out(output_length_);
  }
}

void Console::flush_output() noexcept {
  // Tests output_bound_ directly, since output_ready() would bind the handle even when nothing was
  // ever written.
  if (output_bound_ && !result_.failed() && output_length_ > 0) write_out(output_length_);
}

void Console::write_error(std::string_view text) noexcept {
  std::size_t taken = 0;
  write_all(platform::StandardStream::error, text.data(), text.size(), taken);
}

int Console::fill_input() noexcept {
  if (input_ended_ || input_failed_) return kEnd;
  if (input_position_ == input_length_) {
    if (!input_bound_) {
      platform::Device device;
      if (!platform::bind(platform::StandardStream::input, device)) {
        input_failed_ = true;
        fail(IoResult::program(io_result::kInputNotBound));
        return kEnd;
      }
      input_bound_ = true;
    }
    const platform::Moved read = platform::read_input(input_, kBufferSize);
    if (read.count < 0) {
      input_failed_ = true;
      fail(IoResult::platform(read.error));
      return kEnd;
    }
    if (read.count == 0) {
      input_ended_ = true;
      return kEnd;
    }
    input_position_ = 0;
    input_length_ = static_cast<std::size_t>(read.count);
  }
  const char byte = input_[input_position_];
  // The position stays on the mark, so peek() keeps coming here and meets input_ended_.
  if (byte == kEndOfFileMark) {
    input_ended_ = true;
    return kEnd;
  }
  // Through a signed char, byte 0xFF would become -1 and pass for kEnd.
  return static_cast<unsigned char>(byte);
}

std::string_view Console::read_word(std::span<char> text) noexcept {
  int byte = peek();
  while (byte != kEnd && !is_text(byte)) {
    advance();
    byte = peek();
  }
  if (byte == kEnd) {
    // A word asked for after the input has ended is a failure, not nothing.
    if (input_ended_) fail(IoResult::program(io_result::kReadBeyondEnd));
    return {};
  }

  std::size_t length = 0;
  while (length < text.size() && is_text(byte)) {
    text[length++] = static_cast<char>(byte);
    advance();
    // A full word reads no further.
    if (length < text.size()) byte = peek();
  }
  // A read that failed within the word is the statement's result.
  if (input_failed_) return {};
  // A word cut short by the end of input is still returned; only the next call reports the end.
  return {text.data(), length};
}

void Console::skip_line() noexcept {
  for (int byte = peek(); byte != kEnd; byte = peek()) {
    advance();
    if (byte == kLineFeed) return;
  }
}

}  // namespace kat
