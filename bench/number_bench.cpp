// The per-number cost of kat's number texts: reading a coordinate's text
// (kat::read_number) and writing the angle's field (kat::format_fixed with
// the dialogue's width 7 and 4 decimals). Each benchmark runs over a fixed
// table made once from a fixed seed, and reports numbers per second.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "fixed_field.hpp"
#include "number_reader.hpp"

namespace {

constexpr std::uint64_t kSeed = 0x6b6174;  // the same tables on every run
constexpr std::size_t kTableSize = 1024;

class Digits {
 public:
  explicit Digits(std::mt19937_64& random) : random_(random) {}

  // A whole number below `bound`.
  unsigned below(unsigned bound) { return static_cast<unsigned>(random_() % bound); }
  // `count` decimal digits, the first of them not 0 when `leading` is set.
  void append(std::string& text, int count, bool leading) {
    for (int i = 0; i < count; ++i) {
      const unsigned digit = leading && i == 0 ? 1 + below(9) : below(10);
      text += static_cast<char>('0' + digit);
    }
  }

 private:
  std::mt19937_64& random_;
};

// Coordinate texts as a surveyor types them: mostly national-grid values
// with six or seven integer digits and up to five decimals (at most twelve
// significant digits), then local coordinates, whole numbers, small
// fractions and a few exponent forms.
std::vector<std::string> coordinate_texts() {
  std::mt19937_64 random(kSeed);
  Digits digits(random);
  std::vector<std::string> texts;
  texts.reserve(kTableSize);
  while (texts.size() < kTableSize) {
    std::string text;
    const unsigned kind = digits.below(100);
    if (kind < 35) {  // northing, "5712345.678"
      digits.append(text, 7, true);
      text += '.';
      digits.append(text, 1 + static_cast<int>(digits.below(5)), false);
    } else if (kind < 50) {  // easting, "654321.12"
      digits.append(text, 6, true);
      text += '.';
      digits.append(text, 1 + static_cast<int>(digits.below(4)), false);
    } else if (kind < 70) {  // local, "-123.45"
      if (digits.below(10) < 3) text += '-';
      digits.append(text, 1 + static_cast<int>(digits.below(4)), true);
      const int decimals = static_cast<int>(digits.below(4));
      if (decimals > 0) {
        text += '.';
        digits.append(text, decimals, false);
      }
    } else if (kind < 85) {  // whole, "110"
      digits.append(text, 1 + static_cast<int>(digits.below(4)), true);
    } else if (kind < 92) {  // small, "0.001", ".25"
      text += digits.below(2) == 0 ? "0." : ".";
      const int zeros = static_cast<int>(digits.below(3));
      text.append(static_cast<std::size_t>(zeros), '0');
      digits.append(text, 1 + static_cast<int>(digits.below(3)), true);
    } else {  // exponent, "1e3", "2.5E-2", "5.712345678e6"
      digits.append(text, 1, true);
      const int decimals = static_cast<int>(digits.below(10));
      if (decimals > 0) {
        text += '.';
        digits.append(text, decimals, false);
      }
      text += digits.below(2) == 0 ? 'e' : 'E';
      if (digits.below(3) == 0) text += '-';
      digits.append(text, 1, true);
    }
    texts.push_back(std::move(text));
  }
  return texts;
}

// Angles in grads in [0, 400): mostly arbitrary, some whole.
std::vector<double> angles() {
  std::mt19937_64 random(kSeed + 1);
  std::vector<double> values;
  values.reserve(kTableSize);
  while (values.size() < kTableSize) {
    const std::uint64_t bits = random();
    double angle = static_cast<double>(bits >> 11) * 0x1p-53 * 400.0;
    if (bits % 10 == 0) angle = static_cast<double>((bits >> 11) % 400);
    if (angle >= 400.0) angle = 0.0;
    values.push_back(angle);
  }
  return values;
}

const std::vector<std::string>& coordinate_table() {
  static const std::vector<std::string> table = coordinate_texts();
  return table;
}

// Applies `function` to every item of `items` once per iteration, and counts
// the items.
template <typename Item, typename Function>
void each_item(benchmark::State& state, const std::vector<Item>& items, Function function) {
  for (auto _ : state) {
    for (const Item& item : items) {
      auto result = function(item);
      benchmark::DoNotOptimize(result);
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(items.size()));
}

std::vector<std::string_view> coordinate_views() {
  const std::vector<std::string>& table = coordinate_table();
  return {table.begin(), table.end()};
}

// The whole reader: grammar and conversion.
void BM_read_number(benchmark::State& state) {
  each_item(state, coordinate_views(), kat::read_number);
}
BENCHMARK(BM_read_number);

// The reader's first half alone: the grammar.
void BM_scan_decimal(benchmark::State& state) {
  each_item(state, coordinate_views(), kat::scan_decimal);
}
BENCHMARK(BM_scan_decimal);

// The reader's second half alone: the conversion of texts already scanned.
void BM_decimal_to_double(benchmark::State& state) {
  std::vector<kat::DecimalText> decimals;
  for (const std::string_view text : coordinate_views()) {
    decimals.push_back(kat::scan_decimal(text).decimal);
  }
  each_item(state, decimals, kat::decimal_to_double);
}
BENCHMARK(BM_decimal_to_double);

// The angle's field as the dialogue writes it: width 7, 4 decimals.
void BM_format_fixed(benchmark::State& state) {
  each_item(state, angles(), [](double value) { return kat::format_fixed(value, 7, 4); });
}
BENCHMARK(BM_format_fixed);

}  // namespace
