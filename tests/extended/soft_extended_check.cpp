// soft_extended_check: the software extended type against the x87 itself,
// operation by operation, for seeded random operands.
//
//   soft_extended_check [--count N] [--seed S]
//
// Each operation (add, sub, mul, div, sqrt, from double, from uint64, to
// double, rint, llrint, ==, <, >=) is run N times (1,000,000 by default) on
// operands drawn in turn from several kinds: any valid encoding over the
// whole range (zeros, denormals, normals, infinities, quiet and signaling
// NaNs), values of one size (cancellation in a sum), exact ties constructed
// for the operation, results at the edges of the overflow and of the
// denormal range, and, for the conversions, values at the double's range
// and its ties. The same operands go through the x87 (long double
// arithmetic under the control word 0x037F) and through SoftExtended; the
// result's bits and the invalid-operation, division-by-zero and overflow
// flags must agree.
//
// It prints a line for each operation with its count and its differences,
// then, if there are any, the first few with their operands, and exits 1.
//
// Built only where long double is the x87's 80-bit type and the program
// runs on the x87 itself (x86-64, not a cross build).
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "arithmetic/soft_extended.hpp"
#include "floating_point_registers.hpp"

static_assert(sizeof(long double) == 16 && __LDBL_MANT_DIG__ == 64,
              "the check needs the x87's 80-bit long double");

namespace {

using kat::SoftExtended;
using kat::testing::kWorkingSseControl;
using kat::testing::kWorkingX87Control;
using kat::testing::set_sse_control_and_status;
using kat::testing::set_x87_control_word;
using kat::testing::sse_control_and_status;
using kat::testing::x87_control_word;
using kat::testing::x87_status_word;

__extension__ using U128 = unsigned __int128;

constexpr std::uint64_t kDefaultCount = 1000000;
constexpr std::uint64_t kDefaultSeed = 1;
constexpr int kShownDifferences = 5;

constexpr int kBias = 16383;
constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;

// ---------------------------------------------------------------------------
// The flags, read from the two units' status registers: the x87 raises its
// own, and feraiseexcept (the software's) may raise them in either.

constexpr int kInvalid = 0x01;
constexpr int kDivisionByZero = 0x04;
constexpr int kOverflow = 0x08;
constexpr int kCheckedFlags = kInvalid | kDivisionByZero | kOverflow;

inline void clear_flags() noexcept {
  asm volatile("fnclex" ::: "memory");
  set_sse_control_and_status(kWorkingSseControl);
}

inline int read_flags() noexcept {
  return static_cast<int>((x87_status_word() | sse_control_and_status()) & kCheckedFlags);
}

// Keeps the compiler from folding a value or moving its computation across
// the clearing and reading of the flags.
template <typename T>
inline void barrier(T& value) noexcept {
  asm volatile("" : "+m"(value)::"memory");
}

// ---------------------------------------------------------------------------
// Values and results.

// An extended value's bits, or a double's or an integer's in `low`.
struct Operand {
  std::uint16_t high = 0;
  std::uint64_t low = 0;
};

struct Outcome {
  std::uint16_t high = 0;
  std::uint64_t low = 0;
  int flags = 0;
  bool operator==(const Outcome&) const = default;
};

long double to_x87(Operand x) noexcept {
  long double value = 0;
  std::memcpy(&value, &x.low, 8);
  std::memcpy(reinterpret_cast<char*>(&value) + 8, &x.high, 2);
  return value;
}

Outcome from_x87(long double value, int flags) noexcept {
  Outcome outcome;
  std::memcpy(&outcome.low, &value, 8);
  std::memcpy(&outcome.high, reinterpret_cast<const char*>(&value) + 8, 2);
  outcome.flags = flags;
  return outcome;
}

SoftExtended to_soft(Operand x) noexcept {
  return SoftExtended::from_bits(x.high, x.low);
}

Outcome from_soft(SoftExtended value, int flags) noexcept {
  return {value.sign_exponent(), value.significand(), flags};
}

double double_from_bits(std::uint64_t bits) noexcept {
  double value;
  std::memcpy(&value, &bits, 8);
  return value;
}

std::uint64_t bits_of_double(double value) noexcept {
  std::uint64_t bits;
  std::memcpy(&bits, &value, 8);
  return bits;
}

// ---------------------------------------------------------------------------
// The operations, each through the x87 and through the software. Every one
// clears the flags, computes behind barriers and reads the flags.

#define KAT_BINARY_EXTENDED(name, expression)                   \
  [[gnu::noinline]] Outcome x87_##name(Operand a, Operand b) {  \
    long double x = to_x87(a);                                  \
    long double y = to_x87(b);                                  \
    clear_flags();                                              \
    barrier(x);                                                 \
    barrier(y);                                                 \
    long double r = expression;                                 \
    barrier(r);                                                 \
    return from_x87(r, read_flags());                           \
  }                                                             \
  [[gnu::noinline]] Outcome soft_##name(Operand a, Operand b) { \
    SoftExtended x = to_soft(a);                                \
    SoftExtended y = to_soft(b);                                \
    clear_flags();                                              \
    barrier(x);                                                 \
    barrier(y);                                                 \
    SoftExtended r = expression;                                \
    barrier(r);                                                 \
    return from_soft(r, read_flags());                          \
  }

