#include "list/fields.hpp"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

namespace kat {
namespace {

using namespace std::string_view_literals;

// A line's bytes with its control bytes escaped, for the messages.
std::string shown(std::string_view line) {
  return ::testing::PrintToString(std::string(line));
}

struct SplitCase {
  std::string_view line;  // "..."sv where a NUL byte is part of the line
  std::initializer_list<std::string_view> fields;
};

TEST(SplitFields, SeparatorsAndEmptyFields) {
  const SplitCase cases[] = {
      {"", {}},
      {" \t  ", {}},
      {"a", {"a"}},
      {" \t a \t ", {"a"}},
      {"a b\tc", {"a", "b", "c"}},
      // A run of blanks and tabs is one separator.
      {"a  \t \t  b", {"a", "b"}},
      {"a;b;c", {"a", "b", "c"}},
      // Blanks around a semicolon belong to it.
      {"a ; b\t;\tc", {"a", "b", "c"}},
      {"a;b c", {"a", "b", "c"}},
      {"a b ;c", {"a", "b", "c"}},
      // Two semicolons enclose a field, empty or blank.
      {"a;;b", {"a", "", "b"}},
      {"a; \t ;b", {"a", "", "b"}},
      {"a ;; b", {"a", "", "b"}},
      // A semicolon at either end has an empty field beyond it.
      {"a;", {"a", ""}},
      {"a ; \t", {"a", ""}},
      {";a", {"", "a"}},
      {" \t; a", {"", "a"}},
      // A line of only separators.
      {";", {"", ""}},
      {";;", {"", "", ""}},
      {" ; ; ", {"", "", ""}},
      {"1;2;;4;5;6;", {"1", "2", "", "4", "5", "6", ""}},
      // Every other byte belongs to a field: a comma, control bytes (NUL,
      // CR left in mid-line or at the end, vertical tab, form feed, 0x1A),
      // and the bytes of UTF-8 letters.
      {"1,5 2,5", {"1,5", "2,5"}},
      {"a\0b c"sv, {"a\0b"sv, "c"}},
      {"\0"sv, {"\0"sv}},
      {"a \0"sv, {"a", "\0"sv}},
      {"1;\0;2"sv, {"1", "\0"sv, "2"}},
      {"a\rb c\r", {"a\rb", "c\r"}},
      {"a\vb\fc", {"a\vb\fc"}},
      {"\x1a x", {"\x1a", "x"}},
      {"\xC5\x81\xC3\xB3\x64\xC5\xBA 1", {"\xC5\x81\xC3\xB3\x64\xC5\xBA", "1"}},
      // A comment sign inside a line is a field's byte.
      {"P1 # 2", {"P1", "#", "2"}},
  };
  for (const SplitCase& c : cases) {
    std::array<std::string_view, 8> fields;
    const std::size_t count = split_fields(c.line, fields);
    ASSERT_EQ(count, c.fields.size()) << shown(c.line);
    std::size_t i = 0;
    for (const std::string_view expected : c.fields) {
      EXPECT_EQ(fields[i], expected) << shown(c.line) << ", field " << i;
      // A field is a view into the line itself.
      if (!expected.empty()) {
        EXPECT_GE(fields[i].data(), c.line.data()) << shown(c.line) << ", field " << i;
        EXPECT_LE(fields[i].data() + fields[i].size(), c.line.data() + c.line.size());
      }
      ++i;
    }
  }
}

struct CountCase {
  std::string_view line;
  std::size_t capacity;
  std::size_t count;
};

// More fields than the span holds: the count is still the line's, only the
// first ones are stored, and nothing beyond the span is written.
TEST(SplitFields, CountsFieldsBeyondTheSpan) {
  const CountCase cases[] = {
      {"1 2 3 4 5 6 7 8 9", 6, 9}, {"a;b;c;d", 3, 4}, {";;;;", 2, 5}, {"x y", 0, 2},
      {"S1 P1 P2 P3", 3, 4},
  };
  for (const CountCase& c : cases) {
    std::array<std::string_view, 8> fields;
    fields.fill("untouched");
    const std::size_t count = split_fields(c.line, std::span(fields.data(), c.capacity));
    EXPECT_EQ(count, c.count) << c.line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (i < c.capacity) {
        EXPECT_NE(fields[i], "untouched") << c.line << ", field " << i;
      } else {
        EXPECT_EQ(fields[i], "untouched") << c.line << ", field " << i << " written";
      }
    }
  }
  std::array<std::string_view, 6> fields;
  ASSERT_EQ(split_fields("1 2 3 4 5 6 7", fields), 7u);
  EXPECT_EQ(fields[5], "6");
}

struct BlankCase {
  std::string_view line;
  bool blank_or_comment;
};

TEST(IsBlankOrComment, OnlyBlanksTabsOrAHashFirst) {
  const BlankCase cases[] = {
      {"", true},
      {" ", true},
      {"\t \t", true},
      {"#", true},
      {"# a comment", true},
      {" \t#x", true},
      {"##", true},
      {"a", false},
      {"a #", false},
      // A semicolon makes empty fields, and so a record.
      {";", false},
      {" ;#", false},
      // Only blanks and tabs are blank: not a CR, a vertical tab, a form
      // feed or a NUL byte.
      {"\r", false},
      {" \r", false},
      {"\v", false},
      {"\f", false},
      {"\0"sv, false},
      {" \x1a", false},
  };
  for (const BlankCase& c : cases) {
    EXPECT_EQ(is_blank_or_comment(c.line), c.blank_or_comment) << shown(c.line);
  }
}

}  // namespace
}  // namespace kat
