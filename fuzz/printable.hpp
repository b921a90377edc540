// Bytes shown in a finding's message: printable ASCII as it is, every
// other byte and the backslash as \xHH.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace kat::fuzz {

inline std::string printable(std::string_view bytes) {
  std::string text;
  for (const char byte : bytes) {
    const auto code = static_cast<unsigned char>(byte);
    if (code >= 0x20 && code < 0x7F && byte != '\\') {
      text.push_back(byte);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", code);
      text += escaped;
    }
  }
  return text;
}

}  // namespace kat::fuzz
