/*
 * Writes the help, the version and the usage errors, and gives the exit status for each. Help and
 * version go to standard output and yield 0, or 1 when the output cannot be written; a usage error
 * goes to standard error and yields 2. Its line is built around the subject: problem_of supplies
 * the words up to the opening quote, detail_of those after the closing one.
 */
#include "usage.hpp"

#include <string_view>

#include "io_result.hpp"
#include "line_streams.hpp"

namespace kat {
namespace {

// The lines of `kat --help`, written from src/usage.txt when the build is
// configured (cmake/Usage.cmake), which makes the manual page's synopsis
// and options from the same lines.
constexpr std::string_view kHelp[] = {
#include "usage_help.inc"
};

// Writes out what is held for standard output; a failed write is told on
// standard error and makes the run fail.
int finish(LineWriter& output) noexcept {
  // Lines may still be held until now, so only the flush tells whether they got out. The status is
  // 1 whether or not the message below can be written.
  if (output.flush()) return 0;
  LineWriter errors(platform::StandardStream::error);
  errors.write_line({"kat: stdout: ", io_error_message(output.result()).view()});
  errors.flush();
  return 1;
}

// The wording follows what the subject is: an argument, an option or a column. needs_points can
// concern either of the last two, so a leading '-' decides between them.
std::string_view problem_of(UsageError error, std::string_view subject) noexcept {
  switch (error) {
    case UsageError::none:
    case UsageError::unknown_option:
      break;
    case UsageError::unexpected_argument:
      return "unexpected argument '";
    case UsageError::missing_value:
    case UsageError::unwanted_value:
    case UsageError::needs_list:
    case UsageError::repeated:
    case UsageError::needs_pair:
      return "option '";
    case UsageError::unknown_column:
      return "unknown column '";
    case UsageError::repeated_column:
      return "column '";
    case UsageError::needs_points:
      return subject.starts_with('-') ? "option '" : "column '";
  }
  return "unknown option '";
}

// A detail starts with a space because it directly follows the closing quote; an empty one leaves
// the quote next to the semicolon. For example, missing_value with --points gives: kat: option
// '--points' needs a file name; see 'kat --help'.
std::string_view detail_of(UsageError error, std::string_view subject) noexcept {
  switch (error) {
    case UsageError::none:
    case UsageError::unknown_option:
    case UsageError::unexpected_argument:
    case UsageError::unknown_column:
      break;
    case UsageError::missing_value:
      if (subject == "--columns") return " needs a list of columns";
      if (subject == "--points") return " needs a file name";
      return " needs a point name";
    case UsageError::repeated_column:
      return " given twice";
    case UsageError::needs_points:
      return " works only with --points";
    case UsageError::needs_pair:
      return subject == "--station" ? " works only with --backsight" : " works only with --station";
    case UsageError::unwanted_value:
      return " takes no value";
    case UsageError::needs_list:
      return " works only with --list";
    case UsageError::repeated:
      return " given twice";
  }
  return "";
}

}  // namespace

int write_help() noexcept {
  LineWriter output(platform::StandardStream::output);
  for (const std::string_view line : kHelp) output.write_line({line});
  return finish(output);
}

int write_version() noexcept {
  LineWriter output(platform::StandardStream::output);
  output.write_line({"kat " KAT_VERSION});
  return finish(output);
}

int report_usage_error(const CommandLine& command_line) noexcept {
  LineWriter errors(platform::StandardStream::error);
  errors.write("kat: ");
  errors.write(problem_of(command_line.error, command_line.subject));
  errors.write_escaped(command_line.subject);
  errors.write_line(
      {"'", detail_of(command_line.error, command_line.subject), "; see 'kat --help'"});
  errors.flush();
  return 2;
}

}  // namespace kat
