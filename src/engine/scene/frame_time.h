// What the frame loop knows about time, read once per frame so that every caller sees the same.
#pragma once

#include <cstdint>

namespace varnok::engine {

// The phases of one frame, in order; routines and scene loads key off them.
enum class FramePhase {
  Events,
  Time,
  SceneActivation,
  Start,
  Input,
  Update,
  Routines,
  Tasks,
  Animation,
  LateUpdate,
  Render,
  EndOfFrame,
  Destroy,
  Idle,  // between frames
};

struct FrameTime {
  uint64_t frameCount = 0;  // frames begun so far; the first frame is 1
  double deltaTime = 0;     // seconds of this frame, capped
  double time = 0;          // sum of deltaTime: game time since start
  double realtime = 0;      // engine clock seconds since start, uncapped
  FramePhase phase = FramePhase::Idle;
};

}  // namespace varnok::engine
