/*
 * Fills and searches the lists an Animator reads: a repeated state name overwrites its entry in
 * place, so the default state keeps its position, while transitions are appended and their order
 * decides which is tried first.
 */
#include "engine/anim/animator_controller.h"

namespace varnok::engine {

AnimatorController& AnimatorController::AddState(AnimatorState state) {
  for (auto& existing : states) {
    if (existing.name == state.name) {
      existing = std::move(state);
      return *this;
    }
  }
  states.push_back(std::move(state));
  return *this;
}

AnimatorController& AnimatorController::AddTransition(AnimatorTransition transition) {
  transitions.push_back(std::move(transition));
  return *this;
}

const AnimatorState* AnimatorController::Find(std::string_view name) const {
  for (const auto& state : states) {
    if (state.name == name) return &state;
  }
  return nullptr;
}

}  // namespace varnok::engine
