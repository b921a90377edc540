// make_records: seeded records of six coordinates for kat --list, to be
// computed by several builds of kat and compared (compare_builds.py).
//
//   make_records [--seed S] [--first I] [--count N] [--kinds FILE]
//
// Writes records I to I+N-1 (0 and 1,000,000 by default) to standard
// output, one a line, "X0 Y0 X1 Y1 X2 Y2" separated by single blanks and
// ending in "\n". Record i is made from (S, i) alone, so a run of records
// cut into chunks gives the same bytes as the run whole. With --kinds, the
// kind of each record, one a line, goes to FILE.
//
// The kinds, mixed by fixed shares:
//   example     record 0 alone: a survey record whose angle lies so close to
//               a tie of its fourth decimal that an arctangent off in its
//               last bit writes it otherwise
//   survey      millimetre (or centimetre) coordinates of the Polish plane
//               systems, X 5.4e6 to 6.1e6, Y 6.4e6 to 7.6e6 or 4.1e6 to
//               4.9e6, the targets 2 m to 5 km from the station
//   local       a local grid: small coordinates, targets up to 500 m away
//   axis        a target straight along an axis from the station
//   near-axis   a target a few millimetres, or a few units in the last
//               place, off an axis
//   diagonal    a target on a diagonal, or a millimetre off it
//   coincident  a target at the station, its coordinates written alike or
//               otherwise (trailing zeros, an exponent, leading zeros)
//   ulps        targets a few units in the last place from the station
//   tie         a direction aimed at a tie of the fourth decimal of the
//               azimuth and the angle (x.xxxx5 grads), from the station 0 0
//   midpoint    a direction whose arctangent is aimed at the midpoint of the
//               two doubles that straddle a tie of the fourth decimal of the
//               azimuth: its extended result, rounded to double, is a tie
//   hard-atan   a direction whose arctangent is aimed, to a few thousandths
//               of a unit in the last place of its extended result, at the
//               midpoint of two extended numbers that give doubles either
//               side of such a tie: an arctangent one unit off in the last
//               place changes the azimuth and the angle written
//   huge        coordinates near the end of the double range, whose
//               differences or distances may overflow, and beyond it
//   tiny        subnormal and tiny coordinates
//   spelled     survey coordinates written with exponents, many digits,
//               leading zeros, a sign, a bare decimal point
//   malformed   a survey record with one field that is not a number (or
//               five or seven fields)
//
// No record is blank, starts with '#', or holds a semicolon, tab or comma,
// and every record but a malformed one's single field is numbers, so that
// each record gives exactly one output line whatever record a chunk starts
// with.
//
// The records depend on integer arithmetic and on the doubles' basic
// operations alone (double-double arithmetic where a direction is aimed),
// so every platform writes the same bytes for the same seed.
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

