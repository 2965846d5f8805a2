/*
 * Turns crew perks into display rows of type, value and arrow. A comparison lists the candidate's
 * perks first and then those only the occupant has, so a shared perk isn't repeated for the
 * occupant. Values stay numeric in the rows and become text through PerkValueText.
 */
#include "ui/crew/crew_comparison.h"

#include "localization/localizable_text.h"

namespace varnok::ui {
namespace {

using crewmember::CrewMemberPerkTypes;
using crewmember::CrewMemberPerkTypesExtension;

IndicatorState arrowFor(CrewMemberPerkTypes type, float difference) {
  // For a negative perk smaller is better, so the sign is flipped: -10 against -5 differs by -5,
  // which becomes 5 and points up.
  if (CrewMemberPerkTypesExtension::isNegative(type)) difference = -difference;
  if (difference > 0) return IndicatorState::Up;
  if (difference < 0) return IndicatorState::Down;
  return IndicatorState::None;
}

}  // namespace

std::string PerkValueText(CrewMemberPerkTypes type, float value) {
  if (value == 0) return "- - -";
  return CrewMemberPerkTypesExtension::formatValueString(type, value);
}

std::string PerkName(CrewMemberPerkTypes type) {
  using com::varnokgames::loca::Localized;
  switch (type) {
    case CrewMemberPerkTypes::Income: return Localized("Crew.Perk.Income");
    case CrewMemberPerkTypes::OfflineIncome: return Localized("Crew.Perk.OfflineIncome");
    case CrewMemberPerkTypes::Duration: return Localized("Crew.Perk.Duration");
    case CrewMemberPerkTypes::ExtraLootChance: return Localized("Crew.Perk.ExtraLootChance");
    case CrewMemberPerkTypes::BonusLevel: return Localized("Crew.Perk.BonusLevel");
    case CrewMemberPerkTypes::None: break;
  }
  return "";
}

std::vector<PerkRow> PlainPerks(const Tamsel::SaveGame::DB::TowersTowerCrewMember& member) {
  std::vector<PerkRow> rows;
  for (const auto& perk : member.Perks()) rows.push_back({perk.Type(), perk.Value(), IndicatorState::None});
  return rows;
}

std::vector<PerkRow> ComparePerks(const Tamsel::SaveGame::DB::TowersTowerCrewMember& candidate,
                                  const Tamsel::SaveGame::DB::TowersTowerCrewMember* occupant) {
  std::vector<PerkRow> rows;
  for (const auto& perk : candidate.Perks()) {
    // An empty slot counts as 0, so a perk of 15 points up, or down if its type is negative.
    const float against = occupant != nullptr ? occupant->GetPerkValue(perk.Type()) : 0.0f;
    rows.push_back({perk.Type(), perk.Value(), arrowFor(perk.Type(), perk.Value() - against)});
  }
  if (occupant == nullptr) return rows;
  for (const auto& perk : occupant->Perks()) {
    // Losing a perk counts as worse whatever its sign; the value 0 is then printed as "- - -".
    if (!candidate.HasPerk(perk.Type())) rows.push_back({perk.Type(), 0, IndicatorState::Down});
  }
  return rows;
}

}  // namespace varnok::ui
