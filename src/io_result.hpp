// The result of a stream operation, as the dialogue checks it after each
// statement, and its message.
#pragma once

#include <string_view>

#include "short_text.hpp"

namespace kat {

// I/O results of the program's own.
namespace io_result {
inline constexpr int kReadBeyondEnd = 100;
inline constexpr int kDiskFull = 101;
inline constexpr int kInputNotBound = 104;
inline constexpr int kOutputNotBound = 105;
inline constexpr int kInvalidNumber = 106;
}  // namespace io_result

// The message of the I/O result of a text that is not a number, which a
// failed record of the list gives too.
inline constexpr std::string_view kInvalidNumberMessage = "Invalid numeric input";

// A pending I/O result: 0, one of the program's own codes, or an error
// number of the platform. The two kinds stay apart because their numbers
// overlap: a platform error 100 is not the end of the input.
struct IoResult {
  enum class Source { program, platform };

  int code = 0;
  Source source = Source::program;

  static constexpr IoResult program(int code) noexcept { return {code, Source::program}; }
  static constexpr IoResult platform(int error) noexcept { return {error, Source::platform}; }
  // A platform's failure is one whatever its number, even a call that
  // failed without saying why (0).
  constexpr bool failed() const noexcept { return code != 0 || source == Source::platform; }
};

// The longest message a failure carries; every message of the program fits.
using MessageText = ShortText<48>;

// The message for an I/O result: the program's own codes by their number,
// the platform's error numbers by their meaning, "I/O error n" for any other.
MessageText io_error_message(IoResult result) noexcept;

}  // namespace kat
