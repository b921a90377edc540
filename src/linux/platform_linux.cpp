// The platform services on Linux: the standard descriptors, the kernel's
// record of how the program was started, and the ELF image's load address.
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cfenv>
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

// Whether the path is /dev/fd/N, as the kernel records for a program
// started from an open file (fexecve): it names a descriptor, not a file.
bool names_a_descriptor(std::string_view path) noexcept {
  constexpr std::string_view kDescriptors = "/dev/fd/";
  return path.starts_with(kDescriptors) && path.size() > kDescriptors.size() &&
         path.find_first_not_of("0123456789", kDescriptors.size()) == std::string_view::npos;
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
  const auto path = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
  if (path != nullptr && !names_a_descriptor(path)) return path;
  // Else the name whoever started the program gave it (argv[0]).
  return program_invocation_name != nullptr ? program_invocation_name : "";
}

std::uintptr_t image_base() noexcept {
  return reinterpret_cast<std::uintptr_t>(__ehdr_start);
}

}  // namespace kat::platform