KAT_BINARY_EXTENDED(add, x + y)
KAT_BINARY_EXTENDED(sub, x - y)
KAT_BINARY_EXTENDED(mul, x* y)
KAT_BINARY_EXTENDED(div, x / y)

#define KAT_COMPARISON(name, expression)                        \
  [[gnu::noinline]] Outcome x87_##name(Operand a, Operand b) {  \
    long double x = to_x87(a);                                  \
    long double y = to_x87(b);                                  \
    clear_flags();                                              \
    barrier(x);                                                 \
    barrier(y);                                                 \
    bool r = expression;                                        \
    barrier(r);                                                 \
    return {0, r ? 1u : 0u, read_flags()};                      \
  }                                                             \
  [[gnu::noinline]] Outcome soft_##name(Operand a, Operand b) { \
    SoftExtended x = to_soft(a);                                \
    SoftExtended y = to_soft(b);                                \
    clear_flags();                                              \
    barrier(x);                                                 \
    barrier(y);                                                 \
    bool r = expression;                                        \
    barrier(r);                                                 \
    return {0, r ? 1u : 0u, read_flags()};                      \
  }

KAT_COMPARISON(equal, x == y)
KAT_COMPARISON(less, x < y)
KAT_COMPARISON(greater_equal, x >= y)

[[gnu::noinline]] Outcome x87_sqrt(Operand a, Operand) {
  long double x = to_x87(a);
  clear_flags();
  barrier(x);
  long double r = __builtin_sqrtl(x);
  barrier(r);
  return from_x87(r, read_flags());
}

[[gnu::noinline]] Outcome soft_sqrt(Operand a, Operand) {
  SoftExtended x = to_soft(a);
  clear_flags();
  barrier(x);
  SoftExtended r = sqrt(x);
  barrier(r);
  return from_soft(r, read_flags());
}

[[gnu::noinline]] Outcome x87_rint(Operand a, Operand) {
  long double x = to_x87(a);
  clear_flags();
  barrier(x);
  long double r = __builtin_rintl(x);
  barrier(r);
  return from_x87(r, read_flags());
}

[[gnu::noinline]] Outcome soft_rint(Operand a, Operand) {
  SoftExtended x = to_soft(a);
  clear_flags();
  barrier(x);
  SoftExtended r = rint(x);
  barrier(r);
  return from_soft(r, read_flags());
}

[[gnu::noinline]] Outcome x87_llrint(Operand a, Operand) {
  long double x = to_x87(a);
  clear_flags();
  barrier(x);
  long long r = __builtin_llrintl(x);
  barrier(r);
  return {0, static_cast<std::uint64_t>(r), read_flags()};
}

