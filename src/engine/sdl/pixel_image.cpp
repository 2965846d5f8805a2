/*
 * Reads single pixels from an image with bounds checks, and loads image files into that form
 * through an SDL surface.
 */
#include "engine/sdl/pixel_image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <stdexcept>

#include "engine/sdl/sdl_error.h"
#include "engine/sdl/sdl_library.h"
#include "engine/sdl/surface_io.h"

namespace varnok::engine {

Color PixelImage::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) {
    throw std::out_of_range("pixel " + std::to_string(x) + "," + std::to_string(y) +
                            " is outside the " + std::to_string(width) + "x" +
                            std::to_string(height) + " image");
  }
  // Rows are stored one after another: in an image 10 wide, pixel (3, 2) is at index 23.
  return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
}

PixelImage LoadPng(const std::string& path) {
  const SdlLibrary library;
  SDL_Surface* surface = IMG_Load(path.c_str());
  if (surface == nullptr) ThrowSdlError("Cannot read the image " + path);
  // The conversion may throw, so the surface is freed on both paths.
  try {
    PixelImage image = PixelImageFromSurface(surface);
    SDL_FreeSurface(surface);
    return image;
  } catch (...) {
    SDL_FreeSurface(surface);
    throw;
  }
}

}  // namespace varnok::engine
