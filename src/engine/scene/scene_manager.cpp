/*
 * Maps scene names to builders and queues load requests until the engine's phases run them. Both
 * queues end in the same activation, which tears down the active scene before building the next.
 * Names are looked up when requested, so an unknown one throws to the caller.
 */
#include "engine/scene/scene_manager.h"

#include <stdexcept>

#include "engine/core/logger.h"
#include "engine/scene/world.h"

namespace varnok::engine {
namespace {

const Logger log("Engine");

}  // namespace

void SceneManager::Register(SceneDef def) {
  if (def.path.empty()) def.path = "scenes/" + def.name;
  std::string name = def.name;
  defs.insert_or_assign(std::move(name), std::move(def));
}

bool SceneManager::IsRegistered(std::string_view name) const { return defs.contains(name); }

const SceneDef& SceneManager::find(std::string_view name) const {
  const auto it = defs.find(name);
  if (it == defs.end()) throw std::invalid_argument("Scene not registered: " + std::string(name));
  return it->second;
}

void SceneManager::Load(std::string_view name) {
  find(name);
  immediate.emplace_back(name);
}

Future<> SceneManager::LoadAsync(std::string_view name) {
  find(name);
  Pending p{std::string(name), Promise<>()};
  auto future = p.done.GetFuture();
  background.push_back(std::move(p));
  return future;
}

void SceneManager::ActivatePending() {
  if (background.empty()) return;
  Pending next = std::move(background.front());
  background.pop_front();
  activate(find(next.name));
  // Completed after the build and the loaded signal, even if the build threw a std::exception,
  // which is only logged.
  next.done.SetResult();
}

void SceneManager::RunImmediateLoads() {
  while (!immediate.empty()) {
    // Taken off the queue first; a load requested while this scene builds is appended and runs in
    // this same loop.
    const std::string name = std::move(immediate.front());
    immediate.pop_front();
    activate(find(name));
  }
}

void SceneManager::activate(const SceneDef& def) {
  const SceneInfo previous = active;
  world.DestroyScene(previous.id);
  if (!previous.name.empty()) unloaded.Emit(previous);
  // Set before the build, since World::Create gives parentless objects the active scene's id.
  active = SceneInfo{def.name, def.path, nextSceneId++};
  try {
    def.build(world);
  } catch (const std::exception& e) {
    log.Error("Exception while building scene " + def.name + ": " + e.what());
  }
  log.Info("Scene loaded: " + def.name);
  loaded.Emit(active);
}

}  // namespace varnok::engine
