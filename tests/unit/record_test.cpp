#include "list/record.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cfenv>
#include <cmath>
#include <limits>
#include <span>
#include <sstream>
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

OutputColumns columns_of(std::string_view list) {
  const ColumnsRead read = read_columns(list);
  EXPECT_EQ(read.error, ColumnsError::none) << list;
  return read.columns;
}

struct ValuesCase {
  std::string_view columns;
  PlanePoint station, target1, target2;
  RecordFailure failure;
};

std::string shown(const ValuesCase& c) {
  std::ostringstream text;
  text << c.columns << ": " << c.station.x << ' ' << c.station.y << ' ' << c.target1.x << ' '
       << c.target1.y << ' ' << c.target2.x << ' ' << c.target2.y;
  return text.str();
}

// The failure of the first step that faults, in the order differences
// 0->1, azimuth 0->1, differences 0->2, azimuth 0->2, angle, distance 0->1,
// distance 0->2; the azimuths and the angle only where an angular column
// is shown, each distance only where it is.
TEST_F(Record, ValuesFailInTheOrderOfTheComputation) {
  const PlanePoint far_west{-1.7e308, 0};
  const PlanePoint far_east{1.7e308, 0};
  const PlanePoint far{1.5e308, 1.5e308};
  const ValuesCase cases[] = {
      // A coincident target 1 (azimuth 0->1) before the overflowing
      // differences 0->2, whichever angular column is shown.
      {"angle", far_west, far_west, far_east, RecordFailure::invalid_operation},
      {"a1", far_west, far_west, far_east, RecordFailure::invalid_operation},
      {"a2", far_west, far_west, far_east, RecordFailure::invalid_operation},
      {"d2,a2", far_west, far_west, far_east, RecordFailure::invalid_operation},
      // Only distances: no azimuth, and the differences 0->2 overflow, though
      // the distance 0->2 is not shown.
      {"d1", far_west, far_west, far_east, RecordFailure::overflow},
      {"d2", far_west, far_west, far_east, RecordFailure::overflow},
      {"names,d1,d2", far_west, far_west, far_east, RecordFailure::overflow},
      // Overflowing differences 0->1 before a coincident target 2.
      {"angle", far_west, far_east, far_west, RecordFailure::overflow},
      {"d2", far_west, far_east, far_west, RecordFailure::overflow},
      // A distance beyond the double range, from differences that fit: after
      // the angle, and only where that distance is shown.
      {"angle,d1", {0, 0}, far, {0, 0}, RecordFailure::invalid_operation},
      {"d1,a2", {0, 0}, far, {0, 0}, RecordFailure::invalid_operation},
      {"d1", {0, 0}, far, {0, 0}, RecordFailure::overflow},
      {"d1,d2", {0, 0}, far, {0, 0}, RecordFailure::overflow},
      {"d2", {0, 0}, far, {0, 0}, RecordFailure::none},
      {"angle", {0, 0}, far, {1, 0}, RecordFailure::none},
      {"angle,a1,a2,d2", {0, 0}, far, {1, 0}, RecordFailure::none},
      {"angle,d1", {0, 0}, far, {1, 0}, RecordFailure::overflow},
      {"d2,d1", {0, 0}, {1, 0}, far, RecordFailure::overflow},
      {"d1", {0, 0}, {1, 0}, far, RecordFailure::none},
      {"names,a1,d2", {0, 0}, {1, 0}, far, RecordFailure::overflow},
      // The angle fails as the dialogue's whatever angular column is shown.
      {"a1", {5, 5}, {0, 1}, {5, 5}, RecordFailure::invalid_operation},
      {"a2", {5, 5}, {5, 5}, {0, 1}, RecordFailure::invalid_operation},
      {"names,a1,d1", {5, 5}, {0, 1}, {5, 5}, RecordFailure::invalid_operation},
  };
  for (const ValuesCase& c : cases) {
    const RecordValues values =
        record_values(c.station, c.target1, c.target2, columns_of(c.columns));
    EXPECT_EQ(values.failure, c.failure) << shown(c);
  }
}

