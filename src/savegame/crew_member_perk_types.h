// The kinds of crew perks with their two fixed sets: percentage perks hold fractions (0.15 for
// 15 %), the others whole levels; negative perks are useful below zero (a shorter flight) and are
// shown with the sign flipped. The numbers are what the save game holds.
#pragma once

#include <cstdint>
#include <string>

namespace varnok::crewmember {

enum class CrewMemberPerkTypes : int32_t {
  None = 0,
  Income = 1,
  OfflineIncome = 2,
  Duration = 3,
  ExtraLootChance = 4,
  BonusLevel = 5,
};

struct CrewMemberPerkTypesExtension {
  static bool isPercentage(CrewMemberPerkTypes type);
  static bool isNegative(CrewMemberPerkTypes type);
  // "+" for zero or more (a negative value carries its own "-"), then for a percentage perk the
  // value times 100 rounded half to even and "%", otherwise the value rounded half to even:
  // 0.15 gives "+15%", -0.1 "-10%", 2 "+2".
  static std::string formatValueString(CrewMemberPerkTypes type, float value);
};

}  // namespace varnok::crewmember
