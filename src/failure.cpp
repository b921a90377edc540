#include "failure.hpp"

#include <algorithm>
#include <cfenv>
#include <cstdlib>

#include "console.hpp"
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
      return "Invalid numeric input";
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
    : Exception(io_error_message(result), location), error_code_(result.code) {}

__attribute__((noinline)) void check_io(IoResult result) {
  if (result.failed()) throw EInOutError(result, KAT_CALLER_LOCATION());
}

__attribute__((noinline)) void check_floating_point() {
  const int raised = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  if (raised == 0) return;
  std::feclearexcept(FE_ALL_EXCEPT);
  if (raised & FE_INVALID) throw EInvalidOp(KAT_CALLER_LOCATION());
  if (raised & FE_DIVBYZERO) throw EZeroDivide(KAT_CALLER_LOCATION());
  throw EOverflow(KAT_CALLER_LOCATION());
}

__attribute__((noinline)) void raise_overflow() {
  throw EOverflow(KAT_CALLER_LOCATION());
}

ReportText format_report(const Exception& failure, const platform::ModuleName& module) noexcept {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // At least eight hexadecimal digits, more when the offset needs them.
  char location[2 * sizeof(std::uintptr_t)];
  std::size_t digits = 0;
  for (std::uintptr_t rest = failure.location(); rest != 0 || digits < 8; rest >>= 4) {
    location[sizeof location - ++digits] = kHex[rest & 0xF];
  }
  const std::string_view message = failure.message();
  const bool needs_full_stop = !message.empty() && message.back() != '.';

  ReportText text("Exception ");
  text.append(failure.class_name());
  text.append(" in module ");
  text.append(module);
  text.append(" at ");
  text.append({location + sizeof location - digits, digits});
  text.append(".\r\n");
  text.append(message);
  if (needs_full_stop) text.append('.');
  text.append("\r\n");
  return text;
}

int report(const Exception& failure, Console& console) noexcept {
  console.take_result();  // the failure being reported supersedes it
  console.flush_output();
  ReportText text = format_report(failure, platform::module_name());
  text.append("\r\n");
  console.write_error(text);
  return 1;
}

}  // namespace kat

#if defined(__GLIBCXX__)
// What runs when an exception escapes every handler, which the one handler
// of the program never lets happen. The C++ library's own version names the
// exception's type with its demangler; in a static executable that
// demangler's tables are the largest part of the C++ run-time, relocated at
// every start only to serve a path that is never taken. This one stops the
// process as the library's does, without the name.
namespace __gnu_cxx {
void __verbose_terminate_handler() {
  std::abort();
}
}  // namespace __gnu_cxx
#endif