[[gnu::noinline]] Outcome soft_llrint(Operand a, Operand) {
  SoftExtended x = to_soft(a);
  clear_flags();
  barrier(x);
  std::int64_t r = llrint(x);
  barrier(r);
  return {0, static_cast<std::uint64_t>(r), read_flags()};
}

[[gnu::noinline]] Outcome x87_to_double(Operand a, Operand) {
  long double x = to_x87(a);
  clear_flags();
  barrier(x);
  double r = static_cast<double>(x);
  barrier(r);
  return {0, bits_of_double(r), read_flags()};
}

[[gnu::noinline]] Outcome soft_to_double(Operand a, Operand) {
  SoftExtended x = to_soft(a);
  clear_flags();
  barrier(x);
  double r = static_cast<double>(x);
  barrier(r);
  return {0, bits_of_double(r), read_flags()};
}

[[gnu::noinline]] Outcome x87_from_double(Operand a, Operand) {
  double x = double_from_bits(a.low);
  clear_flags();
  barrier(x);
  long double r = x;
  barrier(r);
  return from_x87(r, read_flags());
}

[[gnu::noinline]] Outcome soft_from_double(Operand a, Operand) {
  double x = double_from_bits(a.low);
  clear_flags();
  barrier(x);
  SoftExtended r(x);
  barrier(r);
  return from_soft(r, read_flags());
}

[[gnu::noinline]] Outcome x87_from_uint64(Operand a, Operand) {
  std::uint64_t x = a.low;
  clear_flags();
  barrier(x);
  long double r = static_cast<long double>(x);
  barrier(r);
  return from_x87(r, read_flags());
}

[[gnu::noinline]] Outcome soft_from_uint64(Operand a, Operand) {
  std::uint64_t x = a.low;
  clear_flags();
  barrier(x);
  SoftExtended r(x);
  barrier(r);
  return from_soft(r, read_flags());
}

// ---------------------------------------------------------------------------
// Operands.

class Random {
 public:
  explicit Random(std::uint64_t seed) : engine_(seed) {}

  std::uint64_t bits() { return engine_(); }
  // A whole number in [0, bound).
  unsigned below(unsigned bound) { return static_cast<unsigned>(engine_() % bound); }
  // A whole number in [low, high].
  int between(int low, int high) {
    return low + static_cast<int>(engine_() % static_cast<std::uint64_t>(high - low + 1));
  }
  bool coin() { return (engine_() & 1) != 0; }
  std::uint16_t sign() { return coin() ? 0x8000 : 0; }

  // A significand with its integer bit: random, or one of the patterns
  // where rounding and carries happen.
  std::uint64_t significand() {
    switch (below(12)) {
      case 0:
        return kIntegerBit;
      case 1:
        return ~std::uint64_t{0};
      case 2:
        return kIntegerBit | 1;
      case 3:  // a few high bits only
        return kIntegerBit | (bits() & (~std::uint64_t{0} << between(40, 62)));
      case 4:  // ones below a random point
        return kIntegerBit | (~std::uint64_t{0} >> between(1, 63));
      default:
        return kIntegerBit | bits();
    }
  }

  // A NaN's significand: often one of a few, so that two NaNs share theirs.
  std::uint64_t nan_significand() {
    static constexpr std::uint64_t kCommon[] = {
        0xC000000000000000, 0xC000000000000001, 0x8000000000000001,
        0xFFFFFFFFFFFFFFFF, 0xBFFFFFFFFFFFFFFF, 0x8000000000000800,
    };
    if (coin()) return kCommon[below(std::size(kCommon))];
    std::uint64_t significand = kIntegerBit | bits();
    if ((significand & ~(kIntegerBit | kQuietBit)) == 0) significand |= 1;
    return significand;
  }

