#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <optional>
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
using EndMark = LineReader::EndMark;

constexpr std::size_t kMaxLine = LineReader::kMaxLine;
constexpr std::size_t kBuffer = LineReader::kBufferSize;
constexpr EndMark kBothModes[] = {EndMark::ends_input, EndMark::only_at_end};

// What one call of next() gave.
struct Step {
  Status status;
  std::string line;  // for Status::line
  long long number;
  int lead = 0;  // for Status::too_long

  bool operator==(const Step&) const = default;
};

const char* name_of(Status status) {
  switch (status) {
    case Status::line:
      return "line";
    case Status::too_long:
      return "too_long";
    case Status::stray_end_mark:
      return "stray_end_mark";
    case Status::end:
      return "end";
    case Status::failed:
      return "failed";
  }
  return "?";
}

const char* name_of(EndMark mode) {
  return mode == EndMark::ends_input ? "ends_input" : "only_at_end";
}

// A step as text: long lines by their length and first byte.
std::ostream& operator<<(std::ostream& out, const Step& step) {
  out << step.number << ':' << name_of(step.status);
  if (step.status == Status::too_long) return out << " lead " << step.lead;
  if (step.status != Status::line) return out;
  if (step.line.size() > 40) {
    return out << " (" << step.line.size() << " bytes of '" << step.line.front() << "')";
  }
  return out << ' ' << ::testing::PrintToString(step.line);
}

Step line(std::string text, long long number) {
  return {Status::line, std::move(text), number};
}
Step too_long(long long number, int lead) {
  return {Status::too_long, {}, number, lead};
}
Step stray(long long number) {
  return {Status::stray_end_mark, {}, number};
}
Step end(long long number) {
  return {Status::end, {}, number};
}

std::string bytes(std::size_t count, char byte) {
  return std::string(count, byte);
}

// Lines of padding, `size` bytes in all, each at most 100 bytes; their
// steps are added to `steps`.
std::string padding(std::size_t size, std::vector<Step>& steps) {
  std::string text;
  long long number = 0;
  while (text.size() < size) {
    const std::size_t length = std::min<std::size_t>(99, size - text.size() - 1);
    const std::string padding_line = bytes(length, static_cast<char>('a' + number % 26));
    text += padding_line + "\n";
    steps.push_back(line(padding_line, ++number));
  }
  return text;
}

// The steps of the content read after `lines` lines: each number further on.
std::vector<Step> after_lines(std::vector<Step> steps, long long lines) {
  for (Step& step : steps) step.number += lines;
  return steps;
}

