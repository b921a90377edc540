#include "failure.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cfenv>

namespace kat {
namespace {

struct MessageCase {
  IoResult result;
  const char* message;
};

TEST(IoErrorMessage, ProgramCodesByNumberPlatformErrorsByMeaning) {
  const MessageCase cases[] = {
    {IoResult::program(100), "Read beyond end of file"},
    {IoResult::program(101), "Disk full"},
    {IoResult::program(104), "I/O error 104"},
    {IoResult::program(105), "I/O error 105"},
    {IoResult::program(106), "Invalid numeric input"},
#if defined(_WIN32)
    {IoResult::platform(2), "File not found"},
    {IoResult::platform(3), "Invalid filename"},
    {IoResult::platform(4), "Too many open files"},
    {IoResult::platform(5), "File access denied"},
    // Every other system error by its number, a full disk too.
    {IoResult::platform(6), "I/O error 6"},
    {IoResult::platform(112), "I/O error 112"},
    {IoResult::platform(232), "I/O error 232"},
    {IoResult::platform(-7), "I/O error -7"},
    // System errors with the numbers of the program's own results.
    {IoResult::platform(100), "I/O error 100"},
    {IoResult::platform(101), "I/O error 101"},
    {IoResult::platform(106), "I/O error 106"},
#else
    {IoResult::platform(ENOENT), "File not found"},
    {IoResult::platform(ENAMETOOLONG), "Invalid filename"},
    {IoResult::platform(EMFILE), "Too many open files"},
    {IoResult::platform(ENFILE), "Too many open files"},
    {IoResult::platform(EACCES), "File access denied"},
    {IoResult::platform(EPERM), "File access denied"},
    {IoResult::platform(ENOSPC), "Disk full"},
    {IoResult::platform(EDQUOT), "Disk full"},
    // Numbers that mean other things on this platform than their rows say.
    {IoResult::platform(EIO), "I/O error 5"},
    {IoResult::platform(ESRCH), "I/O error 3"},
    {IoResult::platform(EINTR), "I/O error 4"},
    {IoResult::platform(EPIPE), "I/O error 32"},
    {IoResult::platform(EISDIR), "I/O error 21"},
    {IoResult::platform(-7), "I/O error -7"},
    // Platform errors with the numbers of the program's own results.
    {IoResult::platform(ENETDOWN), "I/O error 100"},
    {IoResult::platform(ENETUNREACH), "I/O error 101"},
    {IoResult::platform(EISCONN), "I/O error 106"},
#endif
  };
  for (const MessageCase& c : cases) {
    EXPECT_EQ(io_error_message(c.result), c.message) << c.result.code;
  }
}

TEST(CheckIo, RaisesWithTheCodeAndTheCallersLocation) {
  EXPECT_NO_THROW(check_io({}));
  try {
    check_io(IoResult::platform(32));
    FAIL() << "no failure raised";
  } catch (const EInOutError& failure) {
    EXPECT_EQ(failure.error_code(), 32);
    EXPECT_EQ(failure.message(), "I/O error 32");
    EXPECT_NE(failure.location(), 0u);
  }
}

// A call that failed without an error number still failed: its read is not
// the end of the input, nor its write a success.
TEST(CheckIo, PlatformFailureWithoutANumberIsAFailure) {
  try {
    check_io(IoResult::platform(0));
    FAIL() << "no failure raised";
  } catch (const EInOutError& failure) {
    EXPECT_EQ(failure.error_code(), 0);
    EXPECT_EQ(failure.message(), "I/O error 0");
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
