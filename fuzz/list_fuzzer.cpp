// Fuzz target: `kat --list` against the dialogue. The same six coordinate
// texts go to the dialogue, one a line, and to the list as one record, both
// through the real code over the memory platform; the list's line must be
// the dialogue's angle field without its padding, or "ERROR: " and the
// message of the dialogue's failure report, and a coordinate that cannot be
// read must be named on standard error by its field number and text.
//
// The input: bytes 0 and 1 choose how the file is written and read, bytes
// 2 to 13 how each of the six fields is written (see decode()); the rest is
// split at LF bytes into the six texts (missing or empty ones are "0",
// bytes after the sixth text are ignored). Each text keeps at most kMaxText
// bytes, more than a number may have; a byte below 0x21 stands for one of
// the bytes of a number, ',' for '.' and ';' for 'e', so that a text is one
// dialogue word and holds no separator.
//
// The record is written in one of the four forms of a file: fields
// separated by runs of blanks, or by semicolons, tabs or commas (commas
// only without the decimal comma), where a field may be quoted and have
// blanks around it, and, in semicolon and tab files, a number's integer
// digits may be grouped in threes by a blank, U+00A0, U+202F or the byte
// 0xA0, well or badly. The dialogue gets each text as the list should read
// it: a field with its marks taken away when they stand where the groups
// end (worked out here from the groups' rule, not by the program's code),
// or a text that is no number when they do not, since the list must refuse
// such a field. With the decimal comma the list gets each text with its
// '.' made ',', the dialogue the text with '.'.
//
// A line may come before the record: a comment, a header, or a record that
// fails or has its angle, so that whatever one record leaves behind for the
// next is seen. When the record is the first line holding data, none of its
// fields is a number or begins as one (a digit, a sign, a decimal mark) and
// one holds an ASCII letter, the list takes it for a header and gives no
// line; each text is then tried alone in a dialogue of its own to tell so.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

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
constexpr std::string_view kInvalidNumber = "Invalid numeric input";
constexpr std::string_view kOverflow = "Floating point overflow";
// What the dialogue gets for a field whose digits are grouped badly.
constexpr std::string_view kNoNumber = "x";

// The marks that may group a number's digits.
constexpr std::string_view kMarks[] = {" ", "\xC2\xA0", "\xE2\x80\xAF", "\xA0"};

enum class FileKind { blanks, semicolon, tab, comma };

// The lines that may come before the record.
struct Earlier {
  enum class Kind { none, comment, data };
  Kind kind;
  std::string_view fields[kTexts];  // of a data line
  std::string_view output;          // the list's line for it, if any
  std::string_view message;         // its message after "kat: stdin:1: ", if any
};
constexpr Earlier kEarlier[] = {
    {Earlier::Kind::none, {}, "", ""},
    {Earlier::Kind::comment, {}, "", ""},
    // a text that rounds beyond the range, a difference beyond it
    {Earlier::Kind::data,
     {"0", "1.7976931348623159e308", "0", "0", "0", "0"},
     "ERROR: Floating point overflow",
     "field 2 \"1.7976931348623159e308\": Floating point overflow"},
    {Earlier::Kind::data,
     {"1e308", "0", "-1e308", "0", "1", "1"},
     "ERROR: Floating point overflow",
     "Floating point overflow"},
    // a header: no field is a number
    {Earlier::Kind::data, {"X0", "Y0", "X1", "Y1", "X2", "Y2"}, "", ""},
    {Earlier::Kind::data, {"0", "0", "100", "0", "0", "100"}, "300.0000", ""},
    {Earlier::Kind::data,
     {"1", "2", "3", "x", "5", "6"},
     "ERROR: Invalid numeric input",
     "field 4 \"x\": Invalid numeric input"},
    {Earlier::Kind::data,
     {"5", "5", "5", "5", "1", "1"},
     "ERROR: Invalid floating point operation",
     "Invalid floating point operation"},
};

// How one field of the record is written.
struct FieldForm {
  bool quoted = false;
  unsigned blanks_before = 0;  // index into blanks()
  unsigned blanks_after = 0;
  unsigned mark = 0;      // index into kMarks
  unsigned grouping = 0;  // see grouped()
  unsigned where = 0;     // which group boundary or byte a grouping changes
};

