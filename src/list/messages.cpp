#include "list/messages.hpp"

#include "io_result.hpp"
#include "short_text.hpp"

namespace kat {

using namespace std::string_view_literals;

void report_line_failure(LineWriter& errors, std::string_view source, long long line,
                         std::span<const std::string_view> reason) noexcept {
  // The number's text a variable of its own: a temporary in the range of
  // a for statement would not live through the loop.
  const IntegerText number = integer_text(line);
  for (const std::string_view part : {"kat: "sv, source, ":"sv, number.view(), ": "sv}) {
    errors.write(part);
  }
  errors.write_line(reason);
}

void report_stream_failure(LineWriter& errors, std::string_view source, IoResult result,
                           Reason more) noexcept {
  for (const std::string_view part : {"kat: "sv, source, ": "sv}) errors.write(part);
  errors.write(io_error_message(result).view());
  errors.write_line(more);
}

}  // namespace kat