  // Any valid encoding, specials and edges often.
  Operand any() {
    const std::uint16_t sign = this->sign();
    switch (below(20)) {
      case 0:
        return {sign, 0};
      case 1:
      case 2: {  // a denormal
        const std::uint64_t significand = (bits() & ~kIntegerBit) >> below(64);
        return {sign, significand == 0 ? 1 : significand};
      }
      case 3:
        return {static_cast<std::uint16_t>(sign | 0x7FFF), kIntegerBit};
      case 4:
        return {static_cast<std::uint16_t>(sign | 0x7FFF), nan_significand()};
      case 5:  // at the bottom of the normal range
        return {static_cast<std::uint16_t>(sign | between(1, 70)), significand()};
      case 6:  // at the top
        return {static_cast<std::uint16_t>(sign | between(0x7FFE - 70, 0x7FFE)), significand()};
      case 7:
      case 8:
      case 9:  // numbers of everyday size
        return {static_cast<std::uint16_t>(sign | between(kBias - 80, kBias + 80)), significand()};
      default:
        return {static_cast<std::uint16_t>(sign | between(1, 0x7FFE)), significand()};
    }
  }

  // A normal value with this unbiased exponent, clamped into the normal range.
  Operand normal(int exponent, std::uint64_t significand) {
    const int biased = std::min(std::max(exponent + kBias, 1), 0x7FFE);
    return {static_cast<std::uint16_t>(sign() | biased), significand};
  }

 private:
  std::mt19937_64 engine_;
};

// The significand of an integer of at most 64 bits, with its exponent.
struct Scaled {
  std::uint64_t significand;
  int exponent;  // unbiased, of the top bit
};

Scaled scale_integer(std::uint64_t value) {
  const int shift = __builtin_clzll(value);
  return {value << shift, 63 - shift};
}

// A random odd number of exactly `width` bits (1 to 64).
std::uint64_t odd_of_width(Random& random, int width) {
  const std::uint64_t top = std::uint64_t{1} << (width - 1);
  const std::uint64_t mask = width == 64 ? ~std::uint64_t{0} : (top << 1) - 1;
  return (random.bits() & mask) | top | 1;
}

// The unbiased exponent where a result's lowest bit is half the denormal
// unit (2^-16445): a tie when the result has more than one bit there.
constexpr int kBelowDenormalUnit = -16446;

using Pair = std::pair<Operand, Operand>;
using Generator = Pair (*)(Random&);

Pair any_pair(Random& random) {
  return {random.any(), random.any()};
}

// Two values of one size, of either sign: a sum cancels its top bits.
Pair close_pair(Random& random) {
  const int exponent = random.coin() ? random.between(-16382, 16383) : random.between(-80, 80);
  const int difference = random.coin() ? random.between(0, 3) : random.between(0, 70);
  Operand a = random.normal(exponent, random.significand());
  Operand b = random.normal(exponent - difference, random.significand());
  if (random.coin()) b.low = a.low ^ (random.bits() & ((std::uint64_t{1} << random.below(64)) - 1));
  if (random.coin()) std::swap(a, b);
  return {a, b};
}

// a + b exactly halfway between two neighbours: b's bits below a's last
// place are 100...0.
Pair add_tie(Random& random) {
  const int exponent = random.coin() ? random.between(-16382, 16383) : random.between(-80, 80);
  const int difference = random.between(1, 64);
  const Operand a = random.normal(exponent, random.significand());
  std::uint64_t low;
  if (difference == 64) {
    low = kIntegerBit;
  } else {
    const std::uint64_t place = std::uint64_t{1} << (difference - 1);
    low = (random.bits() & ~(place * 2 - 1)) | place | kIntegerBit;
  }
  return {a, random.normal(exponent - difference, low)};
}

