// The platform's own cases on Windows: its paths and its error numbers.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace kat
