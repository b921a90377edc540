#include "dialogue_reference.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <string_view>

#include "angle.hpp"
#include "fixed_field.hpp"
#include "number_reader.hpp"

namespace kat::fuzz {
namespace {

using memory_platform::Setup;
using memory_platform::Transfer;

constexpr int kEnd = -1;
constexpr std::size_t kBlock = 128;
constexpr int kEndOfInputByte = 0x1A;

constexpr std::string_view kPrompts[6] = {
    "Podaj wspolrzedna X punktu 0 ", "Podaj wspolrzedna Y punktu 0 ",
    "Podaj wspolrzedna X punktu 1 ", "Podaj wspolrzedna Y punktu 1 ",
    "Podaj wspolrzedna X punktu 2 ", "Podaj wspolrzedna Y punktu 2 ",
};

// The run, step by step. Input is looked at by its offset in the whole
// input; a read is asked for exactly when the next byte needed lies beyond
// what the reads so far delivered.
class ReferenceRun {
 public:
  explicit ReferenceRun(const Setup& setup) : setup_(setup) {}

  ExpectedRun run() {
    for (int index = 0; index < 6; ++index) {
      write(kPrompts[index]);
      end_line();
      if (!statement_succeeded()) return report();
      const NumberValue number = read_number_text();
      // Beyond the double range: reported before the rest of the line is read.
      if (number.error == NumberError::out_of_range) {
        fail("EOverflow", "Floating point overflow");
        return report();
      }
      drop_rest_of_line();
      if (!statement_succeeded()) return report();
      expected_.coordinates[index] = number.value;
      expected_.coordinates_read = index + 1;
    }

    const double* c = expected_.coordinates;
    double azimuths[2] = {};
    for (int target = 1; target <= 2; ++target) {
      const Differences direction = differences(c[0], c[1], c[2 * target], c[2 * target + 1]);
      // The coordinates are finite, so an infinite difference is an overflow.
      if (std::isinf(direction.dx) || std::isinf(direction.dy)) {
        fail("EOverflow", "Floating point overflow");
        return report();
      }
      write("");
      end_line();
      if (!statement_succeeded()) return report();
      if (direction.dx == 0.0 && direction.dy == 0.0) {
        fail("EInvalidOp", "Invalid floating point operation");
        return report();
      }
      azimuths[target - 1] = azimuth(direction);
    }

    write("Szukany kat = ");
    write(format_fixed(angle(azimuths[0], azimuths[1]), 7, 4).text());
    write(" gradow");
    end_line();
    if (!statement_succeeded()) return report();
    for (int line = 0; line < 5; ++line) {
      write("");
      end_line();
      if (!statement_succeeded()) return report();
    }
    write("*Nacisnij Enter, aby wyjsc z programu*");
    end_without_line();
    if (!statement_succeeded()) return report();
    drop_rest_of_line();  // the wait for Enter
    if (!statement_succeeded()) return report();
    flush();
    if (!statement_succeeded()) return report();
    expected_.status = 0;
    return expected_;
  }

 private:
  // Standard output: bound at first use; bytes leave in blocks of 128, and
  // on a character device also at every line end and the closing prompt.
  bool output_usable() {
    if (!pending_.empty()) return false;
    if (!output_bound_) {
      if (!setup_.output_bound) {
        note("I/O error 105");
        return false;
      }
      output_bound_ = true;
    }
    return true;
  }

  void write(std::string_view text) {
    if (!output_usable()) return;
    for (const char byte : text) {
      block_.push_back(byte);
      if (block_.size() == kBlock) {
        send_block();
        if (!pending_.empty()) return;
      }
    }
  }

  void send_block() {
    expected_.transfers.push_back({Transfer::Kind::write_output, static_cast<long>(block_.size())});
    const std::size_t written = expected_.output.size();
    const std::size_t room = setup_.output_budget > written ? setup_.output_budget - written : 0;
    const std::size_t taken = std::min(block_.size(), room);
    expected_.output.append(block_, 0, taken);
    if (block_.size() > room) {
      // The bytes that fit are written, and the rest is asked for again.
      if (taken > 0) {
        expected_.transfers.push_back(
            {Transfer::Kind::write_output, static_cast<long>(block_.size() - taken)});
      }
      note(setup_.output_error == memory_platform::kNoProgress
               ? "Disk full"
               : message_for_errno(setup_.output_error));
    }
    block_.clear();  // bytes of a failed write are lost
  }

