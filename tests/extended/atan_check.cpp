// atan_check: the software arctangent (kat::atan of SoftExtended) against
// MPFR's arctangent rounded to nearest at 64 bits in the extended format's
// exponent range, on seeded arguments from several distributions.
//
//   atan_check [--count N] [--seed S]
//
// N arguments in all (1,000,000 by default), shared by the distributions:
//   encodings   random valid encodings over every exponent: zeros,
//               denormals, normals, infinities, quiet and signalling NaNs
//   computed    |x| with each exponent of the computed range -32..64
//   survey      dy/dx rounded to extended, dx and dy differences of
//               millimetre-grid coordinates near 5.6e6 and 6.5e6, points up
//               to 3 km apart (a tenth of them up to 30 m)
//   table       within 2^40 units in the last place of k/256 and of 256/k
//   near 1      within 2^40 units in the last place of 1, and 1 +- 2^-j
//   tiny, huge  exponents -40..-27 and 60..70, where the direct results
//               (x itself, pi/2) give way to the computed ones
// Each argument's result must have MPFR's bits (a NaN: the argument quieted,
// with its sign and payload), and the invalid flag must be raised exactly
// for a signalling NaN. For a computed argument, the fast path's
// approximation must lie within its stated error bound of the arctangent
// (MPFR at 256 bits), and one argument in 8 also goes through the fallback
// alone, whose result must be the same. The program prints, per
// distribution, the arguments, the differences, the fallbacks the fast path
// left, the forced fallbacks and their differences, and the bound's
// failures; then the argument whose arctangent lies closest to a rounding
// boundary (the midpoint between two 64-bit significands), in units in the
// last place. It exits 1 on any difference or failure.
//
// On x86 it also measures the x87's arctangent (atanl, FPATAN) against the
// correctly rounded one: how many results differ, and how many still differ
// once both are rounded to double. These are reported only: the x87's
// result is not always correctly rounded.
#include <gmp.h>
#include <mpfr.h>

#include <array>
#include <cfenv>
#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "arithmetic/soft_atan.hpp"
#include "arithmetic/soft_extended.hpp"

#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
#define KAT_CHECK_X87 1
#endif

