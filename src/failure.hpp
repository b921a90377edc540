// Failures: the classes that end a run, their messages, and the checks that
// raise them.
#pragma once

#include <cstdint>
#include <string_view>

#include "io_result.hpp"
#include "short_text.hpp"

namespace kat {

// The longest message a failure carries; every message of the program fits.
using MessageText = ShortText<48>;

// The failures hold their message in place, so raising one never needs
// more memory than the exception object itself. Their class name is data,
// not a virtual function: classes without virtual functions need no
// virtual tables, whose addresses a static executable relocates at every
// start. A failure is caught by reference and never deleted through a base.
class Exception {
 public:
  Exception(MessageText message, std::uintptr_t location) noexcept
      : Exception("Exception", message, location) {}

  const char* class_name() const noexcept { return class_name_; }
  std::string_view message() const noexcept { return message_; }
  // Where the failure was detected, as an offset into the executable.
  std::uintptr_t location() const noexcept { return location_; }

 protected:
  Exception(const char* class_name, MessageText message, std::uintptr_t location) noexcept
      : class_name_(class_name), message_(message), location_(location) {}

 private:
  const char* class_name_;
  MessageText message_;
  std::uintptr_t location_;
};

class EInOutError : public Exception {
 public:
  EInOutError(IoResult result, std::uintptr_t location) noexcept;
  int error_code() const noexcept { return error_code_; }

 private:
  int error_code_;
};

class EExternal : public Exception {
 protected:
  EExternal(const char* class_name, MessageText message, std::uintptr_t location) noexcept
      : Exception(class_name, message, location) {}
};

class EMathError : public EExternal {
 protected:
  EMathError(const char* class_name, MessageText message, std::uintptr_t location) noexcept
      : EExternal(class_name, message, location) {}
};

// A floating-point fault that ends a computation, and its message.
enum class FloatingPointFault {
  none,               // no fault
  invalid_operation,  // 0/0, infinity minus infinity, infinity/infinity
  division_by_zero,   // a non-zero number divided by zero
  overflow,           // a result beyond the double range
};

std::string_view fault_message(FloatingPointFault fault) noexcept;

class EInvalidOp : public EMathError {
 public:
  explicit EInvalidOp(std::uintptr_t location) noexcept
      : EMathError("EInvalidOp", fault_message(FloatingPointFault::invalid_operation), location) {}
};

class EZeroDivide : public EMathError {
 public:
  explicit EZeroDivide(std::uintptr_t location) noexcept
      : EMathError("EZeroDivide", fault_message(FloatingPointFault::division_by_zero), location) {}
};

class EOverflow : public EMathError {
 public:
  explicit EOverflow(std::uintptr_t location) noexcept
      : EMathError("EOverflow", fault_message(FloatingPointFault::overflow), location) {}
};

// The message of the I/O result of a text that is not a number.
inline constexpr std::string_view kInvalidNumberMessage = "Invalid numeric input";

// The message for an I/O result: the program's own codes by their number,
// the platform's error numbers by their meaning, "I/O error n" for any other.
MessageText io_error_message(IoResult result) noexcept;

// Ends the statement: a failed I/O result becomes an EInOutError.
void check_io(IoResult result);

// The fault whose flag a computation raised, the invalid operation first,
// then the division by zero, then the overflow; once one is raised, every
// flag is cleared.
FloatingPointFault take_floating_point_fault() noexcept;

// Ends a computation: a raised invalid-operation, division-by-zero or
// overflow flag becomes the matching failure.
void check_floating_point();

// A number beyond the double range was read.
[[noreturn]] void raise_overflow();

}  // namespace kat
