// Writes src/arithmetic/soft_atan_table.hpp, the constants of the software
// arctangent (src/arithmetic/soft_atan.cpp), computed with MPFR at 512 bits:
//   - atan(k/256) for k = 0..256, as 128-bit fractions (the value times
//     2^128, rounded to the nearest integer);
//   - pi/2 - 1 times 2^128, rounded down.
//
//   generate_atan_table                 writes the header to standard output
//   generate_atan_table --check FILE    exit 0 if FILE holds exactly those
//                                       bytes, 1 (with a message) otherwise
//
// Build it by hand, where libmpfr-dev is installed, and run it from the
// repository's root:
//   g++ -std=c++20 -O2 tools/atan_table/generate_atan_table.cpp
//       -lmpfr -lgmp -o generate_atan_table
//   ./generate_atan_table > src/arithmetic/soft_atan_table.hpp
// The tests build it too and check the committed header with --check.
#include <gmp.h>
#include <mpfr.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

constexpr mpfr_prec_t kPrecision = 512;

// The two 64-bit halves of an integer below 2^128.
struct Halves {
  std::uint64_t high;
  std::uint64_t low;
};

Halves halves_of(const mpz_t value) {
  mpz_t part;
  mpz_init(part);
  mpz_fdiv_q_2exp(part, value, 64);
  const std::uint64_t high = mpz_get_ui(part);
  mpz_fdiv_r_2exp(part, value, 64);
  const std::uint64_t low = mpz_get_ui(part);
  mpz_clear(part);
  return {high, low};
}

// value times 2^128 as an integer, rounded as `rounding` says.
Halves fraction_bits(const mpfr_t value, mpfr_rnd_t rounding) {
  mpfr_t scaled;
  mpfr_init2(scaled, kPrecision);
  mpfr_mul_2ui(scaled, value, 128, MPFR_RNDN);  // exact
  mpz_t integer;
  mpz_init(integer);
  mpfr_get_z(integer, scaled, rounding);
  if (mpz_sizeinbase(integer, 2) > 128) {
    std::fprintf(stderr, "generate_atan_table: a constant does not fit in 128 bits\n");
    std::exit(2);
  }
  const Halves result = halves_of(integer);
  mpz_clear(integer);
  mpfr_clear(scaled);
  return result;
}

std::string line_of(const Halves& bits) {
  char text[80];
  std::snprintf(text, sizeof text, "    {0x%016llxu, 0x%016llxu},",
                static_cast<unsigned long long>(bits.high),
                static_cast<unsigned long long>(bits.low));
  return text;
}

std::string header() {
  std::string out =
      "// The constants of the software arctangent (soft_atan.cpp), written by\n"
      "// tools/atan_table/generate_atan_table.cpp from MPFR at 512 bits; regenerate\n"
      "// rather than edit.\n"
      "#pragma once\n"
      "\n"
      "#include <cstdint>\n"
      "\n"
      "namespace kat::soft_atan_table {\n"
      "\n"
      "// A number below 2^128 in two halves.\n"
      "struct Fraction128 {\n"
      "  std::uint64_t high;\n"
      "  std::uint64_t low;\n"
      "};\n"
      "\n"
      "// atan(k/256) * 2^128 rounded to the nearest integer, k = 0..256.\n"
      "inline constexpr Fraction128 kAtanOfK[257] = {\n";
  mpfr_t value;
  mpfr_init2(value, kPrecision);
  for (unsigned k = 0; k <= 256; ++k) {
    mpfr_set_ui(value, k, MPFR_RNDN);
    mpfr_div_2ui(value, value, 8, MPFR_RNDN);  // exact
    mpfr_atan(value, value, MPFR_RNDN);
    out += line_of(fraction_bits(value, MPFR_RNDN));
    out += "  // k = " + std::to_string(k) + "\n";
  }
  out +=
      "};\n"
      "\n"
      "// (pi/2 - 1) * 2^128 rounded down.\n"
      "inline constexpr Fraction128 kHalfPiMinusOne = ";
  mpfr_const_pi(value, MPFR_RNDN);
  mpfr_div_2ui(value, value, 1, MPFR_RNDN);
  mpfr_sub_ui(value, value, 1, MPFR_RNDN);
  std::string last = line_of(fraction_bits(value, MPFR_RNDD));
  last.back() = ';';
  out += last.substr(4) + "\n";
  out +=
      "\n"
      "}  // namespace kat::soft_atan_table\n";
  mpfr_clear(value);
  mpfr_free_cache();
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string text = header();
  if (argc == 1) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 2;
  }
  if (argc == 3 && std::strcmp(argv[1], "--check") == 0) {
    std::ifstream file(argv[2], std::ios::binary);
    const std::string kept((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    if (!file.eof() && !file) {
      std::fprintf(stderr, "generate_atan_table: cannot read %s\n", argv[2]);
      return 1;
    }
    if (kept != text) {
      std::fprintf(stderr,
                   "generate_atan_table: %s differs from the generated table; "
                   "regenerate it\n",
                   argv[2]);
      return 1;
    }
    std::puts("the committed arctangent table is the generated one");
    return 0;
  }
  std::fputs("usage: generate_atan_table [--check FILE]\n", stderr);
  return 2;
}
