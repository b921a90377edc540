#include "angle.hpp"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <ios>
#include <limits>

namespace kat {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kMax = std::numeric_limits<double>::max();

// The flags a computation raised, of those that end a run.
class FaultFlags : public ::testing::Test {
 protected:
  void SetUp() override { std::feclearexcept(FE_ALL_EXCEPT); }
  static int raised() { return std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW); }
};

using Factor = FaultFlags;

TEST_F(Factor, Is200OverTheExtendedPiOneUnitBelowTheNearest) {
  volatile long double pi = 0xc90fdaa22168c235p-62L;  // the extended value nearest to pi
  EXPECT_EQ(kGradsPerRadian, 200.0L / pi);
  const long double nearest_to_200_over_pi = 0xfea5dd5c5a4a6112p-58L;
  EXPECT_EQ(kGradsPerRadian, std::nextafter(nearest_to_200_over_pi, 0.0L));
  EXPECT_NEAR(static_cast<double>(kGradsPerRadian - 63.661977236758134305L), 0.0, 1e-18);
}

struct AzimuthCase {
  double dx, dy, expected;
};

using Azimuth = FaultFlags;

TEST_F(Azimuth, AxesAndQuadrants) {
  const AzimuthCase cases[] = {
      {10, 0, 0},       {0, 10, 100},    {-10, 0, 200},  {0, -10, 300},   {10, 10, 50},
      {-10, 10, 150},   {-10, -10, 250}, {10, -10, 350}, {-0.0, -1, 300}, {-0.0, 1, 100},
      {1, -0.0, 0},     {-1, -0.0, 200}, {kInf, 5, 0},   {kInf, -5, 400}, {-kInf, 5, 200},
      {-kInf, -5, 200}, {kInf, 0, 0},    {0, kInf, 100}, {0, -kInf, 300}, {-kInf, 0, 200},
  };
  for (const AzimuthCase& c : cases) {
    EXPECT_EQ(azimuth({c.dx, c.dy}), c.expected) << c.dx << ", " << c.dy;
  }
  EXPECT_EQ(raised(), 0);
}

TEST_F(Azimuth, GeneralCaseRoundsOnceFromExtended) {
  // The expected bits, worked out in exact rational arithmetic: atan(2)
  // rounded to extended and then to double (phi), phi times the factor
  // rounded to extended, the quadrant's addend added and rounded to
  // extended, and the sum rounded to double. The first is one unit below
  // the double nearest to the true angle, since phi is a double.
  const AzimuthCase cases[] = {
      {1, 2, 0x1.19eee006e4d10p+6},    // 70.48327646991333
      {-1, -2, 0x1.0e7bb801b9344p+8},  // 270.48327646991333
      {1, -2, 0x1.498447fe46cbcp+8},   // 329.51672353008667
      // Products in doubles would give a neighbouring double here, and in
      // the last three also a product rounded to double before the addend.
      {3, 2, 0x1.2b779ecdabaffp+5},    // 37.43340836219976
      {-7, 4, 0x1.4de677aff8837p+7},   // 166.9501318922864
      {-7, -4, 0x1.d2198850077c9p+7},  // 233.0498681077136
      {2, -7, 0x1.3db7944b98433p+8},   // 317.717106556581
  };
  for (const AzimuthCase& c : cases) {
    // The default output shows six digits; the bits are what differ.
    const double actual = azimuth({c.dx, c.dy});
    EXPECT_EQ(actual, c.expected) << c.dx << ", " << c.dy << ": " << std::hexfloat << actual
                                  << ", expected " << c.expected;
  }
  EXPECT_NEAR(azimuth({1, 2}), 70.48327646991335, 1e-12);
  EXPECT_EQ(raised(), 0);
}

TEST_F(Azimuth, TinyNegativeSlopeRoundsUpTo400) {
  EXPECT_EQ(azimuth({1, -1e-17}), 400.0);
  EXPECT_LT(azimuth({1, -1e-14}), 400.0);
  // phi underflows to zero when it is stored.
  EXPECT_EQ(azimuth({1e300, -1e-300}), 400.0);
  EXPECT_EQ(azimuth({-1e300, 1e-300}), 200.0);
}