// A file of the test's own, read with a LineReader to its end: every step,
// the end's included.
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

  void write(std::string_view content) {
    std::ofstream file(path_, std::ios::binary | std::ios::trunc);
    file.write(content.data(), static_cast<std::streamsize>(content.size()));
    EXPECT_TRUE(file.good()) << "the test file could not be written";
    content_ = content;
  }

  // Reads the file written last. A file is read in whole buffers, so the
  // first read ends kBuffer bytes into it.
  std::vector<Step> read(EndMark mode) {
    // The platform takes a UTF-8 path on every system.
    const std::u8string path = path_.u8string();
    const platform::OpenedFile opened =
        platform::open_for_reading(reinterpret_cast<const char*>(path.c_str()));
    EXPECT_TRUE(opened.opened) << "error " << opened.error;
    if (!opened.opened) return {};
    // 16 KiB of buffer, kept off the test's stack.
    const auto reader = std::make_unique<LineReader>(opened.handle, mode);
    std::vector<Step> steps;
    for (;;) {
      const Status status = reader->next();
      steps.push_back({status, status == Status::line ? std::string(reader->line()) : "",
                       reader->line_number(),
                       status == Status::too_long ? reader->long_line_lead() : 0});
      if (status == Status::line) check_read_ahead(*reader);
      if (status == Status::end || status == Status::failed) break;
      if (steps.size() > 100'000) break;  // a reader that never ends
    }
    // The end stays the end.
    EXPECT_EQ(reader->next(), Status::end);
    platform::close_file(opened.handle);
    return steps;
  }

  std::vector<Step> read_all(std::string_view content, EndMark mode) {
    write(content);
    return read(mode);
  }

  // Reads the content behind lines of padding such that the first read
  // ends `split` bytes into it, and compares what it gives after them with
  // `steps`.
  void expect_split(std::string_view content, std::size_t split, EndMark mode,
                    const std::vector<Step>& steps, std::string_view what) {
    std::vector<Step> padding_steps;
    const std::string before = padding(kBuffer - split, padding_steps);
    const std::vector<Step> read = read_all(before + std::string(content), mode);
    const auto lines = static_cast<long long>(padding_steps.size());
    const auto after = read.begin() + std::min<std::ptrdiff_t>(lines, std::ssize(read));
    EXPECT_EQ(std::vector(read.begin(), after), padding_steps) << what << ": the padding";
    EXPECT_EQ(std::vector(after, read.end()), after_lines(steps, lines))
        << what << ", " << name_of(mode) << ", first read " << split << " bytes into it";
  }

  // The bytes ahead begin right after the line given, at its line end, and
  // are the input's.
  void check_read_ahead(const LineReader& reader) {
    const std::string_view ahead = reader.read_ahead();
    const auto position = static_cast<std::size_t>(reader.read_ahead_position());
    ASSERT_LE(position + ahead.size(), content_.size());
    if (position < content_.size() || content_.ends_with('\n')) {
      ASSERT_GT(position, 0u);
      ASSERT_EQ(content_[position - 1], '\n') << "ahead at " << position;
    }
    const std::string_view before = std::string_view(content_).substr(0, position);
    // At the end, after the last line, an old end-of-file mark may have
    // been passed: 0x1A, CR and LF bytes.
    std::string_view last = before;
    while (position == content_.size() && !last.empty() &&
           std::string_view("\x1a\r\n").find(last.back()) != std::string_view::npos) {
      last.remove_suffix(1);
    }
    EXPECT_TRUE(
        before.ends_with(std::string(reader.line()) + "\n") ||
        before.ends_with(std::string(reader.line()) + "\r\n") ||
        (position == content_.size() &&
         (before.ends_with(reader.line()) || before.ends_with(std::string(reader.line()) + "\r") ||
          last.ends_with(reader.line()))))
        << "line " << reader.line_number() << " is not the one before " << position;
    const std::size_t compared = std::min<std::size_t>(ahead.size(), 64);
    EXPECT_EQ(ahead.substr(0, compared), std::string_view(content_).substr(position, compared));
  }

  std::filesystem::path path_;
  std::string content_;
};

struct ReadCase {
  std::string_view content;
  std::vector<Step> steps;
};

// Neither mode sees a line that begins with 0x1A here.
TEST_F(LineReaderTest, LineEndsAndByteOrderMark) {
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
      // Every other byte is the line's: NUL, and 0x1A not at the start
      // (nor at the end of the input: see EndOfFileMark).
      {"a\0b\n"sv, {line("a\0b"s, 1), end(1)}},
      {"a\x1a\n \x1a"
       "b",
       {line("a\x1a", 1),
        line(" \x1a"
             "b",
             2),
        end(2)}},
      {"\r\x1a\n\t\x1a\r\nc", {line("\r\x1a", 1), line("\t\x1a", 2), line("c", 3), end(3)}},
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
  };
  for (const ReadCase& c : cases) {
    for (const EndMark mode : kBothModes) {
      EXPECT_EQ(read_all(c.content, mode), c.steps)
          << name_of(mode) << ' ' << ::testing::PrintToString(std::string(c.content));
    }
  }
}

// A line that begins with 0x1A, read in both modes.
struct MarkCase {
  const char* what;
  std::string content;
  std::vector<Step> ends_input;   // a console
  std::vector<Step> only_at_end;  // a file or a pipe
};

