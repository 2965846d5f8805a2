// A reference to a component that notices when the component's object is destroyed, so
// configured parts that go away (a clip player, an animator) read as absent instead of dangling.
#pragma once

#include <cstdint>

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace varnok::ui {

// A game object by its instance id: null once the object is destroyed (at once, not only at the
// end of the frame), as the world no longer finds it.
class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(engine::GameObject* object) { Set(object); }  // NOLINT: assigned plainly

  void Set(engine::GameObject* object) {
    world = object ? &object->GetWorld() : nullptr;
    objectId = object ? object->InstanceId() : 0;
  }
  engine::GameObject* Get() const { return world != nullptr ? world->Find(objectId) : nullptr; }
  engine::GameObject* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }

 private:
  engine::World* world = nullptr;
  uint64_t objectId = 0;
};

// The same for a component: null once its object is destroyed.
template <class T>
class LiveRef {
 public:
  LiveRef() = default;
  LiveRef(T* component) { Set(component); }  // NOLINT: a configured part is assigned plainly

  void Set(T* component) {
    target = component;
    object.Set(component ? &component->Object() : nullptr);
  }
  T* Get() const { return object.Get() != nullptr ? target : nullptr; }
  T* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }

 private:
  T* target = nullptr;
  ObjectRef object;
};

}  // namespace varnok::ui
