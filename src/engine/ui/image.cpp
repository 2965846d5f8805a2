/*
 * Emits one quad in pixels, or nothing once faded out; the corner radius takes the smaller axis
 * scale, so corners stay circular.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

namespace varnok::engine {

void Image::Draw(const GraphicContext& context, DrawList& list) const {
  const Color c = Faded(color, context.alpha);
  if (c.a == 0) return;
  const float unit = std::min(std::abs(context.toScreen.scale.x), std::abs(context.toScreen.scale.y));
  list.commands.emplace_back(DrawQuad{context.screenRect, c, cornerRadius * unit, sprite, rotation});
}

}  // namespace varnok::engine
