// PooledObjectManager: the scene's object pools, one per pooling id, from which views take their
// instances (list rows, ships, highlight markers, tap indicators) and to which they return them.
// One per scene; a second one destroys its object.
#pragma once

#include <string>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/instance_slot.h"
#include "engine/scene/object_pool.h"

namespace varnok::ui {

// A pooled component whose two hooks do nothing: highlight markers and tap indicators.
class EmptyPoolable final : public engine::Component, public engine::IPoolable {};

class PooledObjectManager final : public engine::Component,
                                  public engine::InstanceSlot<PooledObjectManager> {
 public:
  void OnCreate() override;
  void OnDestroy() override;

  // A free instance of the template's pool (created on first use), activated under the pool's
  // container; with a UiRect it is placed at `position`.
  engine::GameObject& GetObject(const engine::PoolTemplate& poolTemplate);
  engine::GameObject& GetObject(const engine::PoolTemplate& poolTemplate, engine::Vec2 position);
  // The instance's first component of type T (nullptr without one).
  template <class T>
  T* GetTypedObject(const engine::PoolTemplate& poolTemplate) {
    return GetObject(poolTemplate).Get<T>();
  }
  // Logs the error "Object has no pool: " + its name for an object no pool made, and leaves it.
  void ReleaseObject(engine::GameObject& instance);
  // Destroys every instance of every pool.
  void Clear();

 private:
  std::unique_ptr<engine::ObjectPools> pools;
};

}  // namespace varnok::ui
