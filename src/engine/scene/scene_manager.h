// Scenes by name: each is a registered builder that creates the scene's root objects. Loading a
// scene tears down the previous scene's objects (persistent ones stay) and builds the next, either
// at the end of the frame (Load) or in the background, activating in a later frame (LoadAsync).
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/async/future.h"
#include "engine/core/signal.h"

namespace varnok::engine {

class World;

struct SceneDef {
  std::string name;
  std::function<void(World&)> build;
  std::string path;  // "scenes/" + name when left empty
};

struct SceneInfo {
  std::string name;
  std::string path;
  int id = 0;
};

class SceneManager {
 public:
  explicit SceneManager(World& world) : world(world) {}

  void Register(SceneDef def);
  bool IsRegistered(std::string_view name) const;

  // Requests fail at once for an unknown name.
  void Load(std::string_view name);
  Future<> LoadAsync(std::string_view name);

  const SceneInfo& Active() const { return active; }

  Signal<const SceneInfo&> loaded;
  Signal<const SceneInfo&> unloaded;

  // Engine phases: the first pending background load; then, at the end of the frame, the
  // immediate loads in request order.
  void ActivatePending();
  void RunImmediateLoads();

 private:
  struct Pending {
    std::string name;
    Promise<> done;
  };

  const SceneDef& find(std::string_view name) const;
  void activate(const SceneDef& def);

  World& world;
  std::map<std::string, SceneDef, std::less<>> defs;
  SceneInfo active{"", "", 1};
  int nextSceneId = 2;  // 0 is the persistent scene, 1 the empty scene before the first load
  std::deque<Pending> background;
  std::deque<std::string> immediate;
};

}  // namespace varnok::engine