// Cases of a few bytes, read again with the first read ending at each of
// their bytes; the mark is never on the first line, so padding may come
// before it.
const std::vector<MarkCase>& short_mark_cases() {
  static const std::vector<MarkCase> cases = {
      // An old end-of-file mark: nothing but 0x1A, CR and LF from the
      // line that begins with it to the end.
      {"mark last", "a\n\x1a", {line("a", 1), end(2)}, {line("a", 1), end(1)}},
      // Right after the last line's data, with no line end between: as
      // if it were not there, from a file; a byte of the line on a console.
      {"mark ending the last line",
       "a\nb\x1a",
       {line("a", 1), line("b\x1a", 2), end(2)},
       {line("a", 1), line("b", 2), end(2)}},
      {"marks ending the last line, line ends after them",
       "a\nb\x1a\x1a\r\n\x1a\n\r",
       {line("a", 1), line("b\x1a\x1a", 2), end(3)},
       {line("a", 1), line("b", 2), end(2)}},
      {"a mark ending a line, data after it",
       "a\nb\x1a\n\nc",
       {line("a", 1), line("b\x1a", 2), line("", 3), line("c", 4), end(4)},
       {line("a", 1), line("b\x1a", 2), line("", 3), line("c", 4), end(4)}},
      {"a mark ending a line, a stray mark after it",
       "a\nb\x1a\n\x1a\nc",
       {line("a", 1), line("b\x1a", 2), end(3)},
       {line("a", 1), line("b\x1a", 2), stray(3), line("c", 4), end(4)}},
      {"CR LF, mark", "a\r\n\x1a", {line("a", 1), end(2)}, {line("a", 1), end(1)}},
      {"mark, CR LF", "a\n\x1a\r\n", {line("a", 1), end(2)}, {line("a", 1), end(1)}},
      {"mark, LF", "a\n\x1a\n", {line("a", 1), end(2)}, {line("a", 1), end(1)}},
      {"mark, CR", "a\n\x1a\r", {line("a", 1), end(2)}, {line("a", 1), end(1)}},
      {"two marks", "a\n\x1a\x1a", {line("a", 1), end(2)}, {line("a", 1), end(1)}},
      {"mark, blank lines", "a\n\x1a\n\n\r\n", {line("a", 1), end(2)}, {line("a", 1), end(1)}},
      {"marks on lines of their own",
       "a\n\x1a\n\x1a\r\n\x1a",
       {line("a", 1), end(2)},
       {line("a", 1), end(1)}},
      {"CRs and marks mixed",
       "a\n\x1a\r\x1a\n\r\r\n\x1a\r\r\n\n\r",
       {line("a", 1), end(2)},
       {line("a", 1), end(1)}},
      {"blank lines before the mark are lines",
       "a\n\n\r\n\x1a\n",
       {line("a", 1), line("", 2), line("", 3), end(4)},
       {line("a", 1), line("", 2), line("", 3), end(3)}},
      {"an empty line, then the mark", "\n\x1a", {line("", 1), end(2)}, {line("", 1), end(1)}},
      // More data after the mark, on its line or a later one.
      {"data on the next line",
       "a\n\x1a\nb\n",
       {line("a", 1), end(2)},
       {line("a", 1), stray(2), line("b", 3), end(3)}},
      {"data on the mark's line",
       "a\n\x1a"
       "b\nc\n",
       {line("a", 1), end(2)},
       {line("a", 1), stray(2), line("c", 3), end(3)}},
      {"data on the mark's line, last",
       "a\n\x1a\x1a\rb",
       {line("a", 1), end(2)},
       {line("a", 1), stray(2), end(2)}},
      {"a blank is data", "a\n\x1a \n", {line("a", 1), end(2)}, {line("a", 1), stray(2), end(2)}},
      {"a tab on a line of its own is data",
       "a\n\x1a\n\t",
       {line("a", 1), end(2)},
       {line("a", 1), stray(2), line("\t", 3), end(3)}},
      {"blank lines, then data",
       "a\n\x1a\n\n\r\n1 2\n",
       {line("a", 1), end(2)},
       {line("a", 1), stray(2), line("1 2", 5), end(5)}},
      {"two stray marks",
       "a\n\x1a\nb\n\x1a\nc",
       {line("a", 1), end(2)},
       {line("a", 1), stray(2), line("b", 3), stray(4), line("c", 5), end(5)}},
      {"a stray mark, then an old one",
       "a\n\x1a\nb\n\x1a\n",
       {line("a", 1), end(2)},
       {line("a", 1), stray(2), line("b", 3), end(3)}},
      // The lines of 0x1A and CR between a stray mark and the data go with
      // it, counted; the line of the data is read as any line.
      {"a mark on the way",
       "a\n\x1a\n\n\x1a\r\nx\n",
       {line("a", 1), end(2)},
       {line("a", 1), stray(2), line("x", 5), end(5)}},
      {"a CR line on the way",
       "a\n\x1a\n\r\r\nx",
       {line("a", 1), end(2)},
       {line("a", 1), stray(2), line("x", 4), end(4)}},
      {"the data after a mark on its line",
       "a\n\x1a\n\r\n\x1ax\ny",
       {line("a", 1), end(2)},
       {line("a", 1), stray(2), stray(4), line("y", 5), end(5)}},
      {"the data after CRs on its line",
       "a\n\x1a\n\r\x1a\rx\n",
       {line("a", 1), end(2)},
       {line("a", 1), stray(2), line("\r\x1a\rx", 3), end(3)}},
  };
  return cases;
}

