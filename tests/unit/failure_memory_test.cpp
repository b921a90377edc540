// Guards the failure path against allocating: the messages, the report and
// the module name are built in place, so that a run which has run out of
// memory still ends with its report. Every allocation through operator new
// in this test program is counted while a check is armed.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <new>
#include <string>

#include "failure.hpp"
#include "platform.hpp"
#include "report.hpp"

namespace {

bool counting = false;
int allocations = 0;

// Counts the allocations made while it is alive.
class AllocationCount {
 public:
  AllocationCount() {
    allocations = 0;
    counting = true;
  }
  ~AllocationCount() { counting = false; }
  int made() const { return allocations; }
};

}  // namespace

void* operator new(std::size_t size) {
  if (counting) ++allocations;
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

// The compiler takes the replacement's own free() for a mismatch with new.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* memory) noexcept {
  std::free(memory);
}
#pragma GCC diagnostic pop

void operator delete(void* memory, std::size_t) noexcept {
  ::operator delete(memory);
}

namespace kat {
namespace {

TEST(FailurePath, CountsAnAllocation) {
  // The count itself works: a string too long to be kept in place allocates.
  AllocationCount count;
  const std::string text(1000, 'x');
  EXPECT_GT(count.made(), 0) << text.size();
}

TEST(FailurePath, RaisingAndReportingAllocateNothing) {
  const std::string long_path = "/opt/" + std::string(400, 'k');
  AllocationCount count;
  const platform::ModuleName module = platform::base_name(long_path);
  try {
    check_io(IoResult::platform(ENOSPC));
    FAIL() << "no failure raised";
  } catch (const Exception& failure) {
    const ReportText text = format_report(failure, module);
    EXPECT_FALSE(text.empty());
  }
  try {
    raise_overflow();
  } catch (const Exception& failure) {
    const ReportText text = format_report(failure, platform::module_name());
    EXPECT_FALSE(text.empty());
  }
  EXPECT_EQ(io_error_message(IoResult::platform(-12345)), "I/O error -12345");
  EXPECT_EQ(count.made(), 0);
}

}  // namespace
}  // namespace kat
