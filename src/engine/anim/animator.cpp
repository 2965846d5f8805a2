/*
 * Runs a state machine on top of one playhead. Play, the first enabling, a transition and the end
 * of a clip all go through enter, which sets the state name, the playhead and the generation
 * together. Advance takes at most one transition, then steps the clip, and only then follows the
 * state's successor. Triggers and flags merely record names until Advance looks for a transition.
 */
#include "engine/anim/animator.h"

#include "engine/anim/anim_event_receiver.h"
#include "engine/core/logger.h"
#include "engine/scene/game_object.h"

namespace varnok::engine {
namespace {

const Logger log("Animation");

}  // namespace

Animator::Animator(std::shared_ptr<const AnimatorController> controller)
    : controller(std::move(controller)) {}

const AnimatorState* Animator::current() const {
  return hasState && controller != nullptr ? controller->Find(stateName) : nullptr;
}

void Animator::OnEnable() {
  // The state survives disabling, so enabling again does not restart it, and a Play made before
  // the first enabling is not overridden by the default state.
  if (!hasState && controller != nullptr) {
    if (const AnimatorState* first = controller->DefaultState()) enter(*first, 0);
  }
}

void Animator::enter(const AnimatorState& s, float normalizedTime) {
  ++generation;
  stateName = s.name;
  hasState = true;
  const float length = s.clip != nullptr ? s.clip->Length() : 0;
  if (s.clip != nullptr) {
    // The position is a fraction of the clip: 0.5 on a clip of 2 seconds starts at second 1.
    playback.Start(s.clip, normalizedTime * length);
  } else {
    // A state without a clip is over as soon as it is entered.
    playback = ClipPlayback{};
  }
}

bool Animator::Play(std::string_view name, float normalizedTime) {
  const AnimatorState* s = controller != nullptr ? controller->Find(name) : nullptr;
  if (s == nullptr) {
    log.Warn("Unknown animator state \"" + std::string(name) + "\" on " + Object().Name() + ".");
    return false;
  }
  enter(*s, normalizedTime);
  return true;
}

void Animator::SetTrigger(std::string_view name) { triggers.emplace(name); }

void Animator::ResetTrigger(std::string_view name) {
  if (auto it = triggers.find(name); it != triggers.end()) triggers.erase(it);
}

void Animator::SetBool(std::string_view name, bool value) {
  if (value) {
    flags.emplace(name);
  } else if (auto it = flags.find(name); it != flags.end()) {
    flags.erase(it);
  }
}

bool Animator::GetBool(std::string_view name) const { return flags.find(name) != flags.end(); }

std::string_view Animator::CurrentState() const { return stateName; }

void Animator::Evaluate() { playback.Sample(Object()); }

// The first match in the order of adding wins, so earlier transitions have priority. Expects a
// controller, which Advance ensures by finding the current state first.
const AnimatorTransition* Animator::pendingTransition(const AnimatorState& here) const {
  for (const AnimatorTransition& t : controller->Transitions()) {
    // A transition from any state skips its own target; otherwise a flag that stays set would
    // enter that state anew on each Advance.
    const bool fromHere = t.from.empty() ? t.to != here.name : t.from == here.name;
    if (!fromHere) continue;
    if (!t.trigger.empty() && triggers.find(t.trigger) != triggers.end()) return &t;
    if (!t.flag.empty() && GetBool(t.flag) == t.flagValue) return &t;
  }
  return nullptr;
}

void Animator::Advance(double deltaTime) {
  const AnimatorState* state = current();
  if (state == nullptr) return;
  if (const AnimatorTransition* t = pendingTransition(*state)) {
    // A transition to an unknown state is ignored, and its trigger stays set.
    if (const AnimatorState* to = controller->Find(t->to)) {
      if (!t->trigger.empty()) triggers.erase(triggers.find(t->trigger));
      enter(*to, 0);
      state = to;
    }
  }
  const uint64_t expected = generation;
  const auto sink = [this, expected](std::string_view event) {
    SendAnimEvent(Object(), event);
    return generation == expected;
  };
  // The state pointer leads into the controller's vector, which may reallocate if an event handler
  // adds a state. The name is therefore copied before the step and looked up again after it.
  const std::string next = state->next;
  const auto step = playback.Advance(deltaTime * state->speed, Object(), sink);
  // After an interruption the handler's choice of state stands. A state without a clip reports
  // Ended at once, so a chain of such states moves on by one state per Advance.
  if (step != ClipPlayback::Step::Ended || next.empty()) return;
  if (const AnimatorState* following = controller->Find(next)) enter(*following, 0);
}

}  // namespace varnok::engine