// Products of odd integers p * q of 65 bits (a tie at the 64-bit
// significand) or 66, or of fewer bits placed with their lowest bit at half
// the denormal unit (a tie in the denormal range) or near it, or near the
// largest finite value.
Pair multiply_tie(Random& random) {
  const int width_p = random.between(2, 63);
  const int width_q = random.coin() ? 66 - width_p : random.between(1, 66 - width_p);
  const Scaled p = scale_integer(odd_of_width(random, width_p));
  const Scaled q = scale_integer(odd_of_width(random, width_q));
  // The unbiased exponents of p's and q's lowest bits.
  int low_p = random.between(-8000, 8000);
  int low_q = random.between(-8000, 8000);
  switch (random.below(3)) {
    case 0:
      low_p = random.between(-8000, -100);
      low_q = kBelowDenormalUnit + random.between(-2, 2) - low_p;
      break;
    case 1:
      low_q = 16383 + random.between(-2, 1) - (width_p + width_q - 1) - low_p;
      break;
    default:
      break;
  }
  return {random.normal(low_p + p.exponent, p.significand),
          random.normal(low_q + q.exponent, q.significand)};
}

// a = b * t for odd integers b and t of at most 32 bits each, scaled so
// that a / b = t lands with its lowest bit at half the denormal unit (a
// tie) or near it, or in the normal range.
Pair divide_tie(Random& random) {
  const std::uint64_t t = odd_of_width(random, random.between(2, 32));
  const std::uint64_t b = odd_of_width(random, random.between(1, 32));
  const Scaled scaled_a = scale_integer(t * b);
  const Scaled scaled_b = scale_integer(b);
  const int exponent_b = random.between(100, 16000);
  const int quotient_low =
      random.coin() ? kBelowDenormalUnit + random.between(-2, 2) : random.between(-16382, 16000);
  // a's value t * b * 2^(quotient_low + exponent_b - (b's bits - 1)) over b * 2^(exponent_b - ...).
  const int exponent_a = scaled_a.exponent + quotient_low + exponent_b - scaled_b.exponent;
  return {random.normal(exponent_a, scaled_a.significand),
          random.normal(exponent_b, scaled_b.significand)};
}

// Results at the top of the range (overflow or not) and at the bottom
// (denormal or normal), for each operation's own exponent rule.
Pair multiply_edge(Random& random) {
  const int exponent_a = random.between(-16382, 16383);
  switch (random.below(3)) {
    case 0:
      return {random.normal(exponent_a, random.significand()),
              random.normal(16383 + random.between(-2, 1) - exponent_a, random.significand())};
    case 1:
      return {random.normal(exponent_a, random.significand()),
              random.normal(random.between(-16450, -16378) - exponent_a, random.significand())};
    default: {
      // Just below the smallest normal, where rounding may carry into it:
      // a power of two or a short significand times one of ones.
      const int ones = random.coin() ? 64 : random.between(1, 64);
      const std::uint64_t short_significand = ~std::uint64_t{0} << random.between(56, 63);
      return {random.normal(exponent_a, random.coin() ? kIntegerBit : short_significand),
              random.normal(random.between(-16383, -16382) - exponent_a,
                            ~std::uint64_t{0} << (64 - ones))};
    }
  }
}

// A NaN and any value, or two NaNs, often with one significand.
Pair nan_pair(Random& random) {
  const Operand a{static_cast<std::uint16_t>(random.sign() | 0x7FFF), random.nan_significand()};
  Operand b = random.any();
  if (random.coin()) {
    b = {static_cast<std::uint16_t>(random.sign() | 0x7FFF),
         random.coin() ? a.low : random.nan_significand()};
  }
  if (random.coin()) return {b, a};
  return {a, b};
}

Pair divide_edge(Random& random) {
  const int exponent_b = random.between(-16382, 16383);
  const int target = random.coin() ? 16383 + random.between(-1, 2) : random.between(-16450, -16378);
  return {random.normal(target + exponent_b, random.significand()),
          random.normal(exponent_b, random.significand())};
}