TEST_F(LineReaderTest, EndOfFileMark) {
  for (const MarkCase& c : short_mark_cases()) {
    EXPECT_EQ(read_all(c.content, EndMark::ends_input), c.ends_input) << c.what;
    EXPECT_EQ(read_all(c.content, EndMark::only_at_end), c.only_at_end) << c.what;
  }
}

TEST_F(LineReaderTest, EndOfFileMarkOnTheFirstLine) {
  const MarkCase cases[] = {
      {"alone", "\x1a", {end(1)}, {end(0)}},
      {"blank lines after it", "\x1a\n\n\r\n", {end(1)}, {end(0)}},
      {"data after it", "\x1a\nb\n", {end(1)}, {stray(1), line("b", 2), end(2)}},
      {"data on its line",
       "\x1a"
       "a\nb\n",
       {end(1)},
       {stray(1), line("b", 2), end(2)}},
      // After the byte-order mark.
      {"the byte-order mark, then it", "\xEF\xBB\xBF\x1a\r\n", {end(1)}, {end(0)}},
      {"the byte-order mark, data after it",
       "\xEF\xBB\xBF\x1a\nb\n",
       {end(1)},
       {stray(1), line("b", 2), end(2)}},
  };
  for (const MarkCase& c : cases) {
    EXPECT_EQ(read_all(c.content, EndMark::ends_input), c.ends_input) << c.what;
    EXPECT_EQ(read_all(c.content, EndMark::only_at_end), c.only_at_end) << c.what;
  }
}

// Every case again, with the first read ending at each byte: in the mark's
// line, between its CR and LF, in the lines after it, at the data.
TEST_F(LineReaderTest, EndOfFileMarkWithReadsSplitAtEveryByte) {
  for (const MarkCase& c : short_mark_cases()) {
    for (std::size_t split = 0; split <= c.content.size(); ++split) {
      expect_split(c.content, split, EndMark::ends_input, c.ends_input, c.what);
      expect_split(c.content, split, EndMark::only_at_end, c.only_at_end, c.what);
    }
  }
}

