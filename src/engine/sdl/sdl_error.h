// Errors of SDL calls as exceptions that carry SDL's own explanation.
#pragma once

#include <string_view>

namespace varnok::engine {

// Throws std::runtime_error("<what>: <SDL_GetError()>").
[[noreturn]] void ThrowSdlError(std::string_view what);

}  // namespace varnok::engine
