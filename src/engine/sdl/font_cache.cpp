/*
 * Opens the font file once for each pixel size requested and keeps the handles until the cache is
 * destroyed.
 */
#include "engine/sdl/font_cache.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/sdl/sdl_error.h"

namespace varnok::engine {

FontCache::FontCache(std::string path) : path(std::move(path)) {
  if (TTF_Init() != 0) ThrowSdlError("SDL_ttf initialisation failed");
  try {
    fonts.emplace(16, open(16));
  } catch (...) {
    // A constructor that throws never runs its destructor, so TTF_Init() is balanced here.
    TTF_Quit();
    throw;
  }
}

FontCache::~FontCache() {
  // Fonts must be closed before TTF_Quit() shuts the library down.
  for (const auto& [pixels, font] : fonts) TTF_CloseFont(font);
  TTF_Quit();
}

TTF_Font* FontCache::open(int pixels) {
  TTF_Font* font = TTF_OpenFont(path.c_str(), pixels);
  if (font == nullptr) {
    const std::string hint =
        path == DefaultFontPath ? " (install the package fonts-dejavu-core)" : "";
    throw std::runtime_error("Cannot open the font " + path + hint + ": " + TTF_GetError());
  }
  return font;
}

TTF_Font* FontCache::Get(int pixels) {
  pixels = std::clamp(pixels, MinFontPixels, MaxFontPixels);
  auto found = fonts.find(pixels);
  if (found == fonts.end()) found = fonts.emplace(pixels, open(pixels)).first;
  return found->second;
}

// Clamps before rounding: 13.5 gives 14 and 0.2 gives 1.
int FontPixels(float size) {
  return static_cast<int>(std::lround(std::clamp<double>(size, MinFontPixels, MaxFontPixels)));
}

}  // namespace varnok::engine
