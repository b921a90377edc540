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
  std::vector<Column> columns = {};  // none: the form's own
  const char* station = nullptr;
  const char* backsight = nullptr;
  bool header = false;
};

// A list option's value as given, or nullptr.
void expect_value(const char* actual, const char* expected, const std::string& shown) {
  if (expected == nullptr) {
    EXPECT_EQ(actual, nullptr) << shown;
  } else {
    ASSERT_NE(actual, nullptr) << shown;
    EXPECT_STREQ(actual, expected) << shown;
  }
}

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
      // The columns, by "--columns LIST" and "--columns=LIST", in their order.
      {.arguments = {"--list", "--columns", "angle,d1"},
       .front_end = FrontEnd::list,
       .columns = {Column::angle, Column::d1}},
      {.arguments = {"--list", "--columns=d2,a1"},
       .front_end = FrontEnd::list,
       .columns = {Column::d2, Column::a1}},
      {.arguments = {"--columns", "a2", "job.txt"},
       .front_end = FrontEnd::list,
       .job_files = {"job.txt"},
       .columns = {Column::a2}},
      {.arguments = {"--columns=names,angle,a1,a2,d1,d2", "--points", "p.txt", "--list"},
       .front_end = FrontEnd::list,
       .points_file = "p.txt",
       .columns = {Column::names, Column::angle, Column::a1, Column::a2, Column::d1, Column::d2}},
      // The names column after --points or before it.
      {.arguments = {"--list", "--points=p.txt", "--columns", "d1,names"},
       .front_end = FrontEnd::list,
       .points_file = "p.txt",
       .columns = {Column::d1, Column::names}},
      {.arguments = {"--header", "job.txt"},
       .front_end = FrontEnd::list,
       .job_files = {"job.txt"},
       .header = true},
      {.arguments = {"--list", "--header", "--decimal-comma"},
       .front_end = FrontEnd::list,
       .decimal_comma = true,
       .header = true},
      // The setting-out form, each way of giving the values, in either order.
      {.arguments = {"--list", "--points", "p.txt", "--station", "S", "--backsight", "B"},
       .front_end = FrontEnd::list,
       .points_file = "p.txt",
       .station = "S",
       .backsight = "B"},
      {.arguments = {"--backsight=B 1", "--station=St\xc5\x82", "--points=p.txt", "t.txt"},
       .front_end = FrontEnd::list,
       .points_file = "p.txt",
       .job_files = {"t.txt"},
       .station = "St\xc5\x82",
       .backsight = "B 1"},
      {.arguments = {"--station", "1001", "a.txt", "--backsight", "1002", "--points", "p.txt",
                     "--columns", "names,d2", "--header", "b.txt"},
       .front_end = FrontEnd::list,
       .points_file = "p.txt",
       .job_files = {"a.txt", "b.txt"},
       .columns = {Column::names, Column::d2},
       .station = "1001",
       .backsight = "1002",
       .header = true},
      // A value is taken whatever it looks like; only the first "=" ends
      // the name.
      {.arguments = {"j.txt", "--points", "p", "--station", "--header", "--backsight", "-"},
       .front_end = FrontEnd::list,
       .points_file = "p",
       .job_files = {"j.txt"},
       .station = "--header",
       .backsight = "-"},
      {.arguments = {"--list", "--points=p", "--station=a=b", "--backsight", "--list"},
       .front_end = FrontEnd::list,
       .points_file = "p",
       .station = "a=b",
       .backsight = "--list"},
      // --help and --version answer before the new options are judged.
      {{"--station", "S", "--help"}, FrontEnd::help},
      {{"--list", "--columns", "names", "--version"}, FrontEnd::version},
      {{"--header", "-h"}, FrontEnd::help},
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
    const OutputColumns& columns = command_line.list.columns;
    EXPECT_EQ(std::vector<Column>(columns.items, columns.items + columns.count), c.columns)
        << shown;
    expect_value(command_line.list.station, c.station, shown);
    expect_value(command_line.list.backsight, c.backsight, shown);
    EXPECT_EQ(command_line.list.header, c.header) << shown;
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
      // The new options' names are exact too.
      {{"--list", "--column", "angle"}, UsageError::unknown_option, "--column"},
      {{"--list", "--Columns=angle"}, UsageError::unknown_option, "--Columns"},
      {{"--list", "--headers"}, UsageError::unknown_option, "--headers"},
      {{"--list", "--stat", "S"}, UsageError::unknown_option, "--stat"},
      // Missing values: the option last, or "=" with nothing after it.
      {{"--list", "--columns"}, UsageError::missing_value, "--columns"},
      {{"--list", "--columns="}, UsageError::missing_value, "--columns"},
      {{"--list", "--points", "p", "--station"}, UsageError::missing_value, "--station"},
      {{"--list", "--station=", "--backsight", "B"}, UsageError::missing_value, "--station"},
      {{"--list", "--station", "S", "--backsight"}, UsageError::missing_value, "--backsight"},
      {{"--list", "--backsight="}, UsageError::missing_value, "--backsight"},
      {{"--header="}, UsageError::unwanted_value, "--header"},
      {{"--list", "--header=yes"}, UsageError::unwanted_value, "--header"},
      // Repeats, by either way of giving the value, and even with a value
      // that could not be taken.
      {{"--list", "--columns", "angle", "--columns", "d1"}, UsageError::repeated, "--columns"},
      {{"--list", "--columns=angle", "--columns=angle"}, UsageError::repeated, "--columns"},
      {{"--list", "--columns=angle", "--columns"}, UsageError::repeated, "--columns"},
      {{"--list", "--columns=angle", "--columns", "xyz"}, UsageError::repeated, "--columns"},
      {{"--list", "--station", "S", "--station=T"}, UsageError::repeated, "--station"},
      {{"--list", "--backsight=B", "--backsight", "B"}, UsageError::repeated, "--backsight"},
      {{"--list", "--header", "--header"}, UsageError::repeated, "--header"},
      // A list of columns that cannot be taken, its item named.
      {{"--list", "--columns", "xyz"}, UsageError::unknown_column, "xyz"},
      {{"--list", "--columns=angle,xyz"}, UsageError::unknown_column, "xyz"},
      {{"--list", "--columns", "angle,,d1"}, UsageError::unknown_column, ""},
      {{"--list", "--columns", "Angle"}, UsageError::unknown_column, "Angle"},
      {{"--list", "--columns", "--header"}, UsageError::unknown_column, "--header"},
      {{"--list", "--columns=angle,angle"}, UsageError::repeated_column, "angle"},
      {{"--list", "--columns", "d1,angle,d1"}, UsageError::repeated_column, "d1"},
      // The list's options without --list or a job file; the first given
      // is named.
      {{"--columns", "angle"}, UsageError::needs_list, "--columns"},
      {{"--columns=names"}, UsageError::needs_list, "--columns"},
      {{"--header"}, UsageError::needs_list, "--header"},
      {{"--header", "--columns", "angle"}, UsageError::needs_list, "--header"},
      {{"--columns", "angle", "--header"}, UsageError::needs_list, "--columns"},
      {{"--station", "S"}, UsageError::needs_list, "--station"},
      {{"--backsight", "B", "--points", "p"}, UsageError::needs_list, "--backsight"},
      {{"--points", "p", "--station", "S", "--backsight", "B"}, UsageError::needs_list, "--points"},
      // --station and --backsight only together, the one given named.
      {{"--list", "--points", "p", "--station", "S"}, UsageError::needs_pair, "--station"},
      {{"--list", "--points", "p", "--backsight", "B"}, UsageError::needs_pair, "--backsight"},
      {{"--list", "--points", "p", "--station", "--backsight", "B"},
       UsageError::needs_pair,
       "--station"},
      // ... and only with --points, the first of the two named; the names
      // column too.
      {{"--list", "--station", "S", "--backsight", "B"}, UsageError::needs_points, "--station"},
      {{"--list", "--backsight", "B", "--station", "S"}, UsageError::needs_points, "--backsight"},
      {{"--list", "--columns", "names"}, UsageError::needs_points, "names"},
      {{"--list", "--columns=angle,names,d1"}, UsageError::needs_points, "names"},
      {{"names.txt", "--columns", "d1,names"}, UsageError::needs_points, "names"},
      // The order: an argument that cannot be taken, from the left, first;
      // then --list, the pairing, --points for the pair, for the names
      // column.
      {{"--station", "S", "--columns", "xyz"}, UsageError::unknown_column, "xyz"},
      {{"--columns", "xyz", "--foo"}, UsageError::unknown_column, "xyz"},
      {{"--foo", "--columns", "xyz"}, UsageError::unknown_option, "--foo"},
      {{"--columns", "xyz", "--help"}, UsageError::unknown_column, "xyz"},
      {{"--list", "--columns", "angle,angle", "--columns"}, UsageError::repeated_column, "angle"},
      {{"--header", "--header", "--columns", "xyz"}, UsageError::repeated, "--header"},
      {{"--columns", "names", "--station"}, UsageError::missing_value, "--station"},
      {{"--columns", "names", "--station", "S"}, UsageError::needs_list, "--columns"},
      {{"--station", "S", "--columns", "names"}, UsageError::needs_list, "--station"},
      {{"--list", "--columns", "names", "--station", "S"}, UsageError::needs_pair, "--station"},
      {{"--list", "--backsight", "B", "--columns", "names"}, UsageError::needs_pair, "--backsight"},
      {{"--list", "--columns", "names", "--backsight", "B", "--station", "S"},
       UsageError::needs_points,
       "--backsight"},
      {{"--list", "--columns=names", "--station=S", "--backsight=B"},
       UsageError::needs_points,
       "--station"},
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
