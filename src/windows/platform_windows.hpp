// The steps of the Windows services that their tests try with inputs of
// their own choosing, beyond what platform.hpp declares: a text in a given
// code page, and the name under which a path is opened.
#pragma once

#include <span>
#include <string_view>

namespace kat::platform::windows {

// The UTF-8 text in the code page `code_page`, written into `room`:
// characters the code page lacks, and bytes that are no UTF-8, become '?';
// a text that does not fit is cut at a character's end. The UTF-8 code page
// and one the system does not have give the text unchanged.
std::string_view to_code_page(std::string_view text, unsigned code_page,
                              std::span<char> room) noexcept;

// The name by which the file `path` (NUL-terminated) is opened: the path
// itself while its full path is within the usual limit of 259 characters or
// it is in one of the system's own forms (\\?\, \\.\, \??\); else the
// literal form of its full path (\\?\C:\..., \\?\UNC\server\... for a
// share), written into `room`. No name (nullptr) when the full path does not
// fit in `room`.
const wchar_t* name_to_open(const wchar_t* path, std::span<wchar_t> room) noexcept;

}  // namespace kat::platform::windows
