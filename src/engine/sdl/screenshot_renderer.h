// A renderer that can write the frame it drew last as a PNG file.
#pragma once

#include <string>

#include "engine/render/renderer.h"

namespace varnok::engine {

class IScreenshotRenderer : public IRenderer {
 public:
  // Throws std::runtime_error naming the file when nothing was drawn yet or it cannot be written.
  virtual void SavePng(const std::string& path) = 0;
};

}  // namespace varnok::engine
