/*
 * Turns a tower's crew configuration into prices, perks, characters and names, and checks that
 * configuration for mistakes. Tiers and perks are picked by running sums: the first entry whose
 * accumulated chance reaches the draw wins. The rolls take their randomness from the source passed
 * in, so the number and order of draws decide the result. They also get by with the null and empty
 * entries that DoSanityCheck reports.
 */
#include "game/crew/crew_member_drop_config.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace varnok::crewmember {
namespace {

// Values are rounded half to even, as nearbyint does in the default rounding mode.
float roundPerkValue(CrewMemberPerkTypes type, float value) {
  // A percentage of 0.126 becomes 0.13; for the other perks 2.5 becomes 2 and 3.5 becomes 4.
  if (CrewMemberPerkTypesExtension::isPercentage(type))
    return std::nearbyint(value * 100.0F) / 100.0F;
  return std::nearbyint(value);
}

bool hasType(const RolledPerks& perks, CrewMemberPerkTypes type) {
  return std::any_of(perks.begin(), perks.end(),
                     [type](const auto& perk) { return perk.first == type; });
}

// One perk from the pool's entries whose type is still free, weights renormalised over them;
// nothing when no entry is free (a configuration the check cannot rule out on its own).
std::optional<std::pair<CrewMemberPerkTypes, float>> rollPerk(const CrewMemberPerksConfig& pool,
                                                              const RolledPerks& rolled,
                                                              IRandomSource& random) {
  std::vector<const CrewMemberPerkEntry*> free;
  float total = 0;
  for (const CrewMemberPerkEntry& entry : pool.perks) {
    if (hasType(rolled, entry.type)) continue;
    free.push_back(&entry);
    total += entry.chance;
  }
  if (free.empty()) return std::nullopt;
  // Scaling the draw by the free weights does the renormalising: with 0.5 and 0.3 left, a random
  // value of 0.75 gives 0.6, which passes the first entry's 0.5 and picks the second.
  const float draw = total * random.Value();
  // The first free entry stands if no running sum reaches the draw, so `chosen` is never null.
  const CrewMemberPerkEntry* chosen = free.front();
  float running = 0;
  for (const CrewMemberPerkEntry* entry : free) {
    running += entry->chance;
    if (draw <= running) {
      chosen = entry;
      break;
    }
  }
  // A successful roll takes two draws, one for the type and one for the value; the early return
  // above takes none.
  const float value = random.Range(chosen->minValue, chosen->maxValue);
  return std::pair{chosen->type, roundPerkValue(chosen->type, value)};
}

}  // namespace

std::string_view SpeciesName(CrewMemberSpecies species) {
  return species == CrewMemberSpecies::Alien ? "Alien" : "Human";
}

std::string_view GenderName(CrewMemberGender gender) {
  return gender == CrewMemberGender::Female ? "Female" : "Male";
}

const std::array<std::string, 26>& CrewMemberDropConfig::LastNames() {
  // Built once, on the first call; later calls return the same array.
  static const std::array<std::string, 26> letters = [] {
    std::array<std::string, 26> out;
    for (int i = 0; i < 26; ++i) out[i] = std::string(1, static_cast<char>('A' + i));
    return out;
  }();
  return letters;
}

double CrewMemberDropConfig::GetCost(int32_t crewMemberNumber) const {
  // Numbers below 2 share key 1, so an exception for hire 1 also covers 0.
  const int32_t key = crewMemberNumber < 2 ? 1 : crewMemberNumber;
  for (const IntDoublePair& exception : costExceptions) {
    if (exception.Key == key) return exception.Value;
  }
  // With costBase 100 and costFactor 1.5, hire 1 costs 100 and hire 3 costs 100 × 1.5² = 225. An
  // exception replaces the price of its own number and does not shift the exponent of later ones.
  const double exponent = crewMemberNumber < 2 ? 0 : crewMemberNumber - 1;
  return costBase * std::pow(costFactor, exponent);
}

RolledPerks CrewMemberDropConfig::GenerateRandomPerks(IRandomSource& random, int32_t& tier) const {
  tier = 0;
  RolledPerks perks;
  // Without tiers nothing is drawn, and the caller gets tier 0 and no perks.
  if (rarities.empty()) return perks;
  const float draw = random.Value();
  // With chances 0.7, 0.25 and 0.05, a draw of 0.8 passes 0.7 and stops at 0.95, the second entry.
  // Unlike in rollPerk the draw is not scaled, so chances that sum to less than 1 leave the rest
  // to the first entry.
  const CrewMemberDropEntry* chosen = &rarities.front();
  float running = 0;
  for (const CrewMemberDropEntry& entry : rarities) {
    running += entry.chance;
    if (draw <= running) {
      chosen = &entry;
      break;
    }
  }
  tier = chosen->tier;
  // Each pool sees the types that earlier pools gave, so their order affects what is still free. A
  // null pool or one with no free type is skipped, and the member then has fewer perks than the
  // tier has pools.
  for (const auto& pool : chosen->perks) {
    if (!pool) continue;
    if (auto perk = rollPerk(*pool, perks, random)) perks.push_back(*perk);
  }
  return perks;
}

