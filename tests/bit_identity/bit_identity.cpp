// bit_identity: the pure units' results for millions of seeded inputs, so
// that builds of the same sources for two platforms can be shown to compute
// the same bits (tests/bit_identity/compare.sh runs two builds and compares
// what they write), and that they still compute the bits they did
// (check_pinned.py compares the default run with default_run.txt).
//
//   bit_identity [--seed S] [--count N] [--block UNIT INDEX]
//
// Every unit (differences, azimuth, angle, format_fixed, read_number,
// distance) is fed N inputs (1,000,000 by default). Input i of a unit is made by a generator
// of this program seeded from (S, unit, i) alone, so it does not depend on N
// or on the other inputs, and every input can be made again on its own.
//
// Each result becomes one text line: the input's index, the input (bit
// patterns of doubles in hexadecimal, texts quoted), the result (bit
// patterns, field and number texts, the number reader's error) and the
// floating-point faults the call raised: invalid operation, division by
// zero and overflow, the three that the program tests. (The underflow and
// inexact flags are left out: the program never tests them, and the
// software extended type does not keep them.) Written out, these lines
// would take some 380 MB for the five units, so the program writes instead,
// for each block of 10,000 lines, the FNV-1a 64 digest of the block's bytes:
//
//   bit_identity seed <S> count <N> block 10000
//   block <unit> <block index> <digest>        (one per block, in order)
//   summary <unit> <N> <digest of the unit's block lines>  (one per unit, last)
//
// some 18 kB in all. When two outputs differ, the first differing block line
// names the unit and block; --block UNIT INDEX writes that block's lines in
// full, followed by its block line, and a diff of those shows the first
// input whose result differs.
//
// The output is standard output, written through the program's console,
// which writes the bytes as they are on every platform: a line ends in "\n"
// on Windows too.
//
// On x86, the computation units expect the x87 unit to round to nearest
// with a 64-bit significand (control word 0x037F) and the SSE unit to round
// to nearest with every exception masked (MXCSR 0x1F80). Linux starts a
// process that way, Windows with a 53-bit significand (0x027F), so the
// program puts them into that mode as kat does, with the platform's start(),
// before anything else, checks that it holds, and checks again at the end.
// Elsewhere the mode is rounding to nearest, as every process starts.
//
// On x86 the status flags are cleared before each call and read after it
// from the two units directly, not through <cfenv>: the MinGW run-time asks
// the processor whether it has SSE (cpuid) in every call of those
// functions, which costs microseconds in a virtual machine, and two thirds
// of the time of a run under Wine went there. Elsewhere <cfenv> serves.
#include <algorithm>
#include <bit>
#include <cfenv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

#include "angle.hpp"
#include "console.hpp"
#include "fixed_field.hpp"
#if defined(__x86_64__) || defined(__i386__)
#include "floating_point_registers.hpp"
#endif
#include "number_reader.hpp"
#include "platform.hpp"

