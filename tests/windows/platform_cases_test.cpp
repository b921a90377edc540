// The platform's own cases on Windows: its paths and its error numbers, and
// a file opened by a name of any length.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <string_view>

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

}  // namespace
}  // namespace kat
