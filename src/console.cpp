#include "console.hpp"

#include <algorithm>
#include <cstring>

namespace kat {
namespace {

constexpr char kLineFeed = '\n';

bool is_text(int byte) noexcept {
  return byte > ' ';
}

// Writes all of `size` bytes, in as many pieces as the stream takes them;
// `taken` tells how many the stream took, all of them unless it failed.
// Inlined, so that a write costs one call to the platform, as a read does.
[[gnu::always_inline]] inline IoResult write_all(platform::StandardStream stream, const char* data,
                                                 std::size_t size, std::size_t& taken) noexcept {
  taken = 0;
  while (taken < size) {
    const platform::Moved written = platform::write_some(stream, data + taken, size - taken);
    if (written.count < 0) return IoResult::platform(written.error);
    // A stream that takes nothing would be asked again for ever: it is full.
    if (written.count == 0) return IoResult::program(io_result::kDiskFull);
    taken += static_cast<std::size_t>(written.count);
  }
  return {};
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
  if (byte == kEndOfFile) {
    input_ended_ = true;
    return kEnd;
  }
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
  return {text.data(), length};
}

void Console::skip_line() noexcept {
  for (int byte = peek(); byte != kEnd; byte = peek()) {
    advance();
    if (byte == kLineFeed) return;
  }
}

}  // namespace kat

namespace kat {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr char kEndOfFileMark = 0x1A;

}  // namespace

bool LineReader::fill() noexcept {
  if (ended_ || failed_) return false;
  const std::size_t unread = length_ - start_;
  std::memmove(buffer_, buffer_ + start_, unread);
  start_ = 0;
  length_ = unread;
  const platform::Moved read = platform::read_file(file_, buffer_ + length_, kBufferSize - length_);
  if (read.count < 0) {
    failed_ = true;
    error_ = read.error;
    return false;
  }
  if (read.count == 0) {
    ended_ = true;
    return false;
  }
  length_ += static_cast<std::size_t>(read.count);
  return true;
}

LineReader::Status LineReader::take_line(std::size_t length, std::size_t consumed) noexcept {
  line_ = {buffer_ + start_, length};
  start_ += consumed;
  ++line_number_;
  if (line_.ends_with('\r')) line_.remove_suffix(1);
  if (line_number_ == 1 && line_.starts_with(kByteOrderMark)) {
    line_.remove_prefix(kByteOrderMark.size());
  }
  if (line_.starts_with(kEndOfFileMark)) {
    ended_ = true;
    start_ = length_ = 0;
    return Status::end;
  }
  return line_.size() > kMaxLine ? Status::too_long : Status::line;
}

bool LineReader::line_ready() const noexcept {
  return ended_ || failed_ || std::memchr(buffer_ + start_, '\n', length_ - start_) != nullptr;
}

LineReader::Status LineReader::next() noexcept {
  bool skipping = false;     // in a line too long to keep, whose bytes are dropped
  std::size_t searched = 0;  // the unread bytes known to hold no LF
  for (;;) {
    const char* unread = buffer_ + start_;
    const std::size_t available = length_ - start_;
    const auto* line_feed =
        static_cast<const char*>(std::memchr(unread + searched, '\n', available - searched));
    if (line_feed != nullptr) {
      const auto length = static_cast<std::size_t>(line_feed - unread);
      if (!skipping) return take_line(length, length + 1);
      start_ += length + 1;
      ++line_number_;
      return Status::too_long;
    }
    searched = available;
    // One byte more than the longest line may be the CR of its line end;
    // the byte-order mark that may begin the input is no part of its line.
    const bool marked =
        line_number_ == 0 && std::string_view(unread, available).starts_with(kByteOrderMark);
    const std::size_t mark = marked ? kByteOrderMark.size() : 0;
    if (!skipping && available > mark + kMaxLine + 1) {
      // Too long a line that begins with the end-of-file mark ends the
      // input all the same.
      if (unread[mark] == kEndOfFileMark) {
        ended_ = true;
        start_ = length_ = 0;
        return Status::end;
      }
      skipping = true;
    }
    if (skipping) {
      start_ = length_;
      searched = 0;
    }
    if (!fill()) {
      if (failed_) return Status::failed;
      if (skipping) {
        // The last line, too long, ends with the input: its bytes go too.
        start_ = length_;
        ++line_number_;
        return Status::too_long;
      }
      if (length_ == start_) return Status::end;
      return take_line(length_ - start_, length_ - start_);
    }
  }
}

bool LineWriter::bind() noexcept {
  platform::Device device;
  if (!platform::bind(stream_, device)) {
    result_ = IoResult::program(io_result::kOutputNotBound);
    return false;
  }
  line_by_line_ = device == platform::Device::character && platform::is_terminal(stream_);
  bound_ = true;
  return true;
}

void LineWriter::write_out() noexcept {
  std::size_t taken = 0;
  result_ = write_all(stream_, buffer_, length_, taken);
  complete_lines_ += std::count(buffer_, buffer_ + taken, '\n');
  length_ = 0;
}

void LineWriter::write(std::string_view text) noexcept {
  if (failed() || (!bound_ && !bind())) return;
  while (!text.empty()) {
    // Only a line longer than kMaxLine can fill the buffer.
    if (length_ == kBufferSize) write_out();
    if (failed()) return;
    const std::size_t count = std::min(kBufferSize - length_, text.size());
    std::memcpy(buffer_ + length_, text.data(), count);
    length_ += count;
    text.remove_prefix(count);
  }
}

void LineWriter::end_line() noexcept {
  write(platform::text_line_end());
  if (failed()) return;
  if (line_by_line_ || length_ > kBufferSize - kMaxLine) write_out();
}

void LineWriter::write_lines(std::string_view lines) noexcept {
  if (failed() || (!bound_ && !bind())) return;
  // A block ends at a line end: lines that do not fit behind the ones held
  // go into the next block.
  if (length_ + lines.size() > kBufferSize) write_out();
  write(lines);
  if (line_by_line_ && !failed()) write_out();
}

void LineWriter::write_line(std::initializer_list<std::string_view> texts) noexcept {
  for (const std::string_view text : texts) write(text);
  end_line();
}

bool LineWriter::flush() noexcept {
  if (!failed() && length_ > 0) write_out();
  return !failed();
}

}  // namespace kat