namespace {

constexpr std::uint64_t kDefaultSeed = 20240607;
constexpr std::uint64_t kDefaultCount = 1000000;
constexpr std::uint64_t kBlockSize = 10000;

// ---------------------------------------------------------------------------
// The floating-point mode.

// The flags, bits 0 to 2 in the line's order: invalid operation, division
// by zero, overflow.
constexpr unsigned kFlagCount = 3;

#if defined(__x86_64__) || defined(__i386__)

using kat::testing::kExceptionFlags;
using kat::testing::kWorkingSseControl;
using kat::testing::kWorkingX87Control;
using kat::testing::kX87ControlBits;
using kat::testing::set_sse_control_and_status;
using kat::testing::sse_control_and_status;
using kat::testing::x87_control_word;
using kat::testing::x87_status_word;

// Whether the rounding, precision and exception masks are the program's
// working mode (the status flags and the reserved bits left out).
bool floating_point_mode_holds() noexcept {
  constexpr std::uint32_t kSseMeaningful = 0xFFC0;  // all but the six flags
  return (x87_control_word() & kX87ControlBits) == (kWorkingX87Control & kX87ControlBits) &&
         (sse_control_and_status() & kSseMeaningful) == kWorkingSseControl;
}

// The exception flags of both units, in the order of their status bits:
// invalid, denormal operand, division by zero, overflow, underflow, inexact.
constexpr unsigned kInvalid = 1, kDivisionByZero = 4, kOverflow = 8;
void clear_flags() noexcept {
  __asm__ __volatile__("fnclex");
  set_sse_control_and_status(sse_control_and_status() & ~kExceptionFlags);
}

// The flags raised since they were last cleared, in the line's order.
unsigned raised_flags() noexcept {
  const unsigned raised = (x87_status_word() | sse_control_and_status()) & kExceptionFlags;
  constexpr unsigned kOrder[kFlagCount] = {kInvalid, kDivisionByZero, kOverflow};
  unsigned flags = 0;
  for (unsigned bit = 0; bit < kFlagCount; ++bit) {
    if ((raised & kOrder[bit]) != 0) flags |= 1u << bit;
  }
  return flags;
}

#else

bool floating_point_mode_holds() noexcept {
  return std::fegetround() == FE_TONEAREST;
}

void clear_flags() noexcept {
  std::feclearexcept(FE_ALL_EXCEPT);
}

unsigned raised_flags() noexcept {
  constexpr int kOrder[kFlagCount] = {FE_INVALID, FE_DIVBYZERO, FE_OVERFLOW};
  unsigned flags = 0;
  for (unsigned bit = 0; bit < kFlagCount; ++bit) {
    if (std::fetestexcept(kOrder[bit]) != 0) flags |= 1u << bit;
  }
  return flags;
}

#endif

// A blank and the flags as "IZO", each letter "-" when its flag is not raised.
void append_flags(std::string& line, unsigned flags) {
  line += ' ';
  for (unsigned bit = 0; bit < kFlagCount; ++bit) {
    line += (flags >> bit & 1) != 0 ? "IZO"[bit] : '-';
  }
}

// ---------------------------------------------------------------------------
// Digests and lines.

class Fnv1a64 {
 public:
  void add(std::string_view bytes) noexcept {
    for (const char byte : bytes) {
      state_ ^= static_cast<unsigned char>(byte);
      state_ *= 0x100000001b3;
    }
  }
  std::uint64_t value() const noexcept { return state_; }

