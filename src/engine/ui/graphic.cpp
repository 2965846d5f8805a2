/*
 * Scales a colour's alpha by a factor held to 0...1: 200 at 0.5 becomes 100.
 */
#include "engine/ui/graphic.h"

#include <algorithm>
#include <cmath>

namespace varnok::engine {

Color Graphic::Faded(Color c, float alpha) {
  const float a = std::clamp(alpha, 0.0f, 1.0f) * static_cast<float>(c.a);
  c.a = static_cast<uint8_t>(std::lround(a));
  return c;
}

}  // namespace varnok::engine
