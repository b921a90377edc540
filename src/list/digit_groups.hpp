// A number's integer digits grouped in threes, as spreadsheets and Polish
// texts write large numbers: "5 712 360,01". Pure functions, no I/O.
#pragma once

#include <span>
#include <string_view>

namespace kat {

struct UngroupedText {
  std::string_view text;  // the number's text without the group marks
  bool grouped_well;      // false: a mark where no group ends
};

// The text without the marks between its integer digit groups: a blank, a
// no-break space (U+00A0 or U+202F in UTF-8) or the byte 0xA0 (a no-break
// space in the single-byte code pages of Central Europe). Marks are taken
// only after an optional sign and a first group of one to three digits,
// each followed by exactly three digits; a text with a mark anywhere else
// is not grouped well. A text without marks is given back as it is; one
// with marks is written to `room`, and is not grouped well if it does not
// fit.
UngroupedText ungroup_digits(std::string_view text, std::span<char> room) noexcept;

}  // namespace kat
