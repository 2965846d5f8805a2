// What the crew screens show of perks: the value text of a perk row and the comparison of a
// candidate with the member now in the slot, perk by perk, with an arrow for better or worse.
#pragma once

#include <string>
#include <vector>

#include "savegame/crew_member_perk_types.h"
#include "savegame/towers.h"

namespace varnok::ui {

enum class IndicatorState { None = 0, Up = 1, Down = 2 };

struct PerkRow {
  crewmember::CrewMemberPerkTypes type = crewmember::CrewMemberPerkTypes::None;
  float value = 0;
  IndicatorState arrow = IndicatorState::None;
};

// "- - -" for exactly 0, otherwise the perk's own format ("+15%", "-10%", "+2").
std::string PerkValueText(crewmember::CrewMemberPerkTypes type, float value);
// The perk's name as a row shows it.
std::string PerkName(crewmember::CrewMemberPerkTypes type);

// The rows of a member's panel without comparison: its perks in order, no arrows.
std::vector<PerkRow> PlainPerks(const Tamsel::SaveGame::DB::TowersTowerCrewMember& member);

// The candidate's rows against the occupant (none: an empty slot). Each perk of the candidate
// points up when it is better (a larger value; for a negative perk a smaller one), down when worse;
// without an occupant it is compared with 0. Each perk the occupant has and the candidate lacks
// follows as a row of value 0 pointing down.
std::vector<PerkRow> ComparePerks(const Tamsel::SaveGame::DB::TowersTowerCrewMember& candidate,
                                  const Tamsel::SaveGame::DB::TowersTowerCrewMember* occupant);

}  // namespace varnok::ui
