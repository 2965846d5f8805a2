// Canvas: the root of a widget tree, covering the whole screen. Canvases draw in ascending sort
// order (creation order among equals), so a higher order lies on top and is hit first. A canvas
// inside another canvas's tree is an ordinary node of that tree.
#pragma once

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace varnok::engine {

class Canvas : public Component {
 public:
  int sortOrder = 0;
  // The screen size the layout was designed for; canvas units are scaled so that it fits the
  // real screen. Zero: one canvas unit per pixel.
  Vec2 referenceSize;
  // With a reference size: 0 scales by the width ratio, 1 by the height ratio, values between
  // blend the two geometrically.
  float matchHeight = 0;

  // Pixels per canvas unit on a surface of `width` x `height` pixels.
  float ScaleFor(int width, int height) const;
};

}  // namespace varnok::engine
