#include "failure.hpp"

#include <cfenv>
#include <cstdlib>

#include "platform.hpp"

// Where a check was called from, which is where its failure is detected.
// The checks are never inlined, so that each call site has its own address.
#define KAT_CALLER_LOCATION() platform::code_offset(__builtin_return_address(0))

namespace kat {

namespace {

MessageText program_result_message(int code) noexcept {
  switch (code) {
    case io_result::kReadBeyondEnd:
      return "Read beyond end of file";
    case io_result::kDiskFull:
      return "Disk full";
    case io_result::kInvalidNumber:
      return kInvalidNumberMessage;
    default:
      return {};
  }
}

MessageText platform_error_message(int error) noexcept {
  switch (platform::meaning_of(error)) {
    case platform::ErrorMeaning::file_not_found:
      return "File not found";
    case platform::ErrorMeaning::invalid_filename:
      return "Invalid filename";
    case platform::ErrorMeaning::too_many_open_files:
      return "Too many open files";
    case platform::ErrorMeaning::access_denied:
      return "File access denied";
    case platform::ErrorMeaning::disk_full:
      return "Disk full";
    case platform::ErrorMeaning::other:
      break;
  }
  return {};
}

}  // namespace

MessageText io_error_message(IoResult result) noexcept {
  MessageText message = result.source == IoResult::Source::program
                            ? program_result_message(result.code)
                            : platform_error_message(result.code);
  if (message.empty()) {
    message.append("I/O error ");
    message.append_decimal(result.code);
  }
  return message;
}

EInOutError::EInOutError(IoResult result, std::uintptr_t location) noexcept
    : Exception("EInOutError", io_error_message(result), location), error_code_(result.code) {}

__attribute__((noinline)) void check_io(IoResult result) {
  if (result.failed()) throw EInOutError(result, KAT_CALLER_LOCATION());
}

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
  if (raised == 0) return FloatingPointFault::none;
  std::feclearexcept(FE_ALL_EXCEPT);
  if (raised & FE_INVALID) return FloatingPointFault::invalid_operation;
  if (raised & FE_DIVBYZERO) return FloatingPointFault::division_by_zero;
  return FloatingPointFault::overflow;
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
