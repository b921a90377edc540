/*
 * Checks how a comma-separated list of column names becomes an ordered run of Column values, and
 * what is reported for a list that cannot be taken. Tables of cases go through read_columns, whose
 * result carries an error, the subject at fault and the columns read. The later tests put those
 * columns to has and has_direction, and feed column_name back into read_columns to show that the
 * two agree. The tests share no state, so their order does not matter.
 */
#include "list/columns.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <vector>

namespace kat {
namespace {

// Copies just the first count entries, so whatever lies in the array beyond them plays no part in
// a comparison.
std::vector<Column> items_of(const OutputColumns& columns) {
  return {columns.items, columns.items + columns.count};
}

struct ListCase {
  std::string_view list;
  std::vector<Column> columns;
};

// Order is part of the result: the six names appear forwards and backwards, so a reader that
// sorted its columns would fail one of the two.
TEST(ReadColumns, AcceptedListsInTheirOrder) {
  const ListCase cases[] = {
      {"angle", {Column::angle}},
      {"names", {Column::names}},
      {"a1", {Column::a1}},
      {"d2", {Column::d2}},
      {"names,angle,d1", {Column::names, Column::angle, Column::d1}},
      {"d1,angle", {Column::d1, Column::angle}},
      {"names,angle,a1,a2,d1,d2",
       {Column::names, Column::angle, Column::a1, Column::a2, Column::d1, Column::d2}},
      {"d2,d1,a2,a1,angle,names",
       {Column::d2, Column::d1, Column::a2, Column::a1, Column::angle, Column::names}},
  };
  for (const ListCase& c : cases) {
    const ColumnsRead read = read_columns(c.list);
    EXPECT_EQ(read.error, ColumnsError::none) << c.list;
    EXPECT_TRUE(read.subject.empty()) << c.list;
    EXPECT_EQ(items_of(read.columns), c.columns) << c.list;
  }
}

struct ErrorCase {
  std::string_view list;
  ColumnsError error;
  std::string_view subject;
};

TEST(ReadColumns, ErrorsWithTheirSubject) {
  const ErrorCase cases[] = {
      {"xyz", ColumnsError::unknown, "xyz"},
      {"angle,xyz", ColumnsError::unknown, "xyz"},
      // Names are exact and in lower case.
      {"Angle", ColumnsError::unknown, "Angle"},
      {"D1", ColumnsError::unknown, "D1"},
      {"name", ColumnsError::unknown, "name"},
      {"d3", ColumnsError::unknown, "d3"},
      {"a0", ColumnsError::unknown, "a0"},
      {" angle", ColumnsError::unknown, " angle"},
      {"angle ,d1", ColumnsError::unknown, "angle "},
      // Only a comma separates the items.
      {"angle;d1", ColumnsError::unknown, "angle;d1"},
      {"angle d1", ColumnsError::unknown, "angle d1"},
      // An empty item, wherever it stands, and an empty list.
      {"", ColumnsError::unknown, ""},
      {"angle,,d1", ColumnsError::unknown, ""},
      {",angle", ColumnsError::unknown, ""},
      {"angle,", ColumnsError::unknown, ""},
      {",", ColumnsError::unknown, ""},
      {"angle,angle", ColumnsError::repeated, "angle"},
      {"d1,angle,d1", ColumnsError::repeated, "d1"},
      {"names,a1,a2,names", ColumnsError::repeated, "names"},
      // The first item in error, from the left, is the one named.
      {"angle,angle,xyz", ColumnsError::repeated, "angle"},
      {"xyz,angle,angle", ColumnsError::unknown, "xyz"},
      {"angle,xyz,angle", ColumnsError::unknown, "xyz"},
      {"d1,d1,d2,d2", ColumnsError::repeated, "d1"},
      {"d1,,d1", ColumnsError::unknown, ""},
  };
  for (const ErrorCase& c : cases) {
    const ColumnsRead read = read_columns(c.list);
    EXPECT_EQ(read.error, c.error) << c.list;
    // This compares text alone, and an empty subject equals every empty view; the bounds below
    // also pin where the view points.
    EXPECT_EQ(read.subject, c.subject) << c.list;
    // The subject is a part of the list given, for the message to show.
    EXPECT_GE(read.subject.data(), c.list.data()) << c.list;
    // Equality is allowed because a subject may end where the list does: in "angle,xyz" it covers
    // offsets 6 to 9 of a list 9 long.
    EXPECT_LE(read.subject.data() + read.subject.size(), c.list.data() + c.list.size()) << c.list;
  }
}

TEST(OutputColumns, HasAndHasDirection) {
  struct Case {
    std::string_view list;
    bool direction;
  };
  // In "names,d2,a2" the direction comes last, so looking at the first item alone would not do.
  const Case cases[] = {
      {"angle", true}, {"a1", true},     {"a2", true},        {"names,d2,a2", true},
      {"d1", false},   {"d1,d2", false}, {"names,d1", false}, {"names", false},
  };
  for (const Case& c : cases) {
    const ColumnsRead read = read_columns(c.list);
    // A failure here ends the whole test, as columns from a refused list would make the checks
    // below meaningless.
    ASSERT_EQ(read.error, ColumnsError::none) << c.list;
    EXPECT_EQ(read.columns.has_direction(), c.direction) << c.list;
    // Counting up and casting relies on the Column values running from 0 to kColumnKinds - 1
    // without gaps.
    for (std::size_t kind = 0; kind < kColumnKinds; ++kind) {
      const auto column = static_cast<Column>(kind);
      const std::vector<Column> items = items_of(read.columns);
      // Searched for independently of has, which is then checked for absent columns too: "d1,d2"
      // must give true for two kinds and false for the others.
      const bool listed = std::find(items.begin(), items.end(), column) != items.end();
      EXPECT_EQ(read.columns.has(column), listed) << c.list << ": " << column_name(column);
    }
  }
  EXPECT_FALSE(OutputColumns{}.has(Column::names));
  EXPECT_FALSE(OutputColumns{}.has_direction());
}

TEST(ColumnName, AsTheListNamesIt) {
  EXPECT_EQ(column_name(Column::names), "names");
  EXPECT_EQ(column_name(Column::angle), "angle");
  EXPECT_EQ(column_name(Column::a1), "a1");
  EXPECT_EQ(column_name(Column::a2), "a2");
  EXPECT_EQ(column_name(Column::d1), "d1");
  EXPECT_EQ(column_name(Column::d2), "d2");
  // The literals above fix the spelling; this round trip shows that each name, read alone, gives
  // back its own column.
  for (std::size_t kind = 0; kind < kColumnKinds; ++kind) {
    const auto column = static_cast<Column>(kind);
    const ColumnsRead read = read_columns(column_name(column));
    EXPECT_EQ(read.error, ColumnsError::none) << column_name(column);
    EXPECT_EQ(items_of(read.columns), std::vector<Column>{column}) << column_name(column);
  }
}

}  // namespace
}  // namespace kat
