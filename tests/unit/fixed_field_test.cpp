#include "fixed_field.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace kat {
namespace {

struct FieldCase {
  double value;
  const char* field;
};

std::string field_of(double value) {
  return std::string(format_fixed(value, 7, 4).text());
}

void expect_fields(const FieldCase* begin, const FieldCase* end) {
  for (const FieldCase* c = begin; c != end; ++c) {
    EXPECT_EQ(field_of(c->value), c->field) << "value " << c->value;
  }
}

TEST(FixedField, WidthAndDigits) {
  const FieldCase cases[] = {
      {0, " 0.0000"},
      {5, " 5.0000"},
      {45, "45.0000"},
      {100, "100.0000"},
      {123.45678, "123.4568"},
      {399.99994, "399.9999"},
      {350, "350.0000"},
      {0.00004, " 0.0000"},
      {-1.5, "-1.5000"},
      {-0.0, "-0.0000"},
      {-123.45678, "-123.4568"},
  };
  expect_fields(std::begin(cases), std::end(cases));
}

TEST(FixedField, Carrying) {
  const FieldCase cases[] = {
      {9.99995, "10.0000"},    {99.999951, "100.0000"}, {399.99995, "400.0000"},
      {399.99996, "400.0000"}, {0.99995, " 1.0000"},    {0.00005, " 0.0001"},
      {19.999951, "20.0000"},
  };
  expect_fields(std::begin(cases), std::end(cases));
}

// Each of these doubles lies below a tie at the fifth decimal, so close that
// the first stage (the product with the power of ten, rounded in extended,
// then rounded to an integer, ties to even) gives the tie itself, which then
// rounds up; correctly rounded printing would round them down.
TEST(FixedField, HairBelowATieRoundsUp) {
  const FieldCase cases[] = {
      {1.00105, " 1.0011"},  {1.00505, " 1.0051"},    {10.00305, "10.0031"},
      {10.00915, "10.0092"}, {100.00085, "100.0009"}, {100.00555, "100.0056"},
      {0.00015, " 0.0002"},
  };
  expect_fields(std::begin(cases), std::end(cases));
  char printed[32];
  std::snprintf(printed, sizeof printed, "%7.4f", 100.00555);
  EXPECT_STREQ(printed, "100.0055");  // the difference the two stages make
}

TEST(FixedField, FurtherBelowATieRoundsDown) {
  const FieldCase cases[] = {
      {99.99995, "99.9999"},  // the double is 1.7e-15 below the tie
      {2.00045, " 2.0004"},
      {399.9999499999999, "399.9999"},
  };
  expect_fields(std::begin(cases), std::end(cases));
}

TEST(FixedField, OtherWidthsAndLargeValues) {
  EXPECT_EQ(format_fixed(2.5, 0, 0).text(), "3");
  EXPECT_EQ(format_fixed(1234567.891, 3, 2).text(), "1234567.89");
  EXPECT_EQ(format_fixed(1e20, 0, 1).text(), "100000000000000000000.0");
  EXPECT_EQ(format_fixed(123456789012345678901.0, 0, 0).text(), "123456789012345684000");
  EXPECT_EQ(format_fixed(std::numeric_limits<double>::max(), 0, 4).text().size(), 309u + 5);
  EXPECT_EQ(format_fixed(1.0 / 3, 12, 4).text(), "      0.3333");
}

TEST(FixedField, NotFinite) {
  EXPECT_EQ(format_fixed(std::numeric_limits<double>::infinity(), 7, 4).text(), "   +Inf");
  EXPECT_EQ(format_fixed(-std::numeric_limits<double>::infinity(), 7, 4).text(), "   -Inf");
  EXPECT_EQ(format_fixed(std::nan(""), 7, 4).text(), "    Nan");
}

}  // namespace
}  // namespace kat
