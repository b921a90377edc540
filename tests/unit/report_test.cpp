/*
 * Checks the exact text format_report builds from an exception and a module name: the class,
 * module and address on one line, the message on the next, each ended by CR LF.
 */
#include "report.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kat {
namespace {

TEST(Report, TextAndFullStop) {
  EXPECT_EQ(format_report(EInOutError(IoResult::program(106), 0x1A2B), "kat"),
            "Exception EInOutError in module kat at 00001A2B.\r\nInvalid numeric input.\r\n");
  EXPECT_EQ(format_report(EOverflow(0), "kat"),
            "Exception EOverflow in module kat at 00000000.\r\nFloating point overflow.\r\n");
  // Eight hex digits are the least width, not a limit: this address keeps its eleven.
  EXPECT_EQ(format_report(Exception("Done.", 0x123456789ABULL), "a.out"),
            "Exception Exception in module a.out at 123456789AB.\r\nDone.\r\n");
  EXPECT_EQ(format_report(Exception("", 0xFFFFFFFF), "kat"),
            "Exception Exception in module kat at FFFFFFFF.\r\n\r\n");
}

// Guards the fixed-size report: a long file name is cut, and the message
// still follows it whole.
TEST(Report, LongModuleNameIsCutAndTheMessageKept) {
  const platform::ModuleName module = platform::base_name("/opt/kat/" + std::string(1000, 'm'));
  // Written as a subtraction because 2147483648 does not fit an int, so its negation would be a
  // wider type.
  EXPECT_EQ(format_report(EInOutError(IoResult::platform(-2147483647 - 1), 0xABCDEF), module),
            "Exception EInOutError in module " + std::string(255, 'm') +
                " at 00ABCDEF.\r\nI/O error -2147483648.\r\n");
}

}  // namespace
}  // namespace kat
