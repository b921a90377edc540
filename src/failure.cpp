#include "failure.hpp"

#include <cstdlib>

#include "platform.hpp"

// Where a check was called from, which is where its failure is detected.
// The checks are never inlined, so that each call site has its own address.
#define KAT_CALLER_LOCATION() platform::code_offset(__builtin_return_address(0))

namespace kat {

EInOutError::EInOutError(IoResult result, std::uintptr_t location) noexcept
    : Exception("EInOutError", io_error_message(result), location), error_code_(result.code) {}

__attribute__((noinline)) void check_io(IoResult result) {
  if (result.failed()) throw EInOutError(result, KAT_CALLER_LOCATION());
}

__attribute__((noinline)) void check_floating_point() {
  switch (take_floating_point_fault()) {
    case FloatingPointFault::none:
      return;
    case FloatingPointFault::invalid_operation:
      throw EInvalidOp(KAT_CALLER_LOCATION());
    case FloatingPointFault::division_by_zero:
      throw EZeroDivide(KAT_CALLER_LOCATION());
    case FloatingPointFault::overflow:
      break;
  }
  throw EOverflow(KAT_CALLER_LOCATION());
}

__attribute__((noinline)) void raise_overflow() {
  throw EOverflow(KAT_CALLER_LOCATION());
}

}  // namespace kat
