#include "list/fields.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kat {
namespace {

using namespace std::string_view_literals;

// A line's bytes with its control bytes escaped, for the messages.
std::string shown(std::string_view line) {
  return ::testing::PrintToString(std::string(line));
}

struct SplitCase {
  Separator separator;
  std::string_view line;  // "..."sv where a NUL byte is part of the line
  std::initializer_list<std::string_view> fields;
};

// The fields of a line split into at most 8 fields.
std::vector<std::string> split(std::string_view line, Separator separator, SplitLine& result) {
  std::array<std::string_view, 8> fields;
  std::string room(line.size(), '\0');
  result = split_fields(line, separator, fields, room);
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < std::min(result.count, fields.size()); ++i) {
    texts.emplace_back(fields[i]);
  }
  return texts;
}

constexpr Separator kBlanks = Separator::blanks;
constexpr Separator kSemicolon = Separator::semicolon;
constexpr Separator kTab = Separator::tab;
constexpr Separator kComma = Separator::comma;

TEST(SplitFields, SeparatorsAndEmptyFields) {
  const SplitCase cases[] = {
      {kBlanks, "", {}},
      {kBlanks, " \t  ", {}},
      {kBlanks, "a", {"a"}},
      {kBlanks, " \t a \t ", {"a"}},
      {kBlanks, "a b\tc", {"a", "b", "c"}},
      // A run of blanks and tabs is one separator.
      {kBlanks, "a  \t \t  b", {"a", "b"}},
      // In a file of blanks, a semicolon, a comma and a quote are a field's
      // bytes.
      {kBlanks, "a;b c", {"a;b", "c"}},
      {kBlanks, "1,5 2,5", {"1,5", "2,5"}},
      {kBlanks, "\"a b\"", {"\"a", "b\""}},
      {kSemicolon, "a;b;c", {"a", "b", "c"}},
      // Blanks around a field are trimmed, and are no separators.
      {kSemicolon, "a ; b\t;\tc", {"a", "b", "c"}},
      {kSemicolon, "a;b c", {"a", "b c"}},
      {kSemicolon, "5 712 360,01;6 543", {"5 712 360,01", "6 543"}},
      // Two separators enclose a field, empty or blank.
      {kSemicolon, "a;;b", {"a", "", "b"}},
      {kSemicolon, "a; \t ;b", {"a", "", "b"}},
      // A separator at either end has an empty field beyond it.
      {kSemicolon, "a;", {"a", ""}},
      {kSemicolon, ";a", {"", "a"}},
      {kSemicolon, ";;", {"", "", ""}},
      {kSemicolon, "1;2;;4;5;6;", {"1", "2", "", "4", "5", "6", ""}},
      // One separator for the file: the others are a field's bytes.
      {kSemicolon, "1,5;2\t3", {"1,5", "2\t3"}},
      {kTab, "a\tb\t\tc", {"a", "b", "", "c"}},
      {kTab, " a \t b ; c", {"a", "b ; c"}},
      {kComma, "1001,5712345.12,6543210.45", {"1001", "5712345.12", "6543210.45"}},
      {kComma, "P 1 , 1 ,2", {"P 1", "1", "2"}},
      // Quotes are no part of a field; a doubled one inside stands for one.
      {kSemicolon, "\"1001\";\"5712345,12\"", {"1001", "5712345,12"}},
      {kSemicolon, " \"a\" ; \"\" ;x", {"a", "", "x"}},
      {kSemicolon, "\"a;b\";c", {"a;b", "c"}},
      {kSemicolon, "\" a \"", {" a "}},
      {kSemicolon, "\"say \"\"hi\"\"\";\"\"\"\"\"\"", {"say \"hi\"", "\"\""}},
      {kComma, "\"Smith, J.\",1,2", {"Smith, J.", "1", "2"}},
      {kTab, "\"a\tb\"\tc", {"a\tb", "c"}},
      // A quote inside an unquoted field is one of its bytes.
      {kSemicolon, "a\"b;c", {"a\"b", "c"}},
      // Control bytes and UTF-8 letters are a field's bytes.
      {kSemicolon, "a\0b;c"sv, {"a\0b"sv, "c"}},
      {kSemicolon, "a\rb;c\r", {"a\rb", "c\r"}},
      {kSemicolon, "\xC5\x81\xC3\xB3\x64\xC5\xBA;1", {"\xC5\x81\xC3\xB3\x64\xC5\xBA", "1"}},
      {kBlanks, "a\0b c"sv, {"a\0b"sv, "c"}},
      {kBlanks, "\x1a x", {"\x1a", "x"}},
      // A comment sign inside a line is a field's byte.
      {kBlanks, "P1 # 2", {"P1", "#", "2"}},
  };
  for (const SplitCase& c : cases) {
    SplitLine result;
    const std::vector<std::string> fields = split(c.line, c.separator, result);
    EXPECT_EQ(result.error, FieldError::none) << shown(c.line);
    EXPECT_EQ(result.count, c.fields.size()) << shown(c.line);
    EXPECT_EQ(fields, std::vector<std::string>(c.fields.begin(), c.fields.end())) << shown(c.line);
  }
}

