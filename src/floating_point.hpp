// The floating-point status flags that a computation leaves raised, and
// what each fault is called. Every fault is masked, so the arithmetic runs
// through and the flags tell afterwards what went wrong: the dialogue turns
// a raised flag into a failure (failure.hpp), the list into a failed
// record.
#pragma once

#include <string_view>

namespace kat {

// A floating-point fault that ends a computation.
enum class FloatingPointFault {
  none,               // no fault
  invalid_operation,  // 0/0, infinity minus infinity, infinity/infinity
  division_by_zero,   // a non-zero number divided by zero
  overflow,           // a result beyond the double range
};

// The fault's message, as the failure report words it.
std::string_view fault_message(FloatingPointFault fault) noexcept;

// The fault whose flag a computation raised, the invalid operation first,
// then the division by zero, then the overflow; once one is raised, every
// flag is cleared.
FloatingPointFault take_floating_point_fault() noexcept;

}  // namespace kat
