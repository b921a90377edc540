// The list front end: `kat --list`, a filter that computes one angle for
// each record of standard input, in one run.
#pragma once

#include "command_line.hpp"

namespace kat {

// Reads the coordinate list, if one is named, then every record of
// standard input, and writes one line for each. Returns the exit status: 0
// when every record has its angle, 1 when one failed or the run stopped.
int run_list(const ListOptions& options) noexcept;

}  // namespace kat
