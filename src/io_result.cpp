/*
 * Builds the message for an I/O result in two steps: a lookup chosen by the result's source, then
 * a numbered text if that lookup came back empty.
 */
#include "io_result.hpp"

#include "platform.hpp"

namespace kat {

namespace {

MessageText program_result_message(int code) noexcept {
  switch (code) {
    case io_result::kReadBeyondEnd:
      return "Read beyond end of file";
    case io_result::kDiskFull:
      return "Disk full";
    case io_result::kInvalidNumber:
      return kInvalidNumberMessage;
    default:
      // Codes 104 and 105 land here too; the empty text tells io_error_message() to write the
      // number instead.
      return {};
  }
}

MessageText platform_error_message(int error) noexcept {
  switch (platform::meaning_of(error)) {
    case platform::ErrorMeaning::file_not_found:
      return "File not found";
    case platform::ErrorMeaning::invalid_filename:
      return "Invalid filename";
    case platform::ErrorMeaning::too_many_open_files:
      return "Too many open files";
    case platform::ErrorMeaning::access_denied:
      return "File access denied";
    case platform::ErrorMeaning::disk_full:
      return "Disk full";
    case platform::ErrorMeaning::other:
      break;
  }
  return {};
}

}  // namespace

MessageText io_error_message(IoResult result) noexcept {
  MessageText message = result.source == IoResult::Source::program
                            ? program_result_message(result.code)
                            : platform_error_message(result.code);
  // Program code 104, for example, becomes "I/O error 104"; a platform error whose meaning is
  // `other` keeps its number the same way.
  if (message.empty()) {
    message.append("I/O error ");
    message.append_decimal(result.code);
  }
  return message;
}

}  // namespace kat
