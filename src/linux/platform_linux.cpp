// The platform services on Linux: the standard descriptors, the kernel's
// record of how the program was started, and the ELF image's load address.
#include <fcntl.h>
#include <linux/magic.h>
#include <poll.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <cfenv>
#include <climits>
#include <csignal>
#include <cstring>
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

// Whether the path is /dev/fd/N, as the kernel records for a program
// started from an open file (fexecve), whether or not /dev/fd exists.
bool is_dev_fd_entry(std::string_view path) noexcept {
  constexpr std::string_view kDescriptors = "/dev/fd/";
  return path.starts_with(kDescriptors) && path.size() > kDescriptors.size() &&
         path.find_first_not_of("0123456789", kDescriptors.size()) == std::string_view::npos;
}

// Whether the path's directory lies in the kernel's process records (/proc),
// as every way to start a program through one of its descriptors does:
// /proc/self/fd/N, /proc/PID/fd/N, /proc/thread-self/fd/N, /dev/fd/N (a
// link to the first), however spelt. No executable file lives there.
bool directory_is_in_process_records(std::string_view path) noexcept {
  const std::size_t slash = path.find_last_of('/');
  std::string_view directory = ".";
  if (slash == 0) directory = "/";
  // Not substr(), whose range check would bring the C++ library's
  // exception classes into the program.
  if (slash != 0 && slash != std::string_view::npos) directory = {path.data(), slash};
  char terminated[PATH_MAX];
  if (directory.size() >= sizeof terminated) return false;
  std::memcpy(terminated, directory.data(), directory.size());
  terminated[directory.size()] = '\0';
  struct statfs system {};
  return statfs(terminated, &system) == 0 && system.f_type == PROC_SUPER_MAGIC;
}

// Whether the path names a descriptor, not a file.
bool names_a_descriptor(std::string_view path) noexcept {
  return is_dev_fd_entry(path) || directory_is_in_process_records(path);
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

// A launcher may hand over a standard stream in non-blocking mode, where a
// read or write that would wait fails instead: the program waits itself.
bool is_would_block(int error) noexcept {
  return error == EAGAIN || error == EWOULDBLOCK;
}

// Waits until the descriptor is ready for `events`; false if it cannot wait.
bool ready(int descriptor, short events) noexcept {
  pollfd waiting{descriptor, events, 0};
  for (;;) {
    if (poll(&waiting, 1, -1) >= 0) return true;
    if (errno != EINTR) return false;
  }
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

bool is_terminal(StandardStream stream) noexcept {
  return isatty(descriptor_of(stream)) == 1;
}

std::span<const char*> arguments(int argc, char** argv) noexcept {
  // A starter may give no arguments at all, not even the program's name.
  if (argc < 2) return {};
  // char* and const char* are similar types: the array may be reached as
  // either.
  return {const_cast<const char**>(argv + 1), static_cast<std::size_t>(argc - 1)};
}

FileHandle standard_input_file() noexcept {
  return STDIN_FILENO;
}

OpenedFile open_for_reading(const char* path) noexcept {
  const int descriptor = open(path, O_RDONLY | O_CLOEXEC);
  // A file where a folder of the path should be: the folder is missing,
  // as Windows tells it.
  if (descriptor < 0) return {false, -1, errno == ENOTDIR ? ENOENT : errno};
  return {true, descriptor, 0};
}

Moved read_file(FileHandle file, char* buffer, std::size_t capacity) noexcept {
  for (;;) {
    const ssize_t count = read(static_cast<int>(file), buffer, capacity);
    if (count >= 0) return {count, 0};
    const int error = errno;
    if (error != EINTR && !(is_would_block(error) && ready(static_cast<int>(file), POLLIN))) {
      return {-1, error};
    }
  }
}

void close_file(FileHandle file) noexcept {
  close(static_cast<int>(file));
}

Moved write_some(StandardStream stream, const char* data, std::size_t size) noexcept {
  const int descriptor = descriptor_of(stream);
  for (;;) {
    const ssize_t count = write(descriptor, data, size);
    if (count >= 0) return {count, 0};
    const int error = errno;
    if (error != EINTR && !(is_would_block(error) && ready(descriptor, POLLOUT))) {
      return {-1, error};
    }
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
  return names_a_file(invoked) && !names_a_descriptor(invoked) ? invoked : "kat";
}

std::uintptr_t image_base() noexcept {
  return reinterpret_cast<std::uintptr_t>(__ehdr_start);
}

}  // namespace kat::platform
