// GameObject: a named node of the scene tree that carries components. Destroy is deferred to the
// end of the frame (IsAlive turns false at once); persistent objects survive scene loads.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/scene/component.h"

namespace varnok::engine {

class World;

class GameObject {
 public:
  GameObject(World& world, uint64_t instanceId, std::string name, int sceneId);
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  const std::string& Name() const { return name; }
  uint64_t InstanceId() const { return instanceId; }
  World& GetWorld() const { return world; }

  void SetActive(bool active);
  bool ActiveSelf() const { return activeSelf; }
  bool ActiveInHierarchy() const { return activeInTree; }

  // Re-parents this object (nullptr makes it a root); it joins the parent's scene.
  void SetParent(GameObject* parent);
  GameObject* Parent() const { return parent; }
  const std::vector<GameObject*>& Children() const { return children; }

  // Adds a component: OnCreate runs now, OnEnable too when the object is active.
  template <class T, class... Args>
  T& Add(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    // A class that declares none of these callbacks has the type of Component's member.
    owned->hasStart = !std::is_same_v<decltype(&T::OnStart), void (Component::*)()>;
    owned->hasUpdate = !std::is_same_v<decltype(&T::OnUpdate), void (Component::*)()>;
    owned->hasLateUpdate = !std::is_same_v<decltype(&T::OnLateUpdate), void (Component::*)()>;
    T& component = *owned;
    attach(std::move(owned));
    return component;
  }

  // The first component of type T (or derived from it), or nullptr.
  template <class T>
  T* Get() const {
    for (const auto& c : components) {
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  // The first T on this object or a descendant, depth first.
  template <class T>
  T* GetInChildren() const {
    if (auto* t = Get<T>()) return t;
    for (auto* child : children) {
      if (auto* t = child->GetInChildren<T>()) return t;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

  // Destroys this object and its children at the end of the frame.
  void Destroy();
  bool IsAlive() const { return alive; }

  // Keeps this root object (and its children) across scene loads.
  void MarkPersistent();
  bool IsPersistent() const { return sceneId == PersistentScene; }
  int SceneId() const { return sceneId; }

  static constexpr int PersistentScene = 0;

  // Layout bookkeeping: whatever places this object (its rectangle, activity, parent, components,
  // its list's or scroll view's settings) marks it changed, and its ancestors learn that something
  // below them changed. The UI system's layout then visits only those paths, lays out a changed
  // object with everything below it, and clears the marks of what it visited. New objects start
  // marked.
  void MarkLayoutChanged();
  bool LayoutChanged() const { return layoutChanged; }
  bool LayoutChangedBelow() const { return layoutChangedBelow; }
  void ClearLayoutMarks() { layoutChanged = layoutChangedBelow = false; }

 private:
  friend class World;

  void attach(std::unique_ptr<Component> component);
  void propagateActivation(bool nowActive);
  // Brings activeInTree up to date here and below, after this object's activity or parent changed.
  void refreshActiveInTree();
  void setScene(int scene);
  // Marks this object and its ancestors as having a changed object below them.
  void markLayoutChangedBelow();

  World& world;
  uint64_t instanceId;
  std::string name;
  int sceneId;
  bool activeSelf = true;
  bool activeInTree = true;  // active here and in every ancestor, kept for ActiveInHierarchy
  bool alive = true;
  bool layoutChanged = true;
  bool layoutChangedBelow = false;
  GameObject* parent = nullptr;
  std::vector<GameObject*> children;
  std::vector<std::unique_ptr<Component>> components;
};

}  // namespace varnok::engine
