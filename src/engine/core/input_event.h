// Input as hosts report it: one pointer (touch, or the left mouse button), scrolling and the back
// key. Positions are window pixels.
#pragma once

#include "engine/core/math.h"

namespace varnok::engine {

struct InputEvent {
  enum class Type { PointerDown, PointerMove, PointerUp, Scroll, BackKey };
  Type type = Type::PointerDown;
  Vec2 position;
  float scroll = 0;  // wheel steps, positive away from the user
};

}  // namespace varnok::engine
