// Input as hosts report it: one pointer (touch, or the left mouse button), scrolling, the back
// key and the two arrow keys that scroll lists on a desktop. Positions are window pixels.
#pragma once

#include "engine/core/math.h"

namespace varnok::engine {

enum class ArrowKey { Up, Down };

struct InputEvent {
  enum class Type { PointerDown, PointerMove, PointerUp, Scroll, BackKey, KeyDown, KeyUp };
  Type type = Type::PointerDown;
  Vec2 position;
  float scroll = 0;  // wheel steps, positive away from the user
  ArrowKey key = ArrowKey::Up;  // KeyDown and KeyUp
};

}  // namespace varnok::engine