struct Case {
  std::string texts[kTexts];  // the dialogue's texts as the input gives them
  FieldForm forms[kTexts];
  bool decimal_comma = false;
  kat::memory_platform::ReadPlan reads;
  FileKind kind = FileKind::blanks;
  bool wide_blanks = false;  // a blank file's fields apart by two blanks
  Earlier earlier;
  std::string_view line_end;  // of the record's line
  bool terminal = false;      // the list writes to a terminal
};

// What the record's fields are made of, worked out from the case.
struct Written {
  std::string line;                    // the record's line, without its line end
  std::string field_texts[kTexts];     // each field's text as the list should read it
  std::string dialogue_texts[kTexts];  // the texts that the dialogue gets
};

char coordinate_byte(std::uint8_t byte) {
  if (byte < 0x21) return kNumberBytes[byte % kNumberBytes.size()];
  if (byte == ',') return '.';
  if (byte == ';') return 'e';
  return static_cast<char>(byte);
}

// Byte 0: bit 0 the decimal comma, bits 1-3 how input arrives in pieces,
// bits 4-5 the file's kind (blanks, semicolon, tab, comma; a semicolon
// instead of a comma with the decimal comma), bit 6 two blanks between the
// fields of a blank file.
// Byte 1: bit 0 a terminal, bits 1-2 the line end (LF, CR LF, none, CR),
// bits 3-5 the line before the record (one of kEarlier).
// Bytes 2 to 13, two for each field: the first's bit 0 quotes the field,
// bits 1-2 and 3-4 choose the blanks before and after it, bits 5-6 the
// group mark; the second's bits 0-2 how the digits are grouped, bits 3-7
// where a grouping goes wrong.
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
  decoded.kind = static_cast<FileKind>((layout >> 4) & 3);
  if (decoded.kind == FileKind::comma && decoded.decimal_comma) decoded.kind = FileKind::semicolon;
  decoded.wide_blanks = (layout >> 6) & 1;
  const unsigned stream = next();
  decoded.terminal = stream & 1;
  constexpr std::string_view kLineEnds[] = {"\n", "\r\n", "", "\r"};
  decoded.line_end = kLineEnds[(stream >> 1) & 3];
  decoded.earlier = kEarlier[(stream >> 3) & 7];
  for (FieldForm& form : decoded.forms) {
    const unsigned look = next();
    form.quoted = look & 1;
    form.blanks_before = (look >> 1) & 3;
    form.blanks_after = (look >> 3) & 3;
    form.mark = (look >> 5) & 3;
    const unsigned grouping = next();
    form.grouping = grouping & 7;
    form.where = grouping >> 3;
  }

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

bool is_digit(char byte) {
  return byte >= '0' && byte <= '9';
}

// The length of the group mark at the start of `text`, or 0.
std::size_t mark_length(std::string_view text) {
  for (const std::string_view mark : kMarks) {
    if (text.starts_with(mark)) return mark.size();
  }
  return 0;
}

// Where the marks of a well grouped number go: the offsets in `plain` of the
// integer digits that begin a group of three, counted from the last integer
// digit, after an optional sign.
std::vector<std::size_t> group_starts(std::string_view plain) {
  const std::size_t sign = plain.starts_with('+') || plain.starts_with('-') ? 1 : 0;
  std::size_t digits = 0;
  while (sign + digits < plain.size() && is_digit(plain[sign + digits])) ++digits;
  std::vector<std::size_t> starts;
  for (std::size_t first = digits % 3 == 0 ? 3 : digits % 3; first < digits; first += 3) {
    starts.push_back(sign + first);
  }
  return starts;
}

// A field's text as a semicolon or tab file reads it: without its marks
// when they stand exactly at the starts of its digit groups, one at each,
// and none elsewhere.
struct Ungrouped {
  bool well;
  std::string plain;
};
Ungrouped reference_ungroup(std::string_view text) {
  Ungrouped result{true, {}};
  std::vector<std::size_t> marks;  // offsets in the plain text before which a mark stood
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t mark = mark_length(text.substr(i));
    if (mark != 0) {
      marks.push_back(result.plain.size());
      i += mark;
    } else {
      result.plain.push_back(text[i++]);
    }
  }
  result.well = marks.empty() || marks == group_starts(result.plain);
  return result;
}

