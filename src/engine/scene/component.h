// Component: behaviour attached to a game object. The world calls its callbacks:
//   OnCreate      when added                         OnEnable/OnDisable  when it becomes (in)active
//   OnStart       before its first update            OnUpdate/OnLateUpdate  every frame while active
//   OnDestroy     when its object is destroyed       OnAppPause(paused), OnAppQuit  application events
// An exception thrown by a callback is logged with the component and callback named.
#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/routine.h"
#include "engine/scene/routine_scheduler.h"

namespace varnok::engine {

class GameObject;
class World;

class Component {
 public:
  virtual ~Component() = default;
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  virtual void OnUpdate() {}
  virtual void OnLateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnAppPause(bool /*paused*/) {}
  virtual void OnAppQuit() {}

  GameObject& Object() const { return *object; }
  World& GetWorld() const;

  bool Enabled() const { return enabled; }
  void SetEnabled(bool value);
  // Enabled, on an object that is active in the hierarchy and not destroyed.
  bool IsActiveAndEnabled() const;

  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopRoutines();

  // The class name without namespaces, for log lines.
  virtual std::string TypeName() const;

 protected:
  // For components whose settings place their object: asks the layout to place it again. Does
  // nothing before the component is added to an object.
  void MarkLayoutChanged();
  // Sets such a setting; only a different value asks for a new layout.
  template <class T>
  void ChangeLayoutInput(T& field, T value) {
    if (field == value) return;
    field = value;
    MarkLayoutChanged();
  }

 private:
  friend class GameObject;
  friend class World;

  GameObject* object = nullptr;
  uint64_t sequence = 0;  // creation order across the world
  bool enabled = true;
  bool started = false;
  // Which of the per-frame callbacks its class overrides (set when added), so the world calls
  // only those.
  bool hasStart = true;
  bool hasUpdate = true;
  bool hasLateUpdate = true;
  bool receivedEnable = false;  // OnEnable delivered and not yet matched by OnDisable
};

}  // namespace varnok::engine