Pair add_edge(Random& random) {
  if (random.coin()) {  // two large values of one sign: a sum beyond the largest
    const std::uint16_t sign = random.sign();
    return {{static_cast<std::uint16_t>(sign | random.between(0x7FFE - 65, 0x7FFE)),
             random.significand()},
            {static_cast<std::uint16_t>(sign | random.between(0x7FFE - 2, 0x7FFE)),
             random.significand()}};
  }
  // Small values of both signs, normal or denormal: sums at the bottom.
  auto small = [&random]() -> Operand {
    const std::uint16_t sign = random.sign();
    if (random.coin()) return {sign, (random.bits() & ~kIntegerBit) >> random.below(8)};
    return {static_cast<std::uint16_t>(sign | random.between(1, 3)), random.significand()};
  };
  return {small(), small()};
}

// Comparison operands: equal values, +0 and -0, neighbours, and any.
Pair compare_pair(Random& random) {
  Operand a = random.any();
  switch (random.below(4)) {
    case 0:
      return {a, a};
    case 1:
      return {{random.sign(), 0}, {random.sign(), 0}};
    case 2: {
      Operand b = a;
      b.low += random.coin() ? 1 : ~std::uint64_t{0};
      if ((a.high & 0x7FFF) != 0 && (b.low & kIntegerBit) == 0) b.low = a.low;
      if ((a.high & 0x7FFF) == 0) b.low &= ~kIntegerBit;
      if (random.coin()) b.high ^= 0x8000;
      return {a, b};
    }
    default:
      return {a, random.any()};
  }
}

// Square-root operands: positive normals and denormals, exact squares, and
// values next to the square of a midpoint between two 64-bit roots.
Pair sqrt_operand(Random& random) {
  switch (random.below(4)) {
    case 0: {
      const std::uint64_t root = odd_of_width(random, random.between(1, 32));
      const Scaled square = scale_integer(root * root);
      Operand x =
          random.normal(square.exponent + random.between(-16000, 16000), square.significand);
      x.high &= 0x7FFF;
      return {x, {}};
    }
    case 1: {
      // (root + 1/2)^2 - 1/4 in 128 bits, its top 64 bits and a unit
      // either side; the exponent's parity puts the root's significand at
      // the root.
      const std::uint64_t root = kIntegerBit | random.bits();
      U128 midpoint_square = static_cast<U128>(root) * root + root;
      int top = 127;
      if ((midpoint_square >> 127) == 0) {
        midpoint_square <<= 1;
        top = 126;
      }
      std::uint64_t significand = static_cast<std::uint64_t>(midpoint_square >> 64);
      significand += static_cast<std::uint64_t>(random.between(-1, 1));
      if ((significand & kIntegerBit) == 0) significand = kIntegerBit;
      Operand x = random.normal(top + 2 * random.between(-8200, 8100), significand);
      x.high &= 0x7FFF;
      return {x, {}};
    }
    case 2: {
      Operand x = random.any();
      if (random.coin()) x.high &= 0x7FFF;
      return {x, {}};
    }
    default: {
      const std::uint64_t significand = (random.bits() & ~kIntegerBit) >> random.below(64);
      return {{0, significand == 0 ? 1 : significand}, {}};
    }
  }
}

// Values next to integers: k + 1/2, k + 1/2 and a unit, random fractions,
// and the 64-bit integer range's ends.
Pair integer_operand(Random& random) {
  switch (random.below(4)) {
    case 0: {
      const int exponent = random.between(-1, 62);
      std::uint64_t significand = random.significand();
      const int fraction_bits = 63 - exponent;
      const std::uint64_t half = std::uint64_t{1} << (fraction_bits - 1);
      const std::uint64_t mask =
          fraction_bits == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << fraction_bits) - 1;
      significand = (significand & ~mask) | half;
      if (random.coin()) significand += random.coin() ? 1 : ~std::uint64_t{0};
      significand |= kIntegerBit;
      return {random.normal(exponent, significand), {}};
    }
    case 1: {  // at 2^62..2^64: the edge of the integer range
      const std::uint64_t patterns[] = {kIntegerBit, ~std::uint64_t{0}, kIntegerBit | 1,
                                        random.significand()};
      return {random.normal(random.between(61, 64), patterns[random.below(4)]), {}};
    }
    case 2:
      return {random.normal(random.between(-3, 70), random.significand()), {}};
    default:
      return {random.any(), {}};
  }
}