// `text` with marks before the offsets in `at` (in order; the same offset
// twice gives two marks), the marks taken in turn from kMarks from `mark`
// on when `mixed`.
std::string with_marks(std::string_view text, const std::vector<std::size_t>& at, unsigned mark,
                       bool mixed) {
  std::string marked;
  std::size_t next = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    for (; next < at.size() && at[next] == i; ++next) {
      marked += kMarks[mark % std::size(kMarks)];
      if (mixed) ++mark;
    }
    if (i < text.size()) marked.push_back(text[i]);
  }
  return marked;
}

// The list's text with its digits grouped as the form says: 0 not at all,
// 1 well, 2 well with marks of every kind, 3 well but for one mark left
// out, 4 and 5 one mark a digit too far left or right, 6 one mark more
// anywhere, 7 one mark doubled.
std::string grouped(std::string_view text, const FieldForm& form) {
  std::vector<std::size_t> at = group_starts(text);
  const unsigned which = at.empty() ? 0 : form.where % static_cast<unsigned>(at.size());
  switch (form.grouping) {
    case 0:
      return std::string(text);
    case 1:
    case 2:
      break;
    case 3:
      if (!at.empty()) at.erase(at.begin() + which);
      break;
    case 4:
      if (!at.empty()) --at[which];
      break;
    case 5:
      if (!at.empty()) ++at[which];
      break;
    case 6:
      at.push_back(form.where % (text.size() + 1));
      break;
    case 7:
      if (!at.empty()) at.insert(at.begin() + which, at[which]);
      break;
  }
  std::sort(at.begin(), at.end());
  return with_marks(text, at, form.mark, form.grouping == 2);
}

std::string list_text(std::string_view text, bool decimal_comma) {
  std::string listed(text);
  if (decimal_comma) std::replace(listed.begin(), listed.end(), '.', ',');
  return listed;
}

std::string dialogue_text(std::string_view text, bool decimal_comma) {
  std::string spoken(text);
  if (decimal_comma) std::replace(spoken.begin(), spoken.end(), ',', '.');
  return spoken;
}

std::string quoted(std::string_view text) {
  std::string field = "\"";
  for (const char byte : text) {
    field.push_back(byte);
    if (byte == '"') field.push_back('"');
  }
  return field + "\"";
}

bool is_separated(FileKind kind) {
  return kind != FileKind::blanks;
}

bool groups_digits(FileKind kind) {
  return kind == FileKind::semicolon || kind == FileKind::tab;
}

// Blanks around a field; a tab only where it is neither the separator nor
// a sign of a tab file.
std::string_view blanks(FileKind kind, unsigned which) {
  constexpr std::string_view kWithTabs[] = {"", " ", " \t", "\t  "};
  constexpr std::string_view kWithout[] = {"", " ", "  ", "   "};
  return kind == FileKind::semicolon ? kWithTabs[which] : kWithout[which];
}

std::string_view separator(const Case& c) {
  switch (c.kind) {
    case FileKind::blanks:
      return c.wide_blanks ? "  " : " ";
    case FileKind::semicolon:
      return ";";
    case FileKind::tab:
      return "\t";
    case FileKind::comma:
      return ",";
  }
  return " ";
}

[[noreturn]] void fuzzer_fault(std::string_view what, std::string_view text) {
  std::fprintf(stderr, "FUZZER FAULT: %.*s \"%s\"\n", static_cast<int>(what.size()), what.data(),
               printable(text).c_str());
  __builtin_trap();
}

