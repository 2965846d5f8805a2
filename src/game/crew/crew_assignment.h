// The crew list's two actions on a ship slot: seat a member or empty the slot, each followed by a
// FloorUpgradeMessage on the running tower's bus so that the floor's figures are recomputed.
#pragma once

#include <cstdint>
#include <string>

#include "core/event_bus.h"
#include "savegame/game_state.h"

namespace varnok::crewmember {

// The ship slot that the crew list serves.
struct CrewSlot {
  std::string towerId;
  int32_t floorId = 0;
  int32_t shipId = 0;
  int32_t slot = 0;
};

// `towerBus` is the running tower context's bus, or null when there is none (nothing is
// published then).
void AssignCrewMember(Tamsel::SaveGame::IGameState& state, game::EventBus* towerBus,
                      const CrewSlot& slot, const std::string& crewMemberId);
void ResignCrewMember(Tamsel::SaveGame::IGameState& state, game::EventBus* towerBus,
                      const CrewSlot& slot);

}  // namespace varnok::crewmember
