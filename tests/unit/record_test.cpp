#include "list/record.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cfenv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace kat {
namespace {

using Texts = std::array<std::string_view, 6>;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kMax = std::numeric_limits<double>::max();

// A text one unit beyond the largest double: read in extended, its rounding
// to double overflows and raises the overflow flag, which reading leaves.
constexpr std::string_view kJustBeyond = "1.7976931348623159e308";

std::string shown(const Texts& texts) {
  std::string text;
  for (const std::string_view field : texts) (text += ' ') += field;
  return text;
}

struct TextsCase {
  Texts texts;
  double angle;
};

class Record : public ::testing::Test {
 protected:
  void SetUp() override { std::feclearexcept(FE_ALL_EXCEPT); }
  void TearDown() override { std::feclearexcept(FE_ALL_EXCEPT); }
};

TEST_F(Record, AnglesFromTexts) {
  const TextsCase cases[] = {
      {{"100", "100", "110", "110", "110", "100"}, 50},
      {{"0", "0", "10", "0", "10", "10"}, 350},
      {{"100", "100", "100", "105", "97", "100"}, 300},
      {{"0", "0", "0", "-1", "0", "1"}, 200},
      // Equal azimuths: 0, not 400.
      {{"0", "0", "10", "10", "20", "20"}, 0},
      {{"0", "0", "3", "7", "6", "14"}, 0},
      // An azimuth 0->1 that rounds up to 400 against one of 0: 400.
      {{"0", "0", "1", "-1e-17", "1", "0"}, 400},
      // The grammar's forms: signs, a lone point and "e5" read as 0.
      {{"+1e2", "1E+2", "1.1e2", "110.", "+110", "1000e-1"}, 50},
      {{".", "e5", "10", "-.", "10", "10"}, 350},
      {{"0", "0", "-0", "1", "0", "-1"}, 200},
  };
  for (const TextsCase& c : cases) {
    const RecordAngle result = angle_from_texts(c.texts, '.');
    EXPECT_EQ(result.failure, RecordFailure::none) << shown(c.texts);
    EXPECT_EQ(result.angle, c.angle) << shown(c.texts);
  }
}

TEST_F(Record, DecimalComma) {
  const Texts comma = {"100,5", "100,5", "110,5", "110,5", "110,5", "100,5"};
  const Texts point = {"100.5", "100.5", "110.5", "110.5", "110.5", "100.5"};
  EXPECT_EQ(angle_from_texts(comma, ',').angle, 50.0);
  EXPECT_EQ(angle_from_texts(comma, ',').failure, RecordFailure::none);
  EXPECT_EQ(angle_from_texts(point, '.').angle, 50.0);
  // Each separator is taken only where it is chosen.
  EXPECT_EQ(angle_from_texts(comma, '.').failure, RecordFailure::invalid_number);
  EXPECT_EQ(angle_from_texts(point, ',').failure, RecordFailure::invalid_number);
  // Numbers without a fraction read alike with either.
  const Texts whole = {"0", "0", "10", "0", "10", "10"};
  EXPECT_EQ(angle_from_texts(whole, ',').angle, 350.0);
}

struct FailureCase {
  Texts texts;
  RecordFailure failure;
};

// The first failure in the order the dialogue meets it: the coordinates'
// texts in field order, then the computation's steps.
TEST_F(Record, FirstFailureInFieldAndComputationOrder) {
  const std::string too_long = "1." + std::string(63, '0');  // 65 bytes
  const std::string longest = "1." + std::string(62, '0');   // 64 bytes
  const FailureCase cases[] = {
      {{"x", "0", "1", "0", "0", "1"}, RecordFailure::invalid_number},
      {{"0", "0", "1", "0", "0", ""}, RecordFailure::invalid_number},
      {{"0", "0", "1", "0", "0", "1\x01"}, RecordFailure::invalid_number},
      {{"0", "0", "1", "0", "0", "\x1a"}, RecordFailure::invalid_number},
      {{"0", "0", "1", "0", "0", too_long}, RecordFailure::invalid_number},
      {{"0", "0", longest, "0", "0", "1"}, RecordFailure::none},
      {{"0", "0", "1", "0", "0", "inf"}, RecordFailure::invalid_number},
      {{"0", "1e400", "1", "0", "0", "1"}, RecordFailure::overflow},
      {{"0", "0", "1", "0", "0", "-1e400"}, RecordFailure::overflow},
      {{"0", "0", "1", "0", "0", kJustBeyond}, RecordFailure::overflow},
      // An invalid text after an overflowing one: the overflow, met first.
      {{"1e400", "x", "1", "0", "0", "1"}, RecordFailure::overflow},
      // And the other way round.
      {{"0", "x", "1e400", "0", "0", "1"}, RecordFailure::invalid_number},
      // Every text is read before anything is computed: coincident points
      // do not hide a later text's failure.
      {{"0", "0", "0", "0", "0", "1e400"}, RecordFailure::overflow},
      {{"0", "0", "0", "0", "0", "y"}, RecordFailure::invalid_number},
      // Coincident points: 0/0 in the azimuth.
      {{"5", "5", "5", "5", "0", "1"}, RecordFailure::invalid_operation},
      {{"5", "5", "0", "1", "5", "5"}, RecordFailure::invalid_operation},
      {{"0", "0", "-0", "0", "0", "1"}, RecordFailure::invalid_operation},
      {{"0", "0", "0", "1", "0", "-0e5"}, RecordFailure::invalid_operation},
      // Differences beyond the double range, though each coordinate fits.
      {{"-1.7e308", "0", "1.7e308", "0", "0", "1"}, RecordFailure::overflow},
      {{"0", "-1.7e308", "0", "1", "0", "1.7e308"}, RecordFailure::overflow},
      // Coincident point 1 (azimuth 0->1) before the overflowing difference
      // 0->2: the earlier step wins.
      {{"-1.7e308", "0", "-1.7e308", "0", "1.7e308", "0"}, RecordFailure::invalid_operation},
      // An overflowing difference 0->1 before coincident point 2.
      {{"-1.7e308", "0", "1.7e308", "0", "-1.7e308", "0"}, RecordFailure::overflow},
  };
  for (const FailureCase& c : cases) {
    const RecordAngle result = angle_from_texts(c.texts, '.');
    EXPECT_EQ(result.failure, c.failure) << shown(c.texts);
  }
}

struct PointsCase {
  PlanePoint station, target1, target2;
  RecordFailure failure;
  double angle;
};

// Infinite coordinates, which no text reads as but the computation takes.
TEST_F(Record, InfiniteCoordinates) {
  const PointsCase cases[] = {
      // Infinities of one sign meet in a difference.
      {{kInf, 0}, {kInf, 1}, {0, 1}, RecordFailure::invalid_operation, 0},
      {{0, -kInf}, {0, 1}, {0, -kInf}, RecordFailure::invalid_operation, 0},
      // Infinite over infinite in an azimuth.
      {{0, 0}, {kInf, kInf}, {0, 1}, RecordFailure::invalid_operation, 0},
      // Both faults in one step, as the dialogue's check ranks them.
      {{-kMax, kInf}, {kMax, kInf}, {0, 1}, RecordFailure::invalid_operation, 0},
      // One infinite difference is a direction like any other.
      {{0, 0}, {kInf, 5}, {0, 1}, RecordFailure::none, 300},
      {{0, 0}, {0, 1}, {-kInf, 0}, RecordFailure::none, 300},
  };
  for (const PointsCase& c : cases) {
    const RecordAngle result = angle_at_station(c.station, c.target1, c.target2);
    EXPECT_EQ(result.failure, c.failure)
        << c.station.x << ' ' << c.station.y << ' ' << c.target1.x << ' ' << c.target1.y << ' '
        << c.target2.x << ' ' << c.target2.y;
    if (c.failure == RecordFailure::none) {
      EXPECT_EQ(result.angle, c.angle);
    }
  }
}

// A flag raised by an earlier reading or record is no failure of the next
// record, nor does it change which failure a failing record has.
TEST_F(Record, FaultLeftRaisedBeforeIsNotTheRecords) {
  const Texts good = {"100", "100", "110", "110", "110", "100"};
  const Texts beyond = {"0", "0", "1", "0", "0", kJustBeyond};
  const Texts coincident = {"5", "5", "5", "5", "0", "1"};
  const Texts overflowing = {"-1.7e308", "0", "1.7e308", "0", "0", "1"};

  EXPECT_EQ(angle_from_texts(beyond, '.').failure, RecordFailure::overflow);
  ASSERT_NE(std::fetestexcept(FE_OVERFLOW), 0) << "the reading raises no flag: no test here";
  RecordAngle result = angle_from_texts(good, '.');
  EXPECT_EQ(result.failure, RecordFailure::none);
  EXPECT_EQ(result.angle, 50.0);

  EXPECT_EQ(angle_from_texts(beyond, '.').failure, RecordFailure::overflow);
  EXPECT_EQ(angle_from_texts(coincident, '.').failure, RecordFailure::invalid_operation);

  std::feraiseexcept(FE_INVALID);
  EXPECT_EQ(angle_from_texts(overflowing, '.').failure, RecordFailure::overflow);
  // A failed record leaves nothing for the next one either.
  result = angle_from_texts(good, '.');
  EXPECT_EQ(result.failure, RecordFailure::none);
  EXPECT_EQ(result.angle, 50.0);

  std::feraiseexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID);
  result = angle_at_station({0, 0}, {10, 0}, {10, 10});
  EXPECT_EQ(result.failure, RecordFailure::none);
  EXPECT_EQ(result.angle, 350.0);
}