Written write_record(const Case& c) {
  Written written;
  const bool separated = is_separated(c.kind);
  for (std::size_t i = 0; i < kTexts; ++i) {
    const FieldForm& form = c.forms[i];
    const std::string plain = list_text(c.texts[i], c.decimal_comma);
    std::string text = groups_digits(c.kind) ? grouped(plain, form) : plain;
    if (groups_digits(c.kind) && (form.grouping == 1 || form.grouping == 2) &&
        reference_ungroup(plain).plain == plain) {
      // A text without marks of its own grouped well must read as it is.
      const Ungrouped back = reference_ungroup(text);
      if (!back.well || back.plain != plain) fuzzer_fault("grouped well, read otherwise", text);
    }
    std::string field;
    if (separated) {
      // A field that begins with a quote, or begins or ends with a blank
      // that would be taken for one around it, keeps them only quoted.
      const bool must_quote = text.starts_with('"') || text.starts_with(' ') || text.ends_with(' ');
      field = form.quoted || must_quote ? quoted(text) : text;
    } else {
      // A blank file has no quoted fields: the quotes are the field's own.
      if (form.quoted) text = quoted(text);
      field = text;
    }
    if (i > 0) written.line += separator(c);
    written.line += blanks(c.kind, form.blanks_before);
    written.line += field;
    written.line += blanks(c.kind, form.blanks_after);

    written.field_texts[i] = text;
    if (groups_digits(c.kind)) {
      const Ungrouped read = reference_ungroup(text);
      written.dialogue_texts[i] =
          read.well ? dialogue_text(read.plain, c.decimal_comma) : std::string(kNoNumber);
    } else {
      written.dialogue_texts[i] = dialogue_text(text, c.decimal_comma);
    }
  }
  return written;
}

struct Run {
  int status = 0;
  std::string output;
  std::string error;
};