TEST_F(Record, OnlyDistancesForATargetAtTheStation) {
  const PlanePoint station{100, 200};
  for (const std::string_view columns : {"d1", "names,d1", "d1,d2", "d2,names,d1"}) {
    const RecordValues values = record_values(station, station, {103, 196}, columns_of(columns));
    EXPECT_EQ(values.failure, RecordFailure::none) << columns;
    EXPECT_EQ(values.distance1, 0.0) << columns;
    EXPECT_FALSE(std::signbit(values.distance1)) << columns;
  }
  EXPECT_EQ(record_values(station, station, {103, 196}, columns_of("d1,d2")).distance2, 5.0);
  EXPECT_EQ(record_values({0, 0}, {0, 1}, {0, 0}, columns_of("d2,d1")).distance2, 0.0);
  EXPECT_EQ(std::fetestexcept(FE_INVALID | FE_OVERFLOW | FE_DIVBYZERO), 0);
  // With an angular column the same record fails.
  EXPECT_EQ(record_values(station, station, {103, 196}, columns_of("d1,a2")).failure,
            RecordFailure::invalid_operation);
}

TEST_F(Record, AzimuthsAndAngleWheneverAnyOfThemIsShown) {
  // Azimuths 50 (0->1) and 100 (0->2): the angle 350; distances 5 and 17.
  const PlanePoint station{10, 20};
  const PlanePoint target1{13, 23};
  const PlanePoint target2{10, 37};
  for (const std::string_view columns :
       {"angle", "a1", "a2", "d1,a2", "names,a1,d2", "d2,d1,a2,a1,angle"}) {
    const RecordValues values = record_values(station, target1, target2, columns_of(columns));
    EXPECT_EQ(values.failure, RecordFailure::none) << columns;
    EXPECT_EQ(values.azimuth1, 50.0) << columns;
    EXPECT_EQ(values.azimuth2, 100.0) << columns;
    EXPECT_EQ(values.angle, 350.0) << columns;
  }
  const RecordValues distances =
      record_values(station, {13, 24}, {2, 35}, columns_of("d1,d2,angle"));
  EXPECT_EQ(distances.failure, RecordFailure::none);
  EXPECT_EQ(distances.distance1, 5.0);
  EXPECT_EQ(distances.distance2, 17.0);
  // A distance only where it is shown.
  EXPECT_EQ(record_values(station, {13, 24}, {2, 35}, columns_of("d1")).distance2, 0.0);
  EXPECT_EQ(record_values(station, {13, 24}, {2, 35}, columns_of("d2")).distance1, 0.0);
  // The same angle as the dialogue's record gives.
  const RecordAngle angle = angle_at_station(station, target1, target2);
  EXPECT_EQ(angle.angle, 350.0);
  EXPECT_EQ(angle.failure, RecordFailure::none);
}

// As for the angle: a flag raised before the record is not its own, nor
// does it change which failure a failing record has.
TEST_F(Record, ValuesFaultLeftRaisedBeforeIsNotTheRecords) {
  const PlanePoint far{1.5e308, 1.5e308};
  std::feraiseexcept(FE_INVALID | FE_OVERFLOW | FE_DIVBYZERO);
  RecordValues values = record_values({0, 0}, {3, 4}, {0, 0}, columns_of("d1"));
  EXPECT_EQ(values.failure, RecordFailure::none);
  EXPECT_EQ(values.distance1, 5.0);

  std::feraiseexcept(FE_INVALID);
  EXPECT_EQ(record_values({0, 0}, far, {1, 0}, columns_of("angle,d1")).failure,
            RecordFailure::overflow);
  // A failed record leaves nothing for the next one either.
  values = record_values({0, 0}, {3, 4}, {0, 0}, columns_of("d1,d2"));
  EXPECT_EQ(values.failure, RecordFailure::none);
  EXPECT_EQ(values.distance1, 5.0);
  EXPECT_EQ(values.distance2, 0.0);

  std::feraiseexcept(FE_OVERFLOW);
  EXPECT_EQ(record_values({0, 0}, far, {0, 0}, columns_of("a1,d1")).failure,
            RecordFailure::invalid_operation);

  std::feraiseexcept(FE_OVERFLOW | FE_INVALID);
  values = record_values({0, 0}, {10, 0}, {10, 10}, columns_of("angle,d2"));
  EXPECT_EQ(values.failure, RecordFailure::none);
  EXPECT_EQ(values.angle, 350.0);
  EXPECT_EQ(values.distance2, std::sqrt(200.0));
}

std::string joined(std::span<const std::string_view> parts) {
  std::string text;
  for (const std::string_view part : parts) text += part;
  return text;
}

