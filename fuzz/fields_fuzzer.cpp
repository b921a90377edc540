// Fuzz target: a list file's line taken apart into its fields, and a
// field's digit groups taken away (src/list/fields.*, digit_groups.*).
//
// The line, the span for the fields and the room for the quoted fields
// that hold doubled quotes each lie in a heap block of their exact size, so
// that AddressSanitizer sees any byte read or written beyond them. The
// split must agree with a splitter written here byte by byte from the
// rules of the four kinds of file: the count, whether every field is
// empty, the error and its field, and each field kept, which must be a
// view into the line or, for a quoted field that holds a doubled quote,
// into the room. The file's separator and whether a line is blank or a
// comment are worked out again too. Each field kept, and the whole line,
// then have their digit groups taken away: a text without marks must come
// back as it is; one with marks must be grouped well exactly when its
// integer digits are one to three and then threes, a mark between each
// two groups and none elsewhere, and the text without its marks fits the
// room, and then be that text, in the room.
//
// The input: byte 0 chooses the separator (bits 0-1: blanks, semicolon,
// tab, comma), how many fields the span holds (bits 2-4), the room's size
// (bits 5-6: the line's size, which is always enough, twice; half of it;
// byte 1) and the decimal mark that separator_of() is given (bit 7: '.' or
// ','); byte 1 a size of room; the rest is the line.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "list/digit_groups.hpp"
#include "list/fields.hpp"
#include "number_reader.hpp"
#include "printable.hpp"

namespace {

using kat::FieldError;
using kat::Separator;
using kat::fuzz::printable;

std::string_view current_line;

[[noreturn]] void finding(const char* what, std::string_view detail = {}) {
  std::fprintf(stderr, "FINDING: %s\n  line \"%s\"\n", what, printable(current_line).c_str());
  if (!detail.empty()) std::fprintf(stderr, "  %s\n", printable(detail).c_str());
  __builtin_trap();
}

// Whether the view lies within the block of `size` bytes at `base`.
bool within(std::string_view view, const char* base, std::size_t size) {
  const auto first = reinterpret_cast<std::uintptr_t>(view.data());
  const auto start = reinterpret_cast<std::uintptr_t>(base);
  return first >= start && first - start <= size && view.size() <= size - (first - start);
}

// The splitter to compare with.
struct ExpectedField {
  std::string text;
  bool copied = false;  // it holds a doubled quote, so it is in the room
};
struct ExpectedSplit {
  std::vector<ExpectedField> fields;  // up to the field in error
  std::size_t count = 0;
  bool empty = true;
  FieldError error = FieldError::none;
  std::size_t error_field = 0;
};

ExpectedSplit split_at_blanks(std::string_view line) {
  ExpectedSplit split;
  std::string field;
  for (std::size_t i = 0; i <= line.size(); ++i) {
    if (i == line.size() || line[i] == ' ' || line[i] == '\t') {
      if (!field.empty()) split.fields.push_back({field, false});
      field.clear();
    } else {
      field.push_back(line[i]);
    }
  }
  split.count = split.fields.size();
  split.empty = split.count == 0;
  return split;
}

// Fields apart at each `separator`; blanks (and tabs, when the separator
// is no tab) around a field are no part of it; a field that begins with a
// quote ends at the next quote that is not doubled, each doubled quote
// standing for one; room_size bytes are enough for the fields with doubled
// quotes until one of them does not fit as it is being copied.
ExpectedSplit split_at(std::string_view line, char separator, std::size_t room_size) {
  ExpectedSplit split;
  const auto is_space = [&](char byte) {
    return byte == ' ' || (byte == '\t' && separator != '\t');
  };
  const auto fail = [&](FieldError error) {
    split.error = error;
    split.error_field = split.count;
    return split;
  };
  std::size_t i = 0;
  std::size_t used = 0;
  for (;;) {
    ++split.count;
    while (i < line.size() && is_space(line[i])) ++i;
    ExpectedField field;
    if (i < line.size() && line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size() && !closed) {
        if (line[i] != '"') {
          field.text.push_back(line[i++]);
        } else if (i + 1 < line.size() && line[i + 1] == '"') {
          field.text.push_back('"');
          field.copied = true;
          i += 2;
          if (used + field.text.size() > room_size) return fail(FieldError::too_long);
        } else {
          ++i;
          closed = true;
        }
      }
      if (!closed) return fail(FieldError::unclosed_quote);
      if (field.copied) {
        if (used + field.text.size() > room_size) return fail(FieldError::too_long);
        used += field.text.size();
      }
      while (i < line.size() && is_space(line[i])) ++i;
      if (i < line.size() && line[i] != separator) return fail(FieldError::text_after_quote);
    } else {
      while (i < line.size() && line[i] != separator) field.text.push_back(line[i++]);
      while (!field.text.empty() && is_space(field.text.back())) field.text.pop_back();
    }
    if (!field.text.empty()) split.empty = false;
    split.fields.push_back(field);
    if (i == line.size()) return split;
    ++i;  // the separator
  }
}

Separator expected_separator(std::string_view line, char decimal_point) {
  bool semicolon = false;
  bool tab = false;
  bool comma = false;
  for (const char byte : line) {
    semicolon = semicolon || byte == ';';
    tab = tab || byte == '\t';
    comma = comma || byte == ',';
  }
  if (semicolon) return Separator::semicolon;
  if (tab) return Separator::tab;
  if (comma && decimal_point != ',') return Separator::comma;
  return Separator::blanks;
}

