/*
 * Owns the game objects by instance id and keeps plain pointers to their components in
 * creation-ordered lists, one for each frame phase. Phases walk those lists by index because
 * callbacks may add components while they run. Destroyed objects stay in the map, marked dead,
 * until a teardown runs their callbacks, drops their components from the lists and frees them, in
 * that order.
 */
#include "engine/scene/world.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/core/logger.h"

namespace varnok::engine {
namespace {

const Logger log("Engine");

}  // namespace

World::World() = default;

// Done in the body, while the scheduler and the scene manager that teardown relies on still exist.
World::~World() { DestroyAll(); }

GameObject& World::Create(std::string name, GameObject* parent) {
  const uint64_t id = nextInstanceId++;
  const int scene = parent != nullptr ? parent->SceneId() : scenes.Active().id;
  auto owned = std::make_unique<GameObject>(*this, id, std::move(name), scene);
  GameObject& object = *owned;
  objects.emplace(id, std::move(owned));
  if (parent != nullptr) object.SetParent(parent);
  return object;
}

GameObject* World::Find(uint64_t instanceId) const {
  const auto it = objects.find(instanceId);
  // An object marked for destruction is still in the map until its teardown, but is no longer
  // found.
  return it != objects.end() && it->second->IsAlive() ? it->second.get() : nullptr;
}

GameObject* World::FindByName(std::string_view name) const {
  GameObject* found = nullptr;
  for (const auto& [id, object] : objects) {
    // The map has no order, so the lowest id is kept: of two live objects with the same name, the
    // older one wins.
    if (object->IsAlive() && object->Name() == name && (found == nullptr || id < found->InstanceId())) {
      found = object.get();
    }
  }
  return found;
}

void World::logFailedCallback(Component& component, const char* callback, const char* what) {
  if (what != nullptr) {
    log.Error("Exception in " + component.TypeName() + "." + callback + ": " + what);
  } else {
    log.Error("Exception in " + component.TypeName() + "." + callback + ".");
  }
}

void World::registerComponent(Component& component) {
  component.sequence = nextComponentSequence++;
  components.push_back(&component);
  // Listed even with only an update callback, because the update passes skip components whose
  // started flag is unset.
  if (component.hasStart || component.hasUpdate || component.hasLateUpdate) unstarted.push_back(&component);
  if (component.hasUpdate) updating.push_back(&component);
  if (component.hasLateUpdate) lateUpdating.push_back(&component);
  ++componentsVersion;
}

// By index: a start may add components, which start in the same pass.
void World::StartPending() {
  bool anyStarted = false;
  for (size_t i = 0; i < unstarted.size(); ++i) {
    Component* c = unstarted[i];
    // An inactive or disabled component stays in the list and is tried again in the next pass.
    if (c->started || !c->IsActiveAndEnabled()) continue;
    c->started = true;
    anyStarted = true;
    if (c->hasStart) Invoke(*c, "OnStart", [c] { c->OnStart(); });
  }
  // Removed after the loop, so the indexes stay valid while it runs.
  if (anyStarted) std::erase_if(unstarted, [](const Component* c) { return c->started; });
}

void World::Update() {
  for (size_t i = 0; i < updating.size(); ++i) {
    Component* c = updating[i];
    // A component added during this pass is appended to the list but skipped, as it has not been
    // started.
    if (c->started && c->IsActiveAndEnabled()) Invoke(*c, "OnUpdate", [c] { c->OnUpdate(); });
  }
}

void World::LateUpdate() {
  for (size_t i = 0; i < lateUpdating.size(); ++i) {
    Component* c = lateUpdating[i];
    if (c->started && c->IsActiveAndEnabled()) {
      Invoke(*c, "OnLateUpdate", [c] { c->OnLateUpdate(); });
    }
  }
}

void World::AppPause(bool paused) {
  for (size_t i = 0; i < components.size(); ++i) {
    Component* c = components[i];
    if (c->IsActiveAndEnabled()) Invoke(*c, "OnAppPause", [c, paused] { c->OnAppPause(paused); });
  }
}

void World::AppQuit() {
  for (size_t i = 0; i < components.size(); ++i) {
    Component* c = components[i];
    // Unlike the pause event, this one also reaches disabled components and inactive objects.
    if (c->Object().IsAlive()) Invoke(*c, "OnAppQuit", [c] { c->OnAppQuit(); });
  }
}

void World::collect(GameObject& root, std::vector<GameObject*>& out) const {
  out.push_back(&root);
  for (auto* child : root.children) collect(*child, out);
}

void World::teardown(std::vector<GameObject*> roots) {
  std::vector<GameObject*> doomed;
  for (auto* root : roots) collect(*root, doomed);
  // The whole set is marked dead before the first callback, so callbacks cannot look up an object
  // that is about to go. Each OnDisable then runs before the first OnDestroy.
  for (auto* o : doomed) o->alive = false;
  for (auto* o : doomed) {
    for (auto& c : o->components) {
      if (c->receivedEnable) {
        // Only components that were enabled get OnDisable, and clearing the flag first keeps it
        // from running twice.
        c->receivedEnable = false;
        Component* raw = c.get();
        Invoke(*raw, "OnDisable", [raw] { raw->OnDisable(); });
      }
    }
  }
  for (auto* o : doomed) {
    for (auto& c : o->components) {
      Component* raw = c.get();
      Invoke(*raw, "OnDestroy", [raw] { raw->OnDestroy(); });
      // After OnDestroy, so that routines started there are ended too.
      routines.StopAll(*raw);
    }
  }
  for (auto* root : roots) {
    // A parent that is going as well needs no unlinking.
    if (root->parent != nullptr && root->parent->alive) std::erase(root->parent->children, root);
  }
  const auto torn = [](const Component* c) { return !c->Object().alive; };
  // The lists are purged before the objects are erased below, because the test reads each
  // component's object.
  std::erase_if(components, torn);
  std::erase_if(unstarted, torn);
  std::erase_if(updating, torn);
  std::erase_if(lateUpdating, torn);
  // Makes the cached lists by kind rebuild, as they still hold pointers to the removed components.
  ++componentsVersion;
  for (auto* o : doomed) objects.erase(o->InstanceId());
}

void World::DestroyPending() {
  // Cleared before the teardown, so a Destroy called from its callbacks is kept for the next call.
  if (!std::exchange(destroyRequested, false)) return;
  std::vector<GameObject*> roots;
  for (const auto& [id, object] : objects) {
    // Only the topmost dead object of a branch is a root. If a parent and its child are both dead,
    // the teardown reaches the child through the parent, and listing both would tear it down
    // twice.
    if (!object->alive && (object->parent == nullptr || object->parent->alive)) {
      roots.push_back(object.get());
    }
  }
  if (roots.empty()) return;
  // The map's order is unspecified; sorting by id makes teardown follow creation order.
  std::sort(roots.begin(), roots.end(),
            [](auto* a, auto* b) { return a->InstanceId() < b->InstanceId(); });
  teardown(std::move(roots));
}

void World::DestroyScene(int sceneId) {
  std::vector<GameObject*> roots;
  for (const auto& [id, object] : objects) {
    // Children are not listed here, as the teardown collects them from their parents.
    if (object->sceneId == sceneId && object->parent == nullptr) roots.push_back(object.get());
  }
  std::sort(roots.begin(), roots.end(),
            [](auto* a, auto* b) { return a->InstanceId() < b->InstanceId(); });
  teardown(std::move(roots));
}

void World::DestroyAll() {
  DestroyScene(scenes.Active().id);
  // Scanned afresh, because the first teardown freed objects and its callbacks may have created
  // others.
  std::vector<GameObject*> roots;
  for (const auto& [id, object] : objects) {
    if (object->parent == nullptr) roots.push_back(object.get());
  }
  std::sort(roots.begin(), roots.end(),
            [](auto* a, auto* b) { return a->InstanceId() < b->InstanceId(); });
  teardown(std::move(roots));
}

}  // namespace varnok::engine