// Extended values for the conversion to double: any, at the double's
// overflow edge, in and around its denormal range, and ties of each.
Pair to_double_operand(Random& random) {
  std::uint64_t significand = random.significand();
  int exponent;
  switch (random.below(5)) {
    case 0:
      return {random.any(), {}};
    case 1:
      exponent = random.between(1020, 1024);
      break;
    case 2:
      exponent = random.between(-1022 - 55, -1020);
      break;
    default:
      exponent = random.between(-1100, 1030);
      break;
  }
  if (random.coin()) {  // a tie at the double's last place, or a unit off it
    const int dropped = std::min(64, std::max(11, -1011 - exponent));
    const std::uint64_t half = std::uint64_t{1} << (dropped - 1);
    const std::uint64_t mask =
        dropped == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << dropped) - 1;
    significand =
        ((significand & ~mask) | half) + static_cast<std::uint64_t>(random.between(-1, 1));
    significand |= kIntegerBit;
  }
  return {random.normal(exponent, significand), {}};
}

// Doubles: any bit pattern, denormals, NaNs (quiet and signaling), zeros.
Pair from_double_operand(Random& random) {
  const std::uint64_t sign = random.coin() ? std::uint64_t{1} << 63 : 0;
  std::uint64_t fraction = random.bits() & 0xFFFFFFFFFFFFF;
  switch (random.below(5)) {
    case 0:
      return {{0, sign | fraction}, {}};  // denormal or zero
    case 1:
      if (random.coin()) fraction >>= random.below(52);
      return {{0, sign | 0x7FF0000000000000 | fraction}, {}};
    case 2:
      return {{0, sign}, {}};
    default:
      return {{0, random.bits()}, {}};
  }
}

Pair from_uint64_operand(Random& random) {
  switch (random.below(4)) {
    case 0:
      return {{0, random.bits() >> random.below(64)}, {}};
    case 1:
      return {{0, std::uint64_t{1} << random.below(64)}, {}};
    case 2:
      return {{0, ~std::uint64_t{0} >> random.below(64)}, {}};
    default:
      return {{0, random.bits()}, {}};
  }
}

Pair any_operand(Random& random) {
  return {random.any(), {}};
}

// ---------------------------------------------------------------------------
// The table of operations.

enum class Shape { extended, extended_pair, double_bits, integer };

struct Operation {
  std::string_view name;
  Shape shape;
  Outcome (*x87)(Operand, Operand);
  Outcome (*soft)(Operand, Operand);
  std::vector<Generator> generators;
};

std::vector<Operation> operations() {
  const std::vector<Generator> sums = {any_pair, close_pair, add_tie, add_edge, nan_pair};
  return {
      {"add", Shape::extended_pair, x87_add, soft_add, sums},
      {"sub", Shape::extended_pair, x87_sub, soft_sub, sums},
      {"mul",
       Shape::extended_pair,
       x87_mul,
       soft_mul,
       {any_pair, close_pair, multiply_tie, multiply_edge, nan_pair}},
      {"div",
       Shape::extended_pair,
       x87_div,
       soft_div,
       {any_pair, close_pair, divide_tie, divide_edge, nan_pair}},
      {"sqrt", Shape::extended, x87_sqrt, soft_sqrt, {sqrt_operand, any_operand}},
      {"from double", Shape::double_bits, x87_from_double, soft_from_double, {from_double_operand}},
      {"from uint64", Shape::integer, x87_from_uint64, soft_from_uint64, {from_uint64_operand}},
      {"to double", Shape::extended, x87_to_double, soft_to_double, {to_double_operand}},
      {"rint", Shape::extended, x87_rint, soft_rint, {integer_operand}},
      {"llrint", Shape::extended, x87_llrint, soft_llrint, {integer_operand}},
      {"==", Shape::extended_pair, x87_equal, soft_equal, {compare_pair, close_pair, nan_pair}},
      {"<", Shape::extended_pair, x87_less, soft_less, {compare_pair, close_pair, nan_pair}},
      {">=",
       Shape::extended_pair,
       x87_greater_equal,
       soft_greater_equal,
       {compare_pair, close_pair, nan_pair}},
  };
}

