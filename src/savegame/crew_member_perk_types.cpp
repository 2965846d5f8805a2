/*
 * Classifies crew perks and turns a stored perk value into short signed text. formatValueString
 * asks isPercentage whether to scale by 100, so the unit and the percent sign cannot disagree.
 */
#include "savegame/crew_member_perk_types.h"

#include <cmath>

namespace varnok::crewmember {

bool CrewMemberPerkTypesExtension::isPercentage(CrewMemberPerkTypes type) {
  switch (type) {
    case CrewMemberPerkTypes::Income:
    case CrewMemberPerkTypes::OfflineIncome:
    case CrewMemberPerkTypes::Duration:
    case CrewMemberPerkTypes::ExtraLootChance:
      return true;
    default:
      return false;
  }
}

bool CrewMemberPerkTypesExtension::isNegative(CrewMemberPerkTypes type) {
  return type == CrewMemberPerkTypes::Duration;
}

std::string CrewMemberPerkTypesExtension::formatValueString(CrewMemberPerkTypes type, float value) {
  const bool percentage = isPercentage(type);
  // nearbyint rounds half to even in the default rounding mode.
  const float shown = std::nearbyint(percentage ? value * 100.0F : value);
  // The sign follows the unrounded value: -0.004 for Income rounds to zero and gives "0%" without
  // a sign.
  std::string text = value >= 0 ? "+" : "";
  // The integer cast avoids the six decimals std::to_string prints for a float.
  text += std::to_string(static_cast<long long>(shown));
  if (percentage) text += "%";
  return text;
}

}  // namespace varnok::crewmember
