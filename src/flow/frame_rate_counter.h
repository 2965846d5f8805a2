// The developer's frame-rate display: frames per second of the engine clock, measured over each
// whole second, with the lowest rate since the last reset.
#pragma once

#include <cstdint>

#include "engine/scene/component.h"

namespace varnok::game {

class FrameRateCounter final : public engine::Component {
 public:
  // Frames of the last complete second; 0 before one has passed.
  double FramesPerSecond() const { return framesPerSecond; }
  // The lowest rate of a complete second since the last reset; 0 before one has passed.
  double LowestFramesPerSecond() const { return lowest; }
  void ResetLowest() { lowest = 0; }

  void OnUpdate() override;

 private:
  double windowStart = -1;
  int64_t framesInWindow = 0;
  double framesPerSecond = 0;
  double lowest = 0;
};

}  // namespace varnok::game