TEST(SplitFields, EmptyLineOfSeparators) {
  const std::pair<std::string_view, bool> cases[] = {
      {";;;", true}, {" ; ;\t", true}, {"\"\";\"\"", true}, {";;x", false}, {"\"\";0", false},
  };
  for (const auto& [line, empty] : cases) {
    SplitLine result;
    split(line, kSemicolon, result);
    EXPECT_EQ(result.empty, empty) << shown(line);
  }
  SplitLine result;
  split("a b", kBlanks, result);
  EXPECT_FALSE(result.empty);
}

struct QuoteErrorCase {
  std::string_view line;
  FieldError error;
  std::size_t field;
};

TEST(SplitFields, QuotesThatCannotBeTakenApart) {
  const QuoteErrorCase cases[] = {
      {"\"a", FieldError::unclosed_quote, 1},         {"x;\"a;b", FieldError::unclosed_quote, 2},
      {"x;y;\"a\"\"", FieldError::unclosed_quote, 3}, {"\"a\"b;c", FieldError::text_after_quote, 1},
      {"x;\"a\" b", FieldError::text_after_quote, 2}, {"x;\"a\"\"b", FieldError::unclosed_quote, 2},
  };
  for (const QuoteErrorCase& c : cases) {
    SplitLine result;
    split(c.line, kSemicolon, result);
    EXPECT_EQ(result.error, c.error) << shown(c.line);
    EXPECT_EQ(result.error_field, c.field) << shown(c.line);
  }
  // Doubled quotes need room for their copy; without it the field fails
  // and nothing is written beyond the room.
  std::array<std::string_view, 4> fields;
  char room[4] = {'#', '#', '#', '#'};
  const SplitLine result = split_fields("\"ab\"\"cd\";x", kSemicolon, fields, std::span(room, 2));
  EXPECT_EQ(result.error, FieldError::too_long);
  EXPECT_EQ(room[2], '#');
  EXPECT_EQ(room[3], '#');
}

struct CountCase {
  std::string_view line;
  std::size_t capacity;
  std::size_t count;
};

// More fields than the span holds: the count is still the line's, only the
// first ones are stored, and nothing beyond the span is written.
TEST(SplitFields, CountsFieldsBeyondTheSpan) {
  const std::pair<Separator, CountCase> cases[] = {
      {kBlanks, {"1 2 3 4 5 6 7 8 9", 6, 9}}, {kSemicolon, {"a;b;c;d", 3, 4}},
      {kSemicolon, {";;;;", 2, 5}},           {kBlanks, {"x y", 0, 2}},
      {kComma, {"\"a,b\",c,d", 1, 3}},
  };
  for (const auto& [separator, c] : cases) {
    std::array<std::string_view, 8> fields;
    fields.fill("untouched");
    const SplitLine result =
        split_fields(c.line, separator, std::span(fields.data(), c.capacity), {});
    EXPECT_EQ(result.count, c.count) << c.line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (i < c.capacity) {
        EXPECT_NE(fields[i], "untouched") << c.line << ", field " << i;
      } else {
        EXPECT_EQ(fields[i], "untouched") << c.line << ", field " << i << " written";
      }
    }
  }
}

struct SeparatorCase {
  std::string_view line;
  char decimal_point;
  Separator separator;
};

TEST(SeparatorOf, SemicolonThenTabThenCommaThenBlanks) {
  const SeparatorCase cases[] = {
      {"1 2 3", '.', kBlanks},
      {"1;2 3", '.', kSemicolon},
      {"1\t2;3", '.', kSemicolon},
      {"1\t2,3", '.', kTab},
      {"1\t2,3", ',', kTab},
      {"1001,5712345.12,6543210.45", '.', kComma},
      // With the decimal comma, a comma is only ever the decimal mark.
      {"1001 5712345,12 6543210,45", ',', kBlanks},
      // A Polish file read without it: a comma file, whose fields then
      // hold blanks and fail as numbers.
      {"1001 5712345,12 6543210,45", '.', kComma},
      {"Nr;X;Y", ',', kSemicolon},
  };
  for (const SeparatorCase& c : cases) {
    EXPECT_EQ(separator_of(c.line, c.decimal_point), c.separator) << shown(c.line);
  }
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
      // A semicolon makes fields: whether they are empty is the split's.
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