namespace {

using kat::SoftExtended;
using u64 = std::uint64_t;

constexpr int kBias = 16383;
constexpr unsigned kMaxBiased = 0x7FFF;
constexpr u64 kIntegerBit = u64{1} << 63;

SoftExtended bits(unsigned sign_exponent, u64 significand) {
  return SoftExtended::from_bits(static_cast<std::uint16_t>(sign_exponent), significand);
}

bool same_bits(SoftExtended a, SoftExtended b) {
  return a.sign_exponent() == b.sign_exponent() && a.significand() == b.significand();
}

std::string hex(SoftExtended x) {
  char text[40];
  std::snprintf(text, sizeof text, "%04x:%016" PRIx64, x.sign_exponent(), x.significand());
  return text;
}

bool is_nan(SoftExtended x) {
  return (x.sign_exponent() & kMaxBiased) == kMaxBiased && (x.significand() << 1) != 0;
}

// ---------------------------------------------------------------- MPFR

// MPFR at the extended format: 64 bits, exponents of MPFR's convention
// (0.1b * 2^e) from that of the least denormal, 2^-16445, to 2^16384.
void use_extended_range() {
  mpfr_set_emin(-16444);
  mpfr_set_emax(16384);
}

// Sets `to` (of any precision) to the value of a finite or infinite x.
void to_mpfr(mpfr_t to, SoftExtended x) {
  const unsigned biased = x.sign_exponent() & kMaxBiased;
  const bool negative = (x.sign_exponent() & 0x8000) != 0;
  if (biased == kMaxBiased) {
    mpfr_set_inf(to, negative ? -1 : 1);
    return;
  }
  const int exponent = (biased == 0 ? 1 : static_cast<int>(biased)) - kBias - 63;
  mpfr_set_ui_2exp(to, static_cast<unsigned long>(x.significand()), exponent, MPFR_RNDN);
  if (negative) mpfr_neg(to, to, MPFR_RNDN);
}

// The extended encoding of a 64-bit MPFR number in the extended range.
SoftExtended from_mpfr(const mpfr_t value) {
  const unsigned sign = mpfr_signbit(value) ? 0x8000u : 0u;
  if (mpfr_zero_p(value)) return bits(sign, 0);
  if (mpfr_inf_p(value)) return bits(sign | kMaxBiased, kIntegerBit);
  mpz_t z;
  mpz_init(z);
  long exponent = mpfr_get_z_2exp(z, value);  // value = z 2^exponent
  mpz_abs(z, z);
  // Normalise z to 64 bits.
  const long size = static_cast<long>(mpz_sizeinbase(z, 2));
  if (size < 64) {
    mpz_mul_2exp(z, z, static_cast<mp_bitcnt_t>(64 - size));
  } else if (size > 64) {
    mpz_fdiv_q_2exp(z, z, static_cast<mp_bitcnt_t>(size - 64));  // exact at 64 bits
  }
  exponent += size - 64;
  long biased = exponent + 63 + kBias;
  if (biased <= 0) {  // a denormal: exponent 0 stands for 1 - bias
    mpz_fdiv_q_2exp(z, z, static_cast<mp_bitcnt_t>(1 - biased));
    biased = 0;
  }
  const u64 significand = mpz_get_ui(z);
  mpz_clear(z);
  return bits(sign | static_cast<unsigned>(biased), significand);
}

// atan(x) rounded to nearest at 64 bits in the extended range.
SoftExtended reference(SoftExtended x) {
  mpfr_t in;
  mpfr_t out;
  mpfr_init2(in, 64);
  mpfr_init2(out, 64);
  to_mpfr(in, x);
  const int inexact = mpfr_atan(out, in, MPFR_RNDN);
  mpfr_subnormalize(out, inexact, MPFR_RNDN);
  const SoftExtended result = from_mpfr(out);
  mpfr_clear(in);
  mpfr_clear(out);
  return result;
}

// For a computed argument: whether the fast path's approximation lies
// within its bound of atan|x|, and the distance of atan|x| from the nearest
// rounding boundary in units in the last place of the result (log2).
struct Precise {
  bool within_bound;
  double log2_distance;
};

Precise precise_check(SoftExtended x, SoftExtended rounded) {
  constexpr mpfr_prec_t kPrecision = 320;
  mpfr_t exact;
  mpfr_t t;
  mpfr_inits2(kPrecision, exact, t, static_cast<mpfr_ptr>(nullptr));
  to_mpfr(t, kat::abs(x));
  mpfr_atan(exact, t, MPFR_RNDN);
  const kat::soft_atan::Approximation ap = kat::soft_atan::fast_approximation(x);
  // |value 2^-scale - atan| < error 2^-scale
  mpfr_set_ui(t, static_cast<unsigned long>(ap.value >> 64), MPFR_RNDN);
  mpfr_mul_2ui(t, t, 64, MPFR_RNDN);
  mpfr_add_ui(t, t, static_cast<unsigned long>(ap.value & ~u64{0}), MPFR_RNDN);
  mpfr_div_2ui(t, t, static_cast<unsigned long>(ap.scale), MPFR_RNDN);  // exact
  mpfr_sub(t, t, exact, MPFR_RNDN);
  mpfr_abs(t, t, MPFR_RNDN);
  mpfr_mul_2ui(t, t, static_cast<unsigned long>(ap.scale), MPFR_RNDN);
  const bool within = mpfr_cmp_ui(t, ap.error) < 0;
  // exact 2^(63 - e) modulo 1, against 1/2, e the result's exponent.
  const int e = static_cast<int>(rounded.sign_exponent() & kMaxBiased) - kBias;
  mpfr_mul_2si(t, exact, 63 - e, MPFR_RNDN);
  mpfr_frac(t, t, MPFR_RNDN);
  mpfr_sub_d(t, t, 0.5, MPFR_RNDN);
  mpfr_abs(t, t, MPFR_RNDN);
  const double distance = mpfr_zero_p(t) ? -1e9 : std::log2(mpfr_get_d(t, MPFR_RNDN));
  mpfr_clears(exact, t, static_cast<mpfr_ptr>(nullptr));
  return {within, distance};
}

// ---------------------------------------------------------------- arguments

class Source {
 public:
  explicit Source(u64 seed) : random_(seed) {}
  u64 bits() { return random_(); }
  u64 below(u64 bound) { return random_() % bound; }
  bool coin() { return (random_() & 1) != 0; }
  unsigned sign() { return coin() ? 0x8000u : 0u; }
  u64 significand() { return random_() | kIntegerBit; }

