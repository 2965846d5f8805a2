// The player level of the tower scene: recomputed when the scene starts and whenever a floor is
// upgraded or claimed or a level's reward is taken.
#pragma once

#include <cstdint>

#include "core/event_bus.h"
#include "core/event_listener.h"
#include "engine/core/signal.h"
#include "engine/scene/component.h"
#include "engine/scene/instance_slot.h"
#include "game/tower/tower_messages.h"

namespace varnok::game {

struct GameServices;

// The getters serve what the last recompute stored, so a change in the save game shows only after
// one of the three tower messages arrives.
class PlayerLevelContext final : public engine::Component,
                                 public engine::InstanceSlot<PlayerLevelContext> {
 public:
  explicit PlayerLevelContext(GameServices& services) : services(services) {}

  int64_t XP() const { return xp; }
  int32_t Level() const { return level; }
  int32_t MaxLevel() const;
  // Measures the cached XP against the level the caller passes, which need not be the cached
  // level.
  float GetPlayerLevelFraction(int32_t baseLevel) const;

  // Carries no values: listeners read XP() and Level(), which are both stored before it fires. It
  // also fires when a recompute gives the same result.
  engine::Signal<> PlayerLevelUpdated;

  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;

 private:
  void recompute();
  // The handlers ignore the message's content and derive the level afresh, so a repeated message
  // cannot count twice.
  void onUpgrade(const FloorUpgradeMessage&) { recompute(); }
  void onClaim(const FloorClaimMessage&) { recompute(); }
  void onLevelChanged(const PlayerLevelChangedMessage&) { recompute(); }

  GameServices& services;
  int64_t xp = 0;
  int32_t level = 1;
  // Stays false when the slot was not claimed; such a component neither listens nor releases the
  // slot.
  bool registered = false;
  // Not owned; null until OnStart finds a tower scope.
  EventBus* bus = nullptr;
  EventListener<FloorUpgradeMessage> upgradeListener{this, &PlayerLevelContext::onUpgrade};
  EventListener<FloorClaimMessage> claimListener{this, &PlayerLevelContext::onClaim};
  EventListener<PlayerLevelChangedMessage> levelListener{this, &PlayerLevelContext::onLevelChanged};
};

}  // namespace varnok::game
