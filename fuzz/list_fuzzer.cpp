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
// With the decimal comma the angle is written with a comma too.
//
// Half the inputs ask for several columns (`--columns` with angle, a1, a2,
// d1 and d2 in an order the input chooses), and some of those give the
// points by name (`--points`, the coordinates in a coordinate list held in
// memory, the record three names), with or without the names column. The
// output's fields are apart as the job's are (";", a tab, else one blank).
// The angle column must be the dialogue's angle; the azimuths and the
// distances, computed by the program beside it, must lie within their
// rounding of values worked out here another way (atan2l and hypotl of the
// differences as the program stores them), and the angle must be the
// difference of the azimuths within the rounding of the three. A record
// fails as the dialogue does, or, when its angle is computed, with
// "Floating point overflow" exactly when a distance lies beyond the double
// range; one of points by name fails for the first point whose line of the
// coordinate list cannot be read (each such line told on standard error
// first), told apart by a dialogue of the point's two texts alone.
//
// Some of those with points by name are of the setting-out form
// (`--station` and `--backsight`, `--header` or not, the default columns,
// the given ones or the distances alone): the coordinate list holds K0, K1
// and K2 as above, KB at K0's place, and maybe AM twice at two places and
// UR on a line that cannot be read; the station is K0 or a name that gives
// no point, the backsight K2, K0, KB or such a name; the job holds up to
// four targets (K1, K0, K2, KB, Z9, AM, UR or an empty field, quoted or
// not, with text after the closing quote or not) on one or more lines,
// after a header line of headings or not. A station or backsight that
// cannot be used must stop the run with its message alone; else each
// target gives its line in order: its failure, or its columns checked as
// the record's are against a dialogue of the station, the target and the
// backsight, or against the distances alone.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "command_line.hpp"
#include "console.hpp"
#include "dialogue.hpp"
#include "failure.hpp"
#include "list/list_front_end.hpp"
#include "memory_platform.hpp"
#include "number_reader.hpp"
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
constexpr std::string_view kPointsFile = "points.txt";
// The names of the points 0, 1 and 2 in the coordinate list, where a point
// Q on its first line keeps the list from beginning with a header.
constexpr std::string_view kPointNames[] = {"K0", "K1", "K2"};
// The setting-out form's station, backsight and targets as the input
// chooses them; the list holds AM and UR only as the input chooses too.
constexpr std::string_view kStations[] = {"K0", "K0", "K0", "K0", "K0", "Z9", "AM", "UR"};
constexpr std::string_view kBacksights[] = {"K2", "K2", "K2", "K0", "KB", "Z9", "AM", "UR"};
constexpr std::string_view kTargets[] = {"K1", "K0", "K2", "KB", "Z9", "AM", "UR", ""};
constexpr std::size_t kMaxTargets = 4;
// The columns other than the names, each computed from the coordinates.
constexpr std::string_view kMeasures[] = {"angle", "a1", "a2", "d1", "d2"};
constexpr std::size_t kMeasureCount = std::size(kMeasures);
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
  // For a line with its angle: the texts of angle, a1, a2, d1 and d2.
  std::string_view measures[kMeasureCount] = {};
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
    {Earlier::Kind::data,
     {"0", "0", "100", "0", "0", "100"},
     "300.0000",
     "",
     {"300.0000", "0.0000", "100.0000", "100.000", "100.000"}},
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

// `kat --list --columns LIST`, with the points by name or not.
struct ColumnsForm {
  bool on = false;
  std::vector<std::string_view> items;  // the names in --columns, in order
  bool one_argument = false;            // --columns=LIST
  bool points = false;                  // --points: records of three names
  unsigned argument_order = 0;          // how far the options are rotated
  bool has_names() const { return std::find(items.begin(), items.end(), "names") != items.end(); }
  std::string list() const {
    std::string joined;
    for (const std::string_view item : items) {
      if (!joined.empty()) joined += ",";
      joined += item;
    }
    return joined;
  }
};

// One target of the setting-out form's job.
struct TargetSlot {
  std::string_view name;
  bool quoted = false;
  bool blank_around = false;
  bool new_line = false;     // begins a line of its own
  bool after_quote = false;  // "NAME"x: text after the closing quote
};

// `--points LIST --station S --backsight B`, with a job of targets.
struct SettingOut {
  bool on = false;
  std::string_view station;
  std::string_view backsight;
  bool more_lines = false;  // the list's lines of AM, twice, and UR
  bool header = false;      // --header
  bool columns_given = true;
  unsigned job_header = 0;  // none, "Cel", or "Cel" and "Pkt"
  std::vector<TargetSlot> targets;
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
  ColumnsForm columns;
  SettingOut setting;
};

