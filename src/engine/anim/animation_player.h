// AnimationPlayer: plays named clips on its object, one at a time, with a queue of clips that
// start when the current one ends. Advanced by the UI system in the animation phase; events go to
// the object's IAnimEventReceiver components.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/anim/clip_playback.h"
#include "engine/scene/component.h"
#include "engine/ui/animated_component.h"

namespace varnok::engine {

class AnimationPlayer : public Component, public IAnimatedComponent {
 public:
  // Playback rate; 0 holds the playhead.
  float speed = 1;

  // A clip of the same name replaces the earlier one.
  void AddClip(std::shared_ptr<const AnimationClip> clip);
  bool HasClip(std::string_view name) const;
  // The clip of that name (for its length), or nullptr.
  const AnimationClip* FindClip(std::string_view name) const;

  // Starts the clip from its beginning, replacing the current clip and the queue. False (and a
  // warning) for an unknown name.
  bool Play(std::string_view name);
  // Starts the clip once the current one (and those queued before) has ended; at once when
  // nothing plays.
  bool PlayQueued(std::string_view name);
  // Stops where it is (the pose stays) and forgets the queue.
  void Stop();

  bool IsPlaying() const { return playback.IsPlaying(); }
  bool IsPlaying(std::string_view name) const;
  // The clip playing or last played; empty before the first.
  std::string_view CurrentClip() const;
  float NormalizedTime() const { return playback.NormalizedTime(); }
  // Seconds into the current clip.
  float Time() const { return playback.Time(); }
  // Moves the playhead of the current clip (1 is its end) without firing the events skipped; the
  // next frame continues from there, so jumping to 1 ends the clip in the next frame.
  void SetNormalizedTime(float value);
  // The same in seconds, clamped to the clip's length.
  void SetTime(float seconds);
  // Applies the current pose now.
  void Sample();

  void Advance(double deltaTime) override;

 private:
  std::shared_ptr<const AnimationClip> find(std::string_view name) const;
  void start(std::shared_ptr<const AnimationClip> clip);

  std::vector<std::shared_ptr<const AnimationClip>> clips;
  std::deque<std::shared_ptr<const AnimationClip>> queue;
  ClipPlayback playback;
  uint64_t generation = 0;  // counts starts and stops, so an event handler's Play is noticed
};

}  // namespace varnok::engine
