#include "engine/sdl/sdl_library.h"

#include <SDL.h>

#include "engine/sdl/sdl_error.h"

namespace varnok::engine {
namespace {

// Main thread only, like every SDL call here.
int holders = 0;

}  // namespace

SdlLibrary::SdlLibrary() {
  if (holders == 0) {
    // The game installs its own SIGINT/SIGTERM handlers; SDL's would turn them into quit events
    // that headless runs never read.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(0) != 0) ThrowSdlError("SDL_Init failed");
  }
  ++holders;
}

SdlLibrary::~SdlLibrary() {
  if (--holders == 0) SDL_Quit();
}

SdlVideo::SdlVideo() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) ThrowSdlError("SDL video initialisation failed");
}

SdlVideo::~SdlVideo() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

}  // namespace varnok::engine
