/*
 * Builds the excerpt byte by byte, so a multi-byte character comes out as several escapes.
 */
#include "messaging/log_excerpt.h"

namespace VarnokGames::BinaryMessaging {

std::string LogExcerpt(std::string_view text) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string shown;
  for (const char c : text.substr(0, LogExcerptCharacters)) {
    // Unsigned, so that bytes from 0x80 up still give digit indexes 0 to 15; a newline becomes
    // \x0A.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
      shown += c;
    } else {
      shown += "\\x";
      shown += digits[byte >> 4];
      shown += digits[byte & 0xF];
    }
  }
  if (text.size() > LogExcerptCharacters) {
    shown += "... (" + std::to_string(text.size()) + " bytes)";
  }
  return shown;
}

}  // namespace VarnokGames::BinaryMessaging
