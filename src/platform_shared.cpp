// What every platform builds on the services of its own folder.
#include <string_view>

#include "platform.hpp"

namespace kat::platform {

Moved read_input(char* buffer, std::size_t capacity) noexcept {
  return read_file(standard_input_file(), buffer, capacity);
}

ModuleName base_name(std::string_view path) noexcept {
  const std::size_t separator = path.find_last_of(directory_separators());
  if (separator == std::string_view::npos) return path;
  // Not substr(), whose range check would bring the C++ library's
  // exception classes into the program.
  return std::string_view(path.data() + separator + 1, path.size() - separator - 1);
}

ModuleName module_name() noexcept {
  return base_name(executable_path());
}

std::uintptr_t code_offset(const void* address) noexcept {
  return reinterpret_cast<std::uintptr_t>(address) - image_base();
}

}  // namespace kat::platform
