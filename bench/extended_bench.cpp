// The cost of each extended operation in software (SoftExtended) and, where
// the build has it, on the x87 (long double), over fixed tables of normal
// operands of the sizes that surveying coordinates and their differences
// have, made once from a fixed seed. Items per second is operations per
// second.
//
// Two kinds of run: "throughput", independent operations over the table,
// and "chain", each result the next operation's first operand (as in a
// computation, where a step waits for the one before it), with operands
// near 1 so that the chain stays in range.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <type_traits>
#include <vector>

#include "arithmetic/soft_extended.hpp"

#if defined(__x86_64__) && __LDBL_MANT_DIG__ == 64
#define KAT_BENCH_X87 1
#endif

namespace {

using kat::SoftExtended;

constexpr std::uint64_t kSeed = 0x6b6174;  // the same tables on every run
constexpr std::size_t kTableSize = 1024;

// Doubles like coordinates and their differences: 10^-3 to 10^7, either
// sign, with every bit of the significand in use.
std::vector<double> coordinate_values(std::uint64_t seed) {
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> exponent(-3.0, 7.0);
  std::vector<double> values;
  values.reserve(kTableSize);
  while (values.size() < kTableSize) {
    double value = std::pow(10.0, exponent(random));
    if ((random() & 1) != 0) value = -value;
    values.push_back(value);
  }
  return values;
}

// Positive doubles in [0.5, 2), for the chains.
std::vector<double> unit_values(std::uint64_t seed) {
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> value(0.5, 2.0);
  std::vector<double> values;
  values.reserve(kTableSize);
  while (values.size() < kTableSize) values.push_back(value(random));
  return values;
}

// The operations, named once for both types.
struct Add {
  template <typename T>
  T operator()(T a, T b) const {
    return a + b;
  }
};
struct Subtract {
  template <typename T>
  T operator()(T a, T b) const {
    return a - b;
  }
};
struct Multiply {
  template <typename T>
  T operator()(T a, T b) const {
    return a * b;
  }
};
struct Divide {
  template <typename T>
  T operator()(T a, T b) const {
    return a / b;
  }
};
struct Equal {
  template <typename T>
  bool operator()(T a, T b) const {
    return a == b;
  }
};
struct Less {
  template <typename T>
  bool operator()(T a, T b) const {
    return a < b;
  }
};
struct GreaterEqual {
  template <typename T>
  bool operator()(T a, T b) const {
    return a >= b;
  }
};
struct ToDouble {
  template <typename T>
  double operator()(T a) const {
    return static_cast<double>(a);
  }
};

// The tables in the type T (SoftExtended or long double): a's and b's.
template <typename T>
struct Tables {
  std::vector<T> a;
  std::vector<T> b;
  std::vector<T> steps;
  std::vector<T> factors;
  std::vector<double> doubles;
  std::vector<std::uint64_t> integers;

  Tables() {
    for (const double value : coordinate_values(kSeed)) a.push_back(T(value));
    // b's a product of two coordinates, so that its low bits are in use too.
    const std::vector<double> others = coordinate_values(kSeed + 1);
    for (std::size_t i = 0; i < others.size(); ++i) b.push_back(T(others[i]) * a[i]);
    const std::vector<double> units = unit_values(kSeed + 2);
    for (std::size_t i = 0; i < kTableSize; ++i) {
      steps.push_back(T(i % 2 == 0 ? units[i] : -units[i - 1]));
      factors.push_back(T(i % 2 == 0 ? units[i] : 1.0 / units[i - 1]));
    }
    doubles = coordinate_values(kSeed + 3);
    std::mt19937_64 random(kSeed + 4);
    for (std::size_t i = 0; i < kTableSize; ++i) integers.push_back(random() >> (random() % 64));
  }
};

template <typename T>
const Tables<T>& tables() {
  static const Tables<T> instance;
  return instance;
}

void count_items(benchmark::State& state) {
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(kTableSize));
}

// Independent operations on a[i] and b[i].
template <typename T, typename Operation>
void binary_throughput(benchmark::State& state, Operation operation) {
  const Tables<T>& table = tables<T>();
  for (auto _ : state) {
    for (std::size_t i = 0; i < kTableSize; ++i) {
      auto result = operation(table.a[i], table.b[i]);
      benchmark::DoNotOptimize(result);
    }
  }
  count_items(state);
}

// Independent operations on a[i] alone.
template <typename T, typename Operation>
void unary_throughput(benchmark::State& state, Operation operation) {
  const Tables<T>& table = tables<T>();
  for (auto _ : state) {
    for (std::size_t i = 0; i < kTableSize; ++i) {
      auto result = operation(table.a[i]);
      benchmark::DoNotOptimize(result);
    }
  }
  count_items(state);
}

// x = operation(x, steps[i]), each step waiting for the one before: values
// in [0.5, 2), each followed by its negative for a sum and by its
// reciprocal for a product, so that x stays near 1.
template <typename T, typename Operation>
void chain(benchmark::State& state, Operation operation) {
  const Tables<T>& table = tables<T>();
  const std::vector<T>& steps = std::is_same_v<Operation, Multiply> ? table.factors : table.steps;
  T x = T(1.0);
  for (auto _ : state) {
    for (std::size_t i = 0; i < kTableSize; ++i) x = operation(x, steps[i]);
    benchmark::DoNotOptimize(x);
  }
  count_items(state);
}

template <typename T>
void from_double(benchmark::State& state) {
  const Tables<T>& table = tables<T>();
  for (auto _ : state) {
    for (const double value : table.doubles) {
      T result = T(value);
      benchmark::DoNotOptimize(result);
    }
  }
  count_items(state);
}