std::string describe_operand(Shape shape, Operand x) {
  char text[64];
  if (shape == Shape::double_bits || shape == Shape::integer) {
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(x.low));
  } else {
    std::snprintf(text, sizeof text, "%04x:%016llx", x.high,
                  static_cast<unsigned long long>(x.low));
  }
  return text;
}

std::string describe_outcome(Outcome outcome) {
  char text[96];
  std::snprintf(text, sizeof text, "%04x:%016llx flags%s%s%s%s", outcome.high,
                static_cast<unsigned long long>(outcome.low),
                (outcome.flags & kInvalid) != 0 ? " invalid" : "",
                (outcome.flags & kDivisionByZero) != 0 ? " division-by-zero" : "",
                (outcome.flags & kOverflow) != 0 ? " overflow" : "",
                outcome.flags == 0 ? " none" : "");
  return text;
}

bool parse_number(const char* text, std::uint64_t& value) {
  char* end = nullptr;
  errno = 0;
  value = std::strtoull(text, &end, 10);
  return errno == 0 && end != text && *end == '\0' && text[0] != '-';
}

int usage() {
  std::fprintf(stderr, "usage: soft_extended_check [--count N] [--seed S]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t count = kDefaultCount;
  std::uint64_t seed = kDefaultSeed;
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    if ((option == "--count" || option == "--seed") && i + 1 < argc) {
      if (!parse_number(argv[++i], option == "--count" ? count : seed)) return usage();
    } else {
      return usage();
    }
  }

  set_x87_control_word(kWorkingX87Control);
  set_sse_control_and_status(kWorkingSseControl);

  bool any_difference = false;
  std::vector<std::string> shown;
  std::printf("%-12s %12s %12s\n", "operation", "count", "differences");
  const std::vector<Operation> table = operations();
  for (std::size_t index = 0; index < table.size(); ++index) {
    const Operation& operation = table[index];
    // Each operation its own stream, so that a count or an operation added
    // changes nothing of the others' operands.
    Random random(seed * 1000003 + index);
    std::uint64_t differences = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
      const Generator generate = operation.generators[i % operation.generators.size()];
      const auto [a, b] = generate(random);
      const Outcome expected = operation.x87(a, b);
      const Outcome actual = operation.soft(a, b);
      if (expected == actual) continue;
      ++differences;
      if (differences <= kShownDifferences) {
        std::string line = std::string(operation.name) + " " + describe_operand(operation.shape, a);
        if (operation.shape == Shape::extended_pair)
          line += " " + describe_operand(operation.shape, b);
        line += "\n    x87:      " + describe_outcome(expected) +
                "\n    software: " + describe_outcome(actual);
        shown.push_back(line);
      }
    }
    any_difference = any_difference || differences != 0;
    std::printf("%-12.*s %12llu %12llu\n", static_cast<int>(operation.name.size()),
                operation.name.data(), static_cast<unsigned long long>(count),
                static_cast<unsigned long long>(differences));
  }
  if (x87_control_word() != kWorkingX87Control) {
    std::printf("the x87 control word changed to %04x during the run\n", x87_control_word());
    return 1;
  }
  for (const std::string& line : shown) std::printf("%s\n", line.c_str());
  return any_difference ? 1 : 0;
}
