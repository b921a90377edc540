// The list's messages on standard error: "kat: SOURCE:LINE: REASON" for a
// line that failed, "kat: SOURCE: MESSAGE" for a source that failed. Texts
// from the input and paths are shown with their control bytes escaped
// (a CR as \r, a tab as \t, any other as \xNN), so that no byte of theirs
// can end or overwrite a message's line.
#pragma once

#include <initializer_list>
#include <span>
#include <string_view>

#include "io_result.hpp"
#include "line_streams.hpp"

namespace kat {

// Why a line failed, in parts, so that a name from the input can stand in
// it without being copied. The parts live until the end of the statement
// that passes them.
using Reason = std::initializer_list<std::string_view>;

// "kat: SOURCE:LINE: REASON" on standard error.
void report_line_failure(LineWriter& errors, std::string_view source, long long line,
                         std::span<const std::string_view> reason) noexcept;
inline void report_line_failure(LineWriter& errors, std::string_view source, long long line,
                                Reason reason) noexcept {
  report_line_failure(errors, source, line, std::span(reason.begin(), reason.size()));
}

// "kat: SOURCE: MESSAGE" on standard error.
void report_source_failure(LineWriter& errors, std::string_view source,
                           std::span<const std::string_view> message) noexcept;
inline void report_source_failure(LineWriter& errors, std::string_view source,
                                  Reason message) noexcept {
  report_source_failure(errors, source, std::span(message.begin(), message.size()));
}

// "kat: SOURCE: MESSAGE", then `more`, on standard error, for a source
// that cannot be opened, read or written.
void report_stream_failure(LineWriter& errors, std::string_view source, IoResult result,
                           Reason more = {}) noexcept;

// The parts as one line, their control bytes escaped: a failed record's
// output line.
void write_escaped_line(LineWriter& output, std::span<const std::string_view> parts) noexcept;

// Why a line that begins with the end-of-file mark 0x1A, with more data
// after it, is not read.
inline constexpr std::string_view kStrayEndMark =
    "End-of-file mark 0x1A before the end of the data";

}  // namespace kat
