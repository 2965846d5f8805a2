/*
 * Leads the start from scene to scene: the intro movie to "preboot", that one a frame later to
 * "boot". The clear scene instead hands over to a tower, named by a record that SwitchTower or
 * TimeWarp builds and that OnStart takes from the ContextConfigStore.
 */
#include "flow/scene_contexts.h"

#include "core/context_config_store.h"
#include "engine/scene/world.h"
#include "flow/lifecycle.h"

namespace varnok::game {

engine::Routine LoadingContext::intro() {
  // Shared with the movie's callback, so the flag stays valid even if this routine is destroyed
  // before the movie ends.
  auto finished = std::make_shared<bool>(false);
  movies.Play("Intro.mp4", engine::MovieOptions{0x000000, true, true}, [finished] { *finished = true; });
  const auto movieDone = [finished] { return *finished; };
  co_await engine::Until(movieDone);
  co_await engine::EndOfFrame{};
  GetWorld().Scenes().Load("preboot");
}

engine::Routine PreBootContext::preBoot() {
  co_await engine::NextFrame{};
  GetWorld().Scenes().Load("boot");
}

ClearSceneContext::ContextConfig ClearSceneContext::SwitchTower(std::string towerId) {
  return ContextConfig{ContextAction::SwitchTower, TimeSpan{}, std::move(towerId)};
}

ClearSceneContext::ContextConfig ClearSceneContext::TimeWarp(std::string towerId,
                                                             TimeSpan duration) {
  return ContextConfig{ContextAction::TimeWarp, duration, std::move(towerId)};
}

void ClearSceneContext::OnStart() {
  auto& store = ContextConfigStore::Instance();
  const auto record = store.GetConfig<ContextConfig>();
  // Cleared before any of the exits below, so a later visit to this scene cannot act on an old
  // record.
  store.ClearConfig<ContextConfig>();
  auto* lifecycle = Lifecycle::Instance();
  if (lifecycle == nullptr) return;
  // Without a record there is no tower to guess: start over.
  if (!record) {
    lifecycle->SwitchToBoot();
    return;
  }
  lifecycle->SwitchToTower(record->towerId);
}

}  // namespace varnok::game
