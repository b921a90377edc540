// The number reader against a corpus of decimal texts and their correctly
// rounded doubles, read at test time from the folder named by the environment
// variable KAT_NUMBER_CORPUS: every *.txt file in it. Each line holds the
// half, single and double precision bit patterns in hexadecimal, then the
// text, separated by single blanks:
//
//     3C00 3F800000 3FF0000000000000 1
//
// What the reader must make of each text:
// - longer than kMaxNumberText bytes: too_long, whatever the text is (the
//   program reports it as "Invalid numeric input").
// - accepted: the given double, or one unit in the last place off it when
//   the text's exact value lies near the midpoint between the two. The sign
//   bits are equal (zeros included: "-0", and a negative text below half the
//   smallest subnormal, are -0), and the magnitudes' bit patterns, which are
//   ordered like the magnitudes, subnormals included, are at most one apart.
//   The reader rounds its extended value to double once, so when the exact
//   value lies so close to the midpoint that the extended value may fall on
//   either side of it, the reader may land on the neighbour of the correctly
//   rounded double; never further, and never for a value clear of the
//   midpoint: rounding the wrong way there (toward zero, say) is a fault.
// - out_of_range: the given double is an infinity or the largest finite
//   double. Infinity is one step of the bit pattern past the largest double,
//   as each double is one step past the one below: a text just below the
//   overflow threshold (the largest double plus half a unit) rounds
//   correctly to the largest double, yet its extended value can round to
//   infinity, which the reader reports as out of range. The other way round,
//   a text just past the threshold that reads as the largest double is
//   counted as one unit off. Both only near the threshold, which is the
//   midpoint between the largest double and the infinity past it.
// - malformed: never. The corpus texts are plain decimals (digits, a point,
//   an exponent, a sign), all within the grammar, so a refusal is a fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "number_reader.hpp"

