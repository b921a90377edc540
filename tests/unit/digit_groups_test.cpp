#include "list/digit_groups.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "list/fields.hpp"
#include "list/record.hpp"
#include "number_reader.hpp"

namespace kat {
namespace {

struct GroupCase {
  std::string_view text;
  std::string_view plain;  // empty: not grouped well
};

TEST(UngroupDigits, MarksOnlyBetweenGroupsOfThree) {
  const GroupCase cases[] = {
      // No mark: the text itself.
      {"5712360,01", "5712360,01"},
      {"abc", "abc"},
      {"5 712 360,01", "5712360,01"},
      {"1 000", "1000"},
      {"-12 345.5", "-12345.5"},
      {"+123 456e3", "+123456e3"},
      // No-break spaces: UTF-8's two, and the single byte of Windows-1250.
      {"5\xC2\xA0"
       "712\xC2\xA0"
       "360,01",
       "5712360,01"},
      {"5\xE2\x80\xAF"
       "712,5",
       "5712,5"},
      {"5\xA0"
       "712\xA0"
       "360",
       "5712360"},
      // Anything else with a mark in it is refused, never split.
      {"5 71 360", ""},
      {"5 7123", ""},
      {"1234 567", ""},
      {" 123", ""},
      {"123 ", ""},
      {"1  000", ""},
      {"- 1 000", ""},
      {"1 000,000 1", ""},
      {"1 000, 5", ""},
      {"1 000 e3", ""},
      {"1\t000", "1\t000"},  // no mark: the reader refuses the tab
      {"\xA0"
       "1",
       ""},
      {"1 abc", ""},
  };
  for (const GroupCase& c : cases) {
    char room[32];
    const UngroupedText result = ungroup_digits(c.text, room);
    if (c.plain.empty()) {
      EXPECT_FALSE(result.grouped_well) << c.text;
    } else {
      EXPECT_TRUE(result.grouped_well) << c.text;
      EXPECT_EQ(result.text, c.plain) << c.text;
    }
  }
}

// A grouped text too long for the room is refused, not cut.
TEST(UngroupDigits, TooLongForTheRoom) {
  char room[8];
  EXPECT_TRUE(ungroup_digits("1 234 567", room).grouped_well);
  EXPECT_FALSE(ungroup_digits("123 456 789", room).grouped_well);
}

struct CoordinateCase {
  Separator separator;
  char decimal_point;
  std::string_view text;
  std::string_view plain;  // the same number without groups
  RecordFailure failure;
};

// Only semicolon and tab files group digits; a grouped number reads as the
// plain one, with the dialogue's reader.
TEST(ReadCoordinate, GroupsWhereTheFileAllowsThem) {
  const CoordinateCase cases[] = {
      {Separator::semicolon, ',', "5 712 360,01", "5712360,01", RecordFailure::none},
      {Separator::tab, '.', "5 712 360.01", "5712360.01", RecordFailure::none},
      {Separator::semicolon, ',', "5 712 36,01", "", RecordFailure::invalid_number},
      {Separator::comma, '.', "5 712", "", RecordFailure::invalid_number},
      {Separator::blanks, '.',
       "5\xA0"
       "712",
       "", RecordFailure::invalid_number},
      // Read whole: grouped digits up to the reader's 64 bytes, and more
      // refused as the plain text would be.
      {Separator::semicolon, '.',
       "1 000 000 000 000 000 000 000 000 000 000 000 000 000 000 000 000 000 000 000 000 000",
       "1000000000000000000000000000000000000000000000000000000000000000", RecordFailure::none},
      {Separator::semicolon, '.',
       "1 000 000 000 000 000 000 000 000 000 000 000 000 000 000 000 000 000 000 000 000 000 000",
       "", RecordFailure::invalid_number},
      {Separator::semicolon, '.', "1e999", "", RecordFailure::overflow},
  };
  for (const CoordinateCase& c : cases) {
    const CoordinateValue read = read_coordinate(c.text, FileFormat{c.separator, c.decimal_point});
    EXPECT_EQ(read.failure, c.failure) << c.text;
    if (c.failure == RecordFailure::none) {
      EXPECT_EQ(read.value, read_number(c.plain, c.decimal_point).value) << c.text;
    }
  }
}

}  // namespace
}  // namespace kat
