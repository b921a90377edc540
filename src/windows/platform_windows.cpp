// The platform services on Windows: the standard handles and the file calls,
// the module's file name, the code pages of the console, and the console
// window of the program's own.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include "windows/platform_windows.hpp"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string_view>

#include "arithmetic/x87_mode.hpp"
#include "platform.hpp"

// The image's DOS header, which the linker places at the image base.
extern "C" IMAGE_DOS_HEADER __ImageBase;

// The C run-time's own splitting of the UTF-16 command line into arguments,
// as it does for wmain.
struct StartupInfo {
  int new_mode;
};
extern "C" int __wgetmainargs(int* count, wchar_t*** arguments, wchar_t*** environment,
                              int expand_wildcards, StartupInfo* startup);

namespace kat::platform {
namespace {

HANDLE handle_of(StandardStream stream) noexcept {
  switch (stream) {
    case StandardStream::input:
      return GetStdHandle(STD_INPUT_HANDLE);
    case StandardStream::output:
      return GetStdHandle(STD_OUTPUT_HANDLE);
    case StandardStream::error:
      break;
  }
  return GetStdHandle(STD_ERROR_HANDLE);
}

// The longest path Windows has, with its terminating NUL.
constexpr DWORD kMaxPath = 32768;

// The prefixes of the forms of a path that the system takes as they are,
// without making a full path of them: the literal form, the device form and
// the object manager's.
constexpr std::wstring_view kLiteralPrefix = L"\\\\?\\";
constexpr std::wstring_view kUncLiteralPrefix = L"\\\\?\\UNC\\";

bool is_in_a_system_form(std::wstring_view path) noexcept {
  return path.starts_with(kLiteralPrefix) || path.starts_with(L"\\\\.\\") ||
         path.starts_with(L"\\??\\");
}

// The bytes of the UTF-8 character that begins the text: its lead byte and
// the continuation bytes that follow it, as many as the lead byte announces.
// Any other byte is a character of its own, which the conversion makes
// U+FFFD.
std::size_t utf8_character_length(std::string_view text) noexcept {
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t expected = 1;
  if (lead >= 0xC2 && lead <= 0xDF) expected = 2;
  if (lead >= 0xE0 && lead <= 0xEF) expected = 3;
  if (lead >= 0xF0 && lead <= 0xF4) expected = 4;
  std::size_t length = 1;
  while (length < expected && length < text.size() &&
         (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
    ++length;
  }
  return length;
}

// One UTF-8 character in the code page, into `converted`; its size, at
// least 1.
int character_in_code_page(std::string_view character, UINT code_page,
                           std::span<char, 8> converted) noexcept {
  // Four UTF-16 units at most: a sequence cut short may give one U+FFFD a
  // byte.
  wchar_t wide[4];
  const int units = MultiByteToWideChar(CP_UTF8, 0, character.data(),
                                        static_cast<int>(character.size()), wide, 4);
  int size = 0;
  if (units > 0) {
    // No "best fit" (Ł as L): a name shown must not look like another.
    size = WideCharToMultiByte(code_page, WC_NO_BEST_FIT_CHARS, wide, units, converted.data(),
                               static_cast<int>(converted.size()), "?", nullptr);
    // The code pages that take neither flags nor a default character.
    if (size <= 0) {
      size = WideCharToMultiByte(code_page, 0, wide, units, converted.data(),
                                 static_cast<int>(converted.size()), nullptr, nullptr);
    }
  }
  if (size > 0) return size;
  converted[0] = '?';
  return 1;
}

// The console on which the program's lines are seen: standard output or
// standard error, whichever is a console; nullptr when neither is.
HANDLE console_shown_on() noexcept {
  DWORD mode = 0;
  for (const StandardStream stream : {StandardStream::output, StandardStream::error}) {
    const HANDLE handle = handle_of(stream);
    if (GetConsoleMode(handle, &mode)) return handle;
  }
  return nullptr;
}

bool write_whole(HANDLE handle, std::string_view text) noexcept {
  while (!text.empty()) {
    DWORD count = 0;
    if (!WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &count, nullptr) ||
        count == 0) {
      return false;
    }
    text.remove_prefix(std::min<std::size_t>(count, text.size()));
  }
  return true;
}

}  // namespace

namespace windows {

std::string_view to_code_page(std::string_view text, unsigned code_page,
                              std::span<char> room) noexcept {
  if (code_page == CP_UTF8 || !IsValidCodePage(code_page)) return text;
  // A character at a time, so that a text that does not fit is cut between
  // two of them.
  std::size_t used = 0;
  while (!text.empty()) {
    const std::size_t length = utf8_character_length(text);
    char converted[8];
    const auto size = static_cast<std::size_t>(
        character_in_code_page({text.data(), length}, code_page, converted));
    if (size > room.size() - used) break;
    std::memcpy(room.data() + used, converted, size);
    used += size;
    text.remove_prefix(length);
  }
  return {room.data(), used};
}

const wchar_t* name_to_open(const wchar_t* path, std::span<wchar_t> room) noexcept {
  if (is_in_a_system_form(path)) return path;
  if (room.size() <= kUncLiteralPrefix.size()) return nullptr;
  // The limit is on the full path, which a relative path becomes against the
  // current folder; room is kept before it for the longest prefix.
  wchar_t* const full = room.data() + kUncLiteralPrefix.size();
  const auto capacity =
      static_cast<DWORD>(std::min<std::size_t>(room.size() - kUncLiteralPrefix.size(), kMaxPath));
  const DWORD length = GetFullPathNameW(path, capacity, full, nullptr);
  // A path the system cannot make full: opening it tells what is wrong.
  if (length == 0) return path;
  // Too little room gives the size needed, with the NUL.
  if (length >= capacity) return nullptr;
  const std::wstring_view full_path(full, length);
  if (length < MAX_PATH || is_in_a_system_form(full_path)) return path;
  // A share, \\server\share\..., becomes \\?\UNC\server\share\...: the
  // prefix takes the place of the two backslashes.
  if (full_path.starts_with(L"\\\\")) {
    wchar_t* const start = full + 2 - kUncLiteralPrefix.size();
    std::copy(kUncLiteralPrefix.begin(), kUncLiteralPrefix.end(), start);
    return start;
  }
  wchar_t* const start = full - kLiteralPrefix.size();
  std::copy(kLiteralPrefix.begin(), kLiteralPrefix.end(), start);
  return start;
}

}  // namespace windows

void start() noexcept {
  // A process starts with the x87 in a 53-bit significand.
  set_x87_working_mode();
  // Ctrl+C and Ctrl+Break keep the system's handling: the process ends.
}

bool bind(StandardStream stream, Device& device) noexcept {
  const HANDLE handle = handle_of(stream);
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return false;
  switch (GetFileType(handle)) {
    case FILE_TYPE_CHAR:
      device = Device::character;
      return true;
    case FILE_TYPE_DISK:
    case FILE_TYPE_PIPE:
    case FILE_TYPE_REMOTE:
      device = Device::file_or_pipe;
      return true;
    default:  // FILE_TYPE_UNKNOWN: the type cannot be told
      return false;
  }
}

bool is_terminal(StandardStream stream) noexcept {
  // Only a console has a console mode; the null device has none.
  DWORD mode = 0;
  return GetConsoleMode(handle_of(stream), &mode) != 0;
}

std::span<const char*> arguments(int argc, char** argv) noexcept {
  // The C run-time's argv is in the ANSI code page, which cannot hold
  // every file name: the arguments are taken again as UTF-16, split by the
  // same run-time, and held as UTF-8 for the rest of the run.
  if (argc < 2) return {};
  // char* and const char* are similar types: the array may be reached as
  // either.
  const std::span<const char*> given{const_cast<const char**>(argv + 1),
                                     static_cast<std::size_t>(argc - 1)};
  int count = 0;
  wchar_t** wide = nullptr;
  wchar_t** environment = nullptr;
  StartupInfo startup{};
  if (__wgetmainargs(&count, &wide, &environment, 0, &startup) != 0 || count < 2) return given;
  const auto converted =
      static_cast<const char**>(std::malloc(sizeof(char*) * static_cast<std::size_t>(count)));
  if (converted == nullptr) return given;
  for (int i = 1; i < count; ++i) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
    char* text =
        size > 0 ? static_cast<char*>(std::malloc(static_cast<std::size_t>(size))) : nullptr;
    if (text == nullptr ||
        WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, text, size, nullptr, nullptr) != size) {
      return given;
    }
    converted[i - 1] = text;
  }
  return {converted, static_cast<std::size_t>(count - 1)};
}

