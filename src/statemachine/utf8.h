// UTF-8 checks for the script text, whose names end up in JSON content files.
#pragma once

#include <cstddef>
#include <string_view>

namespace com::varnokgames::statemachine {

// Length of the well-formed UTF-8 sequence at `pos` (1 to 4), or 0 when the bytes there are not
// one (a stray continuation byte, an overlong form, a surrogate, beyond U+10FFFF, cut short).
size_t Utf8SequenceLength(std::string_view text, size_t pos);

bool IsValidUtf8(std::string_view text);

}  // namespace com::varnokgames::statemachine