bool expected_blank_or_comment(std::string_view line) {
  for (const char byte : line) {
    if (byte != ' ' && byte != '\t') return byte == '#';
  }
  return true;
}

// The length of a group mark at the start of `text`, or 0.
std::size_t mark_length(std::string_view text) {
  for (const std::string_view mark : {" ", "\xA0", "\xC2\xA0", "\xE2\x80\xAF"}) {
    if (text.starts_with(mark)) return mark.size();
  }
  return 0;
}

bool is_digit(char byte) {
  return byte >= '0' && byte <= '9';
}

void check_ungroup(std::string_view text, std::size_t room_size) {
  const std::unique_ptr<char[]> room(new char[room_size]);
  const kat::UngroupedText result = kat::ungroup_digits(text, {room.get(), room_size});
  bool any_mark = false;
  for (std::size_t i = 0; i < text.size() && !any_mark; ++i) {
    any_mark = mark_length(text.substr(i)) != 0;
  }
  if (!any_mark) {
    if (!result.grouped_well || result.text.data() != text.data() ||
        result.text.size() != text.size()) {
      finding("a text without marks not given back as it is", text);
    }
    return;
  }
  // The text without its marks, each taken from where it begins.
  std::string without;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t mark = mark_length(text.substr(i));
    if (mark == 0) without.push_back(text[i]);
    i += mark == 0 ? 1 : mark;
  }
  // The runs of digits between the marks after the sign, and what follows.
  std::size_t at = text.starts_with('+') || text.starts_with('-') ? 1 : 0;
  std::vector<std::size_t> groups;
  for (;;) {
    std::size_t digits = 0;
    while (at + digits < text.size() && is_digit(text[at + digits])) ++digits;
    groups.push_back(digits);
    at += digits;
    const std::size_t mark = mark_length(text.substr(at));
    if (mark == 0) break;
    at += mark;
  }
  bool pattern = groups.size() >= 2 && groups[0] >= 1 && groups[0] <= 3;
  for (std::size_t i = 1; i < groups.size(); ++i) pattern = pattern && groups[i] == 3;
  for (std::size_t i = at; i < text.size(); ++i) {
    pattern = pattern && mark_length(text.substr(i)) == 0;
  }
  const bool well = pattern && without.size() <= room_size;
  if (result.grouped_well != well) {
    finding(well ? "grouped well, refused" : "grouped badly, taken", text);
  }
  if (well && (result.text != without || result.text.data() != room.get())) {
    finding("grouped well, but not the text without its marks in the room", text);
  }
}

void check_split(std::string_view line, Separator separator, std::size_t capacity,
                 std::size_t room_size) {
  const std::unique_ptr<std::string_view[]> fields(new std::string_view[capacity]);
  const std::unique_ptr<char[]> room(new char[room_size]);
  const kat::SplitLine split =
      kat::split_fields(line, separator, {fields.get(), capacity}, {room.get(), room_size});
  ExpectedSplit expected;
  switch (separator) {
    case Separator::blanks:
      expected = split_at_blanks(line);
      break;
    case Separator::semicolon:
      expected = split_at(line, ';', room_size);
      break;
    case Separator::tab:
      expected = split_at(line, '\t', room_size);
      break;
    case Separator::comma:
      expected = split_at(line, ',', room_size);
      break;
  }
  if (split.count != expected.count) finding("the count of fields");
  if (split.empty != expected.empty) finding("whether every field is empty");
  if (split.error != expected.error || split.error_field != expected.error_field) {
    finding("the error or its field");
  }
  if (split.error != FieldError::none && kat::field_error_reason(split.error).empty()) {
    finding("an error without a reason");
  }
  for (std::size_t i = 0; i < expected.fields.size() && i < capacity; ++i) {
    const std::string_view field = fields[i];
    const ExpectedField& wanted = expected.fields[i];
    if (field != wanted.text) finding("a field's text", wanted.text);
    const bool in_line = within(field, line.data(), line.size());
    const bool in_room = within(field, room.get(), room_size);
    if (wanted.copied ? !in_room : !in_line) finding("a field neither in the line nor the room");
    // As a coordinate is read: one byte more than the longest number.
    check_ungroup(field, kat::kMaxNumberText + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const unsigned layout = data[0];
  const std::size_t room_choice = data[1];
  // The line in a block of its own size.
  const std::size_t length = size - 2;
  const std::unique_ptr<char[]> bytes(new char[length]);
  std::copy(data + 2, data + size, bytes.get());
  const std::string_view line(bytes.get(), length);
  current_line = line;

  constexpr Separator kSeparators[] = {Separator::blanks, Separator::semicolon, Separator::tab,
                                       Separator::comma};
  constexpr std::size_t kCapacities[] = {0, 1, 2, 3, 6, 8, 16, 33};
  const Separator separator = kSeparators[layout & 3];
  const std::size_t capacity = kCapacities[(layout >> 2) & 7];
  std::size_t room_size = length;
  if (((layout >> 5) & 3) == 2) room_size = length / 2;
  if (((layout >> 5) & 3) == 3) room_size = room_choice;
  const char decimal_point = layout & 0x80 ? ',' : '.';

  if (kat::separator_of(line, decimal_point) != expected_separator(line, decimal_point)) {
    finding("the separator");
  }
  if (kat::is_blank_or_comment(line) != expected_blank_or_comment(line)) {
    finding("whether the line is blank or a comment");
  }
  check_split(line, separator, capacity, room_size);
  check_ungroup(line, room_choice);
  return 0;
}