// A coordinate list for the setting-out form.
class Targets : public Record {
 protected:
  void SetUp() override {
    Record::SetUp();
    add("S", {100, 100});
    add("B", {110, 100});     // the backsight: azimuth 0
    add("T", {110, 110});     // azimuth 50
    add("A;B", {100, 110});   // azimuth 100
    add("C D", {90, 100});    // azimuth 200
    add("Twin", {100, 100});  // the station's coordinates
    add("Twice", {1, 1});
    add("Twice", {2, 2});
    table_.add_unreadable("Broken", 9);
    job_.points = &table_;
    job_.setting_out = true;
    job_.station = {100, 100};
    job_.backsight = {110, 100};
    job_.sheet.one_name = true;
  }

  void add(std::string_view name, PlanePoint point) {
    long long first_line = 0;
    table_.add(name, point, ++line_, first_line);
  }

  std::string line_for(std::string_view target, std::string_view columns, char separator,
                       char decimal_point) {
    job_.sheet.columns = columns_of(columns);
    job_.sheet.separator = separator;
    job_.sheet.decimal_point = decimal_point;
    answer_target(target, job_, answer_);
    return joined(answer_.line());
  }

  PointTable table_;
  ListJob job_;
  RecordAnswer answer_;
  long long line_ = 0;
};

struct TargetCase {
  std::string_view target;
  std::string_view columns;
  char separator;
  char decimal_point;
  std::string_view line;
};

TEST_F(Targets, LinesOfTheSettingOutForm) {
  const TargetCase cases[] = {
      {"T", "names,angle,d1", ' ', '.', "T 50.0000 14.142"},
      {"T", "names,angle,d1", ';', ',', "T;50,0000;14,142"},
      {"T", "names,angle,d1", '\t', '.', "T\t50.0000\t14.142"},
      {"B", "names,angle,d1", ' ', '.', "B 0.0000 10.000"},
      {"C D", "names,angle,d1", ' ', '.', "\"C D\" 200.0000 10.000"},
      {"C D", "names,angle,d1", ';', '.', "C D;200.0000;10.000"},
      {"A;B", "names,angle,d1", ';', ',', "\"A;B\";100,0000;10,000"},
      {"A;B", "names,angle,d1", ' ', ',', "A;B 100,0000 10,000"},
      // Any columns: a1 to the target, a2 to the backsight, d2 to it.
      {"T", "a2,a1,d2,names", ';', ',', "0,0000;50,0000;10,000;T"},
      {"T", "d1", ' ', '.', "14.142"},
      // A target at the station: no angle, but a distance.
      {"Twin", "names,d1", ';', ',', "Twin;0,000"},
      {"S", "names,d1,d2", ' ', '.', "S 0.000 10.000"},
      {"S", "names,angle,d1", ';', '.', "ERROR: Invalid floating point operation"},
      {"Twin", "a1", ';', '.', "ERROR: Invalid floating point operation"},
      {"X", "names,angle,d1", ';', '.', "ERROR: Unknown point name \"X\""},
      {"Twice", "names,angle,d1", ';', '.',
       "ERROR: Point \"Twice\" defined differently on lines 7 and 8 of the coordinate list"},
      {"Broken", "names,d1", ' ', '.',
       "ERROR: Point \"Broken\" is on line 9 of the coordinate list, which cannot be read"},
  };
  for (const TargetCase& c : cases) {
    EXPECT_EQ(line_for(c.target, c.columns, c.separator, c.decimal_point), c.line)
        << c.target << " with " << c.columns;
    EXPECT_EQ(answer_.failed(), c.line.starts_with("ERROR: ")) << c.target;
    if (answer_.failed()) {
      EXPECT_EQ("ERROR: " + joined(answer_.reason()), c.line) << c.target;
    }
  }
}

TEST_F(Targets, FailedFieldsNameTheField) {
  SplitLine split;
  split.count = 2;
  split.empty = false;
  split.error = FieldError::unclosed_quote;
  split.error_field = 2;
  fail_for_fields(split, answer_);
  EXPECT_TRUE(answer_.failed());
  EXPECT_EQ(joined(answer_.line()), "ERROR: field 2: No closing quote");
  EXPECT_EQ(joined(answer_.reason()), "field 2: No closing quote");
  split.error = FieldError::text_after_quote;
  split.error_field = 13;
  fail_for_fields(split, answer_);
  EXPECT_EQ(joined(answer_.line()), "ERROR: field 13: Text after the closing quote");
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
