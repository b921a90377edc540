// The platform's own cases on Linux: its paths and its error numbers, and
// paths in messages.
#include <gtest/gtest.h>

#include <cerrno>
#include <string_view>

#include "failure.hpp"
#include "platform.hpp"

namespace kat {
namespace {

struct BaseNameCase {
  std::string_view path;
  std::string_view name;
};

TEST(BaseName, LinuxPaths) {
  const BaseNameCase cases[] = {
      {"/opt/a\\b/kat", "kat"},
      {"dir\\kat:1", "dir\\kat:1"},  // a backslash and a colon are a file name's own here
  };
  for (const BaseNameCase& c : cases) {
    EXPECT_EQ(platform::base_name(c.path), c.name) << c.path;
  }
}

struct MessageCase {
  int error;
  const char* message;
};

TEST(IoErrorMessage, LinuxErrorsByMeaning) {
  const MessageCase cases[] = {
      {ENOENT, "File not found"},
      {ENAMETOOLONG, "Invalid filename"},
      {EMFILE, "Too many open files"},
      {ENFILE, "Too many open files"},
      {EACCES, "File access denied"},
      {EPERM, "File access denied"},
      {ENOSPC, "Disk full"},
      {EDQUOT, "Disk full"},
      // Numbers that mean other things here than the rows above say.
      {EIO, "I/O error 5"},
      {ESRCH, "I/O error 3"},
      {EINTR, "I/O error 4"},
      {EPIPE, "I/O error 32"},
      {EISDIR, "I/O error 21"},
      // Errors with the numbers of the program's own results.
      {ENETDOWN, "I/O error 100"},
      {ENETUNREACH, "I/O error 101"},
      {EISCONN, "I/O error 106"},
  };
  for (const MessageCase& c : cases) {
    EXPECT_EQ(io_error_message(IoResult::platform(c.error)), c.message) << c.error;
  }
}

TEST(OpenForReading, MissingFolderIsFileNotFound) {
  const platform::OpenedFile file = platform::open_for_reading("kat_no_such_folder/punkty.txt");
  ASSERT_FALSE(file.opened);
  EXPECT_EQ(platform::meaning_of(file.error), platform::ErrorMeaning::file_not_found);
}

TEST(PathForMessages, BytesAsGivenOnEveryStream) {
  // Bytes that are no UTF-8 too: a Linux path is bytes.
  constexpr std::string_view kPath =
      "Pomiary/\xC5\x81\xC3\xB3"
      "d\xC5\xBA/\xFF.txt";
  for (const auto stream : {platform::StandardStream::output, platform::StandardStream::error}) {
    char room[8];
    const std::string_view shown = platform::path_for_messages(kPath, stream, room);
    EXPECT_EQ(shown.data(), kPath.data());
    EXPECT_EQ(shown.size(), kPath.size());
  }
}

}  // namespace
}  // namespace kat