// Lines that begin with 0x1A too long to keep, or with such lines after them.
TEST_F(LineReaderTest, EndOfFileMarkOnLongLines) {
  const std::string marks = bytes(3 * kBuffer, '\x1a');
  const std::string crs = bytes(3 * kBuffer, '\r');
  const std::string longer = bytes(kMaxLine + 1, 'y');
  const MarkCase cases[] = {
      {"a long mark line with data",
       "a\n\x1a" + bytes(5000, 'a') + "\nb\n",
       {line("a", 1), end(2)},
       {line("a", 1), stray(2), line("b", 3), end(3)}},
      {"a long mark line with data, last",
       "a\n\x1a" + bytes(3 * kBuffer, 'a'),
       {line("a", 1), end(2)},
       {line("a", 1), stray(2), end(2)}},
      {"a long mark line, data at its end",
       "a\n" + marks + "x\nb",
       {line("a", 1), end(2)},
       {line("a", 1), stray(2), line("b", 3), end(3)}},
      {"a long line of marks, last",
       "a\n" + marks + "\r\n",
       {line("a", 1), end(2)},
       {line("a", 1), end(1)}},
      {"a long line of marks, data after it",
       "a\n" + marks + "\nb\n",
       {line("a", 1), end(2)},
       {line("a", 1), stray(2), line("b", 3), end(3)}},
      {"a mark of the longest line's length, data after it",
       "a\n" + bytes(kMaxLine, '\x1a') + "\nb\n",
       {line("a", 1), end(2)},
       {line("a", 1), stray(2), line("b", 3), end(3)}},
      {"a mark one byte longer, data after it",
       "a\n" + bytes(kMaxLine + 1, '\x1a') + "\nb\n",
       {line("a", 1), end(2)},
       {line("a", 1), stray(2), line("b", 3), end(3)}},
      // Long lines of 0x1A and CR after the mark's.
      {"a long line of marks after the mark, last",
       "a\n\x1a\n" + marks + "\n\r\n",
       {line("a", 1), end(2)},
       {line("a", 1), end(1)}},
      {"a long line of CRs after the mark, last",
       "a\n\x1a\n" + crs,
       {line("a", 1), end(2)},
       {line("a", 1), end(1)}},
      {"a long line of marks on the way",
       "a\n\x1a\n" + marks + "\nb\n",
       {line("a", 1), end(2)},
       {line("a", 1), stray(2), line("b", 4), end(4)}},
      {"the data after a long line of marks",
       "a\n\x1a\n\n" + marks + "x\nb\n",
       {line("a", 1), end(2)},
       {line("a", 1), stray(2), stray(4), line("b", 5), end(5)}},
      {"the data after a long line of CRs",
       "a\n\x1a\n" + crs + "x\nb\n",
       {line("a", 1), end(2)},
       {line("a", 1), stray(2), too_long(3, '\r'), line("b", 4), end(4)}},
      {"the data after a long line of CRs, last",
       "a\n\x1a\n" + crs + "x",
       {line("a", 1), end(2)},
       {line("a", 1), stray(2), too_long(3, '\r'), end(3)}},
      // A too-long line's skipped bytes never end the input early.
      {"0x1A inside a long line",
       longer + "\x1a\nb\n",
       {too_long(1, 'y'), line("b", 2), end(2)},
       {too_long(1, 'y'), line("b", 2), end(2)}},
      {"0x1A after a long line",
       longer + "\n\x1a\nb\n",
       {too_long(1, 'y'), end(2)},
       {too_long(1, 'y'), stray(2), line("b", 3), end(3)}},
  };
  for (const MarkCase& c : cases) {
    EXPECT_EQ(read_all(c.content, EndMark::ends_input), c.ends_input) << c.what;
    EXPECT_EQ(read_all(c.content, EndMark::only_at_end), c.only_at_end) << c.what;
  }
}

// The lookahead past a mark keeps no more than one line, however many line
// ends follow it: the lines after them have their right numbers.
TEST_F(LineReaderTest, EndOfFileMarkBeforeManyBuffersOfLineEnds) {
  const std::size_t counts[] = {kBuffer - 1, kBuffer, kBuffer + 1, 5 * kBuffer + 3, 2'500'000};
  for (const std::size_t count : counts) {
    const auto many = static_cast<long long>(count);
    for (const std::string_view line_end : {"\n"sv, "\r\n"sv}) {
      std::string line_ends;
      for (std::size_t i = 0; i < count; ++i) line_ends += line_end;
      const std::string what = std::to_string(count) + (line_end == "\n" ? " LF" : " CR LF");
      // The mark's own line end is the first; then `count` - 1 empty lines.
      EXPECT_EQ(read_all("a\n\x1a" + line_ends, EndMark::only_at_end),
                (std::vector{line("a", 1), end(1)}))
          << what << ", last";
      EXPECT_EQ(read_all("a\n\x1a" + line_ends + "1 2 3 4 5 6\nb\n", EndMark::only_at_end),
                (std::vector{line("a", 1), stray(2), line("1 2 3 4 5 6", many + 2),
                             line("b", many + 3), end(many + 3)}))
          << what << ", then data";
      EXPECT_EQ(read_all("a\n\x1a" + line_ends + "\x1a" + line_ends + "x", EndMark::only_at_end),
                (std::vector{line("a", 1), stray(2), line("x", 2 * many + 2), end(2 * many + 2)}))
          << what << ", a mark and as many again, then data";
      EXPECT_EQ(read_all("a\n\x1a" + line_ends + "1 2 3 4 5 6\n", EndMark::ends_input),
                (std::vector{line("a", 1), end(2)}))
          << what << ", then data, from a console";
    }
  }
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
      {"one more, LF", longer + "\nb\n", {too_long(1, 'y'), line("b", 2), end(2)}},
      {"one more, CR LF", longer + "\r\nb", {too_long(1, 'y'), line("b", 2), end(2)}},
      {"one more, last", "a\n" + longer, {line("a", 1), too_long(2, 'y'), end(2)}},
      {"one more, CR last", longer + "\r", {too_long(1, 'y'), end(1)}},
      // A line too long, with one CR more: the CR is the line's.
      {"longest and CR, LF", longest + "\r\r\nb", {too_long(1, 'x'), line("b", 2), end(2)}},
      {"two in a row",
       longer + "\n" + longer + "\r\n\nc",
       {too_long(1, 'y'), too_long(2, 'y'), line("", 3), line("c", 4), end(4)}},
  };
  for (const LongCase& c : cases) {
    for (const EndMark mode : kBothModes) {
      EXPECT_EQ(read_all(c.content, mode), c.steps) << c.what << ", " << name_of(mode);
    }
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
    EXPECT_EQ(read_all("first\n" + long_line + "\nnext\n", EndMark::only_at_end),
              (std::vector{line("first", 1), too_long(2, 'z'), line("next", 3), end(3)}))
        << length << " bytes after a line";
    EXPECT_EQ(read_all(long_line + "\r\nnext", EndMark::only_at_end),
              (std::vector{too_long(1, 'z'), line("next", 2), end(2)}))
        << length << " bytes, CR LF";
    EXPECT_EQ(read_all(long_line, EndMark::only_at_end), (std::vector{too_long(1, 'z'), end(1)}))
        << length << " bytes, last";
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
    std::vector<Step> steps;
    std::string content = padding(start, steps);
    auto number = static_cast<long long>(steps.size());
    ASSERT_EQ(content.size(), start);
    const std::string long_line = bytes(length, 'L');
    content += long_line + "\r\nnext\n";
    ASSERT_EQ(content[kBuffer - 1], '\r');
    ASSERT_EQ(content[kBuffer], '\n');
    steps.push_back(length <= kMaxLine ? line(long_line, ++number) : too_long(++number, 'L'));
    steps.push_back(line("next", ++number));
    steps.push_back(end(number));
    EXPECT_EQ(read_all(content, EndMark::only_at_end), steps) << length << " bytes";
  }
}

