#include "line_streams.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

#include "stream_bytes.hpp"

namespace kat {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// long_line_lead() while a too-long line goes by and its lead is not known:
// nothing but blanks and tabs so far, or those and then a CR last in what
// was read, which is the line's own byte only if more of the line follows.
constexpr int kNoLead = -1;
constexpr int kCrLast = -2;

bool is_blank(char byte) noexcept {
  return byte == ' ' || byte == '\t';
}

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
  if (line_number_ == 0 && line_.starts_with(kByteOrderMark)) {
    line_.remove_prefix(kByteOrderMark.size());
  }
  if (line_.starts_with(kEndOfFileMark)) [[unlikely]] {
    return end_mark_line(static_cast<std::size_t>(line_.data() - buffer_));
  }
  start_ += consumed;
  ++line_number_;
  if (line_.ends_with('\r')) line_.remove_suffix(1);
  if (line_.size() > kMaxLine) [[unlikely]] {
    const auto lead = std::find_if_not(line_.begin(), line_.end(), is_blank);
    lead_ = lead == line_.end() ? kNoLead : static_cast<unsigned char>(*lead);
    return Status::too_long;
  }
  // An old end-of-file mark right after the last line's data, with no line
  // end between: as if it were not there.
  if (end_mark_ == EndMark::only_at_end && line_.ends_with(kEndOfFileMark) &&
      only_line_ends_follow()) [[unlikely]] {
    while (line_.ends_with(kEndOfFileMark)) line_.remove_suffix(1);
    start_ = length_;
  }
  return Status::line;
}

bool LineReader::only_line_ends_follow() noexcept {
  std::memcpy(line_aside_, line_.data(), line_.size());
  line_ = {line_aside_, line_.size()};
  for (std::size_t scan = start_;;) {
    for (; scan < length_; ++scan) {
      const char byte = buffer_[scan];
      if (byte != '\n' && byte != '\r' && byte != kEndOfFileMark) return false;
    }
    // Reading on keeps the bytes not taken: a buffer full of them is as
    // far as it can look.
    if (start_ == 0 && length_ == kBufferSize) return false;
    scan = length_ - start_;
    if (!fill()) return !failed_;
  }
}

void LineReader::find_lead(const char* from, const char* to) noexcept {
  if (lead_ == kCrLast) {
    if (from != to) lead_ = '\r';
    return;
  }
  if (lead_ != kNoLead) return;
  const char* lead = std::find_if_not(from, to, is_blank);
  if (lead == to) return;
  lead_ = *lead == '\r' && lead + 1 == to ? kCrLast : static_cast<unsigned char>(*lead);
}

LineReader::Status LineReader::long_line_ended() noexcept {
  ++line_number_;
  // A CR last was the line end's.
  if (lead_ == kCrLast) lead_ = kNoLead;
  return Status::too_long;
}

bool LineReader::drop_to_line_end(std::size_t from) noexcept {
  for (;;) {
    const auto* line_feed =
        static_cast<const char*>(std::memchr(buffer_ + from, '\n', length_ - from));
    if (line_feed != nullptr) {
      start_ = static_cast<std::size_t>(line_feed - buffer_) + 1;
      return true;
    }
    start_ = length_;
    if (!fill()) return !failed_;
    from = start_;
  }
}

LineReader::Status LineReader::end_mark_line(std::size_t mark) noexcept {
  if (end_mark_ == EndMark::ends_input) {
    ++line_number_;
    ended_ = true;
    start_ = length_ = 0;
    return Status::end;
  }
  // The bytes after the mark are passed while they are 0x1A, CR or LF, up
  // to another byte or the end of the input. Of them only the line begun
  // is kept, from start_, for it is read as any line if that byte is on
  // it; but not the mark's own line, nor one longer than any line kept,
  // whose first byte says all that reading it would tell.
  long long passed = 0;  // whole lines after the mark's
  bool on_mark_line = true;
  bool dropped = false;  // the line begun is too long to keep
  char first = 0;        // and began with this byte
  std::size_t scan = mark + 1;
  for (;;) {
    for (; scan < length_; ++scan) {
      const char byte = buffer_[scan];
      if (byte == '\n') {
        if (!on_mark_line) ++passed;
        on_mark_line = dropped = false;
        start_ = scan + 1;
      } else if (byte != '\r' && byte != kEndOfFileMark) {
        break;
      }
    }
    if (scan < length_) break;
    if (on_mark_line || dropped) {
      start_ = length_;
    } else if (length_ - start_ > kMaxLine + 1) {
      dropped = true;
      first = buffer_[start_];
      start_ = length_;
    }
    scan = length_ - start_;
    if (!fill()) {
      if (failed_) return Status::failed;
      // Nothing but line ends and marks to the end: as if they were not.
      start_ = length_;
      return Status::end;
    }
  }
  // buffer_[scan] is other data: the mark is a stray one.
  if (on_mark_line || dropped) {
    if (!drop_to_line_end(scan)) return Status::failed;
  }
  ++line_number_;
  passed_lines_ = passed;
  if (dropped) {
    // The line read through is given next: a stray mark as well, or a line
    // too long whose first byte, a CR followed by more, is its lead.
    held_ = first == kEndOfFileMark ? Status::stray_end_mark : Status::too_long;
    lead_ = '\r';
  }
  resume_ = passed != 0 || dropped;
  return Status::stray_end_mark;
}

LineReader::Status LineReader::next() noexcept {
  if (resume_) [[unlikely]] {
    resume_ = false;
    line_number_ += passed_lines_;
    passed_lines_ = 0;
    if (held_ != Status::line) {
      ++line_number_;
      return std::exchange(held_, Status::line);
    }
  }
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
      find_lead(unread, line_feed);
      start_ += length + 1;
      return long_line_ended();
    }
    searched = available;
    if (skipping) {
      find_lead(unread, unread + available);
    } else {
      // One byte more than the longest line may be the CR of its line end;
      // the byte-order mark that may begin the input is no part of its line.
      const bool marked =
          line_number_ == 0 && std::string_view(unread, available).starts_with(kByteOrderMark);
      const std::size_t mark = marked ? kByteOrderMark.size() : 0;
      if (available > mark + kMaxLine + 1) {
        // Too long a line that begins with the end-of-file mark is one all
        // the same.
        if (unread[mark] == kEndOfFileMark) return end_mark_line(start_ + mark);
        skipping = true;
        lead_ = kNoLead;
        find_lead(unread + mark, unread + available);
      }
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
        return long_line_ended();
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

void LineWriter::write_escaped(std::string_view text) noexcept {
  constexpr char kHex[] = "0123456789ABCDEF";
  const auto is_control = [](char byte) {
    const auto value = static_cast<unsigned char>(byte);
    return value < 0x20 || value == 0x7F;
  };
  while (!text.empty()) {
    std::size_t plain = 0;
    while (plain < text.size() && !is_control(text[plain])) ++plain;
    write({text.data(), plain});
    if (plain == text.size()) return;
    const auto byte = static_cast<unsigned char>(text[plain]);
    if (byte == '\r') {
      write("\\r");
    } else if (byte == '\t') {
      write("\\t");
    } else if (byte == '\n') {
      write("\\n");
    } else {
      const char escaped[] = {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
      write({escaped, sizeof escaped});
    }
    text.remove_prefix(plain + 1);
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