struct CoordinateCase {
  std::string_view text;
  char decimal_point;
  RecordFailure failure;
  double value;
};

TEST_F(Record, ReadCoordinate) {
  const CoordinateCase cases[] = {
      {"12.5", '.', RecordFailure::none, 12.5},
      {"12,5", ',', RecordFailure::none, 12.5},
      {"-0,25e2", ',', RecordFailure::none, -25},
      {"12,5", '.', RecordFailure::invalid_number, 0},
      {"12.5", ',', RecordFailure::invalid_number, 0},
      {"", '.', RecordFailure::invalid_number, 0},
      {"1e400", '.', RecordFailure::overflow, 0},
      {"1e400", ',', RecordFailure::overflow, 0},
      {kJustBeyond, '.', RecordFailure::overflow, 0},
  };
  for (const CoordinateCase& c : cases) {
    const CoordinateValue coordinate = read_coordinate(c.text, c.decimal_point);
    EXPECT_EQ(coordinate.failure, c.failure) << c.text << " with " << c.decimal_point;
    if (c.failure == RecordFailure::none) {
      EXPECT_EQ(coordinate.value, c.value) << c.text;
    }
  }
  EXPECT_TRUE(std::signbit(read_coordinate("-0", '.').value));
}

struct ReasonCase {
  RecordFailure failure;
  std::string_view reason;
};

TEST(FailureReason, TheDialoguesWording) {
  const ReasonCase cases[] = {
      {RecordFailure::none, ""},
      {RecordFailure::invalid_number, "Invalid numeric input"},
      {RecordFailure::overflow, "Floating point overflow"},
      {RecordFailure::invalid_operation, "Invalid floating point operation"},
      {RecordFailure::division_by_zero, "Floating point division by zero"},
  };
  for (const ReasonCase& c : cases) {
    EXPECT_EQ(failure_reason(c.failure), c.reason) << c.reason;
  }
}

}  // namespace
}  // namespace kat