 private:
  std::uint64_t state_ = 0xcbf29ce484222325;
};

void append_hex(std::string& line, std::uint64_t value) {
  char digits[16];
  for (int i = 15; i >= 0; --i) {
    digits[i] = "0123456789abcdef"[value & 15];
    value >>= 4;
  }
  line.append(digits, 16);
}

void append_decimal(std::string& line, std::uint64_t value) {
  char digits[20];
  int start = 20;
  do {
    digits[--start] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  line.append(digits + start, static_cast<std::size_t>(20 - start));
}

void append_signed(std::string& line, int value) {
  if (value < 0) line += '-';
  append_decimal(line, static_cast<std::uint64_t>(value < 0 ? -std::int64_t{value} : value));
}

std::uint64_t bits_of(double value) noexcept {
  return std::bit_cast<std::uint64_t>(value);
}

double from_bits(std::uint64_t bits) noexcept {
  return std::bit_cast<double>(bits);
}

// A blank and the double's bit pattern.
void append_double(std::string& line, double value) {
  line += ' ';
  append_hex(line, bits_of(value));
}

// A blank and the text in quotes, with quotes, backslashes and bytes outside
// printable ASCII written as \xHH.
void append_quoted(std::string& line, std::string_view text) {
  line += " \"";
  for (const char byte : text) {
    const auto code = static_cast<unsigned char>(byte);
    if (code < 0x20 || code > 0x7e || byte == '"' || byte == '\\') {
      line += "\\x";
      line += "0123456789abcdef"[code >> 4];
      line += "0123456789abcdef"[code & 15];
    } else {
      line += byte;
    }
  }
  line += '"';
}

// ---------------------------------------------------------------------------
// Inputs.

constexpr std::uint64_t kGolden = 0x9e3779b97f4a7c15;

std::uint64_t mix(std::uint64_t z) noexcept {
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
  z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
  return z ^ (z >> 31);
}

// splitmix64, started from the seed, the unit and the input's index.
class Random {
 public:
  Random(std::uint64_t seed, std::uint64_t unit, std::uint64_t index) noexcept
      : state_(mix(mix(seed + kGolden * (unit + 1)) ^ mix(index + kGolden))) {}

  std::uint64_t next() noexcept {
    state_ += kGolden;
    return mix(state_);
  }
  // Below `bound` (which is not 0); the slight bias of the remainder does no harm.
  std::uint64_t below(std::uint64_t bound) noexcept { return next() % bound; }
  int below(int bound) noexcept {
    return static_cast<int>(below(static_cast<std::uint64_t>(bound)));
  }
  bool one_in(int n) noexcept { return below(n) == 0; }
  // Uniform in [0, 1), a multiple of 2^-53.
  double unit_interval() noexcept { return static_cast<double>(next() >> 11) * 0x1p-53; }

 private:
  std::uint64_t state_;
};

constexpr std::uint64_t kSignBit = 0x8000000000000000;
constexpr std::uint64_t kMantissa = 0x000fffffffffffff;

constexpr double kTenTo[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

constexpr std::uint64_t kSpecialBits[] = {
    0x0000000000000000, 0x8000000000000000,  // zeros
    0x7ff0000000000000, 0xfff0000000000000,  // infinities
    0x7ff8000000000000, 0xfff8000000000000,  // quiet NaNs
    0x7ff0000000000001, 0x7ff4000000000000,  // signalling NaNs
    0x7fefffffffffffff, 0xffefffffffffffff,  // the largest doubles
    0x7fe0000000000000, 0xffe0000000000000,  // 2^1023
    0x0010000000000000, 0x8010000000000000,  // the smallest normal doubles
    0x000fffffffffffff, 0x0000000000000001,  // the largest and smallest subnormals
    0x8000000000000001, 0x3ff0000000000000,  // -the smallest subnormal, 1
    0xbff0000000000000, 0x4079000000000000,  // -1, 400
};

double special(Random& random) {
  return from_bits(kSpecialBits[random.below(std::size(kSpecialBits))]);
}

double with_random_sign(Random& random, std::uint64_t magnitude_bits) {
  return from_bits(magnitude_bits | (random.one_in(2) ? kSignBit : 0));
}

// `value` moved by up to `reach` steps of its bit pattern either way (across
// zero, into the NaNs: whatever the bits give).
double nudged(Random& random, double value, int reach) {
  const auto step =
      static_cast<std::uint64_t>(random.below(2 * reach + 1)) - static_cast<std::uint64_t>(reach);
  return from_bits(bits_of(value) + step);
}

// A finite double of any magnitude, the exponent uniform.
double any_magnitude(Random& random) {
  const auto exponent = static_cast<std::uint64_t>(random.below(0x7ff));
  return with_random_sign(random, (exponent << 52) | (random.next() & kMantissa));
}

double near_overflow(Random& random) {
  const std::uint64_t exponent = 0x7fd + random.below(std::uint64_t{2});
  return with_random_sign(random, (exponent << 52) | (random.next() & kMantissa));
}

double subnormal(Random& random) {
  return with_random_sign(random, random.next() & kMantissa);
}

// A number of up to `integer_digits` digits and `decimals` decimals, as a
// surveyor writes it: the digits as an integer, converted to double (exactly
// up to 15 digits), divided by the power of ten. At most 18 digits in all,
// so that the integer converts as a signed one.
double decimal_value(Random& random, int integer_digits, int decimals) {
  const auto scale = static_cast<std::uint64_t>(kTenTo[integer_digits + decimals]);
  return static_cast<double>(random.below(scale)) / kTenTo[decimals];
}

// A plane coordinate: up to seven integer digits and up to four decimals,
// now and then negative.
double coordinate(Random& random) {
  // One draw a statement: the order of a call's arguments is the compiler's.
  const int decimals = random.below(5);
  const int integer_digits = 1 + random.below(7);
  const double value = decimal_value(random, integer_digits, decimals);
  return random.one_in(8) ? -value : value;
}

// A short signed distance: up to four integer digits and four decimals.
double offset(Random& random) {
  const int decimals = random.below(5);
  const int integer_digits = 1 + random.below(4);
  const double value = decimal_value(random, integer_digits, decimals);
  return random.one_in(2) ? -value : value;
}

// Any double: bit patterns of every kind (NaNs, infinities, subnormals),
// edge values, huge values, and coordinates most of all.
double any_double(Random& random) {
  switch (random.below(10)) {
    case 0:
      return from_bits(random.next());
    case 1:
      return special(random);
    case 2:
      return subnormal(random);
    case 3:
      return near_overflow(random);
    case 4:
      return any_magnitude(random);
    default:
      return coordinate(random);
  }
}

// ---------------------------------------------------------------------------
// The units, each writing the line of one input.

// A coordinate is never a NaN in the program, since the number reader gives
// none. A quiet NaN still shows that a NaN passes the same way on both
// platforms; but of two NaNs one of them signalling, which one's payload the
// x87 unit returns depends on whether the operand is in a register or in
// memory, and the two platforms' calling conventions put it differently.
double quieted(double value) noexcept {
  constexpr std::uint64_t kQuietBit = 0x0008000000000000;
  return value != value ? from_bits(bits_of(value) | kQuietBit) : value;
}

void differences_line(Random& random, std::string& line) {
  double x0 = 0.0, y0 = 0.0, xk = 0.0, yk = 0.0;
  switch (random.below(8)) {
    case 0:  // anything at all
      x0 = any_double(random), y0 = any_double(random);
      xk = any_double(random), yk = any_double(random);
      break;
    case 1:  // points of a survey
    case 2:
      x0 = coordinate(random), y0 = coordinate(random);
      xk = coordinate(random), yk = coordinate(random);
      break;
    case 3:  // a target a few units in the last place from the station, or on it
      x0 = any_double(random), y0 = any_double(random);
      xk = nudged(random, x0, 2), yk = nudged(random, y0, 2);
      break;
    case 4:  // a target a short distance from the station
      x0 = coordinate(random), y0 = coordinate(random);
      xk = x0 + offset(random), yk = y0 + offset(random);
      break;
    case 5:  // differences beyond the double range
      x0 = near_overflow(random), y0 = near_overflow(random);
      xk = near_overflow(random), yk = near_overflow(random);
      break;
    case 6:  // infinities, NaNs and the other edges among coordinates
      x0 = random.one_in(2) ? special(random) : coordinate(random);
      y0 = random.one_in(2) ? special(random) : coordinate(random);
      xk = random.one_in(2) ? special(random) : coordinate(random);
      yk = random.one_in(2) ? special(random) : coordinate(random);
      break;
    default:  // tiny coordinates
      x0 = subnormal(random), y0 = any_magnitude(random);
      xk = subnormal(random), yk = nudged(random, y0, 3);
      break;
  }
  x0 = quieted(x0), y0 = quieted(y0), xk = quieted(xk), yk = quieted(yk);
  append_double(line, x0);
  append_double(line, y0);
  append_double(line, xk);
  append_double(line, yk);
  clear_flags();
  const kat::Differences result = kat::differences(x0, y0, xk, yk);
  const unsigned flags = raised_flags();
  line += " :";
  append_double(line, result.dx);
  append_double(line, result.dy);
  append_flags(line, flags);
}

void azimuth_line(Random& random, std::string& line) {
  double dx = 0.0, dy = 0.0;
  switch (random.below(8)) {
    case 0:  // anything at all
      dx = any_double(random), dy = any_double(random);
      break;
    case 1:  // directions of a survey
    case 2:
      dx = offset(random), dy = offset(random);
      break;
    case 3:  // along an axis, or no direction at all (0/0)
      dx = random.one_in(2) ? 0.0 : -0.0;
      dy = random.one_in(3) ? (random.one_in(2) ? 0.0 : -0.0) : offset(random);
      if (random.one_in(2)) std::swap(dx, dy);
      break;
    case 4:  // near the diagonals
      dx = offset(random);
      dy = nudged(random, random.one_in(2) ? dx : -dx, 2);
      break;
    case 5: {  // a slope so small or so large that the angle is on an axis or next to it
      dx = offset(random);
      // dy = dx / 2^n, n from 30 to 1022, down into the subnormals
      const std::uint64_t n = std::min<std::uint64_t>(30 + random.below(std::uint64_t{1100}), 1022);
      dy = dx * from_bits((std::uint64_t{0x3ff} - n) << 52);
      if (random.one_in(2)) dy = -dy;
      if (random.one_in(2)) std::swap(dx, dy);
      break;
    }
    case 6:  // infinities, NaNs and the other edges
      dx = special(random);
      dy = random.one_in(2) ? special(random) : offset(random);
      if (random.one_in(2)) std::swap(dx, dy);
      break;
    default:  // any magnitudes
      dx = any_magnitude(random), dy = any_magnitude(random);
      break;
  }
  append_double(line, dx);
  append_double(line, dy);
  clear_flags();
  const double result = kat::azimuth({dx, dy});
  const unsigned flags = raised_flags();
  line += " :";
  append_double(line, result);
  append_flags(line, flags);
}

void distance_line(Random& random, std::string& line) {
  double dx = 0.0, dy = 0.0;
  switch (random.below(8)) {
    case 0:  // anything at all
      dx = quieted(any_double(random)), dy = quieted(any_double(random));
      break;
    case 1:  // distances of a survey
    case 2:
    case 3:
      dx = offset(random), dy = offset(random);
      break;
    case 4:  // long lines between coordinates
      dx = coordinate(random) - coordinate(random), dy = coordinate(random) - coordinate(random);
      break;
    case 5:  // squares beyond the double range, and roots beyond it
      dx = near_overflow(random), dy = random.one_in(2) ? near_overflow(random) : offset(random);
      break;
    case 6:  // squares below the double range
      dx = subnormal(random), dy = random.one_in(2) ? subnormal(random) : any_magnitude(random);
      break;
    default:  // infinities, NaNs and the other edges
      dx = quieted(special(random));
      dy = random.one_in(2) ? quieted(special(random)) : offset(random);
      break;
  }
  if (random.one_in(2)) std::swap(dx, dy);
  append_double(line, dx);
  append_double(line, dy);
  clear_flags();
  const double result = kat::distance({dx, dy});
  const unsigned flags = raised_flags();
  line += " :";
  append_double(line, result);
  append_flags(line, flags);
}

constexpr double kGradEdges[] = {0.0,
                                 -0.0,
                                 400.0,
                                 0x1.8ffffffffffffp+8,
                                 0x1.9000000000001p+8,
                                 200.0,
                                 100.0,
                                 300.0,
                                 1e-4,
                                 399.9999,
                                 0x1p-1074,
                                 0x1p-1022,
                                 1e-300,
                                 1e-17,
                                 1e-16,
                                 399.99999999999994,
                                 399.9999999999999,
                                 4e-14};

double grads(Random& random) {
  switch (random.below(6)) {
    case 0:
      return kGradEdges[random.below(std::size(kGradEdges))];
    case 1:  // four decimals, as the program writes them
      return static_cast<double>(random.below(std::uint64_t{4000001})) / 1e4;
    default:
      return random.unit_interval() * 400.0;
  }
}

void angle_line(Random& random, std::string& line) {
  double a1 = 0.0, a2 = 0.0;
  switch (random.below(6)) {
    case 0:  // the same azimuth, or a few units in the last place apart
      a2 = grads(random);
      a1 = random.one_in(4) ? a2 : nudged(random, a2, 3);
      break;
    case 1:  // a small one minus a large one, to be lifted by 400
      a1 = random.unit_interval() * 1e-3;
      a2 = 400.0 - random.unit_interval() * 1e-3;
      if (random.one_in(4)) std::swap(a1, a2);
      break;
    case 2:  // anything at all on one side
      a1 = any_double(random), a2 = grads(random);
      if (random.one_in(2)) std::swap(a1, a2);
      break;
    default:
      a1 = grads(random), a2 = grads(random);
      break;
  }
  append_double(line, a1);
  append_double(line, a2);
  clear_flags();
  const double result = kat::angle(a1, a2);
  const unsigned flags = raised_flags();
  line += " :";
  append_double(line, result);
  append_flags(line, flags);
}

// k / 10^decimals plus half a unit of the last decimal: a decimal tie, as
// near as a double gets to it, and then moved by a few units in its last place.
double near_tie(Random& random, int integer_digits, int decimals) {
  const double tie = decimal_value(random, integer_digits, decimals) + 5.0 / kTenTo[decimals + 1];
  return nudged(random, tie, 2);
}

void format_fixed_line(Random& random, std::string& line) {
  int width = 7, decimals = 4;
  double value = 0.0;
  switch (random.below(16)) {
    case 0:  // an angle
    case 1:
    case 2:
    case 3:
      value = random.unit_interval() * 400.0;
      break;
    case 4:  // an angle near a tie of the fourth decimal
    case 5:
    case 6:
      value = near_tie(random, 3, 4);
      break;
    case 7:  // an angle of four decimals
      value = static_cast<double>(random.below(std::uint64_t{4000001})) / 1e4;
      break;
    case 8:  // a carry through nines (9.99995, 99.99995, ...), up to 10^22
      value = nudged(random, kTenTo[random.below(23)] - 0.00005, 3);
      break;
    case 9:  // anything at all
      value = any_double(random);
      break;
    case 10:  // anything, in any field; widths and decimals out of range are clamped
    case 11:
      value = any_double(random);
      width = random.below(75) - 3;
      decimals = random.below(24) - 3;
      break;
    case 12:  // an angle, in any field
    case 13:
      value = random.unit_interval() * 400.0;
      width = random.below(75) - 3;
      decimals = random.below(24) - 3;
      break;
    case 14:  // any magnitude, in any field
      value = any_magnitude(random);
      width = random.below(70);
      decimals = random.below(18);
      break;
    default:  // ties of other decimals (at most 18 digits in all)
      decimals = random.below(14);
      width = random.below(30);
      value = near_tie(random, 1 + random.below(5), decimals);
      break;
  }
  if (random.one_in(8)) value = -value;
  append_double(line, value);
  line += ' ';
  append_signed(line, width);
  line += ' ';
  append_signed(line, decimals);
  clear_flags();
  const kat::FixedField field = kat::format_fixed(value, width, decimals);
  const unsigned flags = raised_flags();
  line += " :";
  append_quoted(line, field.text());
  append_flags(line, flags);
}

// Number texts: mostly following the grammar, some broken on purpose.

void append_digits(Random& random, std::string& text, std::size_t count) {
  switch (random.below(6)) {
    case 0: {  // a nine or a one, then all nines or all zeros: carries, powers of ten
      const char fill = random.one_in(2) ? '9' : '0';
      if (count > 0) text += random.one_in(2) ? '9' : '1';
      if (count > 1) text.append(count - 1, fill);
      break;
    }
    case 1:  // leading zeros
      for (std::size_t i = 0; i < count; ++i) {
        text += i < count / 2 ? '0' : static_cast<char>('0' + random.below(10));
      }
      break;
    case 2: {  // long runs of one digit
      char digit = '5';
      for (std::size_t i = 0; i < count; ++i) {
        if (random.one_in(4)) digit = static_cast<char>('0' + random.below(10));
        text += digit;
      }
      break;
    }
    default:
      for (std::size_t i = 0; i < count; ++i) text += static_cast<char>('0' + random.below(10));
      break;
  }
}

// "e" or "E", a sign or none, and digits: small exponents, those at the ends
// of the double range, far beyond it, and with leading zeros.
std::string exponent_text(Random& random) {
  std::string exponent(1, random.one_in(2) ? 'e' : 'E');
  const int sign = random.below(3);
  if (sign == 1) exponent += '+';
  if (sign == 2) exponent += '-';
  switch (random.below(6)) {
    case 0:  // near the ends of the double range
    case 1:
      append_decimal(exponent, 280 + random.below(std::uint64_t{60}));
      break;
    case 2:  // far beyond them
      append_digits(random, exponent, 4 + static_cast<std::size_t>(random.below(20)));
      break;
    case 3:  // leading zeros
      exponent += "000";
      append_decimal(exponent, random.below(std::uint64_t{400}));
      break;
    default:
      append_decimal(exponent, random.below(std::uint64_t{30}));
      break;
  }
  return exponent;
}

// A text of the grammar of at most `limit` bytes, unless its exponent alone
// takes more. With `fill`, the digits take all the room there is.
void grammar_text(Random& random, std::string& text, std::size_t limit, bool fill = false) {
  if (random.one_in(3)) text += random.one_in(2) ? '-' : '+';
  const std::string exponent = random.below(5) < 2 ? exponent_text(random) : std::string();
  const std::size_t used = text.size() + exponent.size() + 1;
  const std::size_t room = limit > used ? limit - used : 0;
  const std::size_t digits = fill               ? room
                             : random.one_in(2) ? random.below(room + 1)
                                                : random.below(std::min<std::size_t>(room, 20) + 1);
  if (random.below(10) < 7) {
    const std::size_t integer = random.below(digits + 1);
    append_digits(random, text, integer);
    text += '.';
    append_digits(random, text, digits - integer);
  } else {
    append_digits(random, text, digits);
  }
  text += exponent;
}

// The exact decimal of the midpoint between two neighbouring doubles,
// (2m + 1) / 2^shift with 2^52 <= m < 2^53, cut to fit, sometimes with its
// point moved into an exponent, and sometimes with its last digit changed.
void midpoint_text(Random& random, std::string& text) {
  if (random.one_in(4)) text += '-';
  const std::uint64_t odd = 2 * ((std::uint64_t{1} << 52) | (random.next() & kMantissa)) + 1;
  const int shift = 1 + random.below(60);
  const std::uint64_t mask = (std::uint64_t{1} << shift) - 1;
  std::string digits;
  append_decimal(digits, odd >> shift);
  const std::size_t integer_digits = digits.size();
  for (std::uint64_t rest = odd & mask; rest != 0 && digits.size() < 62;) {
    rest *= 10;
    digits += static_cast<char>('0' + (rest >> shift));
    rest &= mask;
  }
  if (random.one_in(3)) digits.back() = static_cast<char>('0' + random.below(10));
  if (random.one_in(3)) {
    digits.resize(std::min<std::size_t>(digits.size(), 56));
    text += digits;
    text += "e-";
    append_decimal(text, digits.size() - integer_digits);
  } else {
    text.append(digits, 0, integer_digits);
    text += '.';
    text.append(digits, integer_digits);
  }
}

// A coordinate's text: up to seven integer digits and up to four decimals.
void coordinate_text(Random& random, std::string& text) {
  if (random.one_in(8)) text += '-';
  append_decimal(text, random.below(std::uint64_t{10000000}));
  const int decimals = random.below(5);
  if (decimals > 0) {
    text += '.';
    for (int i = 0; i < decimals; ++i) text += static_cast<char>('0' + random.below(10));
  }
}

constexpr std::string_view kBrokenTexts[] = {
    "",   "+",  "-",   "e",   "E5",  "1e",    "1e+",   "1e-", "..", "1.2.3", "--1", "+-1",
    " 1", "1 ", "inf", "nan", "1,5", "0x1p3", "1e5.5", ".e",  "-.", "1..",   "\t1", "1e+-5",
};

// A text of the grammar broken by a byte put in, taken out or changed, or
// one of the usual mistakes.
void broken_text(Random& random, std::string& text) {
  if (random.one_in(3)) {
    text += kBrokenTexts[random.below(std::size(kBrokenTexts))];
    return;
  }
  grammar_text(random, text, 1 + static_cast<std::size_t>(random.below(64)));
  constexpr std::string_view kStrayBytes(" .eE+-x,_\t\0a9", 13);
  const char stray = random.one_in(4) ? static_cast<char>(random.below(256))
                                      : kStrayBytes[random.below(kStrayBytes.size())];
  const std::size_t at = random.below(text.size() + 1);
  switch (random.below(3)) {
    case 0:
      text.insert(at, 1, stray);
      break;
    case 1:
      if (at < text.size()) text.erase(at, 1);
      break;
    default:
      if (at < text.size()) text[at] = stray;
      break;
  }
}

constexpr std::string_view kErrorNames[] = {"none", "malformed", "too_long", "out_of_range"};

void read_number_line(Random& random, std::string& line) {
  std::string text;
  switch (random.below(10)) {
    case 0:
      broken_text(random, text);
      break;
    case 1:
      midpoint_text(random, text);
      break;
    case 2:
      coordinate_text(random, text);
      break;
    case 3:  // too long, or just long enough
      grammar_text(random, text, kat::kMaxNumberText - 2 + random.below(std::size_t{16}), true);
      break;
    default:
      grammar_text(random, text, 1 + static_cast<std::size_t>(random.below(64)));
      break;
  }
  append_quoted(line, text);
  clear_flags();
  const kat::NumberValue number = kat::read_number(text);
  const unsigned flags = raised_flags();
  line += " : ";
  line += kErrorNames[static_cast<int>(number.error)];
  append_double(line, number.value);
  append_flags(line, flags);
}

struct Unit {
  std::string_view name;
  void (*write_line)(Random&, std::string&);
};

constexpr Unit kUnits[] = {
    {"differences", differences_line},
    {"azimuth", azimuth_line},
    {"angle", angle_line},
    {"format_fixed", format_fixed_line},
    {"read_number", read_number_line},
    {"distance", distance_line},
};

// ---------------------------------------------------------------------------
// The run.

struct Options {
  std::uint64_t seed = kDefaultSeed;
  std::uint64_t count = kDefaultCount;
  const Unit* detail_unit = nullptr;  // --block: the unit and block written in full
  std::uint64_t detail_block = 0;
};

// Standard output through the program's own console, which writes the
// bytes as they are, in blocks.
kat::Console output;

bool write(std::string_view bytes) noexcept {
  output.write_text(bytes);
  return !output.take_result().failed();
}

// The last buffered bytes written out.
bool flush_output() noexcept {
  output.flush_output();
  return !output.take_result().failed();
}

// "block <unit> <index> <digest>" or "summary <unit> <count> <digest>".
std::string digest_line(std::string_view kind, std::string_view unit, std::uint64_t number,
                        std::uint64_t digest) {
  std::string line(kind);
  line += ' ';
  line += unit;
  line += ' ';
  append_decimal(line, number);
  line += ' ';
  append_hex(line, digest);
  line += '\n';
  return line;
}

// The lines of the block's inputs hashed, and with `write_lines` also
// written, and then the block line written and hashed into the unit's digest.
bool run_block(const Options& options, std::size_t unit_number, std::uint64_t block,
               bool write_lines, Fnv1a64& unit_digest) {
  const Unit& unit = kUnits[unit_number];
  const std::uint64_t first = block * kBlockSize;
  const std::uint64_t end = std::min(first + kBlockSize, options.count);
  Fnv1a64 block_digest;
  std::string line;
  for (std::uint64_t index = first; index < end; ++index) {
    line.clear();
    append_decimal(line, index);
    Random random(options.seed, unit_number, index);
    unit.write_line(random, line);
    line += '\n';
    block_digest.add(line);
    if (write_lines && !write(line)) return false;
  }
  const std::string block_line = digest_line("block", unit.name, block, block_digest.value());
  unit_digest.add(block_line);
  return write(block_line);
}

bool run(const Options& options) {
  const std::uint64_t blocks = (options.count + kBlockSize - 1) / kBlockSize;
  if (options.detail_unit != nullptr) {
    Fnv1a64 unused;
    return run_block(options, static_cast<std::size_t>(options.detail_unit - kUnits),
                     options.detail_block, true, unused);
  }
  std::string header = "bit_identity seed ";
  append_hex(header, options.seed);
  header += " count ";
  append_decimal(header, options.count);
  header += " block ";
  append_decimal(header, kBlockSize);
  header += '\n';
  if (!write(header)) return false;
  std::string summaries;
  for (std::size_t unit = 0; unit < std::size(kUnits); ++unit) {
    Fnv1a64 unit_digest;
    for (std::uint64_t block = 0; block < blocks; ++block) {
      if (!run_block(options, unit, block, false, unit_digest)) return false;
    }
    summaries += digest_line("summary", kUnits[unit].name, options.count, unit_digest.value());
  }
  return write(summaries);
}

bool parse_number(const char* text, std::uint64_t& number) {
  char* end = nullptr;
  number = std::strtoull(text, &end, 0);
  return *text != '\0' && *text != '-' && *end == '\0';
}

bool parse_options(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (option == "--seed" && i + 1 < argc) {
      if (!parse_number(argv[++i], options.seed)) return false;
    } else if (option == "--count" && i + 1 < argc) {
      if (!parse_number(argv[++i], options.count) || options.count == 0) return false;
    } else if (option == "--block" && i + 2 < argc) {
      const std::string_view name = argv[++i];
      for (const Unit& unit : kUnits) {
        if (unit.name == name) options.detail_unit = &unit;
      }
      if (options.detail_unit == nullptr || !parse_number(argv[++i], options.detail_block)) {
        return false;
      }
    } else {
      return false;
    }
  }
  return options.detail_unit == nullptr || options.detail_block * kBlockSize < options.count;
}

}  // namespace

int main(int argc, char** argv) {
  // The program's own start-up mode, which Windows does not start a process in.
  kat::platform::start();
  clear_flags();
  if (!floating_point_mode_holds()) {
    std::fputs("bit_identity: cannot set the floating-point mode\n", stderr);
    return 1;
  }
  Options options;
  if (!parse_options(argc, argv, options)) {
    std::fputs(
        "usage: bit_identity [--seed S] [--count N] [--block UNIT INDEX]\n"
        "  UNIT: differences, azimuth, angle, format_fixed, read_number or distance;\n"
        "  INDEX: a block of 10000 inputs below N\n",
        stderr);
    return 2;
  }
  const bool written = run(options);
  if (!written || !flush_output()) {
    std::fputs("bit_identity: cannot write the output\n", stderr);
    return 1;
  }
  if (!floating_point_mode_holds()) {
    std::fputs("bit_identity: the floating-point mode changed during the run\n", stderr);
    return 1;
  }
  return 0;
}
