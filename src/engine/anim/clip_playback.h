// The playhead of one clip, shared by the animation player and the animator: advancing it applies
// the clip's pose and fires the events passed on the way.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "engine/anim/animation_clip.h"

namespace varnok::engine {

class ClipPlayback {
 public:
  enum class Step { Running, Ended, Interrupted };

  // Receives each event passed; returns false when the owner started something else meanwhile,
  // which ends the step at once.
  using EventSink = std::function<bool(std::string_view)>;

  void Start(std::shared_ptr<const AnimationClip> clip, float time);
  void Stop() { playing = false; }
  // Moves the playhead without firing the events in between.
  void Seek(float time);

  // Advances by `seconds`, applies the pose to `root`, then fires the events in the time passed:
  // from the start time inclusive on the first step, otherwise after the previous time up to and
  // including the new one. A looping clip that wraps fires the rest of the loop and the start of
  // the next (whole loops skipped within one step do not fire). A clip that is not looping ends
  // on its last pose.
  Step Advance(double seconds, GameObject& root, const EventSink& events);
  // Applies the pose at the current time, without events.
  void Sample(GameObject& root) const;

  const AnimationClip* Clip() const { return clip.get(); }
  bool IsPlaying() const { return playing; }
  float Time() const { return time; }
  float NormalizedTime() const;

 private:
  bool fire(float from, float to, bool includeFrom, const EventSink& events) const;

  std::shared_ptr<const AnimationClip> clip;
  float time = 0;
  bool playing = false;
  bool fresh = false;  // no step since Start or Seek
};

}  // namespace varnok::engine
