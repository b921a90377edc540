// The conventions of a POSIX system that involve no system call: what its
// error numbers mean for the report's wording, how its paths are separated,
// its one code page and its line ends, and that a terminal window is never
// the program's own to hold open. A file of its own, so that everything that
// stands in for the Linux services (the fuzz targets' memory platform) shares
// them.
#include <cerrno>
#include <span>
#include <string_view>

#include "platform.hpp"

namespace kat::platform {

ErrorMeaning meaning_of(int error) noexcept {
  switch (error) {
    case ENOENT:
      return ErrorMeaning::file_not_found;
    case ENAMETOOLONG:
      return ErrorMeaning::invalid_filename;
    case EMFILE:
    case ENFILE:
      return ErrorMeaning::too_many_open_files;
    case EACCES:
    case EPERM:
      return ErrorMeaning::access_denied;
    case ENOSPC:
    case EDQUOT:
      return ErrorMeaning::disk_full;
    default:
      return ErrorMeaning::other;
  }
}

void to_error_code_page(std::span<char>) noexcept {
  // Standard error shows the program's texts as they are.
}

std::string_view directory_separators() noexcept {
  // A backslash or a colon is part of a file name here.
  return "/";
}

std::string_view text_line_end() noexcept {
  return "\n";
}

std::string_view path_for_messages(std::string_view path, StandardStream,
                                   std::span<char>) noexcept {
  // A path is bytes here, shown as they are, as the terminal takes them.
  return path;
}

void hold_own_console_window() noexcept {
  // A terminal window belongs to whoever opened it, never to the program.
}

}  // namespace kat::platform
