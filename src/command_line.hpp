// What the command line asks for. A pure function, no I/O.
//
// Without arguments kat holds its dialogue; `kat --list` computes a whole
// list of records, from standard input or from the job files named, and so
// does `kat FILE...` (a file dropped on the program); -h or --help and
// --version answer at once. Arguments are read from left to right, and the
// first that cannot be taken stops the reading. Any argument that is not
// an option, "-" for standard input among them, and every argument after
// "--", names a job file.
#pragma once

#include <span>
#include <string_view>

#include "list/columns.hpp"

namespace kat {

enum class FrontEnd {
  dialogue,     // no arguments
  list,         // --list
  help,         // -h or --help
  version,      // --version
  usage_error,  // an argument that cannot be taken
};

enum class UsageError {
  none,
  unknown_option,       // an argument that begins with "-" and is no option of kat
  unexpected_argument,  // an empty argument, which names no file, or "--" alone
  missing_value,        // --points, --columns, --station or --backsight as the last argument
  unwanted_value,       // --NAME=VALUE for an option that takes no value
  needs_list,           // a list's option without --list or a job file
  repeated,             // an option given twice
  unknown_column,       // --columns naming no column
  repeated_column,      // --columns naming a column twice
  needs_points,         // --station, --backsight or the names column without --points
  needs_pair,           // --station without --backsight, or --backsight without --station
};

struct ListOptions {
  bool decimal_comma = false;
  // The coordinate list's file name, or nullptr for records of coordinates.
  const char* points_file = nullptr;
  // The setting-out form's station and backsight point names, or nullptr
  // for records of three points.
  const char* station = nullptr;
  const char* backsight = nullptr;
  // The columns asked for; none: the form's own.
  OutputColumns columns;
  // A first line naming the columns.
  bool header = false;
  // The job files in the order given, "-" for standard input; none:
  // standard input.
  std::span<const char* const> job_files;
};

struct CommandLine {
  FrontEnd front_end = FrontEnd::dialogue;
  ListOptions list;
  UsageError error = UsageError::none;
  // The argument or option that the usage error is about.
  std::string_view subject;
};

// Moves the job files' names, in their order, to the end of `arguments`,
// where `list.job_files` shows them.
CommandLine parse_command_line(std::span<const char*> arguments) noexcept;

}  // namespace kat
