// The few operating-system services the program needs, behind one small
// interface. Each operating system supplies the services declared first in
// a folder of its own (src/linux, src/windows), chosen by its build file
// (cmake/<system>/Platform.cmake); what follows them is built on them once,
// for all (platform_shared.cpp). Nothing here depends on a platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "short_text.hpp"

namespace kat::platform {

enum class StandardStream { input, output, error };

// How standard output is attached: a console (or another character device
// such as the null device) sees every line at once; files and pipes are
// written in whole buffers.
enum class Device { character, file_or_pipe };

// What a platform error number means, for the report's wording.
enum class ErrorMeaning {
  file_not_found,
  invalid_filename,
  too_many_open_files,
  access_denied,
  disk_full,
  other,
};

// Puts the process into its working mode: extended-precision arithmetic
// rounding to nearest with every floating-point fault masked and its flag
// clear, and a closed pipe or an exceeded file-size limit reported as a
// failed write instead of a signal.
void start() noexcept;

// Whether the stream's handle is usable; for a usable one, what it is.
bool bind(StandardStream stream, Device& device) noexcept;

// Whether the stream is a terminal (a console), where a person reads each
// line as it comes: a narrower question than a character device, which the
// null device is too.
bool is_terminal(StandardStream stream) noexcept;

// What one read or write did: the number of bytes moved, or -1 and the
// platform's error number. Returned in registers.
struct Moved {
  std::ptrdiff_t count;
  int error;
};

// Writes as many of `size` bytes as the stream takes at once, retrying an
// interrupted call and waiting while a non-blocking stream is full. Moves 0
// bytes when the stream takes none.
Moved write_some(StandardStream stream, const char* data, std::size_t size) noexcept;

ErrorMeaning meaning_of(int error) noexcept;

// The arguments the program was started with, after its own name, as
// NUL-terminated texts: bytes as given on Linux, UTF-8 on Windows (from
// the system's UTF-16 command line, so that any file name survives).
// The command line may reorder them.
std::span<const char*> arguments(int argc, char** argv) noexcept;

// A file read by name, and standard input read as a file: a platform
// handle held in an integer.
using FileHandle = std::intptr_t;

FileHandle standard_input_file() noexcept;

struct OpenedFile {
  bool opened;
  FileHandle handle;
  int error;  // the platform's error number when not opened
};

// Opens for reading the file named by `path` (UTF-8 on Windows).
OpenedFile open_for_reading(const char* path) noexcept;

// Reads up to `capacity` bytes, retrying an interrupted call and waiting
// while a non-blocking stream has nothing yet. Moves 0 bytes at the end of
// the file (on Windows also when a pipe's writer has gone).
Moved read_file(FileHandle file, char* buffer, std::size_t capacity) noexcept;

void close_file(FileHandle file) noexcept;

// How a line of text ends in the platform's text files: LF, or CR LF.
std::string_view text_line_end() noexcept;

// The path by which the running executable was started, or "" when the
// platform cannot tell.
std::string_view executable_path() noexcept;

// The address at which the executable was loaded.
std::uintptr_t image_base() noexcept;

// Converts the text in place from the code page of the program's texts to
// the one standard error is shown in, where the two differ (on Windows,
// from ANSI to OEM).
void to_error_code_page(std::span<char> text) noexcept;

// The bytes that end a directory in a path.
std::string_view directory_separators() noexcept;

// A path, as given on the command line, as a message on `stream` shows
// it: on Windows, when the stream is a console, converted from UTF-8 to
// the console's output code page (characters it lacks become '?');
// otherwise the bytes unchanged. `room` is where a converted text is
// written; a text that does not fit is cut at a character's end.
std::string_view path_for_messages(std::string_view path, StandardStream stream,
                                   std::span<char> room) noexcept;

// When the program runs in a console window of its own (on Windows,
// started from Explorer, e.g. a file dropped on kat.exe, rather than
// from a command prompt), asks on that console for Enter and waits for
// it, so that the window stays open until its lines are read. Elsewhere
// (and on Linux always) returns at once.
void hold_own_console_window() noexcept;

// What follows is the same on every platform (platform_shared.cpp).

// Reads up to `capacity` bytes of standard input, retrying an interrupted
// call. Moves 0 bytes at the end of the input.
Moved read_input(char* buffer, std::size_t capacity) noexcept;

// A file name without its directory, cut off where no file name is longer.
using ModuleName = ShortText<255>;

// The last component of a path.
ModuleName base_name(std::string_view path) noexcept;

// The running executable's file name without its directory.
ModuleName module_name() noexcept;

// A code address as an offset from the image base, the same from run to run.
std::uintptr_t code_offset(const void* address) noexcept;

}  // namespace kat::platform
