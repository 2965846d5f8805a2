/*
 * Appends members to one growing text that starts with the opening brace. Each value method writes
 * the key first, which also places the comma, and then the value; the escape flag set at
 * construction decides how strings and non-finite numbers look.
 */
#include "telemetry/tracker/json_field_writer.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace VarnokGames::Orbisk::Tracker {

void JsonFieldWriter::key(std::string_view name) {
  // The brace alone has length 1, so anything longer already holds a member.
  if (text.size() > 1) text += ',';
  quoted(name);
  text += ':';
}

void JsonFieldWriter::quoted(std::string_view value) {
  text += '"';
  if (!escapeStrings) {
    text += value;
  } else {
    for (const char c : value) {
      // Where char is signed, bytes of 0x80 and up would otherwise be negative and be escaped as
      // control characters.
      const auto byte = static_cast<unsigned char>(c);
      if (c == '"' || c == '\\') {
        text += '\\';
        text += c;
      } else if (byte < 0x20) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
        text += escaped;
      } else {
        text += c;
      }
    }
  }
  text += '"';
}

void JsonFieldWriter::String(std::string_view name, const std::optional<std::string>& value) {
  key(name);
  if (value) {
    quoted(*value);
  } else {
    text += "null";
  }
}

void JsonFieldWriter::Float(std::string_view name, float value) {
  key(name);
  // JSON has no words for these; the escaped export must stay parseable.
  if (!std::isfinite(value)) {
    if (escapeStrings) {
      text += "null";
    } else {
      text += std::isnan(value) ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");
    }
    return;
  }
  char digits[32];
  // The shortest form of a float fits well within 32 characters; 0.1f gives 0.1.
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  text.append(digits, end);
}

void JsonFieldWriter::Int(std::string_view name, int32_t value) {
  key(name);
  text += std::to_string(value);
}

}  // namespace VarnokGames::Orbisk::Tracker
