// Failures: the classes that end a run, their messages, and the checks that
// raise them.
#pragma once

#include <cstdint>
#include <string_view>

#include "floating_point.hpp"
#include "io_result.hpp"

namespace kat {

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

// Ends the statement: a failed I/O result becomes an EInOutError.
void check_io(IoResult result);

// Ends a computation: a raised invalid-operation, division-by-zero or
// overflow flag becomes the matching failure.
void check_floating_point();

// A number beyond the double range was read.
[[noreturn]] void raise_overflow();

}  // namespace kat
