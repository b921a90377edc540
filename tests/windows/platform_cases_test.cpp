// The platform's own cases on Windows: its paths and its error numbers, a
// file opened by a name of any length, and paths in a console's code page.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <string_view>
#include <utility>

#include "failure.hpp"
#include "platform.hpp"
#include "windows/platform_windows.hpp"

namespace kat {
namespace {

struct BaseNameCase {
  std::string_view path;
  std::string_view name;
};

TEST(BaseName, WindowsPaths) {
  const BaseNameCase cases[] = {
      {"C:\\Program Files\\kat\\kat.exe", "kat.exe"},
      {"D:/pomiary/bin/kat.exe", "kat.exe"},
      {"\\\\server\\share\\kat.exe", "kat.exe"},
      {"C:kat.exe", "kat.exe"},  // relative to the drive's current folder
  };
  for (const BaseNameCase& c : cases) {
    EXPECT_EQ(platform::base_name(c.path), c.name) << c.path;
  }
}

struct MessageCase {
  int error;
  const char* message;
};

TEST(IoErrorMessage, WindowsErrorsByMeaning) {
  const MessageCase cases[] = {
      {2, "File not found"},
      {3, "Invalid filename"},
      {4, "Too many open files"},
      {5, "File access denied"},
      // Every other system error by its number, a full disk too.
      {6, "I/O error 6"},
      {112, "I/O error 112"},
      {232, "I/O error 232"},
      // System errors with the numbers of the program's own results.
      {100, "I/O error 100"},
      {101, "I/O error 101"},
      {106, "I/O error 106"},
  };
  for (const MessageCase& c : cases) {
    EXPECT_EQ(io_error_message(IoResult::platform(c.error)), c.message) << c.error;
  }
}

TEST(OpenForReading, MissingFolderIsFileNotFound) {
  // The system says "path not found" (3), which a standard stream's report
  // words "Invalid filename"; a file to open says what Linux says.
  for (const char* path : {"kat_no_such_folder\\punkty.txt", "kat_no_such_folder/a/punkty.txt"}) {
    const platform::OpenedFile file = platform::open_for_reading(path);
    ASSERT_FALSE(file.opened) << path;
    EXPECT_EQ(platform::meaning_of(file.error), platform::ErrorMeaning::file_not_found) << path;
    EXPECT_EQ(io_error_message(IoResult::platform(file.error)), "File not found") << path;
  }
  EXPECT_EQ(platform::meaning_of(ERROR_PATH_NOT_FOUND), platform::ErrorMeaning::invalid_filename);
}

TEST(OpenForReading, NameThatIsNoUtf8) {
  const platform::OpenedFile file = platform::open_for_reading("punkty\xFF.txt");
  ASSERT_FALSE(file.opened);
  EXPECT_EQ(file.error, static_cast<int>(ERROR_INVALID_NAME));
}

// ------------------------------------------------------------ the name opened

std::wstring current_folder() {
  std::wstring folder(GetCurrentDirectoryW(0, nullptr), L'\0');
  folder.resize(GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data()));
  return folder;
}

// The name under which `path` opens, as a string ("<none>" for no name), with
// room for the longest path.
std::wstring opened_as(const std::wstring& path) {
  static wchar_t room[32768 + 8];
  const wchar_t* name = platform::windows::name_to_open(path.c_str(), room);
  if (name == nullptr) return L"<none>";
  // The path itself, not a copy, when it is taken as it is.
  if (name == path.c_str()) return L"<as given>";
  return name;
}

TEST(NameToOpen, WithinTheUsualLimitAsGiven) {
  EXPECT_EQ(opened_as(L"punkty.txt"), L"<as given>");
  EXPECT_EQ(opened_as(L"Pomiary/punkty.txt"), L"<as given>");
  // 259 characters, the longest path without the literal form.
  EXPECT_EQ(opened_as(L"C:\\" + std::wstring(256, L'a')), L"<as given>");
}

TEST(NameToOpen, LongerInTheLiteralFormOfTheFullPath) {
  const std::wstring long_name(257, L'a');
  EXPECT_EQ(opened_as(L"C:\\" + long_name), L"\\\\?\\C:\\" + long_name);
  // Separators and dots as the system makes them in a full path, which the
  // literal form no longer would.
  EXPECT_EQ(opened_as(L"C:/Pomiary/./stare/../" + long_name + L"/punkty.txt"),
            L"\\\\?\\C:\\Pomiary\\" + long_name + L"\\punkty.txt");
  // A relative path, against the current folder.
  EXPECT_EQ(opened_as(long_name + L"/punkty.txt"),
            L"\\\\?\\" + current_folder() + L"\\" + long_name + L"\\punkty.txt");
  // A share's.
  EXPECT_EQ(opened_as(L"\\\\serwer\\pomiary\\" + long_name),
            L"\\\\?\\UNC\\serwer\\pomiary\\" + long_name);
}

TEST(NameToOpen, SystemFormsAsGiven) {
  const std::wstring long_name(300, L'a');
  EXPECT_EQ(opened_as(L"\\\\?\\C:\\" + long_name), L"<as given>");
  EXPECT_EQ(opened_as(L"\\\\?\\UNC\\serwer\\pomiary\\" + long_name), L"<as given>");
  EXPECT_EQ(opened_as(L"\\\\.\\pipe\\" + long_name), L"<as given>");
  EXPECT_EQ(opened_as(L"\\??\\C:\\" + long_name), L"<as given>");
}

TEST(NameToOpen, NoNameWhereTheFullPathDoesNotFit) {
  // Room for the prefix and 280 characters: a full path of 300 does not fit.
  wchar_t room[8 + 280];
  const std::wstring path = L"C:\\" + std::wstring(297, L'a');
  EXPECT_EQ(platform::windows::name_to_open(path.c_str(), room), nullptr);
  // Nor one longer than any path, made so by the current folder.
  EXPECT_EQ(opened_as(std::wstring(32760, L'a')), L"<none>");
}

// ------------------------------------------------------------ code pages

// "Pomiary\Łódź\punkty.txt" in UTF-8.
constexpr std::string_view kPath =
    "Pomiary\\\xC5\x81\xC3\xB3"
    "d\xC5\xBA\\punkty.txt";

std::string in_code_page(std::string_view text, unsigned code_page, std::size_t room_size = 64) {
  char room[64];
  return std::string(platform::windows::to_code_page(text, code_page, {room, room_size}));
}

TEST(ToCodePage, PolishLetters) {
  // Central European OEM (852) and ANSI (1250).
  EXPECT_EQ(in_code_page(kPath, 852),
            "Pomiary\\\x9D\xA2"
            "d\xAB\\punkty.txt");
  EXPECT_EQ(in_code_page(kPath, 1250),
            "Pomiary\\\xA3\xF3"
            "d\x9F\\punkty.txt");
  // The US OEM code page has ó alone: '?' for the others, not L and z.
  EXPECT_EQ(in_code_page(kPath, 437),
            "Pomiary\\?\xA2"
            "d?\\punkty.txt");
}

TEST(ToCodePage, UnchangedForUtf8AndCodePagesTheSystemLacks) {
  char room[64];
  for (const unsigned code_page : {65001u, 12345u}) {
    const std::string_view shown = platform::windows::to_code_page(kPath, code_page, room);
    EXPECT_EQ(shown.data(), kPath.data()) << code_page;
    EXPECT_EQ(shown.size(), kPath.size()) << code_page;
  }
}

TEST(ToCodePage, CutAtACharactersEnd) {
  // Ł ó d in 852 are a byte each.
  EXPECT_EQ(in_code_page("\xC5\x81\xC3\xB3"
                         "d\xC5\xBA",
                         852, 3),
            "\x9D\xA2"
            "d");
  // 日本 in the Japanese code page, two bytes each: three bytes of room
  // hold one character, never half of the next.
  EXPECT_EQ(in_code_page("\xE6\x97\xA5\xE6\x9C\xAC", 932, 3), "\x93\xFA");
  EXPECT_EQ(in_code_page("\xE6\x97\xA5\xE6\x9C\xAC", 932, 4), "\x93\xFA\x96\x7B");
  EXPECT_EQ(in_code_page(kPath, 852, 0), "");
}

TEST(ToCodePage, BytesThatAreNoUtf8BecomeQuestionMarks) {
  EXPECT_EQ(in_code_page("a\xFF"
                         "b",
                         1250),
            "a?b");
  EXPECT_EQ(in_code_page("a\x80"
                         "b",
                         1250),
            "a?b");
  // A character cut short at the end of the text.
  EXPECT_EQ(in_code_page("a\xC5", 1250), "a?");
}

// Gives a standard handle another handle for the test's duration.
class StandardHandle {
 public:
  StandardHandle(DWORD which, HANDLE handle) : which_(which), saved_(GetStdHandle(which)) {
    SetStdHandle(which, handle);
  }
  ~StandardHandle() { SetStdHandle(which_, saved_); }
  StandardHandle(const StandardHandle&) = delete;
  StandardHandle& operator=(const StandardHandle&) = delete;

 private:
  DWORD which_;
  HANDLE saved_;
};

TEST(PathForMessages, UnchangedWhereNoConsoleShowsIt) {
  HANDLE reader = nullptr;
  HANDLE writer = nullptr;
  ASSERT_TRUE(CreatePipe(&reader, &writer, nullptr, 0));
  // The null device is a character device, as a console is, but no console.
  const HANDLE null_device =
      CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(null_device, INVALID_HANDLE_VALUE);
  for (const HANDLE handle : {writer, null_device}) {
    for (const auto& [which, stream] :
         {std::pair{STD_OUTPUT_HANDLE, platform::StandardStream::output},
          std::pair{STD_ERROR_HANDLE, platform::StandardStream::error}}) {
      const StandardHandle swapped(which, handle);
      char room[64];
      const std::string_view shown = platform::path_for_messages(kPath, stream, room);
      EXPECT_EQ(shown.data(), kPath.data());
      EXPECT_EQ(shown.size(), kPath.size());
    }
  }
  CloseHandle(null_device);
  CloseHandle(reader);
  CloseHandle(writer);
}

}  // namespace
}  // namespace kat
