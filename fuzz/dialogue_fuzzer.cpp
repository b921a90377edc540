// Fuzz target: the whole dialogue through the real console, dialogue and
// failure code, over the memory platform. The first input byte chooses the
// kind of standard output, how input arrives in pieces, an injected fault
// and the executable's name; with a fault, the next two bytes say where and
// which; the rest is standard input.
//
// Each input runs twice, as the program's main function runs it. The run
// must end with status 0 or 1, write a prefix of the dialogue, end with a
// whole dialogue and nothing on standard error or with exactly one
// well-formed report, do exactly the transfers the reference run works out,
// print an angle that matches the coordinates, and be the same both times.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "console.hpp"
#include "dialogue.hpp"
#include "dialogue_reference.hpp"
#include "failure.hpp"
#include "memory_platform.hpp"
#include "platform.hpp"
#include "printable.hpp"
#include "report.hpp"

namespace {

using kat::fuzz::printable;
using kat::memory_platform::Record;
using kat::memory_platform::Setup;
using kat::memory_platform::Transfer;

constexpr std::string_view kPromptLines =
    "Podaj wspolrzedna X punktu 0 \r\nPodaj wspolrzedna Y punktu 0 \r\n"
    "Podaj wspolrzedna X punktu 1 \r\nPodaj wspolrzedna Y punktu 1 \r\n"
    "Podaj wspolrzedna X punktu 2 \r\nPodaj wspolrzedna Y punktu 2 \r\n";
constexpr std::string_view kResultStart = "\r\n\r\nSzukany kat = ";
constexpr std::string_view kResultEnd =
    " gradow\r\n\r\n\r\n\r\n\r\n\r\n*Nacisnij Enter, aby wyjsc z programu*";

// Errors a read or write may fail with: each meaning the report names, and
// numbers it shows as they are, among them ENETDOWN (100), ENETUNREACH (101)
// and EISCONN (106), which share their numbers with the program's own
// results but not their wording.
constexpr int kErrors[] = {ENOENT, ENAMETOOLONG, EMFILE,  ENFILE,   EACCES,      EPERM,  ENOSPC,
                           EDQUOT, EIO,          EBADF,   EISDIR,   EPIPE,       EFBIG,  EINVAL,
                           EAGAIN, ECONNRESET,   ENOBUFS, ENETDOWN, ENETUNREACH, EISCONN};

const std::string& long_program_path() {
  static const std::string path = "build/" + std::string(300, 'q');
  return path;
}

Setup decode(const std::uint8_t* data, std::size_t size) {
  const auto next = [&]() -> unsigned {
    if (size == 0) return 0;
    --size;
    return *data++;
  };
  Setup setup{};
  const unsigned choice = next();
  if (choice & 1) setup.output_device = kat::platform::Device::character;
  setup.reads.kind = static_cast<int>((choice >> 1) & 7);
  const char* const programs[] = {"kat", "/usr/local/bin/kat", "", long_program_path().c_str()};
  setup.executable_path = programs[(choice >> 6) & 3];
  switch ((choice >> 4) & 3) {
    case 1: {
      setup.output_budget = 2 * next();
      // One choice past the error numbers: a write that makes no progress.
      const unsigned error = next() % (std::size(kErrors) + 1);
      setup.output_error =
          error < std::size(kErrors) ? kErrors[error] : kat::memory_platform::kNoProgress;
      break;
    }
    case 2: {
      setup.input_fault_at = next();
      setup.input_error = kErrors[next() % std::size(kErrors)];
      break;
    }
    case 3: {
      if (next() & 1) {
        setup.output_bound = false;
      } else {
        setup.input_bound = false;
      }
      next();
      break;
    }
    default:
      break;
  }
  setup.input = {reinterpret_cast<const char*>(data), size};
  return setup;
}

struct Observed {
  int status;
  Record record;
};

// What src/main.cpp does, with a fresh console.
Observed run_program(const Setup& setup) {
  kat::memory_platform::reset(setup);
  kat::Console console;
  int status;
  try {
    kat::platform::start();
    kat::run_dialogue(console);
    status = 0;
  } catch (const kat::Exception& failure) {
    status = kat::report(failure, console);
  }
  return {status, kat::memory_platform::record()};
}

std::string describe(const std::vector<Transfer>& transfers) {
  std::string text;
  for (const Transfer& transfer : transfers) {
    text += transfer.kind == Transfer::Kind::read           ? " R"
            : transfer.kind == Transfer::Kind::write_output ? " W"
                                                            : " E";
    text += std::to_string(transfer.size);
  }
  return text;
}

[[noreturn]] void finding(const std::string& what, const Observed& observed,
                          const kat::fuzz::ExpectedRun& expected) {
  std::fprintf(stderr,
               "FINDING: %s\n  status %d (expected %d)\n  stdout   \"%s\"\n  expected \"%s\"\n"
               "  stderr   \"%s\"\n  expected failure %s: %s\n  transfers%s\n  expected %s\n",
               what.c_str(), observed.status, expected.status,
               printable(observed.record.output).c_str(), printable(expected.output).c_str(),
               printable(observed.record.error).c_str(), expected.failure_class.c_str(),
               expected.failure_message.c_str(), describe(observed.record.transfers).c_str(),
               describe(expected.transfers).c_str());
  std::abort();
}

bool is_digit(char byte) {
  return byte >= '0' && byte <= '9';
}

// The angle field: width 7, four decimals, digits and one point; when
// `complete` is false, any beginning of such a field.
bool is_field(std::string_view field, bool complete) {
  if (!complete) {
    return field.size() < 8 && field.find_first_not_of(" 0123456789.") == std::string_view::npos;
  }
  const std::size_t blanks = field.find_first_not_of(' ');
  if (blanks > 1 || field.size() - blanks < 6) return false;
  if (field.size() != 7 && !(field.size() == 8 && blanks == 0)) return false;
  const std::string_view number = field.substr(blanks);
  const std::size_t point = number.size() - 5;
  if (number[point] != '.') return false;
  if (point > 1 && number[0] == '0') return false;  // no leading zeros
  for (std::size_t i = 0; i < number.size(); ++i) {
    if (i != point && !is_digit(number[i])) return false;
  }
  return true;
}

// Whether `output` is the beginning of a dialogue (or all of it), and the
// angle field in it, when it is complete.
bool is_dialogue_prefix(std::string_view output, std::string_view& field, bool& whole) {
  const std::string head = std::string(kPromptLines) + std::string(kResultStart);
  field = {};
  whole = false;
  if (output.size() <= head.size()) return head.starts_with(output);
  if (!output.starts_with(head)) return false;
  std::string_view rest = output.substr(head.size());
  // A field of 8 has a digit where a field of 7 is followed by a blank.
  const std::size_t length = rest.size() > 7 && rest[7] != ' ' ? 8 : 7;
  if (rest.size() <= length) return is_field(rest, rest.size() == 8);
  field = rest.substr(0, length);
  if (!is_field(field, true)) return false;
  rest.remove_prefix(length);
  whole = rest == kResultEnd;
  return kResultEnd.starts_with(rest);
}

struct Report {
  std::string_view class_name;
  std::string_view message;
};

// "Exception <class> in module <module> at <hex>.\r\n<message>.\r\n\r\n"
std::optional<Report> parse_report(std::string_view text, std::string_view module) {
  const auto take = [&](std::string_view expected) {
    if (!text.starts_with(expected)) return false;
    text.remove_prefix(expected.size());
    return true;
  };
  if (!take("Exception ")) return std::nullopt;
  const std::size_t class_end = text.find(' ');
  if (class_end == std::string_view::npos) return std::nullopt;
  Report report;
  report.class_name = text.substr(0, class_end);
  text.remove_prefix(class_end);
  if (!take(" in module ") || !take(module) || !take(" at ")) return std::nullopt;
  std::size_t digits = 0;
  while (digits < text.size() &&
         (is_digit(text[digits]) || (text[digits] >= 'A' && text[digits] <= 'F'))) {
    ++digits;
  }
  if (digits < 8 || digits > 16) return std::nullopt;
  text.remove_prefix(digits);
  if (!take(".\r\n") || !text.ends_with(".\r\n\r\n")) return std::nullopt;
  report.message = text.substr(0, text.size() - 5);
  if (report.message.find_first_of("\r\n") != std::string_view::npos) return std::nullopt;
  return report;
}

bool is_io_error_number(std::string_view message) {
  if (!message.starts_with("I/O error ")) return false;
  message.remove_prefix(10);
  if (message.empty() || message.size() > 11) return false;
  for (const char byte : message) {
    if (!is_digit(byte)) return false;
  }
  return true;
}

// The failures the program reports, by class and message.
bool is_known_failure(const Report& report) {
  if (report.class_name == "EInOutError") {
    for (const std::string_view message :
         {"Read beyond end of file", "Invalid numeric input", "Disk full", "File not found",
          "Invalid filename", "Too many open files", "File access denied"}) {
      if (report.message == message) return true;
    }
    return is_io_error_number(report.message);
  }
  return (report.class_name == "EInvalidOp" &&
          report.message == "Invalid floating point operation") ||
         (report.class_name == "EOverflow" && report.message == "Floating point overflow") ||
         (report.class_name == "EZeroDivide" &&
          report.message == "Floating point division by zero");
}

// The angle at point 0 from the coordinates, worked out another way: both
// directions with atan2 in extended precision, turned into grads and taken
// modulo 400.
long double independent_angle(const double* c) {
  const auto direction = [&](int target) {
    const long double dx = static_cast<long double>(c[2 * target]) - c[0];
    const long double dy = static_cast<long double>(c[2 * target + 1]) - c[1];
    return std::atan2(dy, dx) * 200.0L / 3.14159265358979323846264338327950288L;
  };
  long double angle = std::fmod(direction(1) - direction(2), 400.0L);
  if (angle < 0) angle += 400.0L;
  return angle;
}

void check(const Setup& setup, const Observed& observed) {
  const Record& record = observed.record;
  kat::fuzz::ExpectedRun expected = kat::fuzz::expect_run(setup);

  if (observed.status != 0 && observed.status != 1) finding("exit status", observed, expected);
  std::string_view field;
  bool whole = false;
  if (!is_dialogue_prefix(record.output, field, whole)) {
    finding("standard output is not a beginning of the dialogue", observed, expected);
  }
  if (observed.status == 0 && !(whole && record.error.empty())) {
    finding("status 0 without the whole dialogue and an empty standard error", observed, expected);
  }
  if (record.largest_read_request > kat::Console::kBufferSize) {
    finding("a read of more than 128 bytes", observed, expected);
  }
  if (record.input_binds > 1 || record.output_binds > 1) {
    finding("a stream bound more than once", observed, expected);
  }

  if (observed.status == 1) {
    const std::string_view path = setup.executable_path;
    const std::string_view module = path.substr(path.rfind('/') + 1).substr(0, 255);
    const std::optional<Report> report = parse_report(record.error, module);
    if (!report) finding("standard error is not one well-formed report", observed, expected);
    if (!is_known_failure(*report))
      finding("a failure the program does not have", observed, expected);
    if (report->class_name != expected.failure_class ||
        report->message != expected.failure_message) {
      finding("a different failure reported", observed, expected);
    }
    // The report's size depends on its location digits.
    expected.transfers.back().size = static_cast<long>(record.error.size());
  }
  if (observed.status != expected.status) finding("a different exit status", observed, expected);
  if (record.output != expected.output) finding("different standard output", observed, expected);
  if (record.transfers != expected.transfers) finding("different transfers", observed, expected);

  if (!field.empty() && expected.coordinates_read == 6) {
    const long double printed = std::strtold(std::string(field).c_str(), nullptr);
    const long double apart = std::fabs(printed - independent_angle(expected.coordinates));
    // Four decimals rounded, plus a margin for the arithmetic's roundings;
    // 400.0000 and 0.0000 are the same direction.
    if (std::fmin(apart, 400.0L - apart) > 0.00005L + 1e-9L) {
      finding("the angle does not match the coordinates", observed, expected);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Setup setup = decode(data, size);
  const Observed first = run_program(setup);
  // For looking at single inputs: what the run did.
  static const bool verbose = std::getenv("KAT_FUZZ_VERBOSE") != nullptr;
  if (verbose) {
    std::fprintf(stderr, "status %d\n  stdout \"%s\"\n  stderr \"%s\"\n  transfers%s\n",
                 first.status, printable(first.record.output).c_str(),
                 printable(first.record.error).c_str(), describe(first.record.transfers).c_str());
  }
  check(setup, first);
  const Observed second = run_program(setup);
  if (second.status != first.status || second.record.output != first.record.output ||
      second.record.error != first.record.error ||
      second.record.transfers != first.record.transfers) {
    std::fprintf(stderr, "FINDING: a second run of the same input differs\n  \"%s\"\n  \"%s\"\n",
                 printable(first.record.error).c_str(), printable(second.record.error).c_str());
    std::abort();
  }
  return 0;
}