// What the record's fields are made of, worked out from the case.
struct Written {
  std::string line;                    // the record's line, without its line end
  std::string pieces[kTexts];          // each field as the line holds it, with its blanks
  std::string field_texts[kTexts];     // each field's text as the list should read it
  std::string dialogue_texts[kTexts];  // the texts that the dialogue gets
};

// The five measures in the order numbered `number` modulo 120, read as
// a factorial-base number: its digits pick each item from those left.
std::vector<std::string_view> measure_order(unsigned number) {
  std::vector<std::string_view> left(std::begin(kMeasures), std::end(kMeasures));
  std::vector<std::string_view> order;
  unsigned code = number % 120;
  while (!left.empty()) {
    unsigned weight = 1;  // (left.size() - 1)!
    for (unsigned k = 2; k < left.size(); ++k) weight *= k;
    const auto pick = left.begin() + static_cast<std::ptrdiff_t>(code / weight);
    order.push_back(*pick);
    left.erase(pick);
    code %= weight;
  }
  return order;
}

char coordinate_byte(std::uint8_t byte) {
  if (byte < 0x21) return kNumberBytes[byte % kNumberBytes.size()];
  if (byte == ',') return '.';
  if (byte == ';') return 'e';
  return static_cast<char>(byte);
}

// Byte 0: bit 0 the decimal comma, bits 1-3 how input arrives in pieces,
// bits 4-5 the file's kind (blanks, semicolon, tab, comma; a semicolon
// instead of a comma with the decimal comma), bit 6 two blanks between the
// fields of a blank file, bit 7 several columns (two more bytes below).
// Byte 1: bit 0 a terminal, bits 1-2 the line end (LF, CR LF, none, CR),
// bits 3-5 the line before the record (one of kEarlier).
// Bytes 2 to 13, two for each field: the first's bit 0 quotes the field,
// bits 1-2 and 3-4 choose the blanks before and after it, bits 5-6 the
// group mark; the second's bits 0-2 how the digits are grouped, bits 3-7
// where a grouping goes wrong.
// With several columns, bytes 14 and 15: the first's bits 0-6 the order of
// angle, a1, a2, d1 and d2 (one of the 120, see measure_order()), bit 7
// --columns=LIST as one argument; the second's bit 0 the points by name,
// bit 1 the names column with them, bits 2-4 its place among the others,
// bits 5-6 how far the options are rotated, bit 7 the setting-out form.
// In the setting-out form, bytes 16 and 17: the first's bits 0-2 the
// station (one of kStations), bits 3-5 the backsight (kBacksights), bit 6
// the list's lines of AM and UR, bit 7 --header; the second's bits 0-1 the
// columns (0 and 1 as above, 2 none given, 3 the distances alone, names
// as above), bits 2-3 a header line of the job (none, none, "Cel", "Cel"
// and "Pkt"). Then up to kMaxTargets bytes, one a target: bits 0-2 its
// name (kTargets), bit 3 quoted, bit 4 a blank around it, bit 5 on a new
// line, bit 6 text after its closing quote, bit 7 no more targets.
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
  decoded.columns.on = (layout >> 7) & 1;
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
  if (decoded.columns.on) {
    ColumnsForm& columns = decoded.columns;
    const unsigned order = next();
    const unsigned more = next();
    columns.items = measure_order(order & 0x7F);
    columns.one_argument = (order >> 7) & 1;
    columns.points = (more & 1) || (more >> 7);
    if (columns.points && ((more >> 1) & 1)) {
      const std::size_t place = ((more >> 2) & 7) % (columns.items.size() + 1);
      columns.items.insert(columns.items.begin() + static_cast<std::ptrdiff_t>(place), "names");
    }
    columns.argument_order = (more >> 5) & 3;
    decoded.setting.on = (more >> 7) != 0;
  }
  if (decoded.setting.on) {
    SettingOut& setting = decoded.setting;
    decoded.earlier = kEarlier[0];
    const unsigned names = next();
    const unsigned job = next();
    setting.station = kStations[names & 7];
    setting.backsight = kBacksights[(names >> 3) & 7];
    setting.more_lines = (names >> 6) & 1;
    setting.header = (names >> 7) != 0;
    if ((job & 3) == 2) {
      setting.columns_given = false;
      decoded.columns.items = {"names", "angle", "d1"};
    } else if ((job & 3) == 3) {
      std::erase_if(decoded.columns.items, [](std::string_view item) {
        return item == "angle" || item == "a1" || item == "a2";
      });
    }
    setting.job_header = ((job >> 2) & 3) < 2 ? 0 : ((job >> 2) & 3) - 1;
    for (std::size_t k = 0; k < kMaxTargets; ++k) {
      const unsigned slot = next();
      if (slot >> 7) break;
      setting.targets.push_back({kTargets[slot & 7], ((slot >> 3) & 1) != 0, ((slot >> 4) & 1) != 0,
                                 ((slot >> 5) & 1) != 0, ((slot >> 6) & 1) != 0});
    }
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
    std::string& piece = written.pieces[i];
    piece = blanks(c.kind, form.blanks_before);
    piece += field;
    piece += blanks(c.kind, form.blanks_after);
    if (i > 0) written.line += separator(c);
    written.line += piece;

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

// The coordinate list of the points by name: Q, then points 0, 1 and 2,
// each with its two fields as the record's line holds them; in the
// setting-out form KB at point 0's place on line 5, and maybe AM on lines
// 6 and 7 at two places and UR on line 8, which cannot be read.
std::string points_file(const Case& c, const Written& written) {
  const std::string apart(separator(c));
  std::string file = "Q" + apart + "1" + apart + "1\n";
  for (std::size_t point = 0; point < 4; ++point) {
    if (point == 3 && !c.setting.on) break;
    file += point < 3 ? kPointNames[point] : "KB";
    file += apart;
    file += written.pieces[2 * (point % 3)];
    file += apart;
    file += written.pieces[2 * (point % 3) + 1];
    file += "\n";
  }
  if (c.setting.more_lines) {
    file += "AM" + apart + "1" + apart + "1\nAM" + apart + "2" + apart + "2\n";
    file += "UR" + apart + "1x" + apart + "1\n";
  }
  return file;
}

// The setting-out form's job, line by line: each line's text, and its
// fields as a job separated as the record's line reads them.
struct TargetField {
  std::string text;
  bool after_quote = false;
};
struct TargetLine {
  std::string text;
  std::vector<TargetField> fields;
};

std::vector<TargetLine> target_lines(const Case& c) {
  const std::string_view apart = separator(c);
  std::vector<TargetLine> lines;
  if (c.setting.job_header != 0) lines.push_back({"Cel", {{"Cel"}}});
  if (c.setting.job_header == 2) {
    lines.back().text += std::string(apart) + "Pkt";
    lines.back().fields.push_back({"Pkt"});
  }
  for (std::size_t k = 0; k < c.setting.targets.size(); ++k) {
    const TargetSlot& slot = c.setting.targets[k];
    if (k == 0 || slot.new_line) {
      lines.emplace_back();
    } else {
      lines.back().text += apart;
    }
    std::string field =
        slot.quoted || slot.after_quote ? quoted(slot.name) : std::string(slot.name);
    if (slot.after_quote) field += "x";
    if (slot.blank_around) field = " " + field + " ";
    lines.back().text += field;
    lines.back().fields.push_back({std::string(slot.name), slot.after_quote});
  }
  return lines;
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
  if (c.setting.on) {
    const std::vector<TargetLine> lines = target_lines(c);
    for (std::size_t k = 0; k < lines.size(); ++k) {
      input += lines[k].text;
      if (k + 1 < lines.size()) input += c.line_end == "\r\n" ? "\r\n" : "\n";
    }
  } else if (c.columns.points) {
    const std::string_view apart = separator(c);
    input += std::string(kPointNames[0]) + std::string(apart) + std::string(kPointNames[1]) +
             std::string(apart) + std::string(kPointNames[2]);
  } else {
    input += written.line;
  }
  input += c.line_end;
  // A mark at the very start is dropped: one more keeps a first text's own.
  if (input.starts_with(kByteOrderMark)) input.insert(0, kByteOrderMark);
  return input;
}

// The command line's arguments after the program's name: --list, then
// --decimal-comma, --points, --station and --backsight, --header and
// --columns as the case asks, rotated.
std::vector<std::string> list_arguments(const Case& c) {
  std::vector<std::vector<std::string>> options = {{"--list"}};
  if (c.decimal_comma) options.push_back({"--decimal-comma"});
  if (c.columns.points) options.push_back({"--points", std::string(kPointsFile)});
  if (c.setting.on) {
    options.push_back({"--station", std::string(c.setting.station)});
    options.push_back({"--backsight", std::string(c.setting.backsight)});
    if (c.setting.header) options.push_back({"--header"});
  }
  if (c.columns.on && c.setting.columns_given) {
    if (c.columns.one_argument) {
      options.push_back({"--columns=" + c.columns.list()});
    } else {
      options.push_back({"--columns", c.columns.list()});
    }
  }
  std::rotate(options.begin(), options.begin() + c.columns.argument_order % options.size(),
              options.end());
  std::vector<std::string> arguments;
  for (const std::vector<std::string>& option : options) {
    arguments.insert(arguments.end(), option.begin(), option.end());
  }
  return arguments;
}

// The record as src/main.cpp runs `kat` with those arguments.
Run run_list(const Case& c, const std::string& input, const std::string& points) {
  Setup setup{};
  setup.input = input;
  setup.reads = c.reads;
  const kat::memory_platform::NamedFile files[] = {{kPointsFile, points}};
  if (c.columns.points) setup.files = files;
  if (c.terminal) {
    setup.output_device = kat::platform::Device::character;
    setup.output_terminal = true;
  }
  kat::memory_platform::reset(setup);
  std::vector<std::string> arguments = list_arguments(c);
  arguments.insert(arguments.begin(), "kat");
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  kat::platform::start();
  const kat::CommandLine command_line = kat::parse_command_line(
      kat::platform::arguments(static_cast<int>(arguments.size()), argv.data()));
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
  std::fprintf(stderr, "\n  arguments");
  for (const std::string& argument : list_arguments(c)) {
    std::fprintf(stderr, " \"%s\"", printable(argument).c_str());
  }
  if (c.columns.points) {
    std::fprintf(stderr, "\n  %.*s \"%s\"", static_cast<int>(kPointsFile.size()),
                 kPointsFile.data(), printable(points_file(c, written)).c_str());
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

// The separator of the output's fields: the job's, but one blank for a
// job of blanks or commas.
std::string_view output_separator(FileKind kind) {
  switch (kind) {
    case FileKind::semicolon:
      return ";";
    case FileKind::tab:
      return "\t";
    case FileKind::blanks:
    case FileKind::comma:
      break;
  }
  return " ";
}

// A number as the list writes it: with the decimal comma, a comma.
std::string number_text(std::string_view text, bool decimal_comma) {
  return list_text(text, decimal_comma);
}

// The earlier line's answer, with several columns or the angle alone.
std::string earlier_line(const Case& c) {
  if (c.earlier.measures[0].empty()) return std::string(c.earlier.output);  // an ERROR line
  if (!c.columns.on) return number_text(c.earlier.output, c.decimal_comma);
  std::string line;
  for (const std::string_view item : c.columns.items) {
    const auto measure = std::find(std::begin(kMeasures), std::end(kMeasures), item);
    if (measure == std::end(kMeasures)) continue;  // names: only with points, never here
    if (!line.empty()) line += output_separator(c.kind);
    line += number_text(c.earlier.measures[measure - std::begin(kMeasures)], c.decimal_comma);
  }
  return line;
}

// A point of the coordinate list whose line cannot be read: the field
// (2 for X, 3 for Y) and why; field 0 for one that is read.
struct PointRead {
  std::size_t field = 0;
  std::string reason;
};

// Told by a dialogue of the point's two texts, then two targets.
PointRead read_point(const Written& written, std::size_t point,
                     const kat::memory_platform::ReadPlan& reads) {
  const std::string texts[kTexts] = {
      written.dialogue_texts[2 * point], written.dialogue_texts[2 * point + 1], "0", "1", "1", "0"};
  const Run alone = run_dialogue(texts, reads);
  Outcome outcome;
  if (!dialogue_outcome(alone, outcome)) {
    fuzzer_fault("a point's dialogue ends neither with an angle nor with a report", texts[0]);
  }
  if (!outcome.angle.empty() || (outcome.text != 1 && outcome.text != 2)) return {};
  return {outcome.text + 1, outcome.message};
}

// The message of a line of the coordinate list that holds the point's
// texts and cannot be read.
std::string point_line_error(const Written& written, std::size_t point, std::size_t line,
                             const PointRead& read) {
  return "kat: " + std::string(kPointsFile) + ":" + std::to_string(line) + ": field " +
         std::to_string(read.field) + " \"" +
         escaped(written.field_texts[2 * point + read.field - 2]) + "\": " + read.reason + "\n";
}

// The differences 0->1 and 0->2 as the program stores them: the exact
// difference of the coordinates in extended, rounded to double.
struct Directions {
  double dx[2];
  double dy[2];
};

Directions directions_of(const std::string (&texts)[kTexts]) {
  double coordinates[kTexts];
  for (std::size_t i = 0; i < kTexts; ++i) {
    const kat::NumberValue number = kat::read_number(texts[i]);
    if (number.error != kat::NumberError::none) {
      fuzzer_fault("the dialogue read a text that is no number", texts[i]);
    }
    coordinates[i] = number.value;
  }
  Directions directions{};
  for (std::size_t k = 0; k < 2; ++k) {
    directions.dx[k] =
        static_cast<double>(static_cast<long double>(coordinates[2 + 2 * k]) - coordinates[0]);
    directions.dy[k] =
        static_cast<double>(static_cast<long double>(coordinates[3 + 2 * k]) - coordinates[1]);
  }
  return directions;
}

// Whether a distance is beyond the double range, from hypotl: its rounding
// to double overflows from 2^1024 - 2^970 on; within 2^-60 of that either
// answer is taken.
enum class Beyond { no, yes, either };

Beyond distance_beyond(double dx, double dy) {
  const long double distance = std::hypot(static_cast<long double>(dx), dy);
  const long double limit = std::ldexp(static_cast<long double>((1ULL << 54) - 1), 970);
  if (std::fabs(distance - limit) <= std::ldexp(limit, -60)) return Beyond::either;
  return distance > limit ? Beyond::yes : Beyond::no;
}

// A number field of the output: digits, the decimal mark and `decimals`
// digits, no sign, no leading zero; false when it is otherwise.
bool read_output_number(std::string_view text, std::size_t decimals, bool decimal_comma,
                        long double& value) {
  const std::size_t mark = text.find(decimal_comma ? ',' : '.');
  if (mark == std::string_view::npos || mark == 0 || text.size() - mark - 1 != decimals) {
    return false;
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i != mark && !is_digit(text[i])) return false;
  }
  if (text[0] == '0' && mark != 1) return false;
  std::string plain(text);
  plain[mark] = '.';
  value = std::strtold(plain.c_str(), nullptr);
  return true;
}

// How far apart two directions in grads are, around the circle.
long double grads_apart(long double a, long double b) {
  const long double apart = std::fmod(std::fabs(a - b), 400.0L);
  return std::min(apart, 400.0L - apart);
}

// Checks the record's line of several columns, `names` in the names
// column; returns what is wrong, or an empty text.
std::string check_columns_line(std::string_view line, const Case& c, const Outcome& outcome,
                               const Directions& directions,
                               std::span<const std::string_view> names) {
  if (line.starts_with("ERROR: ")) return "a record fails whose values are all in range";
  const std::string_view apart = output_separator(c.kind);
  std::vector<std::string_view> fields;
  for (std::size_t start = 0;;) {
    const std::size_t end = line.find(apart, start);
    fields.push_back(line.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    start = end + apart.size();
  }
  const std::size_t expected =
      c.columns.items.size() + (c.columns.has_names() ? names.size() - 1 : 0);
  if (fields.size() != expected) return "a line of " + std::to_string(fields.size()) + " fields";
  const long double grads_per_radian = 200.0L / std::acos(-1.0L);
  long double shown[kMeasureCount] = {};
  std::size_t field = 0;
  for (const std::string_view item : c.columns.items) {
    if (item == "names") {
      for (const std::string_view name : names) {
        if (fields[field++] != name) return "the names column";
      }
      continue;
    }
    const std::size_t measure = static_cast<std::size_t>(
        std::find(std::begin(kMeasures), std::end(kMeasures), item) - std::begin(kMeasures));
    const std::string_view text = fields[field++];
    const bool is_distance = item == "d1" || item == "d2";
    if (!read_output_number(text, is_distance ? 3 : 4, c.decimal_comma, shown[measure])) {
      return "the form of column " + std::string(item);
    }
    if (item == "angle" && text != number_text(outcome.angle, c.decimal_comma)) {
      return "the angle column is not the dialogue's angle";
    }
    const std::size_t k = item.ends_with('2') ? 1 : 0;
    const long double dx = directions.dx[k];
    const long double dy = directions.dy[k];
    if (is_distance) {
      // Rounded to three decimals, from a double within a few units of the
      // distance: no farther from it than half a millimetre and a hair.
      const long double distance = std::hypot(dx, dy);
      if (std::fabs(shown[measure] - distance) >
          0.0005L + std::ldexp(distance, -50) + std::ldexp(1.0L, -70)) {
        return "column " + std::string(item) + " is not the distance";
      }
    } else if (item != "angle") {
      long double azimuth = std::atan2(dy, dx) * grads_per_radian;
      if (azimuth < 0) azimuth += 400.0L;
      if (shown[measure] > 400.0L || grads_apart(shown[measure], azimuth) > 0.00005L + 1e-9L) {
        return "column " + std::string(item) + " is not the azimuth";
      }
    }
  }
  // The angle turns from the azimuth 0->2 to the azimuth 0->1, each of the
  // three rounded to four decimals.
  const auto asks = [&](std::string_view item) {
    return std::find(c.columns.items.begin(), c.columns.items.end(), item) != c.columns.items.end();
  };
  if (asks("angle") && asks("a1") && asks("a2") &&
      grads_apart(shown[0], shown[1] - shown[2]) > 0.00015L + 1e-9L) {
    return "the angle is not the difference of the azimuths";
  }
  return {};
}

// A name of the setting-out form looked up in the coordinate list: the
// point whose texts it has (0, 1 or 2), or why it gives none.
constexpr std::size_t kNoPoint = 3;
struct Lookup {
  std::size_t point = kNoPoint;
  std::string reason;
};

Lookup look_up(std::string_view name, const Case& c, const PointRead (&reads)[3]) {
  const auto on_line = [&](std::size_t point, std::size_t line) -> Lookup {
    if (reads[point].field == 0) return {point, {}};
    return {kNoPoint, "Point \"" + std::string(name) + "\" is on line " + std::to_string(line) +
                          " of the coordinate list, which cannot be read"};
  };
  if (name == "K0") return on_line(0, 2);
  if (name == "K1") return on_line(1, 3);
  if (name == "K2") return on_line(2, 4);
  if (name == "KB") return on_line(0, 5);
  if (c.setting.more_lines && name == "AM") {
    return {kNoPoint, "Point \"AM\" defined differently on lines 6 and 7 of the coordinate list"};
  }
  if (c.setting.more_lines && name == "UR") {
    return {kNoPoint, "Point \"UR\" is on line 8 of the coordinate list, which cannot be read"};
  }
  return {kNoPoint, "Unknown point name \"" + std::string(name) + "\""};
}

// Whether the points a and b have the same coordinates, both readable.
bool same_place(const Written& written, std::size_t a, std::size_t b) {
  for (std::size_t axis = 0; axis < 2; ++axis) {
    if (kat::read_number(written.dialogue_texts[2 * a + axis]).value !=
        kat::read_number(written.dialogue_texts[2 * b + axis]).value) {
      return false;
    }
  }
  return true;
}

// A target's answer from the station (point 0) with the backsight (point
// 2): its failure's reason, or `got` when that is right, else what is wrong.
struct TargetAnswer {
  std::string reason;
  std::string wrong;
};

TargetAnswer answer_target(const Case& c, const Written& written, std::size_t point,
                           std::string_view name, std::string_view got) {
  const std::string(&d)[kTexts] = written.dialogue_texts;
  const std::string texts[kTexts] = {d[0], d[1], d[2 * point], d[2 * point + 1], d[4], d[5]};
  const auto asks = [&](std::string_view item) {
    return std::find(c.columns.items.begin(), c.columns.items.end(), item) != c.columns.items.end();
  };
  Outcome outcome;
  if (asks("angle") || asks("a1") || asks("a2")) {
    if (!dialogue_outcome(run_dialogue(texts, c.reads), outcome)) {
      return {{}, "a target's dialogue ends neither with an angle nor with a report"};
    }
    if (outcome.angle.empty()) return {outcome.message, {}};
  }
  // The distances alone: no angle, but both differences.
  const Directions directions = directions_of(texts);
  for (std::size_t k = 0; k < 2; ++k) {
    if (std::isinf(directions.dx[k]) || std::isinf(directions.dy[k])) {
      return {std::string(kOverflow), {}};
    }
  }
  bool beyond = false;
  for (std::size_t k = 0; k < 2; ++k) {
    if (!asks(k == 0 ? "d1" : "d2")) continue;
    switch (distance_beyond(directions.dx[k], directions.dy[k])) {
      case Beyond::no:
        break;
      case Beyond::yes:
        beyond = true;
        break;
      case Beyond::either:
        beyond = beyond || got.starts_with("ERROR: ");
        break;
    }
  }
  if (beyond) return {std::string(kOverflow), {}};
  const std::string_view names[] = {name};
  return {{}, check_columns_line(got, c, outcome, directions, names)};
}

// The setting-out form: the list's failed lines, then the run stopped at
// the station or the backsight, or the header and a line for each target.
void check_setting_out(const Case& c, const Written& written, const Run& dialogue,
                       const std::string& input, const Run& list) {
  const auto fail = [&](std::string_view what) {
    finding(what, c, written, dialogue, input, list);
  };
  const SettingOut& setting = c.setting;
  PointRead reads[3];
  for (std::size_t point = 0; point < 3; ++point)
    reads[point] = read_point(written, point, c.reads);
  std::string error;
  for (std::size_t line = 2; line <= 5; ++line) {
    const std::size_t point = (line - 2) % 3;
    if (reads[point].field != 0) error += point_line_error(written, point, line, reads[point]);
  }
  if (setting.more_lines) {
    error += "kat: " + std::string(kPointsFile) + ":8: field 2 \"1x\": Invalid numeric input\n";
  }
  bool failed = !error.empty();

  const Lookup station = look_up(setting.station, c, reads);
  const Lookup backsight = look_up(setting.backsight, c, reads);
  std::string stop;
  if (station.point == kNoPoint) {
    stop = "--station: " + station.reason;
  } else if (backsight.point == kNoPoint) {
    stop = "--backsight: " + backsight.reason;
  } else if (same_place(written, station.point, backsight.point)) {
    stop = "--backsight: Point \"" + std::string(setting.backsight) +
           "\" has the coordinates of the station \"" + std::string(setting.station) + "\"";
  }
  if (!stop.empty()) {
    error += "kat: " + stop + "\n";
    if (!list.output.empty() || list.error != error || list.status != 1) {
      fail("the run does not stop at the station or the backsight");
    }
    return;
  }
  if (station.point != 0 || backsight.point != 2) fuzzer_fault("a station or backsight", stop);

  // The list's lines, each to be matched in turn.
  std::vector<std::string_view> got;
  for (std::size_t start = 0; start < list.output.size();) {
    const std::size_t end = list.output.find('\n', start);
    if (end == std::string::npos) fail("the output's last line has no line end");
    got.push_back(std::string_view(list.output).substr(start, end - start));
    start = end + 1;
  }
  std::vector<std::string> lines;  // the expected lines after the header
  const std::size_t first = setting.header ? 1 : 0;
  const auto next_got = [&]() {
    const std::size_t at = first + lines.size();
    return at < got.size() ? got[at] : std::string_view();
  };
  const auto target_fails = [&](std::size_t line, const std::string& reason) {
    lines.push_back("ERROR: " + reason);
    error += "kat: stdin:" + std::to_string(line) + ": " + reason + "\n";
    failed = true;
  };
  // The job's fields are apart as its first line that is not blank tells:
  // one field, or a job of blanks, are apart by runs of blanks and tabs.
  const std::vector<TargetLine> job = target_lines(c);
  const auto is_blank = [](const std::string& text) {
    return text.find_first_not_of(" \t") == std::string::npos;
  };
  bool by_blanks = c.kind == FileKind::blanks;
  for (const TargetLine& line : job) {
    if (is_blank(line.text)) continue;
    by_blanks = by_blanks || line.fields.size() == 1;
    break;
  }
  bool holds_data = false;
  std::string_view header_word = "target";
  for (std::size_t k = 0; k < job.size(); ++k) {
    if (is_blank(job[k].text)) continue;
    std::vector<TargetField> fields = job[k].fields;
    if (by_blanks) {
      fields.clear();
      for (std::size_t start = job[k].text.find_first_not_of(" \t"); start != std::string::npos;) {
        const std::size_t end = job[k].text.find_first_of(" \t", start);
        fields.push_back({job[k].text.substr(start, end - start)});
        start = job[k].text.find_first_not_of(" \t", end);
      }
    }
    if (std::all_of(fields.begin(), fields.end(), [](const TargetField& field) {
          return field.text.empty() && !field.after_quote;
        })) {
      continue;
    }
    holds_data = true;
    if (k == 0 && setting.job_header != 0) {
      header_word = job[0].fields[0].text;
      continue;
    }
    for (std::size_t f = 0; f < fields.size(); ++f) {
      if (fields[f].after_quote) {
        target_fails(k + 1, "field " + std::to_string(f + 1) + ": Text after the closing quote");
        break;
      }
      if (fields[f].text.empty()) continue;
      const Lookup target = look_up(fields[f].text, c, reads);
      if (target.point == kNoPoint) {
        target_fails(k + 1, target.reason);
        continue;
      }
      const std::string_view line = next_got();
      const TargetAnswer answer = answer_target(c, written, target.point, fields[f].text, line);
      if (!answer.wrong.empty()) fail(answer.wrong);
      if (!answer.reason.empty()) {
        target_fails(k + 1, answer.reason);
      } else {
        lines.emplace_back(line);
      }
    }
  }
  std::string output;
  if (setting.header) {
    for (const std::string_view item : c.columns.items) {
      if (!output.empty()) output += holds_data ? output_separator(c.kind) : " ";
      output += item == "names" ? header_word : item;
    }
    output += "\n";
  }
  for (const std::string& line : lines) output += line + "\n";
  if (list.output != output || list.error != error || list.status != (failed ? 1 : 0)) {
    fail("the setting-out lines differ from the model's");
  }
}

void check(const Case& c, const Written& written, const Run& dialogue, const std::string& input,
           const Run& list) {
  const auto fail = [&](std::string_view what) {
    finding(what, c, written, dialogue, input, list);
  };
  if (c.setting.on) return check_setting_out(c, written, dialogue, input, list);
  Outcome outcome;
  if (!dialogue_outcome(dialogue, outcome)) {
    fail("the dialogue ends neither with an angle nor with a report");
  }
  if (outcome.message == kOverflow && outcome.text == kTexts) {
    outcome.text = overflow_text(written, c.reads);
  }
  const bool earlier = c.earlier.kind != Earlier::Kind::none;
  const std::string line_number = earlier ? "2" : "1";
  const bool points = c.columns.points;
  // The coordinate list's lines that cannot be read, then the earlier
  // line's answer, then the record's.
  std::string output;
  std::string error;
  bool failed = false;
  std::size_t unreadable = kTexts;  // the first point that cannot be read, if any
  if (points) {
    for (std::size_t point = 0; point < 3; ++point) {
      const PointRead read = read_point(written, point, c.reads);
      if (read.field == 0) continue;
      error += point_line_error(written, point, point + 2, read);
      failed = true;
      unreadable = std::min(unreadable, point);
    }
  }
  if (points && c.earlier.kind == Earlier::Kind::data) {
    // Six fields where three names are expected.
    constexpr std::string_view kSix = "Expected 3 point names, found 6";
    output += "ERROR: " + std::string(kSix) + "\n";
    error += "kat: stdin:1: " + std::string(kSix) + "\n";
    failed = true;
  } else {
    if (!c.earlier.output.empty()) output += earlier_line(c) + "\n";
    if (!c.earlier.message.empty()) {
      error += "kat: stdin:1: " + list_text(c.earlier.message, c.decimal_comma) + "\n";
      failed = true;
    }
  }
  // The record's line when it has several columns, checked field by field.
  bool columns_line = false;
  // With several columns, whether a distance is beyond the double range.
  Beyond beyond = Beyond::no;
  Directions directions{};
  const auto fail_record = [&](std::string_view reason) {
    output += "ERROR: " + std::string(reason) + "\n";
    error += "kat: stdin:" + line_number + ": " + std::string(reason) + "\n";
    failed = true;
  };
  if (points && unreadable < 3) {
    fail_record("Point \"" + std::string(kPointNames[unreadable]) + "\" is on line " +
                std::to_string(unreadable + 2) + " of the coordinate list, which cannot be read");
  } else if (points && outcome.text != 0) {
    fail("the dialogue cannot read a text that the coordinate list reads");
  } else if (!points && is_comment(written.line)) {
    // The record is a comment to the list; its '#' no number to the dialogue.
    if (outcome.message != kInvalidNumber || outcome.text != 1) {
      fail("the dialogue takes a '#' for a number");
    }
  } else if (!points && is_first_data_line(c) && outcome.message == kInvalidNumber &&
             outcome.text == 1 && looks_like_a_header(written) &&
             std::all_of(written.dialogue_texts + 1, written.dialogue_texts + kTexts,
                         [&](const std::string& text) { return is_no_number(text, c.reads); })) {
    // No field is a number: a header, which gives no line.
  } else if (!outcome.angle.empty() && c.columns.on) {
    directions = directions_of(written.dialogue_texts);
    // Distances are computed after the angle, d1 before d2; both fail alike.
    const Beyond first = distance_beyond(directions.dx[0], directions.dy[0]);
    const Beyond second = distance_beyond(directions.dx[1], directions.dy[1]);
    if (first == Beyond::yes || second == Beyond::yes) {
      beyond = Beyond::yes;
    } else if (first == Beyond::either || second == Beyond::either) {
      beyond = Beyond::either;
    }
    if (beyond == Beyond::either && list.output.size() > output.size() &&
        list.output.compare(output.size(), 7, "ERROR: ") == 0) {
      beyond = Beyond::yes;
    }
    if (beyond == Beyond::yes) {
      fail_record(kOverflow);
    } else {
      columns_line = true;
    }
  } else if (!outcome.angle.empty()) {
    output += number_text(outcome.angle, c.decimal_comma) + "\n";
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
  if (columns_line) {
    // The earlier lines exactly, then one line of fields.
    if (!list.output.starts_with(output) || !list.output.ends_with('\n') ||
        list.output.find('\n', output.size()) != list.output.size() - 1) {
      fail("the list's lines differ from the dialogue's");
    }
    const std::string_view line =
        std::string_view(list.output).substr(output.size(), list.output.size() - output.size() - 1);
    const std::string wrong = check_columns_line(line, c, outcome, directions, kPointNames);
    if (!wrong.empty()) fail(wrong);
    output = list.output;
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
  const std::string points = c.columns.points ? points_file(c, written) : std::string();
  const Run list = run_list(c, input, points);
  static const bool verbose = std::getenv("KAT_FUZZ_VERBOSE") != nullptr;
  if (verbose) {
    std::fprintf(stderr, "list input \"%s\"\ndialogue %d \"%s\"\nlist %d \"%s\" \"%s\"\n",
                 printable(input).c_str(), dialogue.status, printable(dialogue.error).c_str(),
                 list.status, printable(list.output).c_str(), printable(list.error).c_str());
  }
  check(c, written, dialogue, input, list);
  return 0;
}
