// Peer-supplied text as a log line may show it: short, and with nothing that could forge a line
// or hide from a reader. Bodies of messages are never logged whole: they may carry credentials.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace VarnokGames::BinaryMessaging {

inline constexpr size_t LogExcerptCharacters = 64;

// The first LogExcerptCharacters bytes with every byte outside printable ASCII (and the
// backslash) written as \xNN; a longer text ends in "... (N bytes)".
std::string LogExcerpt(std::string_view text);

}  // namespace VarnokGames::BinaryMessaging
