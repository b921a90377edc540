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

}  // namespace

CommandLine parse_command_line(std::span<const char*> arguments) noexcept {
  bool list = false;
  bool decimal_comma = false;
  const char* points_file = nullptr;
  std::string_view first_list_option;  // --points or --decimal-comma, given without --list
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

    if (name == "--points") {
      if (points_file != nullptr) return usage_error(UsageError::repeated, name);
      if (has_value && equals + 1 < argument.size()) {
        points_file = arguments[i - 1] + equals + 1;
      } else if (!has_value && i < unread_end) {
        points_file = arguments[i++];
      } else {
        return usage_error(UsageError::missing_value, name);
      }
      if (first_list_option.empty()) first_list_option = name;
      continue;
    }
    // -h is --help's short form, the only one kat has; like --help it
    // takes no value ("-h=x") and is no prefix ("-hx" is unknown).
    const bool help = name == "-h" || name == "--help";
    if (!help && name != "--version" && name != "--list" && name != "--decimal-comma") {
      return usage_error(UsageError::unknown_option, name);
    }
    if (has_value) return usage_error(UsageError::unwanted_value, name);
    if (help || name == "--version") {
      CommandLine command_line;
      command_line.front_end = help ? FrontEnd::help : FrontEnd::version;
      return command_line;
    }
    bool& option = name == "--list" ? list : decimal_comma;
    if (option) return usage_error(UsageError::repeated, name);
    option = true;
    if (name == "--decimal-comma" && first_list_option.empty()) first_list_option = name;
  }

  CommandLine command_line;
  if (arguments.empty()) return command_line;
  const std::span<const char* const> job_files = arguments.subspan(unread_end);
  if (!list && job_files.empty()) {
    // Only "--": nothing asked for.
    if (first_list_option.empty()) return usage_error(UsageError::unexpected_argument, "--");
    return usage_error(UsageError::needs_list, first_list_option);
  }
  command_line.front_end = FrontEnd::list;
  command_line.list = {decimal_comma, points_file, job_files};
  return command_line;
}

}  // namespace kat
