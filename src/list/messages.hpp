// The list's messages on standard error: "kat: SOURCE:LINE: REASON" for a
// line that failed, "kat: SOURCE: MESSAGE" for a source that failed.
#pragma once

#include <initializer_list>
#include <string_view>

#include "console.hpp"
#include "io_result.hpp"

namespace kat {

// Why a line failed, in parts, so that a name from the input can stand in
// it without being copied. The parts live until the end of the statement
// that passes them.
using Reason = std::initializer_list<std::string_view>;

// "kat: SOURCE:LINE: REASON" on standard error.
void report_line_failure(LineWriter& errors, std::string_view source, long long line,
                         Reason reason) noexcept;

// "kat: SOURCE: MESSAGE", then `more`, on standard error, for a source
// that cannot be opened, read or written.
void report_stream_failure(LineWriter& errors, std::string_view source, IoResult result,
                           Reason more = {}) noexcept;

}  // namespace kat
