/*
 * Prices a hire from the tower's crew size, rolls two candidates and later books the chosen one.
 * The offer changes no state; ConfirmCrewHire works the price out again from the state at that
 * moment, applies the transaction and then seats the member through AssignCrewMember if needed.
 * The random draws run in a fixed sequence, so a seeded source repeats an offer only while that
 * sequence is kept.
 */
#include "game/crew/crew_hire.h"

#include <memory>
#include <utility>

#include "game/crew/crew_transactions.h"

namespace varnok::crewmember {
namespace {

using Tamsel::SaveGame::DB::Towers;
namespace tx = Tamsel::SaveGame::Transactions;

// The second candidate moves back to the first place this often.
constexpr float swapBackChance = 0.2F;

// A tower that is not stored counts as an empty crew, so its first hire is priced as number 1.
int32_t crewSize(const Towers& towers, const std::string& towerId) {
  const auto tower = towers.TowerLookup().find(towerId);
  return tower == towers.TowerLookup().end() ? 0 : tower->second.Crew().Count();
}

}  // namespace

TowersTowerCrewMember GenerateCandidate(const CrewMemberDropConfig& config, double purchaseCost,
                                        IRandomSource& random) {
  int32_t tier = 0;
  // Fills in `tier` as well as the perks, so it has to run before the member is built.
  const RolledPerks perks = config.GenerateRandomPerks(random, tier);
  const CrewMemberCharacterConfig* character = config.GetRandomCharacter(random);
  // Without a character there is no species and gender to name it for: a last name only.
  const std::string name =
      character != nullptr ? config.GenerateRandomName(random, character->species, character->gender)
                           : CrewMemberDropConfig::LastNames()[random.Index(26)];
  return TowersTowerCrewMember(name, character != nullptr ? character->id : "", tier, purchaseCost,
                               perks);
}

// Being true on a full tie makes this a non-strict order: fine for the single comparison in
// OfferCrewHire, but not usable as a std::sort comparator.
bool isBetter(const TowersTowerCrewMember& a, const TowersTowerCrewMember& b) {
  if (a.Tier() != b.Tier()) return a.Tier() > b.Tier();
  return a.GetPerkSortValue() >= b.GetPerkSortValue();
}

std::optional<CrewHireOffer> OfferCrewHire(const CrewMemberDropConfig& config, const Towers& towers,
                                           const std::string& towerId, double credits,
                                           IRandomSource& random) {
  const double price = config.GetCost(crewSize(towers, towerId) + 1);
  if (credits < price) return std::nullopt;
  // Braced initialisers are evaluated left to right, so `first` takes all its draws before
  // `second`.
  CrewHireOffer offer{price, GenerateCandidate(config, price, random),
                      GenerateCandidate(config, price, random)};
  // Puts the better candidate second. The next line undoes that for draws below 0.2: a draw of 0.1
  // leaves the better one first, 0.5 leaves it second.
  if (isBetter(offer.first, offer.second)) std::swap(offer.first, offer.second);
  if (random.Value() < swapBackChance) std::swap(offer.first, offer.second);
  return offer;
}

std::optional<double> ConfirmCrewHire(Tamsel::SaveGame::IGameState& state, game::EventBus* towerBus,
                                      const CrewMemberDropConfig& config, const CrewSlot& slot,
                                      const TowersTowerCrewMember& chosen, double credits,
                                      DateTime now) {
  const double price = config.GetCost(crewSize(state.Get<Towers>(), slot.towerId) + 1);
  // A candidate without an id is refused as well, because the id is dereferenced when the member
  // is seated.
  if (credits < price || !chosen.Id()) return std::nullopt;
  auto add = std::make_shared<tx::AddCrewMemberTransaction>();
  add->towerId = slot.towerId;
  add->crewMemberId = chosen.Id();
  add->name = chosen.Name();
  add->characterId = chosen.CharacterId();
  add->tier = chosen.Tier();
  add->purchaseCost = chosen.PurchaseCost();
  for (const auto& perk : chosen.Perks()) add->perks.emplace_back(perk.Type(), perk.Value());
  // The transaction carries the resulting balance, not the price: 500 credits at a price of 120
  // store 380.
  add->creditsBalance = credits - price;
  add->time = now;
  state.ApplyTransaction(add);

  const auto& tower = state.Get<Towers>().TowerLookup().at(slot.towerId);
  const auto floor = tower.FloorLookup().find(slot.floorId);
  const std::optional<std::string> seated =
      floor == tower.FloorLookup().end() ? std::nullopt
                                         : floor->second.GetAssignedCrewMember(slot.shipId, slot.slot);
  if (!seated || tower.Crew().GetById(*seated) == nullptr)
    AssignCrewMember(state, towerBus, slot, *chosen.Id());
  return price;
}

}  // namespace varnok::crewmember
