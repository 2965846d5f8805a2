// AnimatorController: the shared definition of an animation state machine. Each state plays one
// clip; a state may name the state that follows when its clip ends; transitions leave a state (or
// any state) when a trigger is set or a flag has a value.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"

namespace varnok::engine {

struct AnimatorState {
  std::string name;
  std::shared_ptr<const AnimationClip> clip;  // none: the state ends at once
  float speed = 1;
  std::string next;  // entered when the clip ends; empty: stay on the last pose
};

struct AnimatorTransition {
  std::string from;     // empty: from any state (except `to` itself)
  std::string to;
  std::string trigger;  // taken when this trigger is set (and it is used up) ...
  std::string flag;     // ... or when this flag equals `flagValue`
  bool flagValue = true;
};

class AnimatorController {
 public:
  // The first state added is the default state.
  AnimatorController& AddState(AnimatorState state);
  AnimatorController& AddTransition(AnimatorTransition transition);

  const AnimatorState* Find(std::string_view name) const;
  const AnimatorState* DefaultState() const { return states.empty() ? nullptr : &states.front(); }
  const std::vector<AnimatorTransition>& Transitions() const { return transitions; }

 private:
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
};

}  // namespace varnok::engine
