/*
 * Passes a component's requests on to its object and world: a changed enabled flag becomes a
 * layout mark and, where due, a callback, and routines go to the world's scheduler.
 */
#include "engine/scene/component.h"

#include "engine/core/type_name.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace varnok::engine {

World& Component::GetWorld() const { return object->GetWorld(); }

void Component::MarkLayoutChanged() {
  if (object != nullptr) object->MarkLayoutChanged();
}

void Component::SetEnabled(bool value) {
  if (enabled == value) return;
  enabled = value;
  MarkLayoutChanged();
  // On an inactive object only the flag changes; propagateActivation reads it once the object
  // becomes active.
  if (!object->IsAlive() || !object->ActiveInHierarchy()) return;
  if (value && !receivedEnable) {
    // Set before the call, so that an OnEnable which disables its own component still gets the
    // matching OnDisable.
    receivedEnable = true;
    World::Invoke(*this, "OnEnable", [this] { OnEnable(); });
  } else if (!value && receivedEnable) {
    receivedEnable = false;
    World::Invoke(*this, "OnDisable", [this] { OnDisable(); });
  }
}

bool Component::IsActiveAndEnabled() const {
  return enabled && object->IsAlive() && object->ActiveInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
  return GetWorld().Routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) { GetWorld().Routines().Stop(handle); }

void Component::StopRoutines() { GetWorld().Routines().StopAll(*this); }

std::string Component::TypeName() const { return ShortTypeName(typeid(*this)); }

}  // namespace varnok::engine