// The six lines and the Enter, as src/main.cpp runs the dialogue.
Run run_dialogue(const std::string (&texts)[kTexts], const kat::memory_platform::ReadPlan& reads) {
  std::string input;
  for (const std::string& text : texts) input += text + "\n";
  input += "\n";
  Setup setup{};
  setup.input = input;
  setup.reads = reads;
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

bool is_first_data_line(const Case& c) {
  return c.earlier.kind != Earlier::Kind::data;
}

std::string list_input(const Case& c, const Written& written) {
  std::string input;
  switch (c.earlier.kind) {
    case Earlier::Kind::none:
      break;
    case Earlier::Kind::comment:
      input += "# X0 Y0 X1 Y1 X2 Y2\n";
      break;
    case Earlier::Kind::data:
      for (std::size_t i = 0; i < kTexts; ++i) {
        if (i > 0) input += separator(c);
        input += list_text(c.earlier.fields[i], c.decimal_comma);
      }
      input += "\n";
      break;
  }
  input += written.line;
  input += c.line_end;
  // A mark at the very start is dropped: one more keeps a first text's own.
  if (input.starts_with(kByteOrderMark)) input.insert(0, kByteOrderMark);
  return input;
}

// The record as src/main.cpp runs `kat --list [--decimal-comma]`.
Run run_list(const Case& c, const std::string& input) {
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

[[noreturn]] void finding(std::string_view what, const Case& c, const Written& written,
                          const Run& dialogue, const std::string& input, const Run& list) {
  std::fprintf(stderr, "FINDING: %.*s\n  texts", static_cast<int>(what.size()), what.data());
  for (const std::string& text : c.texts) std::fprintf(stderr, " \"%s\"", printable(text).c_str());
  std::fprintf(stderr, "\n  fields");
  for (const std::string& text : written.field_texts) {
    std::fprintf(stderr, " \"%s\"", printable(text).c_str());
  }
  std::fprintf(stderr, "\n  dialogue's texts");
  for (const std::string& text : written.dialogue_texts) {
    std::fprintf(stderr, " \"%s\"", printable(text).c_str());
  }
  std::fprintf(stderr,
               "\n  decimal comma %d\n  dialogue: status %d\n    stdout \"%s\"\n"
               "    stderr \"%s\"\n  list: input \"%s\"\n    status %d\n    stdout \"%s\"\n"
               "    stderr \"%s\"\n",
               c.decimal_comma, dialogue.status, printable(dialogue.output).c_str(),
               printable(dialogue.error).c_str(), printable(input).c_str(), list.status,
               printable(list.output).c_str(), printable(list.error).c_str());
  __builtin_trap();
}

constexpr std::string_view kPrompt = "Podaj wspolrzedna";

std::size_t prompts(const std::string& output) {
  std::size_t count = 0;
  for (std::size_t at = output.find(kPrompt); at != std::string::npos;
       at = output.find(kPrompt, at + 1)) {
    ++count;
  }
  return count;
}

// Whether the dialogue's output ends with its sixth prompt's line.
bool ends_at_sixth_prompt(const std::string& output) {
  if (prompts(output) != kTexts) return false;
  const std::size_t line_end = output.find('\n', output.rfind(kPrompt));
  return line_end == output.size() - 1;
}

// What the dialogue ended with: the angle field without its padding, or
// the message of its failure report without the full stop and the text it
// was reading then (1 to 6; 0 for the computation).
struct Outcome {
  std::string angle;
  std::string message;
  std::size_t text = 0;
};

// False when the dialogue's output is neither.
bool dialogue_outcome(const Run& dialogue, Outcome& outcome) {
  constexpr std::string_view kLabel = "Szukany kat = ";
  constexpr std::string_view kUnit = " gradow";
  if (dialogue.status == 0) {
    const std::size_t label = dialogue.output.find(kLabel);
    if (label == std::string::npos || !dialogue.error.empty()) return false;
    const std::size_t start = label + kLabel.size();
    const std::size_t unit = dialogue.output.find(kUnit, start);
    if (unit == std::string::npos) return false;
    const std::string field = dialogue.output.substr(start, unit - start);
    outcome.angle = field.substr(std::min(field.find_first_not_of(' '), field.size()));
    return !outcome.angle.empty();
  }
  // "Exception <class> in module <module> at <location>.\r\n<message>.\r\n\r\n"
  const std::size_t first_end = dialogue.error.find("\r\n");
  constexpr std::string_view kMessageEnd = ".\r\n\r\n";
  if (first_end == std::string::npos || !dialogue.error.ends_with(kMessageEnd)) return false;
  const std::size_t start = first_end + 2;
  if (dialogue.error.size() < start + kMessageEnd.size()) return false;
  outcome.message =
      dialogue.error.substr(start, dialogue.error.size() - kMessageEnd.size() - start);
  // Each coordinate's prompt goes out before it is read, and the report
  // after what was written: a failure while reading the K-th text follows
  // K prompts; one of the computation, all six.
  outcome.text = prompts(dialogue.output);
  if (outcome.text > kTexts) return false;
  if (outcome.message == kInvalidNumber) return outcome.text > 0;
  if (outcome.message != kOverflow) {
    outcome.text = 0;
  } else if (outcome.text == kTexts && !ends_at_sixth_prompt(dialogue.output)) {
    outcome.text = 0;  // the line after the sixth text was written
  }
  return !outcome.message.empty() && outcome.message.find_first_of("\r\n") == std::string::npos;
}

// An overflow right after the sixth prompt: the sixth text beyond the
// range, or the differences from point 0 to point 1, which the sixth text
// has no part in. The same dialogue with points 0 and 1 at the origin tells.
std::size_t overflow_text(const Written& written, const kat::memory_platform::ReadPlan& reads) {
  std::string texts[kTexts] = {
      "0", "0", "0", "0", written.dialogue_texts[4], written.dialogue_texts[5]};
  const Run again = run_dialogue(texts, reads);
  Outcome outcome;
  const bool sixth = again.status == 1 && dialogue_outcome(again, outcome) &&
                     outcome.message == kOverflow && ends_at_sixth_prompt(again.output);
  return sixth ? kTexts : 0;
}

// Whether the text alone is no number to the dialogue: one beyond the
// range is a number.
// A header's names hold an ASCII letter, and none begins as a number does.
bool looks_like_a_header(const Written& written) {
  const auto begins_as_number = [](const std::string& text) {
    return !text.empty() &&
           std::string_view("0123456789+-.,").find(text[0]) != std::string_view::npos;
  };
  const auto has_letter = [](const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char byte) {
      return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
    });
  };
  return std::none_of(std::begin(written.field_texts), std::end(written.field_texts),
                      begins_as_number) &&
         std::any_of(std::begin(written.field_texts), std::end(written.field_texts), has_letter);
}

