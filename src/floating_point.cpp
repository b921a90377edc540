/*
 * Turns the status flags that arithmetic leaves raised into one fault value, and a fault value
 * into its message text.
 */
#include "floating_point.hpp"

#include <cfenv>

namespace kat {

std::string_view fault_message(FloatingPointFault fault) noexcept {
  switch (fault) {
    case FloatingPointFault::none:
      break;
    case FloatingPointFault::invalid_operation:
      return "Invalid floating point operation";
    case FloatingPointFault::division_by_zero:
      return "Floating point division by zero";
    case FloatingPointFault::overflow:
      return "Floating point overflow";
  }
  return {};
}

FloatingPointFault take_floating_point_fault() noexcept {
  const int raised = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  // Inexact is outside the mask, so ordinary rounding, as in 1.0/3, counts as no fault.
  if (raised == 0) return FloatingPointFault::none;
  // `raised` already holds the copy; flags left up would make the next check report this fault
  // again.
  std::feclearexcept(FE_ALL_EXCEPT);
  if (raised & FE_INVALID) return FloatingPointFault::invalid_operation;
  if (raised & FE_DIVBYZERO) return FloatingPointFault::division_by_zero;
  return FloatingPointFault::overflow;
}

}  // namespace kat
