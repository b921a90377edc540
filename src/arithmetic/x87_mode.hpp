// The mode that the x87 arithmetic needs, set where a process does not
// start in it: a 64-bit significand, rounding to nearest, every exception
// masked and no flag raised (control word 0x037F), and the same rounding and
// masks for the SSE unit, which the C library also uses (MXCSR 0x1F80).
// Linux starts a process so; Windows starts one with a 53-bit significand.
#pragma once

namespace kat {

#if defined(__x86_64__) || defined(__i386__)
inline void set_x87_working_mode() noexcept {
  const unsigned short x87_control = 0x037F;
  asm volatile("fnclex\n\tfldcw %0" : : "m"(x87_control));
  const unsigned int sse_control = 0x1F80;
  asm volatile("ldmxcsr %0" : : "m"(sse_control));
}
#endif

}  // namespace kat
