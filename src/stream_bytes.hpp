// What the console and the line streams share: the end-of-file mark, and
// a write that goes on until the stream has taken every byte.
#pragma once

#include <cstddef>

#include "io_result.hpp"
#include "platform.hpp"

namespace kat {

// The end-of-file mark of old text files and of a console's Ctrl+Z. It ends
// the input where it begins a read (the console); where it begins a line,
// the line reader's EndMark says what it means.
inline constexpr char kEndOfFileMark = 0x1A;

// Writes all of `size` bytes, in as many pieces as the stream takes them;
// `taken` tells how many the stream took, all of them unless it failed.
// Inlined, so that a write costs one call to the platform, as a read does.
[[gnu::always_inline]] inline IoResult write_all(platform::StandardStream stream, const char* data,
                                                 std::size_t size, std::size_t& taken) noexcept {
  taken = 0;
  while (taken < size) {
    const platform::Moved written = platform::write_some(stream, data + taken, size - taken);
    if (written.count < 0) return IoResult::platform(written.error);
    // A stream that takes nothing would be asked again for ever: it is full.
    if (written.count == 0) return IoResult::program(io_result::kDiskFull);
    taken += static_cast<std::size_t>(written.count);
  }
  return {};
}

}  // namespace kat