FileHandle standard_input_file() noexcept {
  return reinterpret_cast<FileHandle>(handle_of(StandardStream::input));
}

OpenedFile open_for_reading(const char* path) noexcept {
  // The UTF-8 name as the system's UTF-16 one. Bytes that are no UTF-8 make
  // a name the system cannot have, as it says of one with a '|' in it.
  const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, nullptr, 0);
  if (size <= 0) return {false, 0, static_cast<int>(ERROR_INVALID_NAME)};
  if (size > static_cast<int>(kMaxPath)) {
    return {false, 0, static_cast<int>(ERROR_FILENAME_EXCED_RANGE)};
  }
  static wchar_t wide[kMaxPath];
  MultiByteToWideChar(CP_UTF8, 0, path, -1, wide, size);
  // A path longer than the usual limit opens in the \\?\ form.
  static wchar_t long_form[kMaxPath + kUncLiteralPrefix.size()];
  const wchar_t* const name = windows::name_to_open(wide, long_form);
  if (name == nullptr) return {false, 0, static_cast<int>(ERROR_FILENAME_EXCED_RANGE)};
  SetLastError(ERROR_SUCCESS);
  const HANDLE handle = CreateFileW(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle != INVALID_HANDLE_VALUE) return {true, reinterpret_cast<FileHandle>(handle), 0};
  const DWORD error = GetLastError();
  // A folder on the way that does not exist: the file is not found, as
  // Linux says (ENOENT). Here alone: the report of a standard stream words
  // the system's error 3 as it always has (meaning_of).
  if (error == ERROR_PATH_NOT_FOUND) return {false, 0, static_cast<int>(ERROR_FILE_NOT_FOUND)};
  return {false, 0, static_cast<int>(error)};
}

