#include "usage.hpp"

#include <string_view>

#include "io_result.hpp"
#include "line_streams.hpp"

namespace kat {
namespace {

constexpr std::string_view kHelp[] = {
    "Usage: kat",
    "       kat --list [--decimal-comma] [--points FILE]",
    "       kat --help | --version",
    "",
    "Without arguments kat asks for the plane coordinates of a station point 0",
    "and two target points 1 and 2 and prints the horizontal angle at point 0,",
    "from the direction 0->2 to the direction 0->1, in grads (400 to the full",
    "turn; X north, Y east).",
    "",
    "  --list           read records from standard input, one per line, and",
    "                   write one line per record holding its angle (50.0000);",
    "                   a record is six coordinates X0 Y0 X1 Y1 X2 Y2",
    "                   separated by blanks, tabs or semicolons",
    "  --points FILE    records are three point names instead (station,",
    "                   target 1, target 2), looked up in FILE, a coordinate",
    "                   list of lines \"name X Y\" (further columns ignored);",
    "                   each output line repeats the names before the angle",
    "  --decimal-comma  numbers are written with a decimal comma (100,25)",
    "  --help           show this help and exit",
    "  --version        show the version and exit",
    "",
    "Blank lines and lines beginning with # give no output line. A record that",
    "fails gives the line \"ERROR: <reason>\" in its place and a message on",
    "standard error.",
    "",
    "Exit status: 0 when every record has its angle, 1 when a record or the",
    "run failed, 2 for a command line that cannot be taken.",
};

// Writes out what is held for standard output; a failed write is told on
// standard error and makes the run fail.
int finish(LineWriter& output) noexcept {
  if (output.flush()) return 0;
  LineWriter errors(platform::StandardStream::error);
  errors.write_line({"kat: stdout: ", io_error_message(output.result()).view()});
  errors.flush();
  return 1;
}

std::string_view problem_of(UsageError error) noexcept {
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
      return "option '";
  }
  return "unknown option '";
}

std::string_view detail_of(UsageError error) noexcept {
  switch (error) {
    case UsageError::none:
    case UsageError::unknown_option:
    case UsageError::unexpected_argument:
      break;
    case UsageError::missing_value:
      return " needs a file name";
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
  errors.write_line({"kat: ", problem_of(command_line.error), command_line.subject, "'",
                     detail_of(command_line.error), "; see 'kat --help'"});
  errors.flush();
  return 2;
}

}  // namespace kat
