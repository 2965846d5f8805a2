// A component that the UI system advances once per frame in the animation phase, in creation
// order, while it is active and enabled: animation players, animators, particle emitters.
#pragma once

namespace varnok::engine {

class IAnimatedComponent {
 public:
  virtual ~IAnimatedComponent() = default;
  virtual void Advance(double deltaTime) = 0;
};

}  // namespace varnok::engine
