// Image: a filled rectangle, optionally with rounded corners or a generated sprite.
#pragma once

#include <string>

#include "engine/ui/graphic.h"

namespace varnok::engine {

class Image : public Graphic {
 public:
  Image() = default;
  explicit Image(Color c, float cornerRadius = 0) : cornerRadius(cornerRadius) { color = c; }

  // In canvas units.
  float cornerRadius = 0;
  // Name of a generated sprite the renderer knows; empty for a plain fill.
  std::string sprite;
  // Degrees, clockwise on screen, about the rectangle's centre; the rectangle itself (layout and
  // taps) stays upright.
  float rotation = 0;

  void Draw(const GraphicContext& context, DrawList& list) const override;
};

}  // namespace varnok::engine