// long_line_lead(): the first byte of a line too long to keep other than a
// blank or a tab, or -1, so that a long blank or comment line can be told.
struct LeadCase {
  const char* what;
  std::string line;         // with its line end
  std::optional<int> lead;  // none for a line short enough to be kept
};

const std::vector<LeadCase>& lead_cases() {
  static const std::vector<LeadCase> cases = {
      {"blanks", bytes(5000, ' ') + "\n", -1},
      {"tabs", bytes(5000, '\t') + "\r\n", -1},
      {"blanks and tabs", bytes(2500, ' ') + bytes(2500, '\t') + "\n", -1},
      {"a comment after blanks", bytes(5000, ' ') + "# note\n", '#'},
      {"data after tabs", bytes(5000, '\t') + "1 2\n", '1'},
      {"data", bytes(5000, 'y') + "\n", 'y'},
      {"data after one blank", " " + bytes(5000, 'y') + "\n", 'y'},
      {"data last", bytes(5000, ' ') + "7\n", '7'},
      {"a byte above 0x7F", bytes(5000, ' ') + "\xFF\n", 0xFF},
      {"a NUL", bytes(5000, ' ') + "\0\n"s, 0},
      // A CR right before the line end is the line end's; any other is the
      // line's.
      {"blanks, CR LF", bytes(5000, ' ') + "\r\n", -1},
      {"blanks, CR CR LF", bytes(5000, ' ') + "\r\r\n", '\r'},
      {"blanks, CR, data", bytes(5000, ' ') + "\r#\n", '\r'},
      // The longest line is kept, however blank; one byte more is not.
      {"the longest blank line", bytes(kMaxLine, ' ') + "\n", std::nullopt},
      {"the longest blank line, CR LF", bytes(kMaxLine, ' ') + "\r\n", std::nullopt},
      {"a blank line one byte longer", bytes(kMaxLine + 1, ' ') + "\n", -1},
      {"a blank line one byte longer, CR LF", bytes(kMaxLine + 1, ' ') + "\r\n", -1},
      {"a comment one byte longer", bytes(kMaxLine, ' ') + "#\n", '#'},
      {"blanks, the longest line, CR CR LF", bytes(kMaxLine, ' ') + "\r\r\n", '\r'},
  };
  return cases;
}

