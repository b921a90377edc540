// The answers that need no input: the help, the version, and the message
// for a command line that cannot be taken. Each returns the exit status.
#pragma once

#include "command_line.hpp"

namespace kat {

// The usage on standard output: 0, or 1 when it cannot be written.
int write_help() noexcept;

// "kat <version>" on standard output: 0, or 1 when it cannot be written.
int write_version() noexcept;

// One line on standard error that names the argument and points to
// --help: 2.
int report_usage_error(const CommandLine& command_line) noexcept;

}  // namespace kat