namespace kat {
namespace {

namespace fs = std::filesystem;

constexpr char kFolderVariable[] = "KAT_NUMBER_CORPUS";

constexpr std::uint64_t kSignBit = 0x8000'0000'0000'0000;
constexpr std::uint64_t kLargestFinite = 0x7FEF'FFFF'FFFF'FFFF;
constexpr std::uint64_t kInfinity = 0x7FF0'0000'0000'0000;

// The double's bit pattern: 52 fraction bits below an 11-bit biased exponent;
// a unit in the last place of a double with biased exponent E is
// 2^(max(E, 1) - kUnitExponentBias), the subnormals sharing that of E = 1.
constexpr int kFractionBits = 52;
constexpr int kUnitExponentBias = 1075;

// How far the exact value may lie from the midpoint between two doubles, in
// units of the extended type's last place at the midpoint, when the reader
// rounds to the other double; the same reach as the number reader's fuzz
// target. Up to 45 digits past the 19th accumulated with two roundings each,
// a power of ten of up to nine roundings, and the product's own rounding
// stay within about 100 such units, and the C library's extended value
// within half a unit.
constexpr long double kMidpointReach = 128.0L;

// How many faulty texts of each kind are shown.
constexpr int kShownFaults = 10;

enum class Verdict {
  exact,
  one_unit_off,
  off_far_from_midpoint,  // one unit off, or out of range, though clear of the midpoint
  too_long,
  out_of_range,
  malformed,
  wrong,
};

struct Judgement {
  Verdict verdict = Verdict::wrong;
  // For one unit off: how far the exact value lies from the midpoint, in
  // units of the extended type's last place there.
  long double units_from_midpoint = 0.0L;
};

// How far the exact value of `text` lies from the midpoint between the
// non-negative double with bit pattern `low` and the one above it (infinity
// above the largest double), in units of the extended type's last place at
// the midpoint; infinite when the C library does not read the whole text.
//
// The midpoint is exact in extended: `low` has at most 53 significant bits
// and the half unit lies one place below its last, so the sum has at most 54;
// and the extended exponent range holds every such midpoint as a normal
// number, from half the smallest subnormal double, 2^-1075, up to the
// overflow threshold, the largest double plus half its unit.
long double units_from_midpoint(std::string_view text, std::uint64_t low) {
  const int biased_exponent = static_cast<int>(low >> kFractionBits);
  const int unit_exponent = std::max(biased_exponent, 1) - kUnitExponentBias;
  const long double midpoint =
      static_cast<long double>(std::bit_cast<double>(low)) + std::ldexp(1.0L, unit_exponent - 1);
  int midpoint_exponent = 0;
  std::frexp(midpoint, &midpoint_exponent);
  // The extended type's unit, whatever the C library's long double is.
  constexpr int kExtendedDigits = 64;
  const long double unit = std::ldexp(1.0L, midpoint_exponent - kExtendedDigits);

  // Correctly rounded to extended.
  const std::string terminated(text);
  char* end = nullptr;
  const long double exact = std::fabs(std::strtold(terminated.c_str(), &end));
  if (end != terminated.c_str() + terminated.size()) return HUGE_VALL;
  return std::fabs(exact - midpoint) / unit;
}

// One unit off is allowed only near the midpoint between the two doubles.
Judgement one_unit_off(std::string_view text, std::uint64_t low) {
  const long double units = units_from_midpoint(text, low);
  return {units <= kMidpointReach ? Verdict::one_unit_off : Verdict::off_far_from_midpoint, units};
}

Judgement judge(std::string_view text, std::uint64_t expected) {
  const NumberValue number = read_number(text);
  if (text.size() > kMaxNumberText) {
    return {number.error == NumberError::too_long ? Verdict::too_long : Verdict::wrong};
  }
  const std::uint64_t expected_magnitude = expected & ~kSignBit;
  switch (number.error) {
    case NumberError::none:
      break;
    case NumberError::malformed:
      return {Verdict::malformed};
    case NumberError::too_long:
      return {Verdict::wrong};
    case NumberError::out_of_range:
      if (expected_magnitude == kInfinity) return {Verdict::out_of_range};
      if (expected_magnitude != kLargestFinite) return {Verdict::wrong};
      // Infinity for the largest double: one unit off, across the threshold.
      const Judgement across = one_unit_off(text, kLargestFinite);
      return across.verdict == Verdict::one_unit_off ? Judgement{Verdict::out_of_range} : across;
  }
  const std::uint64_t got = std::bit_cast<std::uint64_t>(number.value);
  if ((got ^ expected) & kSignBit) return {Verdict::wrong};
  const std::uint64_t got_magnitude = got & ~kSignBit;
  if (got_magnitude == expected_magnitude) return {Verdict::exact};
  if (got_magnitude + 1 == expected_magnitude) return one_unit_off(text, got_magnitude);
  if (expected_magnitude + 1 == got_magnitude) return one_unit_off(text, expected_magnitude);
  return {Verdict::wrong};
}

// One corpus line taken apart; false when the line is not in the format.
bool split_line(std::string_view line, std::uint64_t& expected, std::string_view& text) {
  constexpr std::size_t kDoubleColumn = 14, kTextColumn = 31;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.size() <= kTextColumn || line[4] != ' ' || line[13] != ' ' || line[30] != ' ') {
    return false;
  }
  const char* first = line.data() + kDoubleColumn;
  const char* last = line.data() + kTextColumn - 1;
  const auto [end, error] = std::from_chars(first, last, expected, 16);
  if (error != std::errc() || end != last) return false;
  text = line.substr(kTextColumn);
  // A NaN has no nearest double to compare with.
  return (expected & ~kSignBit) <= kInfinity;
}

bool read_whole_file(const fs::path& path, std::string& contents) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(path, error);
  if (error) return false;
  std::FILE* file = std::fopen(path.string().c_str(), "rb");
  if (file == nullptr) return false;
  contents.resize(static_cast<std::size_t>(size));
  const std::size_t count = std::fread(contents.data(), 1, contents.size(), file);
  const bool complete = count == contents.size() && std::fgetc(file) == EOF;
  std::fclose(file);
  return complete;
}

struct Tally {
  std::size_t strings = 0;
  std::size_t exact = 0;
  std::size_t one_unit_off = 0;
  std::size_t too_long = 0;
  std::size_t out_of_range = 0;
  std::size_t out_of_range_at_largest = 0;  // of those, given the largest finite double
  std::size_t malformed = 0;
  std::size_t wrong = 0;
  std::size_t unreadable_lines = 0;

  void add(const Tally& other) {
    strings += other.strings;
    exact += other.exact;
    one_unit_off += other.one_unit_off;
    too_long += other.too_long;
    out_of_range += other.out_of_range;
    out_of_range_at_largest += other.out_of_range_at_largest;
    malformed += other.malformed;
    wrong += other.wrong;
    unreadable_lines += other.unreadable_lines;
  }

  void print(const std::string& name) const {
    std::printf(
        "%s: %zu strings: %zu exact, %zu 1 ulp off, %zu over %zu bytes, %zu out of range "
        "(%zu given the largest double), %zu malformed, %zu wrong, %zu unreadable lines\n",
        name.c_str(), strings, exact, one_unit_off, too_long, kMaxNumberText, out_of_range,
        out_of_range_at_largest, malformed, wrong, unreadable_lines);
  }
};

std::string hex_bits(std::uint64_t bits) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(bits));
  return text;
}

