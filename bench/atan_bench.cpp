// The per-call cost of the extended arctangent: the software one
// (kat::atan of SoftExtended, src/arithmetic/soft_atan.cpp) and, on x86,
// the x87's (atanl, FPATAN), on the same arguments; and the software
// fallback alone, which the software one takes only for arguments next to
// a rounding boundary. Each benchmark runs over a fixed table made once
// from a fixed seed, and reports calls per second.
//   survey    dy/dx of coordinate differences up to 3 km, as a list's
//             records give them
//   computed  |x| with every exponent that the software one computes,
//             -32..64
#include <benchmark/benchmark.h>

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "arithmetic/soft_atan.hpp"
#include "arithmetic/soft_extended.hpp"

#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
#include <cmath>
#define KAT_BENCH_X87 1
#endif

namespace {

using kat::SoftExtended;
using u64 = std::uint64_t;

constexpr u64 kSeed = 0x6b6174;  // the same tables on every run
constexpr std::size_t kTableSize = 1024;

// dy/dx of whole millimetres up to 3 km, truncated to 64 bits: the
// quotient's last bit does not change the cost.
SoftExtended quotient(std::int64_t dy, std::int64_t dx) {
  using u128 = unsigned __int128;
  const unsigned sign = (dy < 0) != (dx < 0) ? 0x8000u : 0u;
  const u64 a = static_cast<u64>(dy < 0 ? -dy : dy);
  const u64 b = static_cast<u64>(dx < 0 ? -dx : dx);
  if (a == 0) return SoftExtended::from_bits(static_cast<std::uint16_t>(sign), 0);
  // a 2^64 / b, then its top 64 bits.
  u128 q = (u128{a} << 64) / b;
  int exponent = -64;
  while ((q >> 64) != 0) {
    q >>= 1;
    ++exponent;
  }
  while ((q >> 63) == 0) {
    q <<= 1;
    --exponent;
  }
  return SoftExtended::from_bits(
      static_cast<std::uint16_t>(sign | static_cast<unsigned>(exponent + 63 + 16383)),
      static_cast<u64>(q));
}

std::vector<SoftExtended> survey_table() {
  std::mt19937_64 random(kSeed);
  std::vector<SoftExtended> table;
  while (table.size() < kTableSize) {
    const auto dx = static_cast<std::int64_t>(random() % 6000001) - 3000000;
    const auto dy = static_cast<std::int64_t>(random() % 6000001) - 3000000;
    if (dx != 0 && dy != 0) table.push_back(quotient(dy, dx));
  }
  return table;
}

std::vector<SoftExtended> computed_table() {
  std::mt19937_64 random(kSeed);
  std::vector<SoftExtended> table;
  while (table.size() < kTableSize) {
    const auto exponent = static_cast<unsigned>(16383 - 32 + static_cast<int>(random() % 97));
    table.push_back(
        SoftExtended::from_bits(static_cast<std::uint16_t>(exponent), random() | (u64{1} << 63)));
  }
  return table;
}

template <typename Function>
void run(benchmark::State& state, const std::vector<SoftExtended>& table, Function f) {
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(f(table[i]));
    i = (i + 1) % table.size();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

const std::vector<SoftExtended>& survey() {
  static const std::vector<SoftExtended> table = survey_table();
  return table;
}
const std::vector<SoftExtended>& computed() {
  static const std::vector<SoftExtended> table = computed_table();
  return table;
}

void BM_soft_atan_survey(benchmark::State& state) {
  run(state, survey(), [](SoftExtended x) { return kat::atan(x); });
}
void BM_soft_atan_computed(benchmark::State& state) {
  run(state, computed(), [](SoftExtended x) { return kat::atan(x); });
}
void BM_soft_atan_fallback_survey(benchmark::State& state) {
  run(state, survey(), [](SoftExtended x) { return kat::soft_atan::atan_by_fallback(x); });
}
BENCHMARK(BM_soft_atan_survey);
BENCHMARK(BM_soft_atan_computed);
BENCHMARK(BM_soft_atan_fallback_survey);

#if defined(KAT_BENCH_X87)
std::vector<long double> as_long_double(const std::vector<SoftExtended>& table) {
  std::vector<long double> out;
  for (const SoftExtended x : table) {
    long double value = 0;
    unsigned char raw[sizeof(long double)] = {};
    const u64 m = x.significand();
    const std::uint16_t se = x.sign_exponent();
    std::memcpy(raw, &m, 8);
    std::memcpy(raw + 8, &se, 2);
    std::memcpy(&value, raw, sizeof value);
    out.push_back(value);
  }
  return out;
}

void run_x87(benchmark::State& state, const std::vector<long double>& table) {
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(atanl(table[i]));
    i = (i + 1) % table.size();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void BM_x87_atan_survey(benchmark::State& state) {
  static const std::vector<long double> table = as_long_double(survey());
  run_x87(state, table);
}
void BM_x87_atan_computed(benchmark::State& state) {
  static const std::vector<long double> table = as_long_double(computed());
  run_x87(state, table);
}
BENCHMARK(BM_x87_atan_survey);
BENCHMARK(BM_x87_atan_computed);
#endif

}  // namespace
