/*
 * Keeps a tree of objects in step with two derived states: whether an object is active together
 * with its ancestors, and which paths need a new layout. SetActive and SetParent compare the
 * derived activity before and after, refresh it for the subtree, and only then deliver OnEnable or
 * OnDisable, so callbacks see the new state throughout. Destroy only marks objects and sets the
 * world's destroyRequested.
 */
#include "engine/scene/game_object.h"

#include <algorithm>

#include "engine/scene/world.h"

namespace varnok::engine {

GameObject::GameObject(World& world, uint64_t instanceId, std::string name, int sceneId)
    : world(world), instanceId(instanceId), name(std::move(name)), sceneId(sceneId) {}

GameObject::~GameObject() = default;

void GameObject::refreshActiveInTree() {
  const bool now = activeSelf && (parent == nullptr || parent->activeInTree);
  // Descendants depend on this object only through activeInTree, so an unchanged value ends the
  // descent. Switching off a child of an inactive parent stops here.
  if (now == activeInTree) return;
  activeInTree = now;
  for (auto* child : children) child->refreshActiveInTree();
}

void GameObject::SetActive(bool active) {
  if (activeSelf == active) return;
  const bool wasActive = ActiveInHierarchy();
  activeSelf = active;
  MarkLayoutChanged();
  refreshActiveInTree();
  const bool nowActive = ActiveInHierarchy();
  if (wasActive != nowActive && alive) propagateActivation(nowActive);
}

void GameObject::propagateActivation(bool nowActive) {
  for (auto& c : components) {
    if (!c->enabled) continue;
    if (nowActive && !c->receivedEnable) {
      c->receivedEnable = true;
      World::Invoke(*c, "OnEnable", [&c] { c->OnEnable(); });
    } else if (!nowActive && c->receivedEnable) {
      c->receivedEnable = false;
      World::Invoke(*c, "OnDisable", [&c] { c->OnDisable(); });
    }
  }
  for (auto* child : children) {
    // A child that is switched off itself was inactive before and stays so, and with it everything
    // below.
    if (child->activeSelf) child->propagateActivation(nowActive);
  }
}

void GameObject::SetParent(GameObject* newParent) {
  if (newParent == parent) return;
  for (const GameObject* p = newParent; p != nullptr; p = p->parent) {
    // Reaching this object means the new parent is the object itself or one of its descendants;
    // the request is dropped without a change.
    if (p == this) return;  // would make a cycle
  }
  const bool wasActive = ActiveInHierarchy();
  if (parent != nullptr) {
    std::erase(parent->children, this);
    // The old ancestors must be marked here, because the MarkLayoutChanged below climbs from the
    // new parent only.
    parent->markLayoutChangedBelow();
  }
  parent = newParent;
  MarkLayoutChanged();
  if (parent != nullptr) {
    parent->children.push_back(this);
    setScene(parent->sceneId);
  }
  refreshActiveInTree();
  const bool nowActive = ActiveInHierarchy();
  if (wasActive != nowActive && alive) propagateActivation(nowActive);
}

void GameObject::attach(std::unique_ptr<Component> owned) {
  Component& c = *owned;
  c.object = this;
  components.push_back(std::move(owned));
  world.registerComponent(c);
  MarkLayoutChanged();
  World::Invoke(c, "OnCreate", [&c] { c.OnCreate(); });
  // Tested after OnCreate, which may have disabled the component, deactivated or destroyed the
  // object, or already caused OnEnable through such a change.
  if (alive && c.enabled && ActiveInHierarchy() && !c.receivedEnable) {
    c.receivedEnable = true;
    World::Invoke(c, "OnEnable", [&c] { c.OnEnable(); });
  }
}

void GameObject::Destroy() {
  if (!alive) return;
  alive = false;
  world.destroyRequested = true;
  if (parent != nullptr) parent->markLayoutChangedBelow();
  for (auto* child : children) child->Destroy();
}

void GameObject::MarkPersistent() {
  // SetParent(nullptr) leaves the scene id as it was, so setScene still has to move the whole
  // subtree.
  if (parent != nullptr) SetParent(nullptr);
  setScene(PersistentScene);
}

void GameObject::MarkLayoutChanged() {
  layoutChanged = true;
  if (parent != nullptr) parent->markLayoutChangedBelow();
}

// Stops at the first ancestor already marked: its own ancestors were marked with it.
void GameObject::markLayoutChangedBelow() {
  for (GameObject* o = this; o != nullptr && !o->layoutChangedBelow; o = o->parent) {
    o->layoutChangedBelow = true;
  }
}

void GameObject::setScene(int scene) {
  sceneId = scene;
  for (auto* child : children) child->setScene(scene);
}

}  // namespace varnok::engine
