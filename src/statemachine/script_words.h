// The words of the readable script text, shared by the compiler and the decompiler so that every
// word the decompiler writes bare is one the compiler reads back as a word.
#pragma once

#include <algorithm>
#include <string_view>

namespace com::varnokgames::statemachine::script_words {

inline bool IsWordStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
inline bool IsWordChar(char c) {
  return IsWordStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '-';
}
// Names of content references may also hold slashes.
inline bool IsRefNameChar(char c) { return IsWordChar(c) || c == '/'; }

// Whether `text` can stand as one word (a reference name when `allowSlash`) without quotes.
inline bool IsBareWord(std::string_view text, bool allowSlash) {
  return !text.empty() && IsWordStart(text[0]) &&
         std::all_of(text.begin(), text.end(), allowSlash ? IsRefNameChar : IsWordChar);
}

}  // namespace com::varnokgames::statemachine::script_words
