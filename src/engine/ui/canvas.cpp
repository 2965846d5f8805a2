/*
 * Works out a canvas's pixel scale from its width and height ratios.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

namespace varnok::engine {

float Canvas::ScaleFor(int width, int height) const {
  if (referenceSize.x <= 0 || referenceSize.y <= 0 || width <= 0 || height <= 0) return 1;
  // Blending logarithms makes ratios 2 and 0.5 meet at 1 halfway, not 1.25.
  const float byWidth = std::log(static_cast<float>(width) / referenceSize.x);
  const float byHeight = std::log(static_cast<float>(height) / referenceSize.y);
  const float m = std::clamp(matchHeight, 0.0f, 1.0f);
  return std::exp(byWidth + (byHeight - byWidth) * m);
}

}  // namespace varnok::engine
