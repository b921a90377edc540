/*
 * Turns a failure into a two-line text held in place and writes it to standard error, after the
 * pending standard output, so that the report follows whatever the run had already produced.
 */
#include "report.hpp"

#include "console.hpp"
#include "platform.hpp"

namespace kat {

ReportText format_report(const Exception& failure, const platform::ModuleName& module) noexcept {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // At least eight hexadecimal digits, more when the offset needs them.
  char location[2 * sizeof(std::uintptr_t)];
  std::size_t digits = 0;
  // Fills the buffer from its end, lowest digit first: 0x1A2B stores B, 2, A, 1, then four zeros,
  // and reads 00001A2B.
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
  // Comes after the last append, since only bytes already in the text are converted.
  platform::to_error_code_page(text.bytes());
  console.write_error(text);
  return 1;
}

}  // namespace kat
