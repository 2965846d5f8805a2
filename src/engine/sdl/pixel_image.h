// Pictures as plain pixels: what a renderer drew, or a PNG file read back.
#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"

namespace varnok::engine {

struct PixelImage {
  int width = 0;
  int height = 0;
  std::vector<Color> pixels;  // rows top to bottom

  // Throws std::out_of_range outside the picture.
  Color At(int x, int y) const;
};

// Throws std::runtime_error naming the file when it cannot be read as an image.
PixelImage LoadPng(const std::string& path);

}  // namespace varnok::engine
