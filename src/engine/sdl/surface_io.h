// Conversions between SDL surfaces, our PixelImage and PNG files.
#pragma once

#include <string>

#include "engine/sdl/pixel_image.h"

struct SDL_Surface;

namespace varnok::engine {

PixelImage PixelImageFromSurface(SDL_Surface* surface);
// Throws std::runtime_error naming the file when it cannot be written.
void SaveSurfacePng(SDL_Surface* surface, const std::string& path);

}  // namespace varnok::engine
