// A tower's authored crew configuration: the hire price, the rarity tiers with their perk pools,
// the characters and the first-name lists, with the random rolls of a hire and the checks the
// content tool runs over it. Lists may hold missing (null) entries, which the check reports.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "savegame/crew_member_perk_types.h"
#include "util/random_source.h"

namespace varnok::crewmember {

enum class CrewMemberSpecies : int32_t { Human = 0, Alien = 1 };
enum class CrewMemberGender : int32_t { Male = 0, Female = 1 };

// "Human", "Alien"; "Male", "Female".
std::string_view SpeciesName(CrewMemberSpecies species);
std::string_view GenderName(CrewMemberGender gender);

// A fixed price for one hire number.
struct IntDoublePair {
  int32_t Key = 0;
  double Value = 0;
};

struct CrewMemberPerkEntry {
  CrewMemberPerkTypes type = CrewMemberPerkTypes::None;
  float chance = 0;  // the weight within its pool
  float minValue = 0;
  float maxValue = 0;  // both ends included; below zero for a negative perk
};

// One pool: each pool gives the member one perk.
struct CrewMemberPerksConfig {
  std::vector<CrewMemberPerkEntry> perks;
};

// One rarity tier: higher tiers are rarer and better.
struct CrewMemberDropEntry {
  int32_t tier = 0;
  float chance = 0;
  std::vector<std::optional<CrewMemberPerksConfig>> perks;
};

struct CrewMemberCharacterConfig {
  std::string id;
  CrewMemberSpecies species = CrewMemberSpecies::Human;
  CrewMemberGender gender = CrewMemberGender::Male;
  std::string portrait;
  std::string figure;
};

struct CrewMemberNamesConfig {
  CrewMemberSpecies species = CrewMemberSpecies::Human;
  CrewMemberGender gender = CrewMemberGender::Male;
  std::vector<std::string> names;
};

using RolledPerks = std::vector<std::pair<CrewMemberPerkTypes, float>>;

struct CrewMemberDropConfig {
  double costBase = 0;
  double costFactor = 1;
  std::vector<IntDoublePair> costExceptions;
  std::vector<CrewMemberDropEntry> rarities;
  std::vector<std::optional<CrewMemberCharacterConfig>> characters;
  std::vector<std::optional<CrewMemberNamesConfig>> names;

  // "A" to "Z": the last name is one of these letters.
  static const std::array<std::string, 26>& LastNames();

  // The price of the hire with that 1-based number (0 counts as 1): the first exception with that
  // key, else costBase × costFactor^(number - 1).
  double GetCost(int32_t crewMemberNumber) const;
  // Draws a tier (the first one when the chances do not reach the draw), then one perk per pool
  // of that tier, each of a type not rolled yet, with its value rounded half to even (to
  // hundredths for percentage perks, to whole levels otherwise).
  RolledPerks GenerateRandomPerks(IRandomSource& random, int32_t& tier) const;
  // Uniform among the characters; null for an empty list or a missing entry.
  const CrewMemberCharacterConfig* GetRandomCharacter(IRandomSource& random) const;
  // A first name of the first list for that species and gender (none when there is no such
  // list) followed directly by a last-name letter.
  std::string GenerateRandomName(IRandomSource& random, CrewMemberSpecies species,
                                 CrewMemberGender gender) const;
  // The first character with that id, or null.
  const CrewMemberCharacterConfig* GetCharacterById(std::string_view id) const;

  // Reports each broken rule with its fixed message; true when there is none.
  bool DoSanityCheck(const std::function<void(const std::string&)>& report) const;
};

}  // namespace varnok::crewmember