const CrewMemberCharacterConfig* CrewMemberDropConfig::GetRandomCharacter(
    IRandomSource& random) const {
  if (characters.empty()) return nullptr;
  const auto& picked = characters[random.Index(static_cast<int32_t>(characters.size()))];
  // A null entry keeps its share of the draw: one among four leaves about a quarter of the rolls
  // without a character. The pointer refers into `characters` and holds only while that list is
  // unchanged.
  return picked ? &*picked : nullptr;
}

std::string CrewMemberDropConfig::GenerateRandomName(IRandomSource& random,
                                                     CrewMemberSpecies species,
                                                     CrewMemberGender gender) const {
  std::string first;
  // Only the first match counts: if its names are empty, no later list for the same pair is tried
  // and no first-name draw is made.
  const auto list = std::find_if(names.begin(), names.end(), [&](const auto& entry) {
    return entry && entry->species == species && entry->gender == gender;
  });
  if (list != names.end() && !(*list)->names.empty())
    first = (*list)->names[random.Index(static_cast<int32_t>((*list)->names.size()))];
  return first + LastNames()[random.Index(static_cast<int32_t>(LastNames().size()))];
}

const CrewMemberCharacterConfig* CrewMemberDropConfig::GetCharacterById(std::string_view id) const {
  for (const auto& character : characters) {
    if (character && character->id == id) return &*character;
  }
  return nullptr;
}

bool CrewMemberDropConfig::DoSanityCheck(const std::function<void(const std::string&)>& report) const {
  bool ok = true;
  // Reporting does not end the check, so one run can list several mistakes.
  const auto fail = [&](const std::string& message) {
    report(message);
    ok = false;
  };
  float tierChances = 0;
  for (const CrewMemberDropEntry& entry : rarities) tierChances += entry.chance;
  if (tierChances != 1.0F) fail("Crew Member Drop Chances are not summing up to 100%!");
  for (const CrewMemberDropEntry& entry : rarities) {
    if (entry.perks.empty()) fail("Found Crew Member Drop Entry with no perks!");
    for (const auto& pool : entry.perks) {
      if (!pool) {
        fail("Found Crew Member Drop Entry with NULL perks!");
        continue;
      }
      float poolChances = 0;
      for (size_t i = 0; i < pool->perks.size(); ++i) {
        const CrewMemberPerkEntry& perk = pool->perks[i];
        const std::string index = std::to_string(i);
        poolChances += perk.chance;
        if (perk.type == CrewMemberPerkTypes::None)
          fail("Crew Member Perk Entry " + index + " has None-Perk!");
        if (CrewMemberPerkTypesExtension::isPercentage(perk.type) &&
            (perk.minValue < -1 || perk.minValue > 1))
          fail("Crew Member Perk " + index + " Values out of Range!");
        if (perk.minValue > perk.maxValue)
          fail("Cre Member Perk " + index + " min value greater than max value.");
      }
      if (poolChances != 1.0F) fail("Crew Member Perk Chances are not summing up to 100%!");
    }
  }
  if (names.empty()) fail("Name List is empty!");
  for (const auto& list : names) {
    if (!list) {
      fail("Name List contains NULL!");
    } else if (list->names.empty()) {
      fail("Name List contains no names!");
    }
  }
  if (characters.empty()) fail("Character List is empty!");
  // Remembers the pairs already reported, so ten characters lacking the same name list give one
  // message.
  std::set<std::pair<CrewMemberSpecies, CrewMemberGender>> reported;
  for (const auto& character : characters) {
    if (!character) {
      fail("Character List contains NULL!");
      continue;
    }
    // A matching list without names still counts here; the loop over the names has already
    // reported it.
    const bool named = std::any_of(names.begin(), names.end(), [&](const auto& list) {
      return list && list->species == character->species && list->gender == character->gender;
    });
    if (!named && reported.emplace(character->species, character->gender).second)
      fail("Names do not contain entry for Species: " + std::string(SpeciesName(character->species)) +
           " and Gender: " + std::string(GenderName(character->gender)));
  }
  return ok;
}

}  // namespace varnok::crewmember
