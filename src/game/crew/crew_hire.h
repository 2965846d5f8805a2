// Hiring a crew member: the offer of two rolled candidates at the price of the next hire, and the
// player's choice booked with the balance and the time of the moment it is made.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/event_bus.h"
#include "game/crew/crew_assignment.h"
#include "game/crew/crew_member_drop_config.h"
#include "savegame/game_state.h"
#include "savegame/towers.h"
#include "util/date_time.h"
#include "util/random_source.h"

namespace varnok::crewmember {

using Tamsel::SaveGame::DB::TowersTowerCrewMember;

// One candidate under a new id, in the order of draws: tier and perks, character, name.
TowersTowerCrewMember GenerateCandidate(const CrewMemberDropConfig& config, double purchaseCost,
                                        IRandomSource& random);

// A higher tier wins; on equal tiers the greater or equal perk sort value.
bool isBetter(const TowersTowerCrewMember& a, const TowersTowerCrewMember& b);

struct CrewHireOffer {
  double price = 0;
  // The player sees `first` revealed and may reveal `second`; `second` is the better one four
  // times in five.
  TowersTowerCrewMember first;
  TowersTowerCrewMember second;
};

// The price of hire number (crew size + 1) and two candidates, or nothing (and no draw) when the
// credits do not cover the price.
std::optional<CrewHireOffer> OfferCrewHire(const CrewMemberDropConfig& config,
                                           const Tamsel::SaveGame::DB::Towers& towers,
                                           const std::string& towerId, double credits,
                                           IRandomSource& random);

// Books the chosen candidate: checks the price again against `credits` (the balance now, which
// may have grown while the player chose) and applies AddCrewMember with the balance after the
// hire and `now`; then seats the new member in the slot when that is empty or holds an id the
// crew does not know (publishing on `towerBus` as seating does). Returns the price for the caller to take from the in-memory credits, or
// nothing when the credits no longer cover it (nothing is applied then).
std::optional<double> ConfirmCrewHire(Tamsel::SaveGame::IGameState& state, game::EventBus* towerBus,
                                      const CrewMemberDropConfig& config, const CrewSlot& slot,
                                      const TowersTowerCrewMember& chosen, double credits,
                                      DateTime now);

}  // namespace varnok::crewmember
