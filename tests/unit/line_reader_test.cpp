#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "line_streams.hpp"
#include "platform.hpp"

namespace kat {
namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;
using Status = LineReader::Status;

constexpr std::size_t kMaxLine = LineReader::kMaxLine;
constexpr std::size_t kBuffer = LineReader::kBufferSize;

// What one call of next() gave.
struct Step {
  Status status;
  std::string line;  // for Status::line
  long long number;

  bool operator==(const Step&) const = default;
};

const char* name_of(Status status) {
  switch (status) {
    case Status::line:
      return "line";
    case Status::too_long:
      return "too_long";
    case Status::end:
      return "end";
    case Status::failed:
      return "failed";
  }
  return "?";
}

// A step as text: long lines by their length and first byte.
std::ostream& operator<<(std::ostream& out, const Step& step) {
  out << step.number << ':' << name_of(step.status);
  if (step.status != Status::line) return out;
  if (step.line.size() > 40) {
    return out << " (" << step.line.size() << " bytes of '" << step.line.front() << "')";
  }
  return out << ' ' << ::testing::PrintToString(step.line);
}

Step line(std::string text, long long number) {
  return {Status::line, std::move(text), number};
}
Step too_long(long long number) {
  return {Status::too_long, {}, number};
}
Step end(long long number) {
  return {Status::end, {}, number};
}

// Writes the bytes to a file of the test's own, then reads it with a
// LineReader to its end: every step, the end's included.
class LineReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::temp_directory_path() /
            (std::string("kat_") + test->test_suite_name() + "_" + test->name() + ".txt");
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }

  std::vector<Step> read_all(std::string_view content) {
    {
      std::ofstream file(path_, std::ios::binary | std::ios::trunc);
      file.write(content.data(), static_cast<std::streamsize>(content.size()));
      EXPECT_TRUE(file.good()) << "the test file could not be written";
    }
    // The platform takes a UTF-8 path on every system.
    const std::u8string path = path_.u8string();
    const platform::OpenedFile opened =
        platform::open_for_reading(reinterpret_cast<const char*>(path.c_str()));
    EXPECT_TRUE(opened.opened) << "error " << opened.error;
    if (!opened.opened) return {};
    // 64 KiB of buffer, too large for a test's stack on every system.
    const auto reader = std::make_unique<LineReader>(opened.handle);
    std::vector<Step> steps;
    for (;;) {
      const Status status = reader->next();
      steps.push_back({status, status == Status::line ? std::string(reader->line()) : "",
                       reader->line_number()});
      if (status == Status::end || status == Status::failed) break;
      if (steps.size() > 100'000) break;  // a reader that never ends
    }
    // The end stays the end.
    EXPECT_EQ(reader->next(), Status::end);
    platform::close_file(opened.handle);
    return steps;
  }

  std::filesystem::path path_;
};

struct ReadCase {
  std::string_view content;
  std::vector<Step> steps;
};

TEST_F(LineReaderTest, LineEndsByteOrderMarkAndEndOfFileMark) {
  const ReadCase cases[] = {
      {"", {end(0)}},
      {"a\nbc\n", {line("a", 1), line("bc", 2), end(2)}},
      {"a\r\nbc\r\n", {line("a", 1), line("bc", 2), end(2)}},
      {"a\nbc\r\nd\n", {line("a", 1), line("bc", 2), line("d", 3), end(3)}},
      // The last line without its line end.
      {"a\nbc", {line("a", 1), line("bc", 2), end(2)}},
      // A CR right before the end of the input is a line end too.
      {"a\nbc\r", {line("a", 1), line("bc", 2), end(2)}},
      {"\r", {line("", 1), end(1)}},
      // Only one CR before the LF is dropped; a CR elsewhere is the line's.
      {"a\r\r\n", {line("a\r", 1), end(1)}},
      {"a\rb\n\rc\n", {line("a\rb", 1), line("\rc", 2), end(2)}},
      // Empty lines are lines, counted.
      {"\n\r\n\n", {line("", 1), line("", 2), line("", 3), end(3)}},
      // Every other byte is the line's: NUL, and 0x1A not at the start.
      {"a\0b\n"sv, {line("a\0b"s, 1), end(1)}},
      {"a\x1a\n \x1a", {line("a\x1a", 1), line(" \x1a", 2), end(2)}},
      // The byte-order mark only at the very start, and only once.
      {"\xEF\xBB\xBF"
       "a\n",
       {line("a", 1), end(1)}},
      {"\xEF\xBB\xBF", {line("", 1), end(1)}},
      {"\xEF\xBB\xBF\r\nx", {line("", 1), line("x", 2), end(2)}},
      {"\xEF\xBB\xBF\xEF\xBB\xBF"
       "a",
       {line("\xEF\xBB\xBF"
             "a",
             1),
        end(1)}},
      {"a\n\xEF\xBB\xBF"
       "b\n",
       {line("a", 1),
        line("\xEF\xBB\xBF"
             "b",
             2),
        end(2)}},
      {" \xEF\xBB\xBF", {line(" \xEF\xBB\xBF", 1), end(1)}},
      // Part of a mark is no mark.
      {"\xEF\xBB"
       "a",
       {line("\xEF\xBB"
             "a",
             1),
        end(1)}},
      // A line that begins with 0x1A ends the input, whatever follows it.
      {"a\n\x1a\nb\n", {line("a", 1), end(2)}},
      {"a\r\n\x1a", {line("a", 1), end(2)}},
      {"\x1a"
       "a\nb\n",
       {end(1)}},
      {"\xEF\xBB\xBF\x1a\nb\n", {end(1)}},
  };
  for (const ReadCase& c : cases) {
    EXPECT_EQ(read_all(c.content), c.steps) << ::testing::PrintToString(std::string(c.content));
  }
}

