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
// more memory than the exception object itself.
class Exception {
 public:
  Exception(MessageText message, std::uintptr_t location) noexcept
      : message_(message), location_(location) {}
  virtual ~Exception() = default;

  virtual const char* class_name() const noexcept { return "Exception"; }
  std::string_view message() const noexcept { return message_; }
  // Where the failure was detected, as an offset into the executable.
  std::uintptr_t location() const noexcept { return location_; }

 private:
  MessageText message_;
  std::uintptr_t location_;
};

class EInOutError : public Exception {
 public:
  EInOutError(IoResult result, std::uintptr_t location) noexcept;
  const char* class_name() const noexcept override { return "EInOutError"; }
  int error_code() const noexcept { return error_code_; }

 private:
  int error_code_;
};

class EExternal : public Exception {
 public:
  using Exception::Exception;
  const char* class_name() const noexcept override { return "EExternal"; }
};

class EMathError : public EExternal {
 public:
  using EExternal::EExternal;
  const char* class_name() const noexcept override { return "EMathError"; }
};

class EInvalidOp : public EMathError {
 public:
  explicit EInvalidOp(std::uintptr_t location)
      : EMathError("Invalid floating point operation", location) {}
  const char* class_name() const noexcept override { return "EInvalidOp"; }
};

class EZeroDivide : public EMathError {
 public:
  explicit EZeroDivide(std::uintptr_t location)
      : EMathError("Floating point division by zero", location) {}
  const char* class_name() const noexcept override { return "EZeroDivide"; }
};

class EOverflow : public EMathError {
 public:
  explicit EOverflow(std::uintptr_t location) : EMathError("Floating point overflow", location) {}
  const char* class_name() const noexcept override { return "EOverflow"; }
};

// The message for an I/O result: the program's own codes by their number,
// the platform's error numbers by their meaning, "I/O error n" for any other.
MessageText io_error_message(IoResult result) noexcept;

// Ends the statement: a failed I/O result becomes an EInOutError.
void check_io(IoResult result);

// Ends a computation: a raised invalid-operation, division-by-zero or
// overflow flag becomes the matching failure.
void check_floating_point();

// A number beyond the double range was read.
[[noreturn]] void raise_overflow();

}  // namespace kat
