#include "command_line.hpp"

#include <algorithm>
#include <cstddef>

namespace kat {
namespace {

CommandLine usage_error(UsageError error, std::string_view subject) noexcept {
  CommandLine command_line;
  command_line.front_end = FrontEnd::usage_error;
  command_line.error = error;
  command_line.subject = subject;
  return command_line;
}

// The options that take a value: the value given to each, or nullptr.
struct Values {
  const char* points = nullptr;
  const char* columns = nullptr;
  const char* station = nullptr;
  const char* backsight = nullptr;

  const char** of(std::string_view name) noexcept {
    if (name == "--points") return &points;
    if (name == "--columns") return &columns;
    if (name == "--station") return &station;
    if (name == "--backsight") return &backsight;
    return nullptr;
  }
};

// The options that take none, but for --help and --version.
struct Flags {
  bool list = false;
  bool decimal_comma = false;
  bool header = false;

  bool* of(std::string_view name) noexcept {
    if (name == "--list") return &list;
    if (name == "--decimal-comma") return &decimal_comma;
    if (name == "--header") return &header;
    return nullptr;
  }
};

}  // namespace

CommandLine parse_command_line(std::span<const char*> arguments) noexcept {
  Values values;
  Flags flags;
  OutputColumns columns;
  std::string_view first_list_option;  // the first option given that needs --list
  std::string_view first_pair_option;  // --station or --backsight, whichever came first
  bool options_ended = false;          // after "--"
  // The arguments not read yet end here; the job files found follow.
  std::size_t unread_end = arguments.size();

  for (std::size_t i = 0; i < unread_end;) {
    const std::string_view argument = arguments[i];
    if (argument.empty()) return usage_error(UsageError::unexpected_argument, argument);
    if (options_ended || !argument.starts_with('-') || argument == "-") {
      // Behind the job files found before it, so they keep their order.
      const auto first = arguments.begin() + static_cast<std::ptrdiff_t>(i);
      std::rotate(first, first + 1, arguments.end());
      --unread_end;
      continue;
    }
    ++i;
    if (argument == "--") {
      options_ended = true;
      continue;
    }
    // --NAME=VALUE: the value is a part of the same argument.
    // (Not substr(), whose range check would bring the C++ library's
    // exception classes into the program.)
    const std::size_t equals = argument.find('=');
    const bool has_value = equals != std::string_view::npos;
    const std::string_view name(argument.data(), has_value ? equals : argument.size());

    if (const char** value = values.of(name)) {
      if (*value != nullptr) return usage_error(UsageError::repeated, name);
      if (has_value && equals + 1 < argument.size()) {
        *value = arguments[i - 1] + equals + 1;
      } else if (!has_value && i < unread_end) {
        *value = arguments[i++];
      } else {
        return usage_error(UsageError::missing_value, name);
      }
      if (value == &values.columns) {
        const ColumnsRead read = read_columns(values.columns);
        switch (read.error) {
          case ColumnsError::none:
            break;
          case ColumnsError::unknown:
            return usage_error(UsageError::unknown_column, read.subject);
          case ColumnsError::repeated:
            return usage_error(UsageError::repeated_column, read.subject);
        }
        columns = read.columns;
      }
      if (first_list_option.empty()) first_list_option = name;
      if (value != &values.points && value != &values.columns && first_pair_option.empty()) {
        first_pair_option = name;
      }
      continue;
    }
    // -h is --help's short form, the only one kat has; like --help it
    // takes no value ("-h=x") and is no prefix ("-hx" is unknown).
    const bool help = name == "-h" || name == "--help";
    bool* const flag = flags.of(name);
    if (!help && name != "--version" && flag == nullptr) {
      return usage_error(UsageError::unknown_option, name);
    }
    if (has_value) return usage_error(UsageError::unwanted_value, name);
    if (flag == nullptr) {
      CommandLine command_line;
      command_line.front_end = help ? FrontEnd::help : FrontEnd::version;
      return command_line;
    }
    if (*flag) return usage_error(UsageError::repeated, name);
    *flag = true;
    if (flag != &flags.list && first_list_option.empty()) first_list_option = name;
  }

  CommandLine command_line;
  if (arguments.empty()) return command_line;
  const std::span<const char* const> job_files = arguments.subspan(unread_end);
  if (!flags.list && job_files.empty()) {
    // Only "--": nothing asked for.
    if (first_list_option.empty()) return usage_error(UsageError::unexpected_argument, "--");
    return usage_error(UsageError::needs_list, first_list_option);
  }
  if ((values.station == nullptr) != (values.backsight == nullptr)) {
    return usage_error(UsageError::needs_pair, first_pair_option);
  }
  if (values.points == nullptr) {
    if (!first_pair_option.empty()) return usage_error(UsageError::needs_points, first_pair_option);
    if (columns.has(Column::names)) {
      return usage_error(UsageError::needs_points, column_name(Column::names));
    }
  }
  ListOptions list;
  list.columns = columns;
  list.decimal_comma = flags.decimal_comma;
  list.header = flags.header;
  list.points_file = values.points;
  list.station = values.station;
  list.backsight = values.backsight;
  list.job_files = job_files;
  command_line.front_end = FrontEnd::list;
  command_line.list = list;
  return command_line;
}

}  // namespace kat
