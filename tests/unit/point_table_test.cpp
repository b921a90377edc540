#include "list/point_table.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kat {
namespace {

using namespace std::string_view_literals;

// Adds one point; for a name defined already, `first_line` is where it
// was defined first.
PointTable::Added add_now(PointTable& table, std::string_view name, PlanePoint point,
                          long long line, long long& first_line) {
  return table.add(name, point, line, first_line);
}

// Every name has the same hash, so that every lookup must tell names apart
// by their bytes alone.
std::uint32_t same_hash(std::string_view) noexcept {
  return 7;
}

TEST(PointTable, EmptyTableFindsNothing) {
  const PointTable table;
  EXPECT_EQ(table.size(), 0u);
  EXPECT_EQ(table.find("P1"), nullptr);
  EXPECT_EQ(table.find(""), nullptr);
}

// A point written twice alike is one point; written otherwise, its name is
// ambiguous and names both lines; a third definition changes nothing.
TEST(PointTable, DefinedAgainAlikeOrOtherwise) {
  PointTable table;
  long long first_line = -1;
  ASSERT_EQ(add_now(table, "P1", {10, 20}, 3, first_line), PointTable::Added::added);
  ASSERT_EQ(add_now(table, "P2", {30, 40}, 4, first_line), PointTable::Added::added);
  EXPECT_EQ(add_now(table, "P1", {10, 20}, 9, first_line), PointTable::Added::same_again);
  EXPECT_EQ(first_line, 3);
  ASSERT_NE(table.find("P1"), nullptr);
  EXPECT_EQ(table.find("P1")->y, 20);
  EXPECT_EQ(add_now(table, "P2", {30, 40.001}, 12, first_line), PointTable::Added::not_defined);
  EXPECT_EQ(first_line, 4);
  EXPECT_EQ(add_now(table, "P2", {30, 40}, 15, first_line), PointTable::Added::not_defined);
  EXPECT_EQ(table.size(), 2u);
  EXPECT_EQ(table.find("P2"), nullptr);
  PointEntry p2;
  ASSERT_TRUE(table.lookup("P2", p2));
  EXPECT_EQ(p2.state, PointState::ambiguous);
  EXPECT_EQ(p2.line, 4);
  EXPECT_EQ(p2.other_line, 12);
  // Zero and negative zero are not the same coordinates: the differences
  // they make can differ in sign.
  ASSERT_EQ(add_now(table, "Z", {0.0, 1}, 20, first_line), PointTable::Added::added);
  EXPECT_EQ(add_now(table, "Z", {-0.0, 1}, 21, first_line), PointTable::Added::not_defined);
}

// A name on a line that cannot be read is unreadable, whether it had a
// point before or not; an ambiguous name stays ambiguous.
TEST(PointTable, UnreadableNames) {
  PointTable table;
  long long first_line = -1;
  ASSERT_EQ(table.add_unreadable("A", 2), PointTable::Added::added);
  EXPECT_EQ(add_now(table, "A", {1, 2}, 5, first_line), PointTable::Added::not_defined);
  EXPECT_EQ(first_line, 2);
  ASSERT_EQ(add_now(table, "B", {1, 2}, 6, first_line), PointTable::Added::added);
  ASSERT_EQ(table.add_unreadable("B", 7), PointTable::Added::added);
  ASSERT_EQ(add_now(table, "C", {1, 2}, 8, first_line), PointTable::Added::added);
  ASSERT_EQ(add_now(table, "C", {1, 3}, 9, first_line), PointTable::Added::not_defined);
  EXPECT_EQ(table.add_unreadable("C", 10), PointTable::Added::not_defined);
  PointEntry a, b, c, d;
  ASSERT_TRUE(table.lookup("A", a) && table.lookup("B", b) && table.lookup("C", c));
  EXPECT_EQ(a.state, PointState::unreadable);
  EXPECT_EQ(a.line, 2);
  EXPECT_EQ(b.state, PointState::unreadable);
  EXPECT_EQ(b.line, 7);
  EXPECT_EQ(c.state, PointState::ambiguous);
  EXPECT_EQ(c.line, 8);
  EXPECT_EQ(c.other_line, 9);
  EXPECT_EQ(table.find("A"), nullptr);
  EXPECT_FALSE(table.lookup("D", d));
}

// Names that a hash over eight bytes at a time with a zero-padded tail, or
// a comparison of too few bytes, would take for one another.
TEST(PointTable, NamesThatDifferInOneByteOrInLength) {
  const std::string_view names[] = {
      "",
      "P",
      "P1",
      "P2",
      "P10",
      "P1\0"sv,
      "\0"sv,
      "\0\0"sv,
      "p1",
      "ABCDEFG",
      "ABCDEFGH",
      "ABCDEFGHI",
      "ABCDEFGHJ",
      "ABCDEFGH\0"sv,
      "ABCDEFGHABCDEFGH",
      "ABCDEFGHABCDEFGI",
      "ABCDEFGHABCDEFGH1",
      "GHABCDEFABCDEFGH",
      "Station-North-0001",
      "Station-North-0002",
      "Station-North-00010",
      "\xC5\x81\xC3\xB3\x64\xC5\xBA",
      "\xC5\x81\xC3\xB3\x64\xC5\xBB",
  };
  PointTable table;
  long long line = 0;
  for (const std::string_view name : names) {
    ++line;
    long long first_line = 0;
    EXPECT_EQ(add_now(table, name, {static_cast<double>(line), -static_cast<double>(line)}, line,
                      first_line),
              PointTable::Added::added)
        << "name " << line << " taken for an earlier one";
  }
  EXPECT_EQ(table.size(), std::size(names));
  line = 0;
  for (const std::string_view name : names) {
    ++line;
    const PlanePoint* point = table.find(name);
    ASSERT_NE(point, nullptr) << "name " << line << " not found";
    EXPECT_EQ(point->x, static_cast<double>(line)) << "name " << line;
    EXPECT_EQ(point->y, -static_cast<double>(line)) << "name " << line;
  }
  const std::string_view absent[] = {"P3",       "P100", "ABCDEF", "ABCDEFGHK", "Station-North-000",
                                     "\0\0\0"sv, " P1",  "P1 "};
  for (const std::string_view name : absent) EXPECT_EQ(table.find(name), nullptr) << name;
}

// Enough points for the index and the name block to grow many times: a
// point lost or misplaced when the index is built anew, or a name read from
// the block's old place, shows here. The names are built in one buffer that
// is overwritten each time, so a table that kept the caller's bytes instead
// of copying them finds nothing.
TEST(PointTable, ManyPointsAllFoundAfterGrowing) {
  constexpr int kCount = 200'000;
  // Short names, and long ones sharing their first eight bytes and more.
  const auto name_of = [](int number, std::string& name) {
    name = number % 2 == 0 ? "P" : "Boundary-Stone-";
    name += std::to_string(number);
  };
  PointTable table;
  std::string name;
  for (int number = 0; number < kCount; ++number) {
    name_of(number, name);
    long long first_line = 0;
    ASSERT_EQ(add_now(table, name, {number * 0.5, -number * 2.0}, number + 1, first_line),
              PointTable::Added::added)
        << name;
  }
  ASSERT_EQ(table.size(), static_cast<std::size_t>(kCount));
  int missing = 0;
  for (int number = 0; number < kCount; ++number) {
    name_of(number, name);
    const PlanePoint* point = table.find(name);
    if (point == nullptr) {
      if (++missing <= 10) ADD_FAILURE() << name << " not found";
      continue;
    }
    if (point->x != number * 0.5 || point->y != -number * 2.0) {
      ADD_FAILURE() << name << " has " << point->x << ' ' << point->y;
    }
  }
  EXPECT_EQ(missing, 0);
  for (const int number : {0, 1, 65'537, kCount - 1}) {
    name_of(number, name);
    long long first_line = 0;
    EXPECT_EQ(add_now(table, name, {1e9, 0}, kCount + 1, first_line),
              PointTable::Added::not_defined);
    EXPECT_EQ(first_line, number + 1) << name;
  }
  EXPECT_EQ(table.find("P" + std::to_string(kCount)), nullptr);
  EXPECT_EQ(table.find("P1"), nullptr);  // odd numbers have the long names
  EXPECT_EQ(table.find("Boundary-Stone-2"), nullptr);
}

// A name defined again otherwise names the lines of its first two
// definitions, wherever the two lie as the table grows; the other points
// stay as they are.
TEST(PointTable, RepetitionsNameTheirFirstTwoLines) {
  struct Case {
    const char* what;
    int count;  // points P1..Pcount, on lines 1..count
    int again;  // the point numbered `again` is P(copy) instead
    int copy;
    int second_again;  // 0, or a later point that is a copy of P(second_copy)
    int second_copy;
  };
  const Case cases[] = {
      {"close together", 20, 15, 3, 0, 0},
      {"after the index has grown", 3000, 2500, 3, 0, 0},
      {"the last point", 1030, 1030, 64, 0, 0},
      {"two names repeated", 60, 40, 5, 30, 7},
      {"a name defined three times", 100, 90, 1, 95, 1},
  };
  for (const Case& c : cases) {
    PointTable table;
    for (int number = 1; number <= c.count; ++number) {
      int named = number;
      if (number == c.again) named = c.copy;
      if (number == c.second_again) named = c.second_copy;
      long long first_line = 0;
      const PointTable::Added added =
          table.add("P" + std::to_string(named), {1.0 * number, 0}, number, first_line);
      ASSERT_NE(added, PointTable::Added::out_of_memory) << c.what;
      EXPECT_EQ(added == PointTable::Added::added, named == number) << c.what << ", " << number;
    }
    const auto expect_ambiguous = [&](int copy, int again) {
      PointEntry entry;
      ASSERT_TRUE(table.lookup("P" + std::to_string(copy), entry)) << c.what;
      EXPECT_EQ(entry.state, PointState::ambiguous) << c.what;
      EXPECT_EQ(entry.line, copy) << c.what;
      EXPECT_EQ(entry.other_line, again) << c.what;
    };
    expect_ambiguous(c.copy, c.again);
    if (c.second_again != 0 && c.second_copy != c.copy) {
      expect_ambiguous(c.second_copy, c.second_again);
    }
    const PlanePoint* point = table.find("P2");
    ASSERT_NE(point, nullptr) << c.what;
    EXPECT_EQ(point->x, 2.0) << c.what;
  }
}

// Names whose hashes are equal are told apart by their bytes: a name that
// is a prefix of another, or shares its length, is never taken for it.
TEST(PointTable, CollidingNamesFoundOnlyByTheExactName) {
  for (const PointTable::Hash hash : {same_hash, hash_name}) {
    PointTable table(hash);
    long long first_line = 0;
    ASSERT_EQ(table.add("SsXqMhG", {1, 2}, 1, first_line), PointTable::Added::added);
    EXPECT_EQ(table.find("S"), nullptr);
    EXPECT_EQ(table.find("SsXqMh"), nullptr);
    EXPECT_EQ(table.find("SsXqMhGG"), nullptr);
    EXPECT_EQ(table.find("SsXqMhH"), nullptr);
    ASSERT_EQ(table.add("S", {3, 4}, 2, first_line), PointTable::Added::added);
    ASSERT_EQ(table.add("SsXqMhH", {5, 6}, 3, first_line), PointTable::Added::added);
    const PlanePoint* s = table.find("S");
    const PlanePoint* longer = table.find("SsXqMhG");
    const PlanePoint* other = table.find("SsXqMhH");
    ASSERT_TRUE(s != nullptr && longer != nullptr && other != nullptr);
    EXPECT_EQ(s->x, 3);
    EXPECT_EQ(longer->x, 1);
    EXPECT_EQ(other->x, 5);
    EXPECT_EQ(table.add("S", {0, 0}, 4, first_line), PointTable::Added::not_defined);
    EXPECT_EQ(first_line, 2);
    PointEntry entry;
    ASSERT_TRUE(table.lookup("S", entry));
    EXPECT_EQ(entry.state, PointState::ambiguous);
    EXPECT_EQ(table.find("SsXqMhG")->x, 1);
  }
}

// With every name colliding, the table still grows and keeps every point
// under its own name.
TEST(PointTable, AllNamesCollidingThroughGrowth) {
  PointTable table(same_hash);
  long long first_line = 0;
  for (int number = 1; number <= 1500; ++number) {
    ASSERT_EQ(table.add("P" + std::to_string(number), {1.0 * number, 0}, number, first_line),
              PointTable::Added::added);
  }
  for (int number = 1; number <= 1500; ++number) {
    const PlanePoint* point = table.find("P" + std::to_string(number));
    ASSERT_NE(point, nullptr) << number;
    EXPECT_EQ(point->x, 1.0 * number);
  }
  EXPECT_EQ(table.find("P0"), nullptr);
  EXPECT_EQ(table.find("P15000"), nullptr);
}

}  // namespace
}  // namespace kat