template <typename T>
void from_uint64(benchmark::State& state) {
  const Tables<T>& table = tables<T>();
  for (auto _ : state) {
    for (const std::uint64_t value : table.integers) {
      T result = T(value);
      benchmark::DoNotOptimize(result);
    }
  }
  count_items(state);
}

// The square root, rint and llrint of each type.
SoftExtended square_root(SoftExtended x) {
  return sqrt(abs(x));
}
SoftExtended round_to_integer(SoftExtended x) {
  return rint(x);
}
std::int64_t to_integer(SoftExtended x) {
  return llrint(x);
}

void BM_software_add(benchmark::State& state) {
  binary_throughput<SoftExtended>(state, Add{});
}
void BM_software_sub(benchmark::State& state) {
  binary_throughput<SoftExtended>(state, Subtract{});
}
void BM_software_mul(benchmark::State& state) {
  binary_throughput<SoftExtended>(state, Multiply{});
}
void BM_software_div(benchmark::State& state) {
  binary_throughput<SoftExtended>(state, Divide{});
}
void BM_software_sqrt(benchmark::State& state) {
  unary_throughput<SoftExtended>(state, square_root);
}
void BM_software_from_double(benchmark::State& state) {
  from_double<SoftExtended>(state);
}
void BM_software_from_uint64(benchmark::State& state) {
  from_uint64<SoftExtended>(state);
}
void BM_software_to_double(benchmark::State& state) {
  unary_throughput<SoftExtended>(state, ToDouble{});
}
void BM_software_rint(benchmark::State& state) {
  unary_throughput<SoftExtended>(state, round_to_integer);
}
void BM_software_llrint(benchmark::State& state) {
  unary_throughput<SoftExtended>(state, to_integer);
}
void BM_software_equal(benchmark::State& state) {
  binary_throughput<SoftExtended>(state, Equal{});
}
void BM_software_less(benchmark::State& state) {
  binary_throughput<SoftExtended>(state, Less{});
}
void BM_software_greater_equal(benchmark::State& state) {
  binary_throughput<SoftExtended>(state, GreaterEqual{});
}
void BM_software_chain_add(benchmark::State& state) {
  chain<SoftExtended>(state, Add{});
}
void BM_software_chain_mul(benchmark::State& state) {
  chain<SoftExtended>(state, Multiply{});
}

BENCHMARK(BM_software_add);
BENCHMARK(BM_software_sub);
BENCHMARK(BM_software_mul);
BENCHMARK(BM_software_div);
BENCHMARK(BM_software_sqrt);
BENCHMARK(BM_software_from_double);
BENCHMARK(BM_software_from_uint64);
BENCHMARK(BM_software_to_double);
BENCHMARK(BM_software_rint);
BENCHMARK(BM_software_llrint);
BENCHMARK(BM_software_equal);
BENCHMARK(BM_software_less);
BENCHMARK(BM_software_greater_equal);
BENCHMARK(BM_software_chain_add);
BENCHMARK(BM_software_chain_mul);

#if defined(KAT_BENCH_X87)

long double square_root(long double x) {
  return __builtin_sqrtl(__builtin_fabsl(x));
}
long double round_to_integer(long double x) {
  return __builtin_rintl(x);
}
std::int64_t to_integer(long double x) {
  return __builtin_llrintl(x);
}

void BM_x87_add(benchmark::State& state) {
  binary_throughput<long double>(state, Add{});
}
void BM_x87_sub(benchmark::State& state) {
  binary_throughput<long double>(state, Subtract{});
}
void BM_x87_mul(benchmark::State& state) {
  binary_throughput<long double>(state, Multiply{});
}
void BM_x87_div(benchmark::State& state) {
  binary_throughput<long double>(state, Divide{});
}
void BM_x87_sqrt(benchmark::State& state) {
  unary_throughput<long double>(state, [](long double x) { return square_root(x); });
}
void BM_x87_from_double(benchmark::State& state) {
  from_double<long double>(state);
}
void BM_x87_from_uint64(benchmark::State& state) {
  from_uint64<long double>(state);
}
void BM_x87_to_double(benchmark::State& state) {
  unary_throughput<long double>(state, ToDouble{});
}
void BM_x87_rint(benchmark::State& state) {
  unary_throughput<long double>(state, [](long double x) { return round_to_integer(x); });
}
void BM_x87_llrint(benchmark::State& state) {
  unary_throughput<long double>(state, [](long double x) { return to_integer(x); });
}
void BM_x87_equal(benchmark::State& state) {
  binary_throughput<long double>(state, Equal{});
}
void BM_x87_less(benchmark::State& state) {
  binary_throughput<long double>(state, Less{});
}
void BM_x87_greater_equal(benchmark::State& state) {
  binary_throughput<long double>(state, GreaterEqual{});
}
void BM_x87_chain_add(benchmark::State& state) {
  chain<long double>(state, Add{});
}
void BM_x87_chain_mul(benchmark::State& state) {
  chain<long double>(state, Multiply{});
}

BENCHMARK(BM_x87_add);
BENCHMARK(BM_x87_sub);
BENCHMARK(BM_x87_mul);
BENCHMARK(BM_x87_div);
BENCHMARK(BM_x87_sqrt);
BENCHMARK(BM_x87_from_double);
BENCHMARK(BM_x87_from_uint64);
BENCHMARK(BM_x87_to_double);
BENCHMARK(BM_x87_rint);
BENCHMARK(BM_x87_llrint);
BENCHMARK(BM_x87_equal);
BENCHMARK(BM_x87_less);
BENCHMARK(BM_x87_greater_equal);
BENCHMARK(BM_x87_chain_add);
BENCHMARK(BM_x87_chain_mul);

#endif

}  // namespace
