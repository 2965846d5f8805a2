// World: every live game object and component, the scene manager and the routine scheduler. The
// engine drives its phases; game code creates objects and finds components through it.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/frame_time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/routine_scheduler.h"
#include "engine/scene/scene_manager.h"

namespace varnok::engine {

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // A new active object in the active scene (or under `parent`, in the parent's scene).
  GameObject& Create(std::string name, GameObject* parent = nullptr);
  GameObject* Find(uint64_t instanceId) const;
  GameObject* FindByName(std::string_view name) const;

  // The first live component of type T, in creation order (also on inactive objects).
  template <class T>
  T* FindComponent() const {
    for (const auto& [component, typed] : ofKind<T>().entries) {
      if (component->Object().IsAlive()) return static_cast<T*>(typed);
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindComponents() const {
    std::vector<T*> found;
    for (const auto& [component, typed] : ofKind<T>().entries) {
      if (component->Object().IsAlive()) found.push_back(static_cast<T*>(typed));
    }
    return found;
  }

  // Changes whenever a component is added or torn down, so that lists of components by kind can
  // be kept until it changes.
  uint64_t ComponentsVersion() const { return componentsVersion; }

  SceneManager& Scenes() { return scenes; }
  RoutineScheduler& Routines() { return routines; }
  const FrameTime& Time() const { return time; }
  FrameTime& MutableTime() { return time; }

  // Frame phases, called by the engine in this order.
  void StartPending();
  void Update();
  void LateUpdate();
  void DestroyPending();
  // Application events, delivered to every live component.
  void AppPause(bool paused);
  void AppQuit();

  // Tears down every object of a scene now (OnDisable, OnDestroy, routines ended).
  void DestroyScene(int sceneId);
  // Tears down everything: the active scene first, then persistent objects.
  void DestroyAll();

  // Runs one callback, logging an exception with the component and callback named.
  template <class Call>
  static void Invoke(Component& component, const char* callback, Call&& call) {
    try {
      call();
    } catch (const std::exception& e) {
      logFailedCallback(component, callback, e.what());
    } catch (...) {
      logFailedCallback(component, callback, nullptr);
    }
  }

 private:
  friend class GameObject;

  // The components of one kind, each with its pointer as that kind, as of one version.
  struct KindList {
    uint64_t version = 0;
    std::vector<std::pair<Component*, void*>> entries;
  };

  // The components that are a T (or derived from it), in creation order; found by casting once
  // per change of the components rather than on every call.
  template <class T>
  const KindList& ofKind() const {
    KindList& list = kinds[std::type_index(typeid(T))];
    if (list.version != componentsVersion) {
      list.entries.clear();
      for (Component* c : components) {
        if (auto* t = dynamic_cast<T*>(c)) list.entries.emplace_back(c, t);
      }
      list.version = componentsVersion;
    }
    return list;
  }

  static void logFailedCallback(Component& component, const char* callback, const char* what);
  void registerComponent(Component& component);
  void teardown(std::vector<GameObject*> roots);
  void collect(GameObject& root, std::vector<GameObject*>& out) const;

  FrameTime time;
  RoutineScheduler routines{time};
  std::unordered_map<uint64_t, std::unique_ptr<GameObject>> objects;
  std::vector<Component*> components;  // creation order
  // Those of them that have OnStart, OnUpdate or OnLateUpdate: not started yet, updating, late
  // updating (creation order too).
  std::vector<Component*> unstarted;
  std::vector<Component*> updating;
  std::vector<Component*> lateUpdating;
  uint64_t componentsVersion = 1;
  mutable std::unordered_map<std::type_index, KindList> kinds;
  uint64_t nextInstanceId = 1;
  uint64_t nextComponentSequence = 1;
  // Set by every Destroy since the last DestroyPending, so frames without one skip the scan.
  bool destroyRequested = false;
  SceneManager scenes{*this};
};

}  // namespace varnok::engine