bool is_no_number(const std::string& text, const kat::memory_platform::ReadPlan& reads) {
  const std::string texts[kTexts] = {text, "0", "0", "1", "1", "0"};
  const Run alone = run_dialogue(texts, reads);
  Outcome outcome;
  return alone.status == 1 && dialogue_outcome(alone, outcome) &&
         outcome.message == kInvalidNumber && outcome.text == 1;
}

// A text in a message of the list, its control bytes escaped.
std::string escaped(std::string_view text) {
  std::string shown;
  for (const char byte : text) {
    const auto code = static_cast<unsigned char>(byte);
    if (byte == '\r') {
      shown += "\\r";
    } else if (byte == '\t') {
      shown += "\\t";
    } else if (byte == '\n') {
      shown += "\\n";
    } else if (code < 0x20 || code == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", code);
      shown += hex;
    } else {
      shown.push_back(byte);
    }
  }
  return shown;
}

bool is_comment(std::string_view line) {
  const std::size_t first = line.find_first_not_of(" \t");
  return first != std::string_view::npos && line[first] == '#';
}

void check(const Case& c, const Written& written, const Run& dialogue, const std::string& input,
           const Run& list) {
  const auto fail = [&](std::string_view what) {
    finding(what, c, written, dialogue, input, list);
  };
  Outcome outcome;
  if (!dialogue_outcome(dialogue, outcome)) {
    fail("the dialogue ends neither with an angle nor with a report");
  }
  if (outcome.message == kOverflow && outcome.text == kTexts) {
    outcome.text = overflow_text(written, c.reads);
  }
  const bool earlier = c.earlier.kind != Earlier::Kind::none;
  const std::string line_number = earlier ? "2" : "1";
  // The earlier line's answer, then the record's.
  std::string output;
  std::string error;
  bool failed = false;
  if (!c.earlier.output.empty()) output = std::string(c.earlier.output) + "\n";
  if (!c.earlier.message.empty()) {
    error = "kat: stdin:1: " + list_text(c.earlier.message, c.decimal_comma) + "\n";
    failed = true;
  }
  if (is_comment(written.line)) {
    // The record is a comment to the list; its '#' no number to the dialogue.
    if (outcome.message != kInvalidNumber || outcome.text != 1) {
      fail("the dialogue takes a '#' for a number");
    }
  } else if (is_first_data_line(c) && outcome.message == kInvalidNumber && outcome.text == 1 &&
             looks_like_a_header(written) &&
             std::all_of(written.dialogue_texts + 1, written.dialogue_texts + kTexts,
                         [&](const std::string& text) { return is_no_number(text, c.reads); })) {
    // No field is a number: a header, which gives no line.
  } else if (!outcome.angle.empty()) {
    output += outcome.angle + "\n";
  } else {
    output += "ERROR: " + outcome.message + "\n";
    error += "kat: stdin:" + line_number + ": ";
    if (outcome.text != 0) {
      error += "field " + std::to_string(outcome.text) + " \"" +
               escaped(written.field_texts[outcome.text - 1]) + "\": ";
    }
    error += outcome.message + "\n";
    failed = true;
  }
  if (list.output != output || list.error != error || list.status != (failed ? 1 : 0)) {
    fail("the list differs from the dialogue");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Case c = decode(data, size);
  const Written written = write_record(c);
  const Run dialogue = run_dialogue(written.dialogue_texts, c.reads);
  const std::string input = list_input(c, written);
  const Run list = run_list(c, input);
  static const bool verbose = std::getenv("KAT_FUZZ_VERBOSE") != nullptr;
  if (verbose) {
    std::fprintf(stderr, "list input \"%s\"\ndialogue %d \"%s\"\nlist %d \"%s\" \"%s\"\n",
                 printable(input).c_str(), dialogue.status, printable(dialogue.error).c_str(),
                 list.status, printable(list.output).c_str(), printable(list.error).c_str());
  }
  check(c, written, dialogue, input, list);
  return 0;
}
