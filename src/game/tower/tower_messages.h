// The messages of a tower's event bus. They are published through TowerScope::Publish, so that
// none is delivered while no tower runs.
#pragma once

#include <cstdint>
#include <string>

#include "game/ships/flying_ship.h"

namespace varnok::game {

// A floor's level or ships changed (an upgrade, a bought ship, a crew change).
struct FloorUpgradeMessage {
  std::string towerId;
  int32_t floorId = 0;
};

struct FloorClaimMessage {
  std::string towerId;
  int32_t floorId = 0;
};

// Published just before FloorClaimMessage when a floor is claimed.
struct FloorResearchMessage {
  std::string towerId;
  int32_t floorId = 0;
};

struct ShipBoughtMessage {
  std::string towerId;
  int32_t floorId = 0;
};

// A level's reward was taken.
struct PlayerLevelChangedMessage {};

struct FlyingShipStateChangedMessage {
  std::string shipId;  // the ship's interface id, "ship_" + floor + "_" + ship index
  FlyingShip::State state = FlyingShip::State::Disabled;
};

}  // namespace varnok::game