 private:
  std::mt19937_64 random_;
};

// x moved by `steps` places of the last bit, through the normal numbers.
SoftExtended neighbour(SoftExtended x, std::int64_t steps) {
  const unsigned sign = x.sign_exponent() & 0x8000u;
  using u128 = unsigned __int128;
  const u128 key = (u128{x.sign_exponent() & kMaxBiased} << 63) + (x.significand() & ~kIntegerBit);
  const u128 moved = key + static_cast<u128>(static_cast<__int128>(steps));
  return bits(sign | static_cast<unsigned>(moved >> 63),
              (static_cast<u64>(moved) & ~kIntegerBit) | kIntegerBit);
}

SoftExtended with_exponent(unsigned sign, int exponent, u64 significand) {
  return bits(sign | static_cast<unsigned>(exponent + kBias), significand);
}

SoftExtended random_encoding(Source& source) {
  const unsigned sign = source.sign();
  const auto biased = static_cast<unsigned>(source.below(kMaxBiased + 1));
  if (biased == 0) {  // zero or a denormal
    const u64 m = source.below(16) == 0 ? 0 : source.bits() >> (1 + source.below(63));
    return bits(sign, m);
  }
  if (biased == kMaxBiased) {
    switch (source.below(3)) {
      case 0:
        return bits(sign | kMaxBiased, kIntegerBit);  // infinity
      case 1:
        return bits(sign | kMaxBiased, kIntegerBit | (u64{1} << 62) | (source.bits() >> 2));
      default: {  // signalling: the quiet bit clear, some payload bit set
        const u64 payload = (source.bits() >> 2) | 1;
        return bits(sign | kMaxBiased, kIntegerBit | payload);
      }
    }
  }
  return bits(sign | biased, source.significand());
}

SoftExtended random_computed(Source& source) {
  const int exponent = -32 + static_cast<int>(source.below(97));
  return with_exponent(source.sign(), exponent, source.significand());
}

// The quotient dy/dx of a survey's coordinate differences, each coordinate a
// whole number of millimetres read into a double, each difference exact,
// the quotient rounded to extended as the x87 divides.
SoftExtended survey_quotient(Source& source) {
  const double reach = source.below(10) == 0 ? 30000.0 : 3000000.0;  // millimetres
  for (;;) {
    const auto station_x =
        static_cast<double>(5600000000 + static_cast<std::int64_t>(source.below(200000000)));
    const auto station_y =
        static_cast<double>(6500000000 + static_cast<std::int64_t>(source.below(200000000)));
    const double tx =
        station_x +
        std::floor(static_cast<double>(source.below(1u << 30)) / (1u << 30) * 2 * reach - reach);
    const double ty =
        station_y +
        std::floor(static_cast<double>(source.below(1u << 30)) / (1u << 30) * 2 * reach - reach);
    // Coordinates in metres as the number reader gives them: the decimal
    // value rounded to double, which the division by 1000 rounds alike.
    const double x0 = station_x / 1000.0;
    const double y0 = station_y / 1000.0;
    const double xk = tx / 1000.0;
    const double yk = ty / 1000.0;
    const double dx = xk - x0;  // exact: both near 5.6e6, within 3 km
    const double dy = yk - y0;
    if (dx == 0.0) continue;
    mpfr_t a;
    mpfr_t b;
    mpfr_inits2(64, a, b, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_d(a, dy, MPFR_RNDN);
    mpfr_set_d(b, dx, MPFR_RNDN);
    mpfr_div(a, a, b, MPFR_RNDN);
    const SoftExtended q = from_mpfr(a);
    mpfr_clears(a, b, static_cast<mpfr_ptr>(nullptr));
    return q;
  }
}

// An extended value of a / b, rounded to nearest.
SoftExtended quotient(unsigned long a, unsigned long b) {
  mpfr_t q;
  mpfr_init2(q, 64);
  mpfr_set_ui(q, a, MPFR_RNDN);
  mpfr_div_ui(q, q, b, MPFR_RNDN);
  const SoftExtended result = from_mpfr(q);
  mpfr_clear(q);
  return result;
}

std::int64_t small_offset(Source& source) {
  const auto magnitude = static_cast<std::int64_t>(source.below(u64{1} << source.below(41)));
  return source.coin() ? magnitude : -magnitude;
}

SoftExtended near_table_point(Source& source) {
  const auto k = static_cast<unsigned long>(1 + source.below(256));
  const SoftExtended point = source.coin() ? quotient(k, 256) : quotient(256, k);
  const SoftExtended x = neighbour(point, small_offset(source));
  return bits(x.sign_exponent() | source.sign(), x.significand());
}

SoftExtended near_one(Source& source) {
  const SoftExtended one = with_exponent(source.sign(), 0, kIntegerBit);
  if (source.below(4) == 0) {  // 1 +- 2^-j, j = 1..63
    const auto j = static_cast<int>(1 + source.below(63));
    return source.coin()
               ? bits(one.sign_exponent(), kIntegerBit | (u64{1} << (63 - j)))
               : with_exponent(one.sign_exponent() & 0x8000u, -1, ~u64{0} << (j <= 1 ? 0 : j - 1));
  }
  return neighbour(one, small_offset(source));
}

SoftExtended tiny_or_huge(Source& source) {
  const bool huge = source.coin();
  const int exponent =
      huge ? 60 + static_cast<int>(source.below(11)) : -40 + static_cast<int>(source.below(14));
  u64 m = source.significand();
  switch (source.below(4)) {  // the ends of a binade
    case 0:
      m = kIntegerBit | source.below(1u << 20);
      break;
    case 1:
      m = ~u64{0} - source.below(1u << 20);
      break;
    default:
      break;
  }
  return with_exponent(source.sign(), exponent, m);
}

// ---------------------------------------------------------------- the run

struct Tally {
  const char* name;
  unsigned weight;
  SoftExtended (*make)(Source&);
  u64 arguments = 0;
  u64 computed = 0;
  u64 differences = 0;
  u64 fallbacks = 0;
  u64 forced = 0;
  u64 forced_differences = 0;
  u64 bound_failures = 0;
  u64 x87_differences = 0;
  u64 x87_far = 0;
  u64 x87_double_differences = 0;
  double closest = 1.0;
  SoftExtended closest_argument = SoftExtended();
};

#if defined(KAT_CHECK_X87)
long double to_long_double(SoftExtended x) {
  long double value = 0;
  unsigned char raw[sizeof(long double)] = {};
  const u64 m = x.significand();
  const std::uint16_t se = x.sign_exponent();
  std::memcpy(raw, &m, 8);
  std::memcpy(raw + 8, &se, 2);
  std::memcpy(&value, raw, sizeof value);
  return value;
}
SoftExtended from_long_double(long double value) {
  unsigned char raw[sizeof(long double)];
  std::memcpy(raw, &value, sizeof value);
  u64 m = 0;
  std::uint16_t se = 0;
  std::memcpy(&m, raw, 8);
  std::memcpy(&se, raw + 8, 2);
  return bits(se, m);
}

// How many representable numbers apart two finite numbers of one sign are.
u64 units_apart(SoftExtended a, SoftExtended b) {
  if ((a.sign_exponent() & 0x8000u) != (b.sign_exponent() & 0x8000u)) return ~u64{0};
  const auto key = [](SoftExtended v) {
    return (u64{v.sign_exponent() & kMaxBiased} << 63) + (v.significand() & ~kIntegerBit);
  };
  return key(a) > key(b) ? key(a) - key(b) : key(b) - key(a);
}
#endif

bool parse_number(const char* text, u64& value) {
  char* end = nullptr;
  value = std::strtoull(text, &end, 10);
  return *text != '\0' && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
  u64 count = 1000000;
  u64 seed = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if ((option == "--count" || option == "--seed") && i + 1 < argc &&
        parse_number(argv[i + 1], option == "--count" ? count : seed)) {
      ++i;
      continue;
    }
    std::fprintf(stderr, "usage: atan_check [--count N] [--seed S]\n");
    return 2;
  }
  use_extended_range();

  std::array<Tally, 7> tallies{{
      {"encodings", 2, random_encoding},
      {"computed", 4, random_computed},
      {"survey", 4, survey_quotient},
      {"table", 2, near_table_point},
      {"near 1", 1, near_one},
      {"tiny, huge", 1, tiny_or_huge},
  }};
  // The last row is the sum.
  tallies[6].name = "all";
  unsigned weights = 0;
  for (std::size_t d = 0; d < 6; ++d) weights += tallies[d].weight;

  Source source(seed);
  u64 failures_shown = 0;
  for (u64 i = 0; i < count; ++i) {
    // The distributions take turns by weight.
    unsigned slot = static_cast<unsigned>(i % weights);
    std::size_t d = 0;
    while (slot >= tallies[d].weight) {
      slot -= tallies[d].weight;
      ++d;
    }
    Tally& tally = tallies[d];
    const SoftExtended x = tally.make(source);
    ++tally.arguments;

    std::feclearexcept(FE_ALL_EXCEPT);
    const SoftExtended got = kat::atan(x);
    const bool invalid = std::fetestexcept(FE_INVALID) != 0;

    bool wrong = false;
    if (is_nan(x)) {
      const bool signalling = (x.significand() & (u64{1} << 62)) == 0;
      wrong = !same_bits(got, bits(x.sign_exponent(), x.significand() | (u64{1} << 62))) ||
              invalid != signalling;
    } else {
      wrong = !same_bits(got, reference(x)) || invalid;
    }
    if (wrong) {
      ++tally.differences;
      if (failures_shown++ < 20) {
        std::printf("DIFFERENCE %s: atan(%s) = %s, MPFR %s%s\n", tally.name, hex(x).c_str(),
                    hex(got).c_str(), is_nan(x) ? "(NaN)" : hex(reference(x)).c_str(),
                    invalid ? ", invalid raised" : "");
      }
    }
    if (kat::soft_atan::computed(x)) {
      if (kat::soft_atan::needs_fallback(x)) ++tally.fallbacks;
      const Precise precise = precise_check(x, got);
      if (!precise.within_bound) {
        ++tally.bound_failures;
        if (failures_shown++ < 20) {
          std::printf("BOUND %s: the fast approximation of atan(%s) is outside its bound\n",
                      tally.name, hex(x).c_str());
        }
      }
      if (precise.log2_distance < tally.closest) {
        tally.closest = precise.log2_distance;
        tally.closest_argument = x;
      }
      if (tally.computed++ % 8 == 0) {
        ++tally.forced;
        const SoftExtended forced = kat::soft_atan::atan_by_fallback(x);
        if (!same_bits(forced, got)) {
          ++tally.forced_differences;
          if (failures_shown++ < 20) {
            std::printf("FALLBACK %s: atan(%s) = %s, by the fallback %s\n", tally.name,
                        hex(x).c_str(), hex(got).c_str(), hex(forced).c_str());
          }
        }
      }
    }
#if defined(KAT_CHECK_X87)
    if (!is_nan(x)) {
      const volatile long double argument = to_long_double(x);
      const long double x87 = atanl(argument);
      const SoftExtended x87_bits = from_long_double(x87);
      if (!same_bits(x87_bits, got)) {
        ++tally.x87_differences;
        if (units_apart(x87_bits, got) > 1) ++tally.x87_far;
      }
      const double x87_double = static_cast<double>(x87);
      const double soft_double = static_cast<double>(to_long_double(got));
      if (std::memcmp(&x87_double, &soft_double, sizeof(double)) != 0) {
        ++tally.x87_double_differences;
      }
    }
#endif
  }

  Tally& all = tallies[6];
  for (std::size_t d = 0; d < 6; ++d) {
    const Tally& t = tallies[d];
    all.arguments += t.arguments;
    all.differences += t.differences;
    all.fallbacks += t.fallbacks;
    all.forced += t.forced;
    all.forced_differences += t.forced_differences;
    all.bound_failures += t.bound_failures;
    all.x87_differences += t.x87_differences;
    all.x87_far += t.x87_far;
    all.x87_double_differences += t.x87_double_differences;
  }

  std::printf("atan_check: seed %" PRIu64 ", %" PRIu64 " arguments, against MPFR %s\n\n", seed,
              count, mpfr_get_version());
  std::printf("%-12s %10s %11s %9s %9s %12s %14s\n", "distribution", "arguments", "differences",
              "fallbacks", "forced", "forced diffs", "bound failures");
  for (const Tally& t : tallies) {
    std::printf("%-12s %10" PRIu64 " %11" PRIu64 " %9" PRIu64 " %9" PRIu64 " %12" PRIu64
                " %14" PRIu64 "\n",
                t.name, t.arguments, t.differences, t.fallbacks, t.forced, t.forced_differences,
                t.bound_failures);
  }
  std::printf("\nclosest to a rounding boundary (distance in units in the last place):\n");
  for (std::size_t d = 0; d < 6; ++d) {
    const Tally& t = tallies[d];
    if (t.closest < 1.0) {
      std::printf("%-12s atan(%s): 2^%.1f\n", t.name, hex(t.closest_argument).c_str(), t.closest);
    }
  }
#if defined(KAT_CHECK_X87)
  std::printf("\nthe x87's atanl against the correctly rounded result (reported, not checked):\n");
  std::printf("%-12s %10s %22s %13s %22s\n", "distribution", "arguments", "extended differs",
              "by > 1 unit", "double differs");
  for (const Tally& t : tallies) {
    const double n = t.arguments == 0 ? 1.0 : static_cast<double>(t.arguments);
    std::printf(
        "%-12s %10" PRIu64 " %10" PRIu64 " (%7.4f%%) %13" PRIu64 " %10" PRIu64 " (%7.4f%%)\n",
        t.name, t.arguments, t.x87_differences, 100.0 * static_cast<double>(t.x87_differences) / n,
        t.x87_far, t.x87_double_differences,
        100.0 * static_cast<double>(t.x87_double_differences) / n);
  }
#endif
  mpfr_free_cache();
  const bool failed = all.differences + all.forced_differences + all.bound_failures != 0;
  std::printf("\n%s\n", failed ? "FAILED" : "passed");
  return failed ? 1 : 0;
}
