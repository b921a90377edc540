// The platform's own cases on Windows: its paths and its error numbers, and
// a file opened by name.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <gtest/gtest.h>
#include <windows.h>

#include <string_view>

#include "failure.hpp"
#include "platform.hpp"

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

}  // namespace
}  // namespace kat
