#include "list/messages.hpp"

#include "io_result.hpp"
#include "platform.hpp"
#include "short_text.hpp"

namespace kat {

using namespace std::string_view_literals;

namespace {

void write_escaped(LineWriter& writer, std::span<const std::string_view> parts) noexcept {
  for (const std::string_view part : parts) writer.write_escaped(part);
}

// The source as the console shows it, if standard error is one; the room
// is static, being too large for a small stack: a path may have 32,767
// characters of up to 4 bytes.
void write_source(LineWriter& errors, std::string_view source) noexcept {
  static char room[4 * 32768];
  errors.write("kat: ");
  errors.write_escaped(platform::path_for_messages(source, platform::StandardStream::error, room));
}

}  // namespace

void report_line_failure(LineWriter& errors, std::string_view source, long long line,
                         std::span<const std::string_view> reason) noexcept {
  write_source(errors, source);
  // The number's text a variable of its own: a temporary in the range of
  // a for statement would not live through the loop.
  const IntegerText number = integer_text(line);
  for (const std::string_view part : {":"sv, number.view(), ": "sv}) errors.write(part);
  write_escaped(errors, reason);
  errors.end_line();
}

void report_source_failure(LineWriter& errors, std::string_view source,
                           std::span<const std::string_view> message) noexcept {
  write_source(errors, source);
  errors.write(": ");
  write_escaped(errors, message);
  errors.end_line();
}

void report_stream_failure(LineWriter& errors, std::string_view source, IoResult result,
                           Reason more) noexcept {
  write_source(errors, source);
  errors.write(": ");
  errors.write(io_error_message(result).view());
  write_escaped(errors, std::span(more.begin(), more.size()));
  errors.end_line();
}

void write_escaped_line(LineWriter& output, std::span<const std::string_view> parts) noexcept {
  write_escaped(output, parts);
  output.end_line();
}

}  // namespace kat