std::string bytes(std::size_t count, char byte) {
  return std::string(count, byte);
}

struct LongCase {
  const char* what;
  std::string content;
  std::vector<Step> steps;
};

TEST_F(LineReaderTest, LongestLineAndTooLongLines) {
  const std::string longest = bytes(kMaxLine, 'x');
  const std::string longer = bytes(kMaxLine + 1, 'y');
  const LongCase cases[] = {
      {"longest, LF", longest + "\nb\n", {line(longest, 1), line("b", 2), end(2)}},
      {"longest, CR LF", longest + "\r\nb\n", {line(longest, 1), line("b", 2), end(2)}},
      {"longest, last", "a\n" + longest, {line("a", 1), line(longest, 2), end(2)}},
      {"longest, CR last", longest + "\r", {line(longest, 1), end(1)}},
      {"one more, LF", longer + "\nb\n", {too_long(1), line("b", 2), end(2)}},
      {"one more, CR LF", longer + "\r\nb", {too_long(1), line("b", 2), end(2)}},
      {"one more, last", "a\n" + longer, {line("a", 1), too_long(2), end(2)}},
      {"one more, CR last", longer + "\r", {too_long(1), end(1)}},
      // A line too long, with one CR more: the CR is the line's.
      {"longest and CR, LF", longest + "\r\r\nb", {too_long(1), line("b", 2), end(2)}},
      {"two in a row",
       longer + "\n" + longer + "\r\n\nc",
       {too_long(1), too_long(2), line("", 3), line("c", 4), end(4)}},
      // A too-long line's skipped bytes never end the input early.
      {"0x1A inside", longer + "\x1a\nb\n", {too_long(1), line("b", 2), end(2)}},
      {"0x1A after", longer + "\n\x1a\nb\n", {too_long(1), end(2)}},
  };
  for (const LongCase& c : cases) {
    EXPECT_EQ(read_all(c.content), c.steps) << c.what;
  }
}

// Lines of many buffer fills, read to their end in the skipped state: the
// line end at the last byte of a fill, at the first byte of the next, in
// the middle, or missing, and a line of several megabytes.
TEST_F(LineReaderTest, TooLongLinesOverManyBufferFills) {
  const std::size_t lengths[] = {3 * kBuffer - 1, 3 * kBuffer, 3 * kBuffer + 1, 3 * kBuffer - 2,
                                 5 * 1024 * 1024 + 17};
  for (const std::size_t length : lengths) {
    const std::string long_line = bytes(length, 'z');
    EXPECT_EQ(read_all("first\n" + long_line + "\nnext\n"),
              (std::vector{line("first", 1), too_long(2), line("next", 3), end(3)}))
        << length << " bytes after a line";
    EXPECT_EQ(read_all(long_line + "\r\nnext"), (std::vector{too_long(1), line("next", 2), end(2)}))
        << length << " bytes, CR LF";
    EXPECT_EQ(read_all(long_line), (std::vector{too_long(1), end(1)})) << length << " bytes, last";
  }
}

// The longest line whose CR LF straddles the end of the first buffer fill:
// the CR is the fill's last byte and must not count to the line's length,
// while one byte more makes the line too long.
TEST_F(LineReaderTest, CrLfAcrossTheBufferBoundary) {
  for (const std::size_t length : {kMaxLine, kMaxLine + 1}) {
    // Lines of 100 bytes, and one shorter, up to where the long line must
    // start for its CR to be the fill's last byte.
    const std::size_t start = kBuffer - 1 - length;
    std::string content;
    std::vector<Step> steps;
    long long number = 0;
    while (content.size() + 100 <= start) {
      const std::string short_line = bytes(99, static_cast<char>('a' + number % 26));
      content += short_line + "\n";
      steps.push_back(line(short_line, ++number));
    }
    const std::string last_short = bytes(start - content.size() - 1, '.');
    content += last_short + "\n";
    steps.push_back(line(last_short, ++number));
    ASSERT_EQ(content.size(), start);
    const std::string long_line = bytes(length, 'L');
    content += long_line + "\r\nnext\n";
    ASSERT_EQ(content[kBuffer - 1], '\r');
    ASSERT_EQ(content[kBuffer], '\n');
    steps.push_back(length <= kMaxLine ? line(long_line, ++number) : too_long(++number));
    steps.push_back(line("next", ++number));
    steps.push_back(end(number));
    EXPECT_EQ(read_all(content), steps) << length << " bytes";
  }
}

}  // namespace
}  // namespace kat