TEST_F(Azimuth, InfiniteOverFiniteApproaches100And300) {
  EXPECT_NEAR(azimuth({5, kInf}), 100.0, 1e-13);
  EXPECT_NEAR(azimuth({-5, kInf}), 100.0, 1e-13);
  EXPECT_NEAR(azimuth({-5, -kInf}), 300.0, 1e-13);
  EXPECT_NEAR(azimuth({5, -kInf}), 300.0, 1e-13);
  EXPECT_EQ(raised(), 0);
}

TEST_F(Azimuth, CoincidentPointsRaiseInvalid) {
  azimuth({0, 0});
  EXPECT_EQ(raised(), FE_INVALID);
  std::feclearexcept(FE_ALL_EXCEPT);
  azimuth({-0.0, 0});
  EXPECT_EQ(raised(), FE_INVALID);
}

TEST_F(Azimuth, InfiniteOverInfiniteRaisesInvalid) {
  azimuth({kInf, -kInf});
  EXPECT_EQ(raised(), FE_INVALID);
}

using DifferencesTest = FaultFlags;

TEST_F(DifferencesTest, StoredAsDoubles) {
  const Differences d = differences(100, 100, 110, 97.5);
  EXPECT_EQ(d.dx, 10.0);
  EXPECT_EQ(d.dy, -2.5);
  // -0 minus +0 is -0, which the azimuth takes as zero.
  EXPECT_TRUE(std::signbit(differences(0.0, 0.0, -0.0, 1).dx));
  EXPECT_EQ(raised(), 0);
}

TEST_F(DifferencesTest, BeyondTheDoubleRangeRaisesOverflow) {
  differences(-kMax, 0, kMax, 0);
  EXPECT_EQ(raised() & FE_OVERFLOW, FE_OVERFLOW);
  EXPECT_EQ(raised() & FE_INVALID, 0);
}

TEST_F(DifferencesTest, InfinitiesOfOneSignRaiseInvalid) {
  differences(kInf, 0, kInf, 1);
  EXPECT_EQ(raised(), FE_INVALID);
}

TEST_F(DifferencesTest, OneInfiniteCoordinateGivesAnInfiniteDifference) {
  const Differences d = differences(0, 0, -kInf, 3);
  EXPECT_EQ(d.dx, -kInf);
  EXPECT_EQ(azimuth(d), 200.0);
  EXPECT_EQ(raised(), 0);
}

struct AngleCase {
  double x0, y0, x1, y1, x2, y2, expected;
};

TEST(Angle, FromCoordinates) {
  const AngleCase cases[] = {
      {100, 100, 110, 110, 110, 100, 50},  // the typical run
      {0, 0, 10, 10, 10, 0, 50},
      {0, 0, 10, 0, 10, 10, 350},
      {100, 100, 100, 105, 97, 100, 300},
      {0, 0, 0, -1, 0, 1, 200},
      {0, 0, 10, 10, 20, 20, 0},  // same ray: 0, not 400
      {0, 0, 3, 7, 6, 14, 0},
  };
  for (const AngleCase& c : cases) {
    const double a1 = azimuth(differences(c.x0, c.y0, c.x1, c.y1));
    const double a2 = azimuth(differences(c.x0, c.y0, c.x2, c.y2));
    EXPECT_EQ(angle(a1, a2), c.expected) << c.x1 << ", " << c.y1 << " / " << c.x2 << ", " << c.y2;
  }
}

TEST(Angle, Normalisation) {
  EXPECT_EQ(angle(0, 50), 350.0);
  EXPECT_EQ(angle(400, 0), 400.0);
  EXPECT_EQ(angle(50, 50), 0.0);
  EXPECT_FALSE(std::signbit(angle(50, 50)));
  // A1 below A2 by less than half the spacing of doubles below 400.
  EXPECT_EQ(angle(100, std::nextafter(100.0, 200.0)), 400.0);
}

}  // namespace
}  // namespace kat
