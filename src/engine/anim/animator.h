// Animator: runs an animation state machine on its object. It enters the default state when first
// enabled, follows the controller's transitions, and is advanced by the UI system in the animation
// phase; clip events go to the object's IAnimEventReceiver components.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/anim/animator_controller.h"
#include "engine/anim/clip_playback.h"
#include "engine/scene/component.h"
#include "engine/ui/animated_component.h"

namespace varnok::engine {

class Animator : public Component, public IAnimatedComponent {
 public:
  explicit Animator(std::shared_ptr<const AnimatorController> controller);

  // Enters `state` at `normalizedTime` (1: its end; the next frame then ends the clip and fires
  // the events at its end). False (and a warning) for an unknown state.
  bool Play(std::string_view state, float normalizedTime = 0);
  // Triggers stay set until a transition uses them.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;

  // Empty before the first state.
  std::string_view CurrentState() const;
  float NormalizedTime() const { return playback.NormalizedTime(); }
  // The current state's clip has not reached its end (a looping clip always plays).
  bool IsPlaying() const { return playback.IsPlaying(); }
  // Applies the current pose now, without advancing or firing events: shows a state's first frame
  // before the first advance.
  void Evaluate();

  void OnEnable() override;
  void Advance(double deltaTime) override;

 private:
  void enter(const AnimatorState& state, float normalizedTime);
  const AnimatorTransition* pendingTransition(const AnimatorState& current) const;
  const AnimatorState* current() const;

  std::shared_ptr<const AnimatorController> controller;
  // By name rather than by pointer, so that states added to the controller later do not leave
  // it dangling.
  std::string stateName;
  bool hasState = false;
  ClipPlayback playback;
  std::set<std::string, std::less<>> triggers;
  std::set<std::string, std::less<>> flags;  // those set to true
  uint64_t generation = 0;
};

}  // namespace varnok::engine
