// Fuzz target: `kat --list` against the dialogue. The same six coordinate
// texts go to the dialogue, one a line, and to the list as one record, both
// through the real code over the memory platform; the list's line must be
// the dialogue's angle field without its padding, or "ERROR: " and the
// message of the dialogue's failure report.
//
// The input: byte 0 and byte 1 choose how the record is written and read
// (see decode()); the rest is split at LF bytes into the six texts (missing
// or empty ones are "0", bytes after the sixth text are ignored). Each text
// keeps at most kMaxText bytes, more than a number may have; a byte below
// 0x21 stands for one of the bytes of a number, ',' for '.' and ';' for 'e',
// so that a text is one dialogue word and one list field.
//
// With the decimal comma (bit 0 of byte 0) the list gets each text with
// its '.' made ',', the dialogue the text as it is.
//
// A line may come before the record: a comment, or a record that fails, so
// that whatever one record leaves behind for the next is seen.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "command_line.hpp"
#include "console.hpp"
#include "dialogue.hpp"
#include "failure.hpp"
#include "list/list_front_end.hpp"
#include "memory_platform.hpp"
#include "platform.hpp"
#include "printable.hpp"
#include "report.hpp"

namespace {

using kat::fuzz::printable;
using kat::memory_platform::Setup;

constexpr std::size_t kTexts = 6;
constexpr std::size_t kMaxText = 80;
constexpr std::string_view kNumberBytes = "0123456789.eE+-";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The lines that may come before the record, each with the reason it
// fails for, if it is a record.
struct Earlier {
  std::string_view line;
  std::string_view reason;
};
constexpr Earlier kEarlier[] = {
    {"", ""},
    {"# X0 Y0 X1 Y1 X2 Y2", ""},
    // a text that rounds beyond the range, and a difference beyond it
    {"0 1.7976931348623159e308 0 0 0 0", "Floating point overflow"},
    {"1e308 0 -1e308 0 1 1", "Floating point overflow"},
};

struct Case {
  std::string texts[kTexts];
  bool decimal_comma = false;
  kat::memory_platform::ReadPlan reads;
  std::string_view separator;  // between the list's fields
  Earlier earlier;             // a line before the record, and blanks around the record
  std::string_view line_end;   // of the record's line
  bool terminal = false;       // the list writes to a terminal
};

char coordinate_byte(std::uint8_t byte) {
  if (byte < 0x21) return kNumberBytes[byte % kNumberBytes.size()];
  if (byte == ',') return '.';
  if (byte == ';') return 'e';
  return static_cast<char>(byte);
}

// Byte 0: bit 0 the decimal comma, bits 1-3 how input arrives in pieces,
// bits 4-5 the separator (blank, tab, ";", " ; \t"), bits 6-7 the line
// before the record (none, or one of kEarlier).
// Byte 1: bit 0 a terminal, bits 1-2 the line end (LF, CR LF, none, CR).
Case decode(const std::uint8_t* data, std::size_t size) {
  const auto next = [&]() -> unsigned {
    if (size == 0) return 0;
    --size;
    return *data++;
  };
  Case decoded;
  const unsigned layout = next();
  decoded.decimal_comma = layout & 1;
  decoded.reads.kind = static_cast<int>((layout >> 1) & 7);
  constexpr std::string_view kSeparators[] = {" ", "\t", ";", " ; \t"};
  decoded.separator = kSeparators[(layout >> 4) & 3];
  decoded.earlier = kEarlier[(layout >> 6) & 3];
  const unsigned stream = next();
  decoded.terminal = stream & 1;
  constexpr std::string_view kLineEnds[] = {"\n", "\r\n", "", "\r"};
  decoded.line_end = kLineEnds[(stream >> 1) & 3];

  std::size_t text = 0;
  for (; size > 0 && text < kTexts; ++data, --size) {
    if (*data == '\n') {
      ++text;
    } else if (decoded.texts[text].size() < kMaxText) {
      decoded.texts[text].push_back(coordinate_byte(*data));
    }
  }
  for (std::string& coordinate : decoded.texts) {
    if (coordinate.empty()) coordinate = "0";
  }
  return decoded;
}

struct Run {
  int status = 0;
  std::string output;
  std::string error;
};

// The six lines and the Enter, as src/main.cpp runs the dialogue.
Run run_dialogue(const Case& c) {
  std::string input;
  for (const std::string& text : c.texts) input += text + "\n";
  input += "\n";
  Setup setup{};
  setup.input = input;
  setup.reads = c.reads;
  kat::memory_platform::reset(setup);
  kat::Console console;
  int status = 0;
  try {
    kat::platform::start();
    kat::run_dialogue(console);
  } catch (const kat::Exception& failure) {
    status = kat::report(failure, console);
  }
  const kat::memory_platform::Record& record = kat::memory_platform::record();
  return {status, record.output, record.error};
}

std::string list_text(const std::string& text, bool decimal_comma) {
  std::string listed = text;
  if (decimal_comma) {
    for (char& byte : listed) {
      if (byte == '.') byte = ',';
    }
  }
  return listed;
}

std::string list_input(const Case& c) {
  std::string input;
  const bool earlier = !c.earlier.line.empty();
  if (earlier) input += list_text(std::string(c.earlier.line), c.decimal_comma) + "\n \t";
  for (std::size_t i = 0; i < kTexts; ++i) {
    if (i > 0) input += c.separator;
    input += list_text(c.texts[i], c.decimal_comma);
  }
  if (earlier) input += "\t ";
  input += c.line_end;
  // A mark at the very start is dropped: one more keeps a first text's own.
  if (input.starts_with(kByteOrderMark)) input.insert(0, kByteOrderMark);
  return input;
}

// The record as src/main.cpp runs `kat --list [--decimal-comma]`.
Run run_list(const Case& c) {
  const std::string input = list_input(c);
  Setup setup{};
  setup.input = input;
  setup.reads = c.reads;
  if (c.terminal) {
    setup.output_device = kat::platform::Device::character;
    setup.output_terminal = true;
  }
  kat::memory_platform::reset(setup);
  char program[] = "kat";
  char list[] = "--list";
  char comma[] = "--decimal-comma";
  char* argv[] = {program, list, comma};
  const int argc = c.decimal_comma ? 3 : 2;
  kat::platform::start();
  const kat::CommandLine command_line =
      kat::parse_command_line(kat::platform::arguments(argc, argv));
  if (command_line.front_end != kat::FrontEnd::list) {
    std::fprintf(stderr, "FINDING: the command line is no list\n");
    __builtin_trap();
  }
  const int status = kat::run_list(command_line.list);
  const kat::memory_platform::Record& record = kat::memory_platform::record();
  return {status, record.output, record.error};
}

[[noreturn]] void finding(std::string_view what, const Case& c, const Run& dialogue,
                          const Run& list) {
  std::fprintf(stderr, "FINDING: %.*s\n  texts", static_cast<int>(what.size()), what.data());
  for (const std::string& text : c.texts) std::fprintf(stderr, " \"%s\"", printable(text).c_str());
  std::fprintf(stderr,
               "\n  decimal comma %d\n  dialogue: status %d\n    stdout \"%s\"\n"
               "    stderr \"%s\"\n  list: input \"%s\"\n    status %d\n    stdout \"%s\"\n"
               "    stderr \"%s\"\n",
               c.decimal_comma, dialogue.status, printable(dialogue.output).c_str(),
               printable(dialogue.error).c_str(), printable(list_input(c)).c_str(), list.status,
               printable(list.output).c_str(), printable(list.error).c_str());
  __builtin_trap();
}

// What the dialogue ended with: the angle field without its padding, or
// the message of its failure report without the full stop; false when its
// output is neither.
bool dialogue_outcome(const Run& dialogue, std::string& angle, std::string& message) {
  constexpr std::string_view kLabel = "Szukany kat = ";
  constexpr std::string_view kUnit = " gradow";
  if (dialogue.status == 0) {
    const std::size_t label = dialogue.output.find(kLabel);
    if (label == std::string::npos || !dialogue.error.empty()) return false;
    const std::size_t start = label + kLabel.size();
    const std::size_t unit = dialogue.output.find(kUnit, start);
    if (unit == std::string::npos) return false;
    const std::string field = dialogue.output.substr(start, unit - start);
    angle = field.substr(std::min(field.find_first_not_of(' '), field.size()));
    return !angle.empty();
  }
  // "Exception <class> in module <module> at <location>.\r\n<message>.\r\n\r\n"
  const std::size_t first_end = dialogue.error.find("\r\n");
  constexpr std::string_view kMessageEnd = ".\r\n\r\n";
  if (first_end == std::string::npos || !dialogue.error.ends_with(kMessageEnd)) return false;
  const std::size_t start = first_end + 2;
  if (dialogue.error.size() < start + kMessageEnd.size()) return false;
  message = dialogue.error.substr(start, dialogue.error.size() - kMessageEnd.size() - start);
  return !message.empty() && message.find_first_of("\r\n") == std::string::npos;
}

void check(const Case& c, const Run& dialogue, const Run& list) {
  std::string angle;
  std::string message;
  if (!dialogue_outcome(dialogue, angle, message)) {
    finding("the dialogue ends neither with an angle nor with a report", c, dialogue, list);
  }
  const bool earlier = !c.earlier.line.empty();
  const std::string line_number = earlier ? "2" : "1";
  // The earlier line's answer, then the record's.
  std::string output;
  std::string error;
  bool failed = !c.earlier.reason.empty();
  if (failed) {
    const std::string reason(c.earlier.reason);
    output = "ERROR: " + reason + "\n";
    error = "kat: stdin:1: " + reason + "\n";
  }
  if (c.texts[0].starts_with('#')) {
    // The record is a comment to the list, and the dialogue's '#' no number.
    if (message != "Invalid numeric input") {
      finding("the dialogue takes a '#' for a number", c, dialogue, list);
    }
  } else if (!angle.empty()) {
    output += angle + "\n";
  } else {
    output += "ERROR: " + message + "\n";
    error += "kat: stdin:" + line_number + ": " + message + "\n";
    failed = true;
  }
  if (list.output != output || list.error != error || list.status != (failed ? 1 : 0)) {
    finding("the list differs from the dialogue", c, dialogue, list);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Case c = decode(data, size);
  const Run dialogue = run_dialogue(c);
  const Run list = run_list(c);
  static const bool verbose = std::getenv("KAT_FUZZ_VERBOSE") != nullptr;
  if (verbose) {
    std::fprintf(stderr, "dialogue %d \"%s\"\nlist %d \"%s\" \"%s\"\n", dialogue.status,
                 printable(dialogue.error).c_str(), list.status, printable(list.output).c_str(),
                 printable(list.error).c_str());
  }
  check(c, dialogue, list);
  return 0;
}
