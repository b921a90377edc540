#include "list/point_table.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kat {
namespace {

using namespace std::string_view_literals;

// Adds one point; for a duplicate, `first_line` is where the name was
// defined first.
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

TEST(PointTable, DuplicateKeepsTheFirstDefinition) {
  PointTable table;
  long long first_line = -1;
  ASSERT_EQ(add_now(table, "P1", {10, 20}, 3, first_line), PointTable::Added::added);
  ASSERT_EQ(add_now(table, "P2", {30, 40}, 4, first_line), PointTable::Added::added);
  EXPECT_EQ(add_now(table, "P1", {50, 60}, 9, first_line), PointTable::Added::duplicate);
  EXPECT_EQ(first_line, 3);
  EXPECT_EQ(add_now(table, "P2", {0, 0}, 12, first_line), PointTable::Added::duplicate);
  EXPECT_EQ(first_line, 4);
  EXPECT_EQ(table.size(), 2u);
  const PlanePoint* p1 = table.find("P1");
  ASSERT_NE(p1, nullptr);
  EXPECT_EQ(p1->x, 10);
  EXPECT_EQ(p1->y, 20);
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
    EXPECT_EQ(add_now(table, name, {0, 0}, kCount + 1, first_line), PointTable::Added::duplicate);
    EXPECT_EQ(first_line, number + 1) << name;
  }
  EXPECT_EQ(table.find("P" + std::to_string(kCount)), nullptr);
  EXPECT_EQ(table.find("P1"), nullptr);  // odd numbers have the long names
  EXPECT_EQ(table.find("Boundary-Stone-2"), nullptr);
}

// The first name defined twice, in the list's order, is the one refused,
// with the line of its first definition, wherever the two lie as the table
// grows; the first definition stays.
TEST(PointTable, FirstRepetitionInTheListsOrderIsRefused) {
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
      {"two repetitions: the earlier is told", 60, 40, 5, 30, 7},
      {"a copy of a copy's original, later", 100, 90, 1, 95, 1},
  };
  for (const Case& c : cases) {
    PointTable table;
    long long first_line = 0;
    PointTable::Added added = PointTable::Added::added;
    int number = 0;
    while (added == PointTable::Added::added && number < c.count) {
      ++number;
      int named = number;
      if (number == c.again) named = c.copy;
      if (number == c.second_again) named = c.second_copy;
      added = table.add("P" + std::to_string(named), {1.0 * number, 0}, number, first_line);
    }
    ASSERT_EQ(added, PointTable::Added::duplicate) << c.what;
    const bool second_first = c.second_again != 0 && c.second_again < c.again;
    EXPECT_EQ(number, second_first ? c.second_again : c.again) << c.what;
    const int first = second_first ? c.second_copy : c.copy;
    EXPECT_EQ(first_line, first) << c.what;
    const PlanePoint* point = table.find("P" + std::to_string(first));
    ASSERT_NE(point, nullptr) << c.what;
    EXPECT_EQ(point->x, 1.0 * first) << c.what;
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
    EXPECT_EQ(table.add("S", {0, 0}, 4, first_line), PointTable::Added::duplicate);
    EXPECT_EQ(first_line, 2);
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