// The steps of a line of lead_cases() followed by a line "b".
std::vector<Step> lead_steps(const LeadCase& c) {
  if (!c.lead) return {line(c.line.substr(0, kMaxLine), 1), line("b", 2), end(2)};
  return {too_long(1, *c.lead), line("b", 2), end(2)};
}

TEST_F(LineReaderTest, LongLineLead) {
  for (const LeadCase& c : lead_cases()) {
    EXPECT_EQ(read_all(c.line + "b\n", EndMark::only_at_end), lead_steps(c)) << c.what;
  }
}

// With the first read ending around each byte that tells: at the line's
// start, at the limit, around its lead and its line end.
TEST_F(LineReaderTest, LongLineLeadWithReadsSplit) {
  for (const LeadCase& c : lead_cases()) {
    const std::string content = c.line + "b\n";
    const std::size_t lead = c.line.find_first_not_of(" \t");
    const std::size_t line_end = c.line.find_last_not_of("\r\n") + 1;
    std::vector<std::size_t> splits;
    for (const std::size_t at : {std::size_t{0}, kMaxLine, lead, line_end}) {
      for (std::size_t split = at > 2 ? at - 2 : 0; split <= at + 2; ++split) {
        if (split <= content.size()) splits.push_back(split);
      }
    }
    for (const std::size_t split : splits) {
      expect_split(content, split, EndMark::only_at_end, lead_steps(c), c.what);
    }
  }
}

// A line of many fills: its lead in the first, at the boundary of two, in
// a later one, or none; and a CR last in the input, which is a line end.
TEST_F(LineReaderTest, LongLineLeadOverManyBufferFillsAndAtTheEnd) {
  const LongCase cases[] = {
      {"blanks, a CR last in the input", bytes(5000, ' ') + "\r", {too_long(1, -1), end(1)}},
      {"blanks, CR CR last in the input", bytes(5000, ' ') + "\r\r", {too_long(1, '\r'), end(1)}},
      {"10 MB of blanks", bytes(10'000'000, ' ') + "\nb", {too_long(1, -1), line("b", 2), end(2)}},
      {"10 MB of blanks and tabs, last",
       bytes(5'000'000, '\t') + bytes(5'000'000, ' '),
       {too_long(1, -1), end(1)}},
      {"a comment at the end of the first fill",
       bytes(kBuffer - 1, ' ') + "#\nb",
       {too_long(1, '#'), line("b", 2), end(2)}},
      {"a comment at the start of the second fill",
       bytes(kBuffer, ' ') + "#\nb",
       {too_long(1, '#'), line("b", 2), end(2)}},
      {"a comment in the fourth fill",
       bytes(3 * kBuffer + 5, '\t') + "#\nb",
       {too_long(1, '#'), line("b", 2), end(2)}},
      {"blanks, a CR LF across two fills",
       bytes(kBuffer - 1, ' ') + "\r\nb",
       {too_long(1, -1), line("b", 2), end(2)}},
      {"blanks, a CR last in a fill, data after it",
       bytes(kBuffer - 1, ' ') + "\rx\nb",
       {too_long(1, '\r'), line("b", 2), end(2)}},
      {"blanks, a CR last in a fill, then a blank",
       bytes(2 * kBuffer - 1, ' ') + "\r \nb",
       {too_long(1, '\r'), line("b", 2), end(2)}},
      {"blanks, a CR last in a fill and in the input",
       bytes(kBuffer - 1, ' ') + "\r",
       {too_long(1, -1), end(1)}},
      {"data after the byte-order mark",
       "\xEF\xBB\xBF" + bytes(kBuffer, ' ') + "1\nb",
       {too_long(1, '1'), line("b", 2), end(2)}},
      {"blanks after the byte-order mark",
       "\xEF\xBB\xBF" + bytes(kBuffer, ' ') + "\nb",
       {too_long(1, -1), line("b", 2), end(2)}},
      {"two long lines, a lead each",
       bytes(kBuffer, ' ') + "#\n" + bytes(kBuffer, ' ') + "\n" + bytes(kBuffer, 'q'),
       {too_long(1, '#'), too_long(2, -1), too_long(3, 'q'), end(3)}},
  };
  for (const LongCase& c : cases) {
    EXPECT_EQ(read_all(c.content, EndMark::only_at_end), c.steps) << c.what;
  }
}

}  // namespace
}  // namespace kat
