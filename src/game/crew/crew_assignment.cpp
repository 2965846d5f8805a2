/*
 * Turns each crew slot action into a transaction, applies it to the game state and then notifies
 * the tower's bus. The order matters: a listener that recomputes on the message has to find the
 * new seating in the state.
 */
#include "game/crew/crew_assignment.h"

#include <memory>

#include "game/crew/crew_transactions.h"
#include "game/tower/tower_messages.h"

namespace varnok::crewmember {
namespace {

namespace tx = Tamsel::SaveGame::Transactions;

// The message carries only the tower and floor, so a listener cannot tell from it which ship or
// slot changed.
void notifyFloor(game::EventBus* towerBus, const CrewSlot& slot) {
  if (towerBus != nullptr) towerBus->Notify(game::FloorUpgradeMessage{slot.towerId, slot.floorId});
}

}  // namespace

void AssignCrewMember(Tamsel::SaveGame::IGameState& state, game::EventBus* towerBus,
                      const CrewSlot& slot, const std::string& crewMemberId) {
  state.ApplyTransaction(std::make_shared<tx::AssignCrewMemberTransaction>(
      slot.towerId, slot.floorId, slot.shipId, slot.slot, crewMemberId));
  notifyFloor(towerBus, slot);
}

void ResignCrewMember(Tamsel::SaveGame::IGameState& state, game::EventBus* towerBus,
                      const CrewSlot& slot) {
  state.ApplyTransaction(std::make_shared<tx::ResignCrewMemberTransaction>(
      slot.towerId, slot.floorId, slot.shipId, slot.slot));
  notifyFloor(towerBus, slot);
}

}  // namespace varnok::crewmember
