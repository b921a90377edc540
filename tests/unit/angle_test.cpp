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
  // The extended value nearest to pi, 0xc90fdaa22168c235p-62.
  const Extended pi = extended_from_bits(0x4000, 0xc90fdaa22168c235);
  EXPECT_TRUE(extended_bits(kGradsPerRadian) == extended_bits(Extended(200) / pi));
  // The extended value nearest to 200/pi is 0xfea5dd5c5a4a6112p-58.
  EXPECT_TRUE(extended_bits(kGradsPerRadian) == (ExtendedBits{0x4004, 0xfea5dd5c5a4a6111}));
  EXPECT_NEAR(static_cast<double>(kGradsPerRadian), 63.661977236758134, 1e-14);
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

struct DistanceCase {
  double dx, dy, expected;
};

using Distance = FaultFlags;

TEST_F(Distance, ExactValues) {
  const DistanceCase cases[] = {
      {3, 4, 5},         {-3, 4, 5},       {3, -4, 5},
      {-3, -4, 5},       {4, 3, 5},        {5, 12, 13},
      {-8, 15, 17},      {20, -21, 29},    {7, 0, 7},
      {-7, 0, 7},        {0, 7, 7},        {0, -7, 7},
      {-0.0, -2.5, 2.5}, {0, 0, 0},        {-0.0, 0, 0},
      {0, -0.0, 0},      {-0.0, -0.0, 0},  {0x1p-1074, 0, 0x1p-1074},
      {kMax, 0, kMax},   {0, -kMax, kMax},
  };
  for (const DistanceCase& c : cases) {
    const double actual = distance({c.dx, c.dy});
    EXPECT_EQ(actual, c.expected) << c.dx << ", " << c.dy << ": " << std::hexfloat << actual;
    EXPECT_FALSE(std::signbit(actual)) << c.dx << ", " << c.dy;
  }
  EXPECT_EQ(raised(), 0);
}

TEST_F(Distance, RoundedOnceFromExtended) {
  // The expected bits are the true distance, correctly rounded to double,
  // worked out in exact rational arithmetic (the differences' exact binary
  // values, the integer square root of the sum of their squares scaled by
  // 2^6000); the extended squares, sum and root, rounded to double at the
  // end, give it too. Squares, sum and root each rounded to double give
  // the neighbouring double for each of these.
  const DistanceCase cases[] = {
      {878.298, -237.592, 0x1.c6eeeea5e655ep+9},  // 909.8666579603848; doubles: ...5fp+9
      {660.071, 340.611, 0x1.7362c236b9352p+9},   // 742.7715519337019; doubles: ...53p+9
      {764.958, 692.395, 0x1.01f1f84c4b4ebp+10},  // 1031.7807799086975; doubles: ...eap+10
      {423.18, -90.597, 0x1.b0c4e6613309fp+8},    // 432.7691403150183; doubles: ...9ep+8
  };
  for (const DistanceCase& c : cases) {
    const double actual = distance({c.dx, c.dy});
    EXPECT_EQ(actual, c.expected) << c.dx << ", " << c.dy << ": " << std::hexfloat << actual
                                  << ", expected " << c.expected;
    // The case tells the two ways apart.
    volatile double dx = c.dx;
    volatile double dy = c.dy;
    const double square_x = dx * dx;
    const double square_y = dy * dy;
    EXPECT_NE(std::sqrt(square_x + square_y), c.expected) << c.dx << ", " << c.dy;
  }
  // Differences with no exact binary value, whose distance is the double
  // nearest to the true one, as above.
  const DistanceCase nearest[] = {
      {0.3, 0.4, 0.5}, {0.1, -0.2, 0x1.c9f25c5bfeddap-3},  // 0.223606797749979
  };
  for (const DistanceCase& c : nearest) {
    EXPECT_EQ(distance({c.dx, c.dy}), c.expected) << c.dx << ", " << c.dy;
  }
  EXPECT_EQ(raised(), 0);
}

TEST_F(Distance, SquaresBeyondTheDoubleRangeDoNotOverflow) {
  // Each square leaves the double range (above about 1.8e308) but not the
  // extended one. The inexact values are the true distance correctly
  // rounded, worked out in exact rational arithmetic as above.
  const DistanceCase cases[] = {
      {0x3p660, 0x4p660, 0x5p660},  // about 2.4e199, exactly
      {-0x3p660, 0x4p660, 0x5p660},
      {1e200, 1e200, 0x1.d8f9811335b57p+664},       // 1.414213562373095e200
      {-1e200, 3e200, 0x1.08669e596b4f8p+666},      // 3.1622776601683794e200
      {1e154, -1e154, 0x1.0e0551a9edea1p+512},      // 1.414213562373095e154
      {1.2e308, 1.2e308, 0x1.e3567198ec8bfp+1023},  // 1.697056274847714e308
      {kMax, 0x1p-1074, kMax},
  };
  for (const DistanceCase& c : cases) {
    const double actual = distance({c.dx, c.dy});
    EXPECT_EQ(actual, c.expected) << c.dx << ", " << c.dy << ": " << std::hexfloat << actual
                                  << ", expected " << c.expected;
  }
  EXPECT_EQ(raised(), 0);
}

TEST_F(Distance, BeyondTheDoubleRangeRaisesOverflow) {
  const DistanceCase cases[] = {
      {1.5e308, 1.5e308, kInf},
      {-1.5e308, 1.5e308, kInf},
      {kMax, kMax, kInf},
      {-kMax, -0x1p1023, kInf},
  };
  for (const DistanceCase& c : cases) {
    std::feclearexcept(FE_ALL_EXCEPT);
    EXPECT_EQ(distance({c.dx, c.dy}), c.expected) << c.dx << ", " << c.dy;
    EXPECT_EQ(raised(), FE_OVERFLOW) << c.dx << ", " << c.dy;
  }
}

TEST_F(Distance, TinyDifferences) {
  // Squares of subnormal differences (and of 1e-200) underflow to zero in
  // doubles but not in extended. The inexact values are the true distance
  // correctly rounded, worked out as above.
  const DistanceCase cases[] = {
      {1e-3, 1e-3, 0x1.72ba43fff3717p-10},      // 0.001414213562373095
      {3e-3, -4e-3, 0.005},                     // 0x1.47ae147ae147bp-8
      {1e-200, 1e-200, 0x1.151f68876f41p-664},  // 1.414213562373095e-200
      {0x3p-1074, 0x4p-1074, 0x5p-1074},        // exactly
      {-0x3p-1074, -0x4p-1074, 0x5p-1074},
      {0x3p-1030, 0x4p-1030, 0x5p-1030},
      {1e-310, 1e-310, 0x0.01a088b6bf34fp-1022},   // 1.4142135623731e-310
      {3e-320, -4e-320, 0x0.0000000002788p-1022},  // 5e-320
      {0x1p-1074, 0x1p-1074, 0x1p-1074},           // 1.414 units: one unit
  };
  for (const DistanceCase& c : cases) {
    const double actual = distance({c.dx, c.dy});
    EXPECT_EQ(actual, c.expected) << c.dx << ", " << c.dy << ": " << std::hexfloat << actual
                                  << ", expected " << c.expected;
  }
  EXPECT_EQ(raised(), 0);
  // In doubles the squares of the subnormal differences are zero.
  volatile double tiny = 1e-310;
  EXPECT_EQ(tiny * tiny, 0.0);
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
