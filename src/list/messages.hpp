// The list's messages on standard error: "kat: SOURCE:LINE: REASON" for a
// line that failed, "kat: SOURCE: MESSAGE" for a source that failed.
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

// "kat: SOURCE: MESSAGE", then `more`, on standard error, for a source
// that cannot be opened, read or written.
void report_stream_failure(LineWriter& errors, std::string_view source, IoResult result,
                           Reason more = {}) noexcept;

}  // namespace kat
