/*
 * Connects bus messages to sound effects through four listeners, added on creation and removed
 * again on destruction. The ship handler compares a message with the state it remembers for that
 * ship.
 */
#include "flow/tower_sounds.h"

#include "engine/scene/world.h"
#include "ui/game_sounds.h"
#include "ui/menu_sound.h"

namespace varnok::game {

void TowerSounds::OnCreate() {
  bus.AddListener(upgrade);
  bus.AddListener(claim);
  bus.AddListener(level);
  bus.AddListener(ship);
}

void TowerSounds::OnDestroy() {
  bus.RemoveListener(upgrade);
  bus.RemoveListener(claim);
  bus.RemoveListener(level);
  bus.RemoveListener(ship);
}

void TowerSounds::onUpgrade(const FloorUpgradeMessage&) { ui::PlayEffect(ui::sounds::Upgrade); }

void TowerSounds::onClaim(const FloorClaimMessage&) { ui::PlayEffect(ui::sounds::Upgrade); }

void TowerSounds::onLevel(const PlayerLevelChangedMessage&) { ui::PlayEffect(ui::sounds::LevelUp); }

void TowerSounds::onShip(const FlyingShipStateChangedMessage& message) {
  auto& previous = shipStates[message.shipId];
  // The unloading ends with the delivery; a ship taken out of play (disabled) delivers nothing.
  const bool delivered = previous == FlyingShip::State::Unload && message.state != FlyingShip::State::Disabled;
  previous = message.state;
  if (!delivered) return;
  const double now = GetWorld().Time().time;
  // The ship's state is already stored by now, so a muted delivery still counts as seen: after a
  // coin at 10.00 s, one at 10.10 s is dropped and one at 10.20 s plays.
  if (now - lastDelivery < DeliverySpacing) return;
  lastDelivery = now;
  ui::PlayEffect(ui::sounds::Delivery, 0.6f);
}

}  // namespace varnok::game