namespace {

// ---------------------------------------------------------------------------
// The generator: splitmix64, seeded from (seed, index).

std::uint64_t mix(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

class Random {
 public:
  Random(std::uint64_t seed, std::uint64_t index)
      : state_(mix(seed ^ 0x6b61745f72656373ULL) ^ mix(index + 0x9e3779b97f4a7c15ULL)) {}

  std::uint64_t next() {
    state_ += 0x9e3779b97f4a7c15ULL;
    return mix(state_);
  }
  // A number from 0 to n-1.
  std::uint64_t below(std::uint64_t n) {
    return static_cast<std::uint64_t>((static_cast<unsigned __int128>(next()) * n) >> 64);
  }
  // A number from low to high, both included.
  std::int64_t between(std::int64_t low, std::int64_t high) {
    return low + static_cast<std::int64_t>(below(static_cast<std::uint64_t>(high - low) + 1));
  }
  bool chance(unsigned percent) { return below(100) < percent; }
  int sign() { return chance(50) ? -1 : 1; }

 private:
  std::uint64_t state_;
};

// A number from low to high or from -high to -low. (Each call of the
// generator stands in a statement of its own, or in braces, which are read
// in order: the operands of an operator and the arguments of a function are
// not, and the records must not depend on the compiler.)
std::int64_t signed_between(Random& random, std::int64_t low, std::int64_t high) {
  const int sign = random.sign();
  return sign * random.between(low, high);
}

// ---------------------------------------------------------------------------
// Double-double arithmetic, for aiming a direction: a value hi + lo with
// |lo| at most half a unit in the last place of hi. Exact only if each
// operation is rounded once: no contraction into fused multiply-adds
// (the build compiles this file with -ffp-contract=off).

struct DD {
  double hi;
  double lo;
};

DD quick_two_sum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

DD two_sum(double a, double b) {
  const double s = a + b;
  const double v = s - a;
  return {s, (a - (s - v)) + (b - v)};
}

DD split(double a) {
  const double t = 134217729.0 * a;  // 2^27 + 1
  const double hi = t - (t - a);
  return {hi, a - hi};
}

DD two_product(double a, double b) {
  const double p = a * b;
  const DD x = split(a);
  const DD y = split(b);
  return {p, ((x.hi * y.hi - p) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo};
}

DD operator+(DD x, DD y) {
  DD s = two_sum(x.hi, y.hi);
  const DD t = two_sum(x.lo, y.lo);
  s.lo += t.hi;
  s = quick_two_sum(s.hi, s.lo);
  s.lo += t.lo;
  return quick_two_sum(s.hi, s.lo);
}

DD operator-(DD x) {
  return {-x.hi, -x.lo};
}
DD operator-(DD x, DD y) {
  return x + (-y);
}

DD operator*(DD x, DD y) {
  DD p = two_product(x.hi, y.hi);
  p.lo += x.hi * y.lo + x.lo * y.hi;
  return quick_two_sum(p.hi, p.lo);
}

DD operator/(DD x, DD y) {
  const double q1 = x.hi / y.hi;
  DD r = x - y * DD{q1, 0.0};
  const double q2 = r.hi / y.hi;
  r = r - y * DD{q2, 0.0};
  const double q3 = r.hi / y.hi;
  return quick_two_sum(q1, q2) + DD{q3, 0.0};
}

DD dd(double x) {
  return {x, 0.0};
}

// pi to some 107 bits.
constexpr DD kPi = {0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53};

// sin and cos of |x| <= 0.8 by their series.
DD dd_sin(DD x) {
  const DD x2 = x * x;
  DD term = x;
  DD sum = x;
  for (int n = 1; std::fabs(term.hi) > 1e-36; ++n) {
    term = -(term * x2) / dd(static_cast<double>((2 * n) * (2 * n + 1)));
    sum = sum + term;
  }
  return sum;
}

DD dd_cos(DD x) {
  const DD x2 = x * x;
  DD term = dd(1.0);
  DD sum = dd(1.0);
  for (int n = 1; std::fabs(term.hi) > 1e-36; ++n) {
    term = -(term * x2) / dd(static_cast<double>((2 * n - 1) * (2 * n)));
    sum = sum + term;
  }
  return sum;
}

// The direction of the tie (2k+1)/20000 grads, 0 <= k < 500000, in radians:
// (2k+1) pi / 4,000,000, from 0 to pi/4.
DD tie_radians(std::int64_t k) {
  return kPi * dd(static_cast<double>(2 * k + 1)) / dd(4e6);
}

// ---------------------------------------------------------------------------
// Texts of numbers.

// An integer count of units of 10^-decimals, written with that many
// decimals: (-5627855554, 3) is "-5627855.554".
std::string fixed_text(std::int64_t units, int decimals) {
  std::string text;
  if (units < 0) text += '-';
  const std::uint64_t magnitude =
      units < 0 ? 0 - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
  std::uint64_t scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  text += std::to_string(magnitude / scale);
  if (decimals > 0) {
    std::string fraction = std::to_string(magnitude % scale);
    text += '.';
    text.append(static_cast<std::size_t>(decimals) - fraction.size(), '0');
    text += fraction;
  }
  return text;
}

// The shortest text that reads back as the double.
std::string double_text(double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// The double nearest to a text of fixed_text.
double double_value(const std::string& text) {
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// The double after or before x, steps units in the last place away.
double ulps_away(double x, int steps) {
  const double toward = steps < 0 ? -INFINITY : INFINITY;
  for (int i = 0; i < std::abs(steps); ++i) x = std::nextafter(x, toward);
  return x;
}

// ---------------------------------------------------------------------------
// The kinds.

using Record = std::array<std::string, 6>;

struct Point {
  std::int64_t x;  // in units of 10^-decimals
  std::int64_t y;
};

// A coordinate of the national grid in millimetres.
Point national_station(Random& random) {
  const std::int64_t x = random.between(5'400'000'000, 6'100'000'000);
  const std::int64_t y = random.chance(60) ? random.between(6'400'000'000, 7'600'000'000)
                                           : random.between(4'100'000'000, 4'900'000'000);
  return {x, y};
}

// A target within reach millimetres each way, at least 2 m away.
Point near(Random& random, Point station, std::int64_t reach) {
  for (;;) {
    const std::int64_t dx = random.between(-reach, reach);
    const std::int64_t dy = random.between(-reach, reach);
    if (std::llabs(dx) + std::llabs(dy) >= 2000) return {station.x + dx, station.y + dy};
  }
}

std::int64_t survey_reach(Random& random) {
  static constexpr std::int64_t kReach[] = {20'000, 200'000, 2'000'000, 5'000'000};
  return kReach[random.below(4)];
}

// Three points of millimetres as a record, with three decimals, or (if it
// may) rounded to centimetres with two.
Record millimetre_record(Random& random, Point p0, Point p1, Point p2, bool may_round = true) {
  const bool centimetres = may_round && random.chance(25);
  Record record;
  const Point points[] = {p0, p1, p2};
  for (int i = 0; i < 3; ++i) {
    if (centimetres) {
      // Rounded down alike, so that equal and axis-aligned coordinates stay so.
      record[2 * i] = fixed_text(points[i].x / 10, 2);
      record[2 * i + 1] = fixed_text(points[i].y / 10, 2);
    } else {
      record[2 * i] = fixed_text(points[i].x, 3);
      record[2 * i + 1] = fixed_text(points[i].y, 3);
    }
  }
  return record;
}

Record survey(Random& random) {
  const Point station = national_station(random);
  const std::int64_t reach = survey_reach(random);
  const Point first = near(random, station, reach);
  const Point second = near(random, station, reach);
  return millimetre_record(random, station, first, second);
}

Record local(Random& random) {
  const Point station = {random.between(-100'000, 2'000'000), random.between(-100'000, 2'000'000)};
  static constexpr std::int64_t kReach[] = {5'000, 50'000, 500'000};
  const std::int64_t reach = kReach[random.below(3)];
  const Point first = near(random, station, reach);
  const Point second = near(random, station, reach);
  return millimetre_record(random, station, first, second);
}

// A point reach millimetres or less from the station along one of the four
// axis directions, at least 1 cm away.
Point along_axis(Random& random, Point station) {
  const std::int64_t d = signed_between(random, 10, survey_reach(random)) * 10;
  return random.chance(50) ? Point{station.x + d, station.y} : Point{station.x, station.y + d};
}

Record axis(Random& random) {
  const Point station = national_station(random);
  const Point first = along_axis(random, station);
  const Point second =
      random.chance(50) ? along_axis(random, station) : near(random, station, 200'000);
  return random.chance(50) ? millimetre_record(random, station, first, second)
                           : millimetre_record(random, station, second, first);
}

Record near_axis(Random& random) {
  const Point station = national_station(random);
  const Point second = near(random, station, 200'000);
  if (random.chance(50)) {
    // A few millimetres off an axis.
    const std::int64_t along = signed_between(random, 2'000, survey_reach(random));
    const std::int64_t off = signed_between(random, 1, 9);
    const Point first = random.chance(50) ? Point{station.x + along, station.y + off}
                                          : Point{station.x + off, station.y + along};
    return millimetre_record(random, station, first, second, false);
  }
  // A few units in the last place off an axis: the target's other
  // coordinate is the station's, moved by a few units in the last place.
  Record record = millimetre_record(random, station, station, second);
  const int off = static_cast<int>(signed_between(random, 1, 4));
  const std::int64_t along = signed_between(random, 2'000, survey_reach(random));
  const int moved = random.chance(50) ? 2 : 3;  // the target's X or Y
  const int kept = moved == 2 ? 3 : 2;
  const double station_value = double_value(record[static_cast<std::size_t>(kept - 2)]);
  record[static_cast<std::size_t>(kept)] = double_text(ulps_away(station_value, off));
  const Point target =
      moved == 2 ? Point{station.x + along, station.y} : Point{station.x, station.y + along};
  record[static_cast<std::size_t>(moved)] = fixed_text(moved == 2 ? target.x : target.y, 3);
  return record;
}

Record diagonal(Random& random) {
  const Point station = national_station(random);
  const std::int64_t d = random.between(1'000, survey_reach(random));
  const std::int64_t off = random.chance(50) ? 0 : random.sign();
  const Point first = {station.x + random.sign() * d, station.y + random.sign() * (d + off)};
  const Point second = random.chance(50)
                           ? near(random, station, 200'000)
                           : Point{station.x + random.sign() * d, station.y + random.sign() * d};
  return millimetre_record(random, station, first, second);
}

// The text of a coordinate of millimetres written otherwise, to the same
// value: trailing zeros, leading zeros, a sign, an exponent.
std::string respelled(Random& random, std::int64_t mm) {
  const std::string plain = fixed_text(mm, 3);
  switch (random.below(6)) {
    case 0:
      return plain + std::string(random.between(1, 8), '0');
    case 1:
      return mm < 0 ? plain : std::string(random.between(1, 5), '0') + plain;
    case 2:
      return mm < 0 ? plain : "+" + plain;
    case 3:
      return std::to_string(mm) + (random.chance(50) ? "e-3" : "E-3");
    case 4: {
      // d.ddd...e+N: the digits with the point after the first.
      const std::string digits = std::to_string(std::llabs(mm));
      return std::string(mm < 0 ? "-" : "") + digits.substr(0, 1) + "." + digits.substr(1) + "e" +
             std::to_string(digits.size() - 4);
    }
    default:
      return plain;
  }
}

Record coincident(Random& random) {
  const Point station = national_station(random);
  Point first = near(random, station, 200'000);
  Point second = near(random, station, 200'000);
  const std::uint64_t which = random.below(4);
  if (which == 0 || which == 2) first = station;
  if (which == 1 || which == 2) second = station;
  if (which == 3) second = first;  // the two targets alike, apart from the station
  Record record = millimetre_record(random, station, first, second);
  if (random.chance(50)) {
    // The same values written otherwise; millimetre_record may have
    // rounded them to centimetres, so they are written from its texts.
    for (int i = 2; i < 6; ++i) {
      const std::string& text = record[static_cast<std::size_t>(i)];
      const std::size_t point = text.find('.');
      std::string digits = text.substr(0, point) + text.substr(point + 1);
      const std::int64_t units = std::stoll(digits);
      const std::int64_t mm = text.size() - point == 3 ? units * 10 : units;
      record[static_cast<std::size_t>(i)] = respelled(random, mm);
    }
  }
  return record;
}

Record ulps(Random& random) {
  const Point station = national_station(random);
  Record record = millimetre_record(random, station, station, station);
  const double x0 = double_value(record[0]);
  const double y0 = double_value(record[1]);
  for (int target = 1; target <= 2; ++target) {
    int sx = 0;
    int sy = 0;
    while (sx == 0 && sy == 0) {
      sx = static_cast<int>(random.between(-4, 4));
      sy = static_cast<int>(random.between(-4, 4));
    }
    record[static_cast<std::size_t>(2 * target)] = double_text(ulps_away(x0, sx));
    record[static_cast<std::size_t>(2 * target + 1)] = double_text(ulps_away(y0, sy));
  }
  if (random.chance(30)) {
    // The second target far, so that the angle is the first one's azimuth
    // against an ordinary direction.
    const Point far = near(random, station, 200'000);
    record[4] = fixed_text(far.x, 3);
    record[5] = fixed_text(far.y, 3);
  }
  return record;
}

const char* const kZeros[] = {"0", "0.000", "-0", "0e0", "+0.0", "0000"};

// A point at (dx, dy) turned by quarter turns and mirrored.
struct Turn {
  int quarters;
  bool mirrored;
};

std::array<double, 2> turned(Turn turn, double dx, double dy) {
  if (turn.mirrored) dy = -dy;
  for (int i = 0; i < turn.quarters; ++i) {
    const double x = -dy;
    dy = dx;
    dx = x;
  }
  return {dx, dy};
}

Record tie(Random& random) {
  const DD theta = tie_radians(random.between(0, 499'999));
  const double length = static_cast<double>(random.between(1'000, 10'000'000)) / 1000.0;
  DD dx = dd_cos(theta) * dd(length);
  DD dy = dd_sin(theta) * dd(length);
  if (random.chance(50)) std::swap(dx, dy);  // 100 grads less the tie: a tie too
  const Turn turn = {static_cast<int>(random.below(4)), random.chance(50)};
  const auto first = turned(turn, dx.hi, dy.hi);
  const double axis_length = static_cast<double>(random.between(1'000, 10'000'000)) / 1000.0;
  const auto second = turned({static_cast<int>(random.below(4)), false}, axis_length, 0.0);
  Record record;
  record[0] = kZeros[random.below(6)];
  record[1] = kZeros[random.below(6)];
  record[2] = double_text(first[0]);
  record[3] = double_text(first[1]);
  record[4] = double_text(second[0]);
  record[5] = double_text(second[1]);
  return record;
}

// The largest convergent p/q of the continued fraction of n/d with
// p <= 2^53 and q <= limit.
std::array<std::uint64_t, 2> convergent(unsigned __int128 n, unsigned __int128 d,
                                        unsigned __int128 limit) {
  unsigned __int128 p0 = 0, p1 = 1, q0 = 1, q1 = 0;  // p/q before and at this step
  const unsigned __int128 p_limit = static_cast<unsigned __int128>(1) << 53;
  while (d != 0) {
    const unsigned __int128 a = n / d;
    const unsigned __int128 r = n - a * d;
    if (q1 != 0 && a > (limit - q0) / q1) break;
    if (p1 != 0 && a > (p_limit - p0) / p1) break;
    const unsigned __int128 p2 = a * p1 + p0;
    const unsigned __int128 q2 = a * q1 + q0;
    p0 = p1;
    p1 = p2;
    q0 = q1;
    q1 = q2;
    n = d;
    d = r;
  }
  return {static_cast<std::uint64_t>(p1), static_cast<std::uint64_t>(q1)};
}

// A direction of the first octant aimed at the arctangent's result: the
// fraction p/q of whole numbers below 2^53 (so doubles) whose quotient,
// rounded to the extended format, has an arctangent close to `target`.
struct Aimed {
  std::uint64_t p;
  std::uint64_t q;
  double miss;  // the arctangent's distance from the target, in units in
                // the last place of the extended result
};

Aimed aim(Random& random, DD target) {
  // The tangent, from 0.54 to 1 for a target from 0.5 to pi/4, where the
  // extended numbers are the multiples of 2^-64 and so are the results'.
  const DD tangent = dd_sin(target) / dd_cos(target);
  const DD scaled = tangent * dd(0x1p64);  // exact; hi is a whole number
  const double below = std::floor(scaled.lo);
  const double fraction = scaled.lo - below;
  const auto nearest = static_cast<unsigned __int128>(static_cast<__int128>(scaled.hi) +
                                                      static_cast<__int128>(below)) +
                       (fraction < 0.5 ? 0 : 1);
  // The arctangent moves by 1 / (1 + t^2) units for each unit of t.
  const double miss = ((fraction < 0.5 ? 0.0 : 1.0) - fraction) / (1.0 + tangent.hi * tangent.hi);
  const unsigned __int128 limit = static_cast<unsigned __int128>(1) << random.between(42, 52);
  const auto [p, q] = convergent(nearest, static_cast<unsigned __int128>(1) << 64, limit);
  return {p, q, miss};
}

// A tie from 31.85 to 50 grads, whose radians lie from 0.5 to pi/4: a unit
// in the last place of the reduced angle there is two of the azimuth's, so
// the doubles either side of the tie's radians give azimuths either side of
// the tie. `low` is the lower double, `unit` its unit in the last place.
struct Straddle {
  double low;
  double unit;
};

Straddle straddle(Random& random) {
  const DD tie_angle = tie_radians(random.between(318'310, 499'999));
  const double low = tie_angle.lo >= 0 ? tie_angle.hi : std::nextafter(tie_angle.hi, 0.0);
  return {low, std::nextafter(low, 1.0) - low};
}

// The record of a station at whole numbers (so that the station plus a
// difference is exact), the first target at (q, p) from it, and the second
// on the +X axis, so that the angle is the first azimuth; everything scaled
// by a power of two.
Record aimed_record(Random& random, Aimed aimed) {
  const auto x0 = static_cast<std::uint64_t>(random.between(0, 1 << 20));
  const auto y0 = static_cast<std::uint64_t>(random.between(0, 1 << 20));
  const int scale = -static_cast<int>(random.between(0, 30));
  const auto coordinate = [scale](std::uint64_t value) {
    return double_text(std::ldexp(static_cast<double>(value), scale));
  };
  Record record;
  record[0] = coordinate(x0);
  record[1] = coordinate(y0);
  record[2] = coordinate(x0 + aimed.q);
  record[3] = coordinate(y0 + aimed.p);
  record[4] = coordinate(x0 + static_cast<std::uint64_t>(random.between(1, 1LL << 40)));
  record[5] = record[1];
  return record;
}

// The arctangent aimed at the midpoint of the two doubles that straddle a
// tie: its extended result, rounded to double, is a tie of that rounding.
Record midpoint(Random& random) {
  const Straddle around = straddle(random);
  return aimed_record(random, aim(random, {around.low, around.unit / 2}));
}

// The arctangent aimed within 0.004 units of its extended result's last
// place at the midpoint of two extended numbers, one of them the midpoint
// of the two doubles that straddle a tie, the other the one of those
// doubles that is not even. A correctly rounded arctangent gives the one
// extended number, one off in the last place the other, and the two give
// different doubles, the azimuths either side of the tie. An arctangent
// that is not correctly rounded errs near such midpoints, if anywhere.
Record hard_atan(Random& random) {
  for (;;) {
    const Straddle around = straddle(random);
    const double extended_unit = around.unit / 2048;
    const bool low_even = (std::bit_cast<std::uint64_t>(around.low) & 1) == 0;
    const DD target =
        DD{around.low, around.unit / 2} + dd(low_even ? extended_unit / 2 : -extended_unit / 2);
    const Aimed aimed = aim(random, target);
    if (std::fabs(aimed.miss) < 0.004) return aimed_record(random, aimed);
  }
}

std::string huge_value(Random& random) {
  static const char* const kNamed[] = {
      "1.7976931348623157e308", "1e308", "8.98846567431158e307", "0", "1", "-5627855.554"};
  if (random.chance(20)) return kNamed[random.below(6)];
  const std::string sign = random.chance(50) ? "-" : "";
  if (random.chance(50)) return sign + fixed_text(random.between(1000, 1797), 3) + "e308";
  return sign + fixed_text(random.between(1000, 9999), 3) + "e307";
}

Record huge(Random& random) {
  Record record;
  for (auto& text : record) text = huge_value(random);
  if (random.chance(10)) {
    // A number beyond the double range.
    static const char* const kBeyond[] = {"1.7976931348623159e308", "1.8e308", "-1e309", "1e400"};
    const std::size_t field = random.below(6);
    record[field] = kBeyond[random.below(4)];
  }
  return record;
}

std::string tiny_value(Random& random) {
  static const char* const kNamed[] = {"4.9e-324",
                                       "5e-324",
                                       "-4.9406564584124654e-324",
                                       "1e-323",
                                       "2.2250738585072014e-308",
                                       "2.225073858507201e-308",
                                       "1e-310",
                                       "-3e-320",
                                       "0",
                                       "-0",
                                       "1e-330",
                                       "2.4703282292062328e-324"};
  if (random.chance(40)) return kNamed[random.below(12)];
  std::string text = random.chance(50) ? "-" : "";
  text += std::to_string(random.between(1, 9)) + ".";
  text += std::to_string(random.between(0, 999)) + "e-";
  return text + std::to_string(random.between(300, 323));
}

Record tiny(Random& random) {
  Record record;
  for (auto& text : record) text = tiny_value(random);
  if (random.chance(25)) {
    // A tiny station among ordinary targets, or the reverse.
    const bool station_tiny = random.chance(50);
    for (int i = station_tiny ? 2 : 0; i < (station_tiny ? 6 : 2); ++i)
      record[static_cast<std::size_t>(i)] = fixed_text(random.between(-1'000'000, 1'000'000), 3);
  }
  return record;
}

Record spelled(Random& random) {
  const Point station = national_station(random);
  const std::int64_t reach = survey_reach(random);
  // Braces: the targets are made in order.
  const Point points[] = {station, near(random, station, reach), near(random, station, reach)};
  Record record;
  for (int i = 0; i < 6; ++i) {
    const std::int64_t mm = i % 2 == 0 ? points[i / 2].x : points[i / 2].y;
    std::string text = respelled(random, mm);
    if (random.chance(20)) {
      // Digits up to the 64 bytes a number may have.
      if (text.find_first_of("eE") == std::string::npos) {
        const std::size_t room = 64 - text.size();
        std::string more(random.between(1, static_cast<std::int64_t>(room)), '0');
        if (random.chance(50)) more.back() = static_cast<char>('1' + random.below(9));
        text += more;
      }
    } else if (random.chance(10) && mm % 1000 == 0) {
      text = std::to_string(mm / 1000) + ".";  // a bare point
    }
    record[static_cast<std::size_t>(i)] = text;
  }
  return record;
}

Record malformed(Random& random, std::string& extra) {
  Record record = survey(random);
  static const char* const kBad[] = {"1.2.3", "12a4", "--1",  "e",   "1e",
                                     "+",     "-",    "0x10", "1e+", "..5"};
  const std::size_t field = random.below(6);
  switch (random.below(4)) {
    case 0:
      record[field] = kBad[random.below(10)];
      break;
    case 1:
      // 65 bytes: one more than a number may have.
      record[field] = record[field] + std::string(65 - record[field].size(), '0');
      break;
    case 2:
      extra = " " + record[0];  // seven fields
      break;
    default:
      record[field] = "";  // five fields
      break;
  }
  return record;
}

// The record written with the x87's arctangent 208.7669 and with a
// correctly rounded one 208.7670.
constexpr std::string_view kExample =
    "5627855.554 6497839.246 5627549.960 6496423.839 5628424.228 6499395.433";

struct Kind {
  const char* name;
  unsigned share;  // of 1000
};

constexpr Kind kKinds[] = {{"survey", 560},  {"local", 100},     {"axis", 50}, {"near-axis", 50},
                           {"diagonal", 40}, {"coincident", 30}, {"ulps", 40}, {"tie", 40},
                           {"midpoint", 10}, {"hard-atan", 10},  {"huge", 25}, {"tiny", 25},
                           {"spelled", 15},  {"malformed", 5}};

// Appends record `index` to `out` and its kind's name to `kinds`.
void append_record(std::uint64_t seed, std::uint64_t index, std::string& out, std::string& kinds) {
  if (index == 0) {
    out += kExample;
    out += '\n';
    kinds += "example\n";
    return;
  }
  Random random(seed, index);
  std::uint64_t pick = random.below(1000);
  std::size_t kind = 0;
  while (pick >= kKinds[kind].share) pick -= kKinds[kind++].share;
  Record record;
  std::string extra;
  switch (kind) {
    case 0:
      record = survey(random);
      break;
    case 1:
      record = local(random);
      break;
    case 2:
      record = axis(random);
      break;
    case 3:
      record = near_axis(random);
      break;
    case 4:
      record = diagonal(random);
      break;
    case 5:
      record = coincident(random);
      break;
    case 6:
      record = ulps(random);
      break;
    case 7:
      record = tie(random);
      break;
    case 8:
      record = midpoint(random);
      break;
    case 9:
      record = hard_atan(random);
      break;
    case 10:
      record = huge(random);
      break;
    case 11:
      record = tiny(random);
      break;
    case 12:
      record = spelled(random);
      break;
    default:
      record = malformed(random, extra);
      break;
  }
  bool first = true;
  for (const std::string& field : record) {
    if (field.empty()) continue;
    if (!first) out += ' ';
    out += field;
    first = false;
  }
  out += extra;
  out += '\n';
  kinds += kKinds[kind].name;
  kinds += '\n';
}

[[noreturn]] void usage() {
  std::fputs("usage: make_records [--seed S] [--first I] [--count N] [--kinds FILE]\n", stderr);
  std::exit(2);
}

std::uint64_t number_argument(const char* text) {
  std::uint64_t value = 0;
  const char* end = text + std::strlen(text);
  const auto result = std::from_chars(text, end, value);
  if (result.ec != std::errc() || result.ptr != end || end == text) usage();
  return value;
}

bool write_all(std::FILE* file, const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), file) == text.size();
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t seed = 1;
  std::uint64_t first = 0;
  std::uint64_t count = 1'000'000;
  const char* kinds_path = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (i + 1 >= argc) usage();
    if (option == "--seed") {
      seed = number_argument(argv[++i]);
    } else if (option == "--first") {
      first = number_argument(argv[++i]);
    } else if (option == "--count") {
      count = number_argument(argv[++i]);
    } else if (option == "--kinds") {
      kinds_path = argv[++i];
    } else {
      usage();
    }
  }
#if defined(_WIN32)
  // Lines end in "\n" alone here too.
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  std::FILE* kinds_file = nullptr;
  if (kinds_path != nullptr) {
    kinds_file = std::fopen(kinds_path, "wb");
    if (kinds_file == nullptr) {
      std::perror(kinds_path);
      return 1;
    }
  }
  std::string out;
  std::string kinds;
  bool ok = true;
  for (std::uint64_t i = 0; i < count && ok; ++i) {
    append_record(seed, first + i, out, kinds);
    if (out.size() >= (1 << 20) || i + 1 == count) {
      ok = write_all(stdout, out) && (kinds_file == nullptr || write_all(kinds_file, kinds));
      out.clear();
      kinds.clear();
    }
  }
  ok = std::fflush(stdout) == 0 && ok;
  if (kinds_file != nullptr) ok = std::fclose(kinds_file) == 0 && ok;
  if (!ok) {
    std::fputs("make_records: write failed\n", stderr);
    return 1;
  }
  return 0;
}
