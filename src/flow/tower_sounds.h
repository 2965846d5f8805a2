// TowerSounds: the tower's effects, heard on its event bus: an upgrade for a floor's upgrade,
// bought ship or claim, a fanfare when a level's reward is taken, and a coin sound when a ship ends
// its unloading (at most one every DeliverySpacing seconds, so a busy tower does not drone).
#pragma once

#include <map>
#include <string>

#include "core/event_bus.h"
#include "engine/scene/component.h"
#include "game/tower/tower_messages.h"

namespace varnok::game {

class TowerSounds final : public engine::Component {
 public:
  static constexpr double DeliverySpacing = 0.15;

  explicit TowerSounds(EventBus& bus) : bus(bus) {}

  void OnCreate() override;
  void OnDestroy() override;

 private:
  void onUpgrade(const FloorUpgradeMessage&);
  void onClaim(const FloorClaimMessage&);
  void onLevel(const PlayerLevelChangedMessage&);
  void onShip(const FlyingShipStateChangedMessage& message);

  EventBus& bus;
  EventListener<FloorUpgradeMessage> upgrade{this, &TowerSounds::onUpgrade};
  EventListener<FloorClaimMessage> claim{this, &TowerSounds::onClaim};
  EventListener<PlayerLevelChangedMessage> level{this, &TowerSounds::onLevel};
  EventListener<FlyingShipStateChangedMessage> ship{this, &TowerSounds::onShip};
  std::map<std::string, FlyingShip::State> shipStates;
  double lastDelivery = -1e9;
};

}  // namespace varnok::game
