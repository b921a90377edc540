/*
 * Checks how failed I/O results and raised floating-point flags turn into messages and exceptions.
 * Tables pair an input with the wording expected of it, while the check_io tests catch the
 * exception and read its code and message back. The floating-point tests work on the thread's own
 * exception flags, so they clear them before raising the ones under test.
 */
#include "failure.hpp"

#include <gtest/gtest.h>

#include <cfenv>

namespace kat {
namespace {

struct MessageCase {
  IoResult result;
  const char* message;
};

// The platform's error numbers by their meaning: tests/<system>/.
TEST(IoErrorMessage, ProgramCodesByNumber) {
  const MessageCase cases[] = {
      {IoResult::program(100), "Read beyond end of file"},
      {IoResult::program(101), "Disk full"},
      {IoResult::program(104), "I/O error 104"},
      {IoResult::program(105), "I/O error 105"},
      {IoResult::program(106), "Invalid numeric input"},
      // A platform error number with no meaning of its own, whatever it is.
      {IoResult::platform(-7), "I/O error -7"},
  };
  for (const MessageCase& c : cases) {
    EXPECT_EQ(io_error_message(c.result), c.message) << c.result.code;
  }
}

TEST(CheckIo, RaisesWithTheCodeAndTheCallersLocation) {
  // A default-built result counts as success, unlike platform(0) in the next test, which must
  // throw.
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
  // May combine several FE_ bits: FE_INVALID with FE_OVERFLOW expects EInvalidOp, so invalid takes
  // precedence over overflow.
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
      // Unlike FAIL, this does not return from the test, so the remaining rows still run.
      ADD_FAILURE() << "no failure for " << c.class_name;
    } catch (const EMathError& failure) {
      EXPECT_STREQ(failure.class_name(), c.class_name);
      EXPECT_EQ(failure.message(), c.message);
    }
    // Even FE_INEXACT, which raises no failure by itself, must be down once the exception is
    // caught; a leftover FE_OVERFLOW would make a later check throw for an old operation.
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0) << "flags left raised after " << c.class_name;
  }
}

TEST(CheckFloatingPoint, MaskedConditionsPass) {
  std::feclearexcept(FE_ALL_EXCEPT);
  std::feraiseexcept(FE_UNDERFLOW | FE_INEXACT);
  EXPECT_NO_THROW(check_floating_point());
  // The flags raised above must not leak into whatever runs next on this thread.
  std::feclearexcept(FE_ALL_EXCEPT);
}

}  // namespace
}  // namespace kat
