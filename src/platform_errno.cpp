// What the error numbers of a POSIX system mean, for the report's wording.
// A file of its own, so that every platform file that works with errno
// shares the one table.
#include <cerrno>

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

}  // namespace kat::platform
