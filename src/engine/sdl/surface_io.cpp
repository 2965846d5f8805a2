/*
 * Copies an SDL surface of any convertible format into a PixelImage, and writes surfaces to PNG
 * files through SDL_image.
 */
#include "engine/sdl/surface_io.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/sdl/sdl_error.h"

namespace varnok::engine {

PixelImage PixelImageFromSurface(SDL_Surface* surface) {
  // RGBA32 means the byte order R, G, B, A on every platform, which the indexing below relies on.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  if (rgba == nullptr) ThrowSdlError("Cannot convert a surface");
  PixelImage image{rgba->w, rgba->h, {}};
  image.pixels.reserve(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h));
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y) {
    // Rows are pitch bytes apart, which can be more than 4 * width.
    const auto* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch;
    for (int x = 0; x < rgba->w; ++x) {
      const uint8_t* p = row + 4 * x;
      image.pixels.push_back(Color{p[0], p[1], p[2], p[3]});
    }
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return image;
}

void SaveSurfacePng(SDL_Surface* surface, const std::string& path) {
  if (IMG_SavePNG(surface, path.c_str()) != 0) ThrowSdlError("Cannot write the PNG file " + path);
}

}  // namespace varnok::engine
