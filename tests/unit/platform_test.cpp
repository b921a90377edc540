#include "platform.hpp"

#include <gtest/gtest.h>

#include <cfenv>
#include <cstdint>
#include <string_view>

#if defined(__x86_64__) || defined(__i386__)
#include "floating_point_registers.hpp"
#endif

namespace kat::platform {
namespace {

struct BaseNameCase {
  std::string_view path;
  std::string_view name;
};

// Paths that read alike on every platform; each platform's own in
// tests/<system>/.
TEST(BaseName, LastComponentOfAPath) {
  const BaseNameCase cases[] = {
      {"kat", "kat"}, {"/usr/bin/kat", "kat"}, {"./kat", "kat"}, {"/opt/kat/", ""}, {"", ""},
  };
  for (const BaseNameCase& c : cases) {
    EXPECT_EQ(base_name(c.path), c.name) << c.path;
  }
}

TEST(ModuleName, IsThisProgramsFileName) {
  EXPECT_EQ(module_name(), KAT_TEST_PROGRAM_FILE_NAME);
}

#if defined(__x86_64__) || defined(__i386__)
// A Windows process starts with a 53-bit significand (0x027F), under which
// the computation would round differently: start() must set the full mode
// itself, whatever it finds.
TEST(Start, SetsTheWorkingArithmeticWhateverItFinds) {
  using namespace kat::testing;
  const std::uint16_t saved_x87 = x87_control_word();
  const std::uint32_t saved_sse = sse_control_and_status();
  set_x87_control_word(0x0C72);  // 24-bit significand, towards zero, three faults unmasked
  set_sse_control_and_status(0x7F80 | 1);  // towards zero, invalid flag raised

  start();

  const std::uint16_t x87 = x87_control_word();
  const std::uint16_t status = x87_status_word();
  const std::uint32_t sse = sse_control_and_status();
  set_x87_control_word(saved_x87);
  set_sse_control_and_status(saved_sse);
  EXPECT_EQ(x87 & kX87ControlBits, kWorkingX87Control & kX87ControlBits);
  EXPECT_EQ(status & kExceptionFlags, 0u) << "an x87 flag is still raised";
  EXPECT_EQ(sse, kWorkingSseControl) << "an SSE flag raised or the mode not set";
}
#else
// Without an x87 the working mode is the C library's own: rounding to
// nearest, no flag raised.
TEST(Start, SetsTheWorkingArithmeticWhateverItFinds) {
  std::fesetround(FE_TOWARDZERO);
  std::feraiseexcept(FE_INVALID);

  start();

  const int rounding = std::fegetround();
  const int raised = std::fetestexcept(FE_ALL_EXCEPT);
  std::fesetround(FE_TONEAREST);
  EXPECT_EQ(rounding, FE_TONEAREST);
  EXPECT_EQ(raised, 0) << "a flag is still raised";
}
#endif

TEST(ErrorCodePage, AsciiTextIsUnchanged) {
  char text[] = "Exception EInOutError in module kat at 00001234.\r\nDisk full.\r\n";
  to_error_code_page(std::span<char>(text, sizeof text - 1));
  EXPECT_STREQ(text, "Exception EInOutError in module kat at 00001234.\r\nDisk full.\r\n");
}

}  // namespace
}  // namespace kat::platform
