#include "line_streams.hpp"

#include <algorithm>
#include <cstring>

#include "stream_bytes.hpp"

namespace kat {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

bool LineReader::fill() noexcept {
  if (ended_ || failed_) return false;
  const std::size_t unread = length_ - start_;
  std::memmove(buffer_, buffer_ + start_, unread);
  dropped_ += start_;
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

void LineWriter::write_out(std::size_t count) noexcept {
  std::size_t taken = 0;
  result_ = write_all(stream_, buffer_, count, taken);
  complete_lines_ += std::count(buffer_, buffer_ + taken, '\n');
  // The line begun, if any, starts the next block.
  std::memmove(buffer_, buffer_ + count, length_ - count);
  length_ -= count;
  line_start_ = line_start_ > count ? line_start_ - count : 0;
}

void LineWriter::write(std::string_view text) noexcept {
  if (failed() || (!bound_ && !bind())) return;
  while (!text.empty()) {
    // Full: the whole lines leave; only a line longer than the buffer
    // leaves in pieces.
    if (length_ == kBufferSize) write_out(line_start_ > 0 ? line_start_ : length_);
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
  line_start_ = length_;
  if (line_by_line_) write_out(length_);
}

void LineWriter::write_line(std::span<const std::string_view> texts) noexcept {
  for (const std::string_view text : texts) write(text);
  end_line();
}

bool LineWriter::flush() noexcept {
  if (!failed() && length_ > 0) write_out(length_);
  return !failed();
}

}  // namespace kat
