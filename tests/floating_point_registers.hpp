// The x87 and SSE units' control and status registers, read and written
// directly, for the test programs that check the arithmetic mode.
#pragma once

#include <cstdint>

namespace kat::testing {

// What the program works in: a 64-bit significand, rounding to nearest,
// every exception masked (x87), and rounding to nearest with every
// exception masked and no flush to zero (SSE).
inline constexpr std::uint16_t kWorkingX87Control = 0x037F;
inline constexpr std::uint32_t kWorkingSseControl = 0x1F80;

// The bits of the x87 control word that mean something: exception masks,
// precision and rounding.
inline constexpr std::uint16_t kX87ControlBits = 0x0F3F;
// The six exception flags, at the same places in the x87 status word and
// in the SSE register.
inline constexpr std::uint32_t kExceptionFlags = 0x3F;

inline std::uint16_t x87_control_word() noexcept {
  std::uint16_t word = 0;
  asm volatile("fnstcw %0" : "=m"(word));
  return word;
}

inline void set_x87_control_word(std::uint16_t word) noexcept {
  asm volatile("fldcw %0" : : "m"(word));
}

inline std::uint16_t x87_status_word() noexcept {
  std::uint16_t word = 0;
  asm volatile("fnstsw %0" : "=m"(word));
  return word;
}

inline std::uint32_t sse_control_and_status() noexcept {
  std::uint32_t word = 0;
  asm volatile("stmxcsr %0" : "=m"(word));
  return word;
}

inline void set_sse_control_and_status(std::uint32_t word) noexcept {
  asm volatile("ldmxcsr %0" : : "m"(word));
}

}  // namespace kat::testing
