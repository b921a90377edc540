#include "command_line.hpp"

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace kat {
namespace {

// The arguments as one text, for the failure messages.
std::string joined(std::initializer_list<const char*> arguments) {
  std::string text;
  for (const char* argument : arguments) text += std::string(" '") + argument + "'";
  return text;
}

// The arguments are held until the end of the test: the command line's
// views point into them.
CommandLine parse(std::initializer_list<const char*> arguments) {
  static std::vector<const char*> held;
  held.assign(arguments);
  return parse_command_line(held);
}

struct AcceptedCase {
  std::initializer_list<const char*> arguments;
  FrontEnd front_end;
  bool decimal_comma = false;
  const char* points_file = nullptr;
  std::vector<std::string_view> job_files = {};
};

TEST(CommandLine, AcceptedLines) {
  const AcceptedCase cases[] = {
      {{}, FrontEnd::dialogue},
      {{"--list"}, FrontEnd::list},
      {{"--help"}, FrontEnd::help},
      {{"--version"}, FrontEnd::version},
      {{"--list", "--decimal-comma"}, FrontEnd::list, true},
      // The list's options before --list: --list is looked for at the end.
      {{"--decimal-comma", "--list"}, FrontEnd::list, true},
      {{"--points", "p.txt", "--list"}, FrontEnd::list, false, "p.txt"},
      {{"--list", "--points", "p.txt"}, FrontEnd::list, false, "p.txt"},
      {{"--list", "--points=p.txt"}, FrontEnd::list, false, "p.txt"},
      {{"--points=p.txt", "--decimal-comma", "--list"}, FrontEnd::list, true, "p.txt"},
      // Only the first "=" ends the name; the rest is the value's.
      {{"--list", "--points=a=b"}, FrontEnd::list, false, "a=b"},
      // The argument after --points is its value whatever it looks like.
      {{"--list", "--points", "-"}, FrontEnd::list, false, "-"},
      {{"--list", "--points", "--"}, FrontEnd::list, false, "--"},
      {{"--list", "--points", "--help"}, FrontEnd::list, false, "--help"},
      {{"--points", "--list", "--list"}, FrontEnd::list, false, "--list"},
      {{"--list", "--points", "Pomiary/\xC5\x81\xC3\xB3\x64\xC5\xBA/punkty.txt"},
       FrontEnd::list,
       false,
       "Pomiary/\xC5\x81\xC3\xB3\x64\xC5\xBA/punkty.txt"},
      // --help and --version answer at once, before anything that follows
      // them is looked at, and before the end's check for --list.
      {{"--help", "--foo"}, FrontEnd::help},
      {{"--help", "--list", "--list"}, FrontEnd::help},
      {{"--version", "stray"}, FrontEnd::version},
      {{"--list", "--help"}, FrontEnd::help},
      {{"--decimal-comma", "--version"}, FrontEnd::version},
      {{"--points", "p.txt", "--help"}, FrontEnd::help},
      {{"--version", "--help"}, FrontEnd::version},
      {{"--help", "--version"}, FrontEnd::help},
      // -h is --help, answered the same way wherever it stands.
      {{"-h"}, FrontEnd::help},
      {{"-h", "--foo"}, FrontEnd::help},
      {{"-h", "stray"}, FrontEnd::help},
      {{"-h", "--list", "--list"}, FrontEnd::help},
      {{"-h", "--version"}, FrontEnd::help},
      {{"-h", "-h"}, FrontEnd::help},
      {{"--list", "-h"}, FrontEnd::help},
      {{"--decimal-comma", "-h"}, FrontEnd::help},
      {{"--points", "p.txt", "-h"}, FrontEnd::help},
      {{"--version", "-h"}, FrontEnd::version},
      // After --points, -h is a file name like any other.
      {{"--list", "--points", "-h"}, FrontEnd::list, false, "-h"},
      // Job files, in their order, wherever they stand; "-" is standard
      // input; after "--" every argument is a file.
      {{"--list", "job.txt"}, FrontEnd::list, false, nullptr, {"job.txt"}},
      {{"--list", "-"}, FrontEnd::list, false, nullptr, {"-"}},
      {{"a", "--list", "-", "b"}, FrontEnd::list, false, nullptr, {"a", "-", "b"}},
      {{"--list", "--"}, FrontEnd::list},
      {{"--", "--list", "-h"}, FrontEnd::list, false, nullptr, {"--list", "-h"}},
      {{"--list", "a", "--", "--"}, FrontEnd::list, false, nullptr, {"a", "--"}},
      // A file alone is a list: a file dropped on the program.
      {{"job.txt"}, FrontEnd::list, false, nullptr, {"job.txt"}},
      {{"-"}, FrontEnd::list, false, nullptr, {"-"}},
      {{"C:\\Pomiary\\\xC5\x81\xC3\xB3\x64\xC5\xBA.txt", "b.txt"},
       FrontEnd::list,
       false,
       nullptr,
       {"C:\\Pomiary\\\xC5\x81\xC3\xB3\x64\xC5\xBA.txt", "b.txt"}},
      {{"--decimal-comma", "a.txt", "--points", "p.txt", "b.txt"},
       FrontEnd::list,
       true,
       "p.txt",
       {"a.txt", "b.txt"}},
      // The value of --points is no job file.
      {{"--points", "p.txt", "job.txt"}, FrontEnd::list, false, "p.txt", {"job.txt"}},
      // --help and --version answer all the same.
      {{"stray", "--version"}, FrontEnd::version},
      {{"stray", "-h"}, FrontEnd::help},
  };
  for (const AcceptedCase& c : cases) {
    const CommandLine command_line = parse(c.arguments);
    const std::string shown = joined(c.arguments);
    EXPECT_EQ(command_line.front_end, c.front_end) << shown;
    EXPECT_EQ(command_line.error, UsageError::none) << shown;
    EXPECT_TRUE(command_line.subject.empty()) << shown;
    if (c.front_end != FrontEnd::list) continue;
    EXPECT_EQ(command_line.list.decimal_comma, c.decimal_comma) << shown;
    if (c.points_file == nullptr) {
      EXPECT_EQ(command_line.list.points_file, nullptr) << shown;
    } else {
      ASSERT_NE(command_line.list.points_file, nullptr) << shown;
      EXPECT_STREQ(command_line.list.points_file, c.points_file) << shown;
    }
    const std::vector<std::string_view> job_files(command_line.list.job_files.begin(),
                                                  command_line.list.job_files.end());
    EXPECT_EQ(job_files, c.job_files) << shown;
  }
}

struct ErrorCase {
  std::initializer_list<const char*> arguments;
  UsageError error;
  std::string_view subject;
};

TEST(CommandLine, UsageErrorsWithTheirSubject) {
  const ErrorCase cases[] = {
      {{"--foo"}, UsageError::unknown_option, "--foo"},
      // The option's name, not its value, is what the message shows.
      {{"--foo=bar"}, UsageError::unknown_option, "--foo"},
      {{"-l"}, UsageError::unknown_option, "-l"},
      {{"--LIST"}, UsageError::unknown_option, "--LIST"},
      // No abbreviations: a prefix of an option is no option.
      {{"--lis"}, UsageError::unknown_option, "--lis"},
      {{"--list-"}, UsageError::unknown_option, "--list-"},
      {{"--point"}, UsageError::unknown_option, "--point"},
      // An empty argument names no file.
      {{""}, UsageError::unexpected_argument, ""},
      {{"--list", "a.txt", ""}, UsageError::unexpected_argument, ""},
      // "--" alone ends the options but names no file.
      {{"--"}, UsageError::unexpected_argument, "--"},
      {{"--decimal-comma", "--"}, UsageError::needs_list, "--decimal-comma"},
      {{"--points"}, UsageError::missing_value, "--points"},
      {{"--list", "--points"}, UsageError::missing_value, "--points"},
      {{"--list", "--points="}, UsageError::missing_value, "--points"},
      {{"--list=yes"}, UsageError::unwanted_value, "--list"},
      {{"--list", "--decimal-comma="}, UsageError::unwanted_value, "--decimal-comma"},
      {{"--help="}, UsageError::unwanted_value, "--help"},
      {{"--version=1"}, UsageError::unwanted_value, "--version"},
      {{"--decimal-comma"}, UsageError::needs_list, "--decimal-comma"},
      {{"--points", "p.txt"}, UsageError::needs_list, "--points"},
      {{"--points=p.txt"}, UsageError::needs_list, "--points"},
      // The first of the list's options is the one named.
      {{"--decimal-comma", "--points", "p.txt"}, UsageError::needs_list, "--decimal-comma"},
      {{"--points", "p.txt", "--decimal-comma"}, UsageError::needs_list, "--points"},
      // --points takes "--list" as its file name, so no --list is given.
      {{"--points", "--list"}, UsageError::needs_list, "--points"},
      {{"--list", "--list"}, UsageError::repeated, "--list"},
      {{"--decimal-comma", "--list", "--decimal-comma"}, UsageError::repeated, "--decimal-comma"},
      {{"--list", "--points", "a", "--points", "b"}, UsageError::repeated, "--points"},
      {{"--list", "--points=a", "--points=b"}, UsageError::repeated, "--points"},
      // Repeated, even with the value that could not be taken.
      {{"--list", "--points=a", "--points"}, UsageError::repeated, "--points"},
      // The first argument that cannot be taken stops the reading: what
      // follows it, --help too, is never looked at.
      {{"--foo", "--help"}, UsageError::unknown_option, "--foo"},
      {{"--list", "--list", "--help"}, UsageError::repeated, "--list"},
      {{"--list=1", "--foo"}, UsageError::unwanted_value, "--list"},
      {{"--bar", "--foo"}, UsageError::unknown_option, "--bar"},
      {{"--list", "stray", "--foo"}, UsageError::unknown_option, "--foo"},
      // A usage error in an argument comes before the end's check for --list.
      {{"--decimal-comma", "--foo"}, UsageError::unknown_option, "--foo"},
      {{"--decimal-comma", "--points"}, UsageError::missing_value, "--points"},
      // -h alone is the short form: no value, no letters after it, no
      // other short option, no other spelling.
      {{"-h=x"}, UsageError::unwanted_value, "-h"},
      {{"-h="}, UsageError::unwanted_value, "-h"},
      {{"-hx"}, UsageError::unknown_option, "-hx"},
      {{"-hh"}, UsageError::unknown_option, "-hh"},
      {{"-H"}, UsageError::unknown_option, "-H"},
      {{"-v"}, UsageError::unknown_option, "-v"},
      {{"-help"}, UsageError::unknown_option, "-help"},
      {{"--h"}, UsageError::unknown_option, "--h"},
      {{"--foo", "-h"}, UsageError::unknown_option, "--foo"},
      {{"--list", "--list", "-h"}, UsageError::repeated, "--list"},
  };
  for (const ErrorCase& c : cases) {
    const CommandLine command_line = parse(c.arguments);
    const std::string shown = joined(c.arguments);
    EXPECT_EQ(command_line.front_end, FrontEnd::usage_error) << shown;
    EXPECT_EQ(command_line.error, c.error) << shown;
    EXPECT_EQ(command_line.subject, c.subject) << shown;
  }
}

}  // namespace
}  // namespace kat
