#include "failure.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cfenv>
#include <string>

namespace kat {
namespace {

struct MessageCase {
  int code;
  const char* message;
};

TEST(IoErrorMessage, ProgramCodesAndPlatformErrorsByMeaning) {
  const MessageCase cases[] = {
      {100, "Read beyond end of file"},
      {101, "Disk full"},
      {104, "I/O error 104"},
      {105, "I/O error 105"},
      {106, "Invalid numeric input"},
      {ENOENT, "File not found"},
      {ENAMETOOLONG, "Invalid filename"},
      {EMFILE, "Too many open files"},
      {ENFILE, "Too many open files"},
      {EACCES, "File access denied"},
      {EPERM, "File access denied"},
      {ENOSPC, "Disk full"},
      {EDQUOT, "Disk full"},
      // Numbers that mean other things on this platform than their rows say.
      {EIO, "I/O error 5"},
      {ESRCH, "I/O error 3"},
      {EINTR, "I/O error 4"},
      {EPIPE, "I/O error 32"},
      {EISDIR, "I/O error 21"},
      {-7, "I/O error -7"},
  };
  for (const MessageCase& c : cases) EXPECT_EQ(io_error_message(c.code), c.message) << c.code;
}

TEST(Report, TextAndFullStop) {
  EXPECT_EQ(format_report(EInOutError(106, 0x1A2B), "kat"),
            "Exception EInOutError in module kat at 00001A2B.\r\nInvalid numeric input.\r\n");
  EXPECT_EQ(format_report(EOverflow(0), "kat"),
            "Exception EOverflow in module kat at 00000000.\r\nFloating point overflow.\r\n");
  EXPECT_EQ(format_report(Exception("Done.", 0x123456789ABULL), "a.out"),
            "Exception Exception in module a.out at 123456789AB.\r\nDone.\r\n");
  EXPECT_EQ(format_report(Exception("", 0xFFFFFFFF), "kat"),
            "Exception Exception in module kat at FFFFFFFF.\r\n\r\n");
}

// Guards the fixed-size report: a long module name is cut, and the
// message still follows it whole.
TEST(Report, LongModuleNameIsCutAndTheMessageKept) {
  const std::string module(1000, 'm');
  EXPECT_EQ(format_report(EInOutError(-2147483647 - 1, 0xABCDEF), module),
            "Exception EInOutError in module " + std::string(255, 'm') +
                " at 00ABCDEF.\r\nI/O error -2147483648.\r\n");
}

TEST(CheckIo, RaisesWithTheCodeAndTheCallersLocation) {
  EXPECT_NO_THROW(check_io(0));
  try {
    check_io(EPIPE);
    FAIL() << "no failure raised";
  } catch (const EInOutError& failure) {
    EXPECT_EQ(failure.error_code(), EPIPE);
    EXPECT_EQ(failure.message(), "I/O error 32");
    EXPECT_NE(failure.location(), 0u);
  }
}

struct FlagCase {
  int flags;
  const char* class_name;
  const char* message;
};

TEST(CheckFloatingPoint, RaisedFlagBecomesItsFailure) {
  const FlagCase cases[] = {
      {FE_INVALID, "EInvalidOp", "Invalid floating point operation"},
      {FE_OVERFLOW | FE_INEXACT, "EOverflow", "Floating point overflow"},
      {FE_DIVBYZERO, "EZeroDivide", "Floating point division by zero"},
      {FE_INVALID | FE_OVERFLOW, "EInvalidOp", "Invalid floating point operation"},
  };
  for (const FlagCase& c : cases) {
    std::feclearexcept(FE_ALL_EXCEPT);
    std::feraiseexcept(c.flags);
    try {
      check_floating_point();
      ADD_FAILURE() << "no failure for " << c.class_name;
    } catch (const EMathError& failure) {
      EXPECT_STREQ(failure.class_name(), c.class_name);
      EXPECT_EQ(failure.message(), c.message);
    }
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0) << "flags left raised after " << c.class_name;
  }
}

TEST(CheckFloatingPoint, MaskedConditionsPass) {
  std::feclearexcept(FE_ALL_EXCEPT);
  std::feraiseexcept(FE_UNDERFLOW | FE_INEXACT);
  EXPECT_NO_THROW(check_floating_point());
  std::feclearexcept(FE_ALL_EXCEPT);
}

}  // namespace
}  // namespace kat
