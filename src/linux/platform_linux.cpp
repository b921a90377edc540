// The platform services on Linux: the standard descriptors, the kernel's
// record of how the program was started, and the ELF image's load address.
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cfenv>
#include <climits>
#include <csignal>
#include <string_view>

#include "platform.hpp"

// The ELF header of this executable; its address is where it was loaded.
extern "C" const char __ehdr_start[];

namespace kat::platform {
namespace {

int descriptor_of(StandardStream stream) noexcept {
  switch (stream) {
    case StandardStream::input:
      return STDIN_FILENO;
    case StandardStream::output:
      return STDOUT_FILENO;
    case StandardStream::error:
      break;
  }
  return STDERR_FILENO;
}

// Removes `prefix` from the front of `text`, if it is there.
bool skip(std::string_view& text, std::string_view prefix) noexcept {
  if (!text.starts_with(prefix)) return false;
  text.remove_prefix(prefix.size());
  return true;
}

// Removes the digits at the front of `text`, if there are any.
bool skip_number(std::string_view& text) noexcept {
  const std::size_t digits = std::min(text.find_first_not_of("0123456789"), text.size());
  text.remove_prefix(digits);
  return digits > 0;
}

// Whether the path names a descriptor, not a file: /dev/fd/N, as the kernel
// records for a program started from an open file (fexecve), or
// /proc/self/fd/N or /proc/PID/fd/N, through which one can be started too.
bool names_a_descriptor(std::string_view path) noexcept {
  if (!skip(path, "/dev/fd/")) {
    if (!skip(path, "/proc/")) return false;
    if (!skip(path, "self/") && !(skip_number(path) && skip(path, "/"))) return false;
    if (!skip(path, "fd/")) return false;
  }
  return skip_number(path) && path.empty();
}

// Whether a path has a file name to show: the report never names "".
bool names_a_file(std::string_view path) noexcept {
  return !path.empty() && path.back() != '/';
}

// The executable's path as the kernel resolved it when the process started,
// or "" when /proc cannot tell.
std::string_view kernel_executable_path() noexcept {
  // Only a failure report asks, once.
  static char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  // A path that fills the buffer may have been cut short.
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof path) return "";
  std::string_view resolved(path, static_cast<std::size_t>(length));
  // The kernel's mark of a file deleted since (an in-memory file always is).
  constexpr std::string_view kDeleted = " (deleted)";
  if (resolved.ends_with(kDeleted)) resolved.remove_suffix(kDeleted.size());
  return resolved;
}

}  // namespace

void start() noexcept {
  // The default environment is a 64-bit significand, rounding to nearest,
  // every exception masked and no flag raised.
  std::fesetenv(FE_DFL_ENV);
  // A closed pipe and a file grown past its size limit are failed writes,
  // reported like any other, not signals that end the process unreported.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

bool bind(StandardStream stream, Device& device) noexcept {
  struct stat status {};
  if (fstat(descriptor_of(stream), &status) != 0) return false;
  device = S_ISCHR(status.st_mode) ? Device::character : Device::file_or_pipe;
  return true;
}

Moved read_input(char* buffer, std::size_t capacity) noexcept {
  for (;;) {
    const ssize_t count = read(STDIN_FILENO, buffer, capacity);
    if (count >= 0) return {count, 0};
    if (errno != EINTR) return {-1, errno};
  }
}

Moved write_some(StandardStream stream, const char* data, std::size_t size) noexcept {
  for (;;) {
    const ssize_t count = write(descriptor_of(stream), data, size);
    if (count >= 0) return {count, 0};
    if (errno != EINTR) return {-1, errno};
  }
}

std::string_view executable_path() noexcept {
  // The path as the process was started by it, kept by the kernel: a
  // symbolic link keeps its own name, and an executable deleted or replaced
  // since keeps the name it had.
  const auto start = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
  const std::string_view start_path = start != nullptr ? start : "";
  // Started from an open file, the number of a descriptor says nothing,
  // and argv[0] is whatever the starter chose, even "": the file the
  // kernel found says more.
  const std::string_view path =
      names_a_descriptor(start_path) ? kernel_executable_path() : start_path;
  if (names_a_file(path)) return path;
  // Else the name whoever started the program gave it (argv[0]).
  const std::string_view invoked =
      program_invocation_name != nullptr ? program_invocation_name : "";
  return names_a_file(invoked) ? invoked : "kat";
}

std::uintptr_t image_base() noexcept {
  return reinterpret_cast<std::uintptr_t>(__ehdr_start);
}

}  // namespace kat::platform
