/*
 * Caches the XP and level that ComputePlayerLevel derives from the balancing and the save game,
 * and signals after storing them. OnCreate claims the instance slot, OnStart fills the cache and
 * then listens on the tower's bus, and OnDestroy undoes both. A component that did not get the
 * slot skips the later two steps.
 */
#include "flow/player_level_context.h"

#include "flow/game_services.h"
#include "game/tower/economy/player_level.h"
#include "game/tower/tower_scope.h"

namespace varnok::game {

void PlayerLevelContext::OnCreate() { registered = ClaimInstance(*this); }

void PlayerLevelContext::OnStart() {
  if (!registered) return;
  recompute();
  if (auto* scope = TowerScope::Current()) {
    bus = &scope->Bus();
    bus->AddListener(upgradeListener);
    bus->AddListener(claimListener);
    bus->AddListener(levelListener);
  }
}

void PlayerLevelContext::OnDestroy() {
  if (!registered) return;
  // The stored pointer may outlast its tower scope, so it is used only while the current scope
  // still owns that same bus; comparing addresses does not touch the old one.
  if (bus != nullptr && TowerScope::Current() != nullptr && &TowerScope::Current()->Bus() == bus) {
    bus->RemoveListener(upgradeListener);
    bus->RemoveListener(claimListener);
    bus->RemoveListener(levelListener);
  }
  ReleaseInstance(*this);
}

int32_t PlayerLevelContext::MaxLevel() const { return services.balancing.playerLevels.MaxLevel(); }

float PlayerLevelContext::GetPlayerLevelFraction(int32_t baseLevel) const {
  return services.balancing.playerLevels.GetProgress(baseLevel, xp);
}

void PlayerLevelContext::recompute() {
  // Until the save game is initialized the old values stay, at first 0 XP and level 1, and no
  // signal goes out.
  if (!services.saveGame->IsInitialized()) return;
  const PlayerLevelState state = ComputePlayerLevel(services.balancing.playerLevels, *services.saveGame);
  xp = state.xp;
  level = state.level;
  PlayerLevelUpdated.Emit();
}

}  // namespace varnok::game
