/*
 * Builds the exception from SDL's thread-local error text, read at throw time.
 */
#include "engine/sdl/sdl_error.h"

#include <SDL.h>

#include <stdexcept>
#include <string>

namespace varnok::engine {

void ThrowSdlError(std::string_view what) {
  throw std::runtime_error(std::string(what) + ": " + SDL_GetError());
}

}  // namespace varnok::engine