Moved read_file(FileHandle file, char* buffer, std::size_t capacity) noexcept {
  const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(capacity, MAXDWORD));
  const auto handle = reinterpret_cast<HANDLE>(file);
  for (;;) {
    DWORD count = 0;
    SetLastError(ERROR_SUCCESS);
    const BOOL read = ReadFile(handle, buffer, asked, &count, nullptr);
    const DWORD error = GetLastError();
    // Ctrl+C interrupts a console read, which then returns nothing, while
    // the system's handler is ending the process on another thread: that
    // is no end of the input. Read again, as after an interrupted call.
    if (error == ERROR_OPERATION_ABORTED && (!read || count == 0)) continue;
    if (read) return {static_cast<std::ptrdiff_t>(std::min(count, asked)), 0};
    // The writing end of a pipe has closed: the input has ended.
    if (error == ERROR_BROKEN_PIPE) return {0, 0};
    return {-1, static_cast<int>(error)};
  }
}

void close_file(FileHandle file) noexcept {
  CloseHandle(reinterpret_cast<HANDLE>(file));
}

std::string_view text_line_end() noexcept {
  return "\r\n";
}

Moved write_some(StandardStream stream, const char* data, std::size_t size) noexcept {
  DWORD count = 0;
  const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(size, MAXDWORD));
  const HANDLE handle = handle_of(stream);
  // As for a read: a failure that sets no error number must not report an
  // earlier call's.
  SetLastError(ERROR_SUCCESS);
  if (!WriteFile(handle, data, asked, &count, nullptr)) {
    return {-1, static_cast<int>(GetLastError())};
  }
  // Never more than was asked, whatever a device driver says.
  return {static_cast<std::ptrdiff_t>(std::min(count, asked)), 0};
}

ErrorMeaning meaning_of(int error) noexcept {
  // The report words the system's errors 2 to 5 as the program always has
  // (3, a path not found, as an invalid file name); every other number it
  // gives as it is.
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
      return ErrorMeaning::file_not_found;
    case ERROR_PATH_NOT_FOUND:
      return ErrorMeaning::invalid_filename;
    case ERROR_TOO_MANY_OPEN_FILES:
      return ErrorMeaning::too_many_open_files;
    case ERROR_ACCESS_DENIED:
      return ErrorMeaning::access_denied;
    default:
      return ErrorMeaning::other;
  }
}

