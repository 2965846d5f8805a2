// A system the engine calls in the frame phases that scene components do not cover: input
// delivery, animation, layout and drawing. The user interface, animation and particle modules
// register one each.
#pragma once

#include <span>

#include "engine/core/input_event.h"
#include "engine/render/draw_list.h"

namespace varnok::engine {

class IFrameSystem {
 public:
  virtual ~IFrameSystem() = default;
  // Phase 5: this frame's input, in arrival order.
  virtual void Input(std::span<const InputEvent> /*events*/) {}
  // Phase 9: advance by the frame time.
  virtual void Animate(double /*deltaTime*/) {}
  // Phase 10, after the late updates: resolve rectangles.
  virtual void Layout() {}
  // Phase 11: add this system's drawing; systems draw in registration order.
  virtual void Draw(DrawList& /*list*/) {}
};

}  // namespace varnok::engine
