// Runs queued routines strictly one after another, so that two scene switches never overlap. One
// instance, created on first use on an object that survives scene loads.
#pragma once

#include <deque>

#include "engine/scene/component.h"
#include "engine/scene/instance_slot.h"
#include "engine/scene/world.h"

namespace varnok::game {

class RoutineWorker final : public engine::Component, public engine::InstanceSlot<RoutineWorker> {
 public:
  static RoutineWorker& Instance(engine::World& world);

  void QueueRoutine(engine::Routine routine) { routines.push_back(std::move(routine)); }
  bool Idle() const { return routines.empty() && !busy; }

  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;

 private:
  engine::Routine run();

  std::deque<engine::Routine> routines;
  bool busy = false;
};

}  // namespace varnok::game