std::string_view executable_path() noexcept {
  // Only a failure report asks, once; no path is longer.
  static char path[kMaxPath];
  const DWORD length = GetModuleFileNameA(nullptr, path, kMaxPath);
  return {path, std::min(length, kMaxPath - 1)};
}

std::uintptr_t image_base() noexcept {
  return reinterpret_cast<std::uintptr_t>(&__ImageBase);
}

void to_error_code_page(std::span<char> text) noexcept {
  // The program's texts are in the ANSI code page, a console shows the OEM
  // one. CharToOemA lives in USER32, which nothing else needs: loaded here,
  // it costs a run only when it fails. By its full path in the system's
  // folder, so that no other folder's user32.dll is taken, on every Windows:
  // not every one takes the flag that limits a search to that folder.
  constexpr char kUser32[] = "\\user32.dll";
  char path[MAX_PATH];
  const UINT folder = GetSystemDirectoryA(path, sizeof path);
  // 0 is a failure; too long a folder gives the size it would need.
  if (folder == 0 || folder + sizeof kUser32 > sizeof path) return;
  std::memcpy(path + folder, kUser32, sizeof kUser32);
  const HMODULE user32 = LoadLibraryA(path);
  if (user32 == nullptr) return;  // then unconverted: the report's own texts are ASCII
  using CharToOem = BOOL(WINAPI*)(LPCSTR, LPSTR);
  // Through void(*)(), the one cast between function types without a warning.
  const auto char_to_oem = reinterpret_cast<CharToOem>(
      reinterpret_cast<void (*)()>(GetProcAddress(user32, "CharToOemA")));
  if (char_to_oem == nullptr) return;
  // It converts a NUL-terminated text, in place.
  char piece[512 + 1];
  while (!text.empty()) {
    const std::size_t count = std::min(text.size(), sizeof piece - 1);
    std::memcpy(piece, text.data(), count);
    piece[count] = '\0';
    char_to_oem(piece, piece);
    std::memcpy(text.data(), piece, count);
    text = text.subspan(count);
  }
}

std::string_view path_for_messages(std::string_view path, StandardStream stream,
                                   std::span<char> room) noexcept {
  // A console shows bytes in its output code page; a file or a pipe keeps
  // the UTF-8 that the command line became.
  if (!is_terminal(stream)) return path;
  const UINT code_page = GetConsoleOutputCP();
  if (code_page == 0) return path;
  return windows::to_code_page(path, code_page, room);
}

void hold_own_console_window() noexcept {
  // Another process on the console (a command prompt, whose window stays),
  // or none at all (0: no console).
  DWORD processes[1];
  if (GetConsoleProcessList(processes, 1) != 1) return;
  // A window that shows none of the program's lines need not stay.
  const HANDLE shown = console_shown_on();
  if (shown == nullptr) return;
  // The Enter comes from the console, which standard input need not be.
  DWORD mode = 0;
  HANDLE input = handle_of(StandardStream::input);
  HANDLE opened = INVALID_HANDLE_VALUE;
  if (!GetConsoleMode(input, &mode)) {
    opened = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    input = opened;
    if (opened == INVALID_HANDLE_VALUE || !GetConsoleMode(opened, &mode)) input = nullptr;
  }
  if (input != nullptr) {
    // Keys pressed while the program ran are no answer to a question not
    // yet asked.
    FlushConsoleInputBuffer(input);
    if (write_whole(shown, "Press Enter to close this window.") &&
        write_whole(shown, text_line_end())) {
      // A line read in the console's line mode ends in CR LF; a key read by
      // itself, in CR.
      char line[256];
      for (;;) {
        const Moved read = read_file(reinterpret_cast<FileHandle>(input), line, sizeof line);
        if (read.count <= 0) break;
        const std::string_view got(line, static_cast<std::size_t>(read.count));
        if (got.find_first_of("\r\n") != std::string_view::npos) break;
      }
    }
  }
  if (opened != INVALID_HANDLE_VALUE) CloseHandle(opened);
}

std::string_view directory_separators() noexcept {
  // A colon ends a drive name: "C:kat.exe" is kat.exe in C's current folder.
  return "\\/:";
}

}  // namespace kat::platform
