// The report of a failure that ends the run: the one thing the top-level
// handler does with any failure.
#pragma once

#include "console.hpp"
#include "failure.hpp"
#include "platform.hpp"
#include "short_text.hpp"

namespace kat {

// The report's text: its two lines are at most a few hundred bytes, since
// the module is a file name of at most 255 bytes.
using ReportText = ShortText<512>;

// "Exception <class> in module <module> at <location>." CR LF, the message
// with a full stop, CR LF.
ReportText format_report(const Exception& failure, const platform::ModuleName& module) noexcept;

// Writes out the pending standard output, then the report and an empty line
// on standard error. Returns the exit status for a failed run.
int report(const Exception& failure, Console& console) noexcept;

}  // namespace kat
