/*
 * Sets up the scene's single tower context: it claims the instance slot first, so a duplicate
 * stops before touching the hand-over record.
 */
#include "game/tower/tower_context.h"

#include "core/context_config_store.h"
#include "engine/core/logger.h"

namespace varnok::game {
namespace {

const Logger log("TowerContext");

}  // namespace

void TowerContext::OnCreate() {
  if (!ClaimInstance(*this)) {
    log.Error("Found duplicate TowerContext.");
    return;
  }
  auto& store = ContextConfigStore::Instance();
  const auto config = store.GetConfig<TowerContextConfig>();
  if (!config) {
    log.Error("No Context Config available.");
    return;
  }
  // Consumed once, so a later scene cannot pick up this tower by accident.
  store.ClearConfig<TowerContextConfig>();
  towerId = config->TowerId;
  log.Info("Entered tower " + towerId);
}

void TowerContext::OnDestroy() { ReleaseInstance(*this); }

}  // namespace varnok::game
