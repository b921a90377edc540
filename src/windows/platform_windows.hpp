// The steps of the Windows services that their tests try with inputs of
// their own choosing, beyond what platform.hpp declares: the name under
// which a path is opened.
#pragma once

#include <span>

namespace kat::platform::windows {

// The name by which the file `path` (NUL-terminated) is opened: the path
// itself while its full path is within the usual limit of 259 characters or
// it is in one of the system's own forms (\\?\, \\.\, \??\); else the
// literal form of its full path (\\?\C:\..., \\?\UNC\server\... for a
// share), written into `room`. No name (nullptr) when the full path does not
// fit in `room`.
const wchar_t* name_to_open(const wchar_t* path, std::span<wchar_t> room) noexcept;

}  // namespace kat::platform::windows