  void end_line() {
    write("\r\n");
    end_without_line();
  }

  void end_without_line() {
    if (!output_usable()) return;
    if (setup_.output_device == platform::Device::character && !block_.empty()) send_block();
  }

  void flush() {
    if (output_bound_ && pending_.empty() && !block_.empty()) send_block();
  }

  // Standard input: the byte at `offset`, or kEnd once the input has ended
  // (no more bytes, or a byte 0x1A, which is not consumed) or failed.
  int byte_at(std::size_t offset) {
    if (input_ended_ || input_failed_) return kEnd;
    if (offset >= delivered_) {
      if (!input_bound_) {
        if (!setup_.input_bound) {
          input_failed_ = true;
          note("I/O error 104");
          return kEnd;
        }
        input_bound_ = true;
      }
      const std::size_t call = read_calls_++;
      if (delivered_ >= setup_.input_fault_at) {
        expected_.transfers.push_back({Transfer::Kind::read, -1});
        input_failed_ = true;
        note(message_for_errno(setup_.input_error));
        return kEnd;
      }
      const std::size_t size =
          std::min({kBlock, setup_.reads.chunk(call), setup_.input.size() - delivered_,
                    setup_.input_fault_at - delivered_});
      expected_.transfers.push_back({Transfer::Kind::read, static_cast<long>(size)});
      if (size == 0) {
        input_ended_ = true;
        return kEnd;
      }
      delivered_ += size;
    }
    const int byte = static_cast<unsigned char>(setup_.input[offset]);
    if (byte == kEndOfInputByte) {
      input_ended_ = true;
      return kEnd;
    }
    return byte;
  }

  // Blanks (bytes up to 0x20) skipped, then the bytes above 0x20 that
  // follow, one more than the longest number at most; the byte after them
  // stays unread.
  NumberValue read_number_text() {
    int byte = byte_at(cursor_);
    while (byte != kEnd && byte <= ' ') byte = byte_at(++cursor_);
    if (byte == kEnd) {
      if (input_ended_) note("Read beyond end of file");
      return {};
    }
    std::string text;
    for (;;) {
      text.push_back(static_cast<char>(byte));
      ++cursor_;
      if (text.size() > kMaxNumberText) break;
      byte = byte_at(cursor_);
      if (byte == kEnd || byte <= ' ') break;
    }
    if (input_failed_) return {};
    const NumberValue number = read_number(text);
    if (number.error == NumberError::malformed || number.error == NumberError::too_long) {
      note("Invalid numeric input");
    }
    return number;
  }

  // Up to and including the next LF, or to the end of the input.
  void drop_rest_of_line() {
    for (int byte = byte_at(cursor_); byte != kEnd; byte = byte_at(cursor_)) {
      ++cursor_;
      if (byte == '\n') return;
    }
  }

  // The first failed transfer of a statement is the one reported.
  void note(std::string message) {
    if (pending_.empty()) pending_ = std::move(message);
  }

  bool statement_succeeded() {
    if (pending_.empty()) return true;
    fail("EInOutError", pending_);
    return false;
  }

  void fail(std::string class_name, std::string message) {
    expected_.failure_class = std::move(class_name);
    expected_.failure_message = std::move(message);
  }

  // Pending output is written first, whatever happens to that write.
  ExpectedRun report() {
    pending_.clear();
    flush();
    expected_.transfers.push_back({Transfer::Kind::write_error, -1});
    expected_.status = 1;
    return expected_;
  }

  const Setup& setup_;
  ExpectedRun expected_;
  std::string pending_;  // the message of the statement's failed transfer

  bool output_bound_ = false;
  std::string block_;

  bool input_bound_ = false;
  bool input_ended_ = false;
  bool input_failed_ = false;
  std::size_t delivered_ = 0;
  std::size_t read_calls_ = 0;
  std::size_t cursor_ = 0;
};

}  // namespace

std::string message_for_errno(int error) {
  switch (error) {
    case ENOENT:
      return "File not found";
    case ENAMETOOLONG:
      return "Invalid filename";
    case EMFILE:
    case ENFILE:
      return "Too many open files";
    case EACCES:
    case EPERM:
      return "File access denied";
    case ENOSPC:
    case EDQUOT:
      return "Disk full";
    default:
      return "I/O error " + std::to_string(error);
  }
}

ExpectedRun expect_run(const Setup& setup) {
  return ReferenceRun(setup).run();
}

}  // namespace kat::fuzz