std::string describe(const NumberValue& number) {
  switch (number.error) {
    case NumberError::none:
      return hex_bits(std::bit_cast<std::uint64_t>(number.value));
    case NumberError::malformed:
      return "malformed";
    case NumberError::too_long:
      return "too_long";
    case NumberError::out_of_range:
      return "out_of_range";
  }
  return "?";
}

// Judges every line of one corpus file.
Tally judge_file(const fs::path& path, const std::string& contents) {
  Tally tally;
  int shown_malformed = 0, shown_wrong = 0, shown_far = 0, shown_unreadable = 0;
  std::string_view rest = contents;
  for (std::size_t line_number = 1; !rest.empty(); ++line_number) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));

    std::uint64_t expected = 0;
    std::string_view text;
    if (!split_line(line, expected, text)) {
      ++tally.unreadable_lines;
      if (shown_unreadable++ < kShownFaults) {
        ADD_FAILURE() << path.filename().string() << ':' << line_number << ": not a corpus line: \""
                      << line << '"';
      }
      continue;
    }
    ++tally.strings;
    const Judgement judgement = judge(text, expected);
    switch (judgement.verdict) {
      case Verdict::exact:
        ++tally.exact;
        break;
      case Verdict::one_unit_off:
        ++tally.one_unit_off;
        break;
      case Verdict::too_long:
        ++tally.too_long;
        break;
      case Verdict::out_of_range:
        ++tally.out_of_range;
        if ((expected & ~kSignBit) == kLargestFinite) ++tally.out_of_range_at_largest;
        break;
      case Verdict::malformed:
        ++tally.malformed;
        if (shown_malformed++ < kShownFaults) {
          ADD_FAILURE() << path.filename().string() << ':' << line_number
                        << ": the plain decimal \"" << text << "\" is refused as malformed";
        }
        break;
      case Verdict::off_far_from_midpoint:
        ++tally.wrong;
        if (shown_far++ < kShownFaults) {
          ADD_FAILURE() << path.filename().string() << ':' << line_number << ": \"" << text
                        << "\" reads as " << describe(read_number(text))
                        << ", one unit off the correctly rounded double " << hex_bits(expected)
                        << ", though its value lies "
                        << static_cast<double>(judgement.units_from_midpoint)
                        << " units of the extended type's last place from the midpoint between "
                           "the two (at most "
                        << static_cast<double>(kMidpointReach) << " allowed)";
        }
        break;
      case Verdict::wrong:
        ++tally.wrong;
        if (shown_wrong++ < kShownFaults) {
          ADD_FAILURE() << path.filename().string() << ':' << line_number << ": \"" << text
                        << "\" (" << text.size() << " bytes) reads as "
                        << describe(read_number(text)) << ", the correctly rounded double is "
                        << hex_bits(expected);
        }
        break;
    }
  }
  return tally;
}

std::vector<fs::path> corpus_files(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file() && entry.path().extension() == ".txt") {
      files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST(NumberCorpus, EveryTextRoundedOrOneUnitOffNearAMidpoint) {
  const char* folder = std::getenv(kFolderVariable);
  ASSERT_TRUE(folder != nullptr && *folder != '\0')
      << kFolderVariable << " must name the folder of the number corpus (set by CMake)";
  ASSERT_TRUE(fs::is_directory(folder)) << "no number corpus folder at " << folder;
  const std::vector<fs::path> files = corpus_files(folder);
  ASSERT_FALSE(files.empty()) << "no *.txt files in " << folder;

  Tally total;
  std::string contents;
  for (const fs::path& path : files) {
    ASSERT_TRUE(read_whole_file(path, contents)) << "cannot read " << path;
    const Tally tally = judge_file(path, contents);
    tally.print(path.filename().string());
    EXPECT_GT(tally.strings, 0u) << path << " holds no corpus line";
    total.add(tally);
  }
  total.print("number corpus, " + std::to_string(files.size()) + " files");
  std::fflush(stdout);

  RecordProperty("strings", std::to_string(total.strings));
  RecordProperty("exact", std::to_string(total.exact));
  RecordProperty("one_ulp_off", std::to_string(total.one_unit_off));
  RecordProperty("over_64_bytes", std::to_string(total.too_long));
  RecordProperty("out_of_range", std::to_string(total.out_of_range));
  RecordProperty("malformed", std::to_string(total.malformed));

  EXPECT_EQ(total.malformed, 0u) << "plain decimals refused by the grammar";
  EXPECT_EQ(total.wrong, 0u)
      << "texts read further than one unit off, one unit off though clear of the midpoint, "
         "or judged wrongly";
  EXPECT_EQ(total.unreadable_lines, 0u) << "lines not in the corpus format";
}

}  // namespace
}  // namespace kat
