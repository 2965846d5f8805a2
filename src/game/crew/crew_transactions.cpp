/*
 * Carries out crew changes on the stored towers and, for a hire, on the inventory's credits.
 * NeededPartitions names the partitions that the same class's Apply fetches from the database, so
 * the two have to be changed together. Each Apply resolves its required texts before it fetches a
 * partition, so an absent one throws while the data is still untouched.
 */
#include "game/crew/crew_transactions.h"

#include "gamedb/game_db_exception.h"
#include "savegame/inventory.h"
#include "savegame/towers.h"

namespace Tamsel::SaveGame::Transactions {
namespace {

using DB::Inventory;
using DB::Towers;
using varnok::crewmember::CrewMemberPerkTypes;
using varnok::gamedb::PartitionTypes;

// A transaction without the text it stores under refuses before it changes anything.
const std::string& required(const GameDBTransaction& transaction,
                            const std::optional<std::string>& value, const char* field) {
  // Only an absent value is refused; an empty text passes. The result refers into the transaction
  // and must not outlive it.
  if (!value) {
    throw varnok::gamedb::InvalidStateException(
        std::string(transaction.GetRecordType().FullName()) + " has no " + field + ".");
  }
  return *value;
}

}  // namespace

std::vector<const GameDBType*> AddCrewMemberTransaction::NeededPartitions(
    const ITransactionContext&) const {
  return PartitionTypes<Inventory, Towers>();
}

void AddCrewMemberTransaction::Apply(const ITransactionContext&, IGameDB& db) const {
  const std::string& tower = required(*this, towerId, "towerId");
  const std::string& id = required(*this, crewMemberId, "crewMemberId");
  DB::TowersTowerCrewMember::PerkValues values;
  for (const CrewPerkData& perk : perks)
    values.emplace_back(static_cast<CrewMemberPerkTypes>(perk.type), perk.value);
  // Unlike the tower and the id, the name and character may be absent and are then stored as empty
  // texts.
  db.Get<Towers>().GetTower(tower).Crew().SetCrewMember(id, name.value_or(""),
                                                        characterId.value_or(""), tier,
                                                        purchaseCost, values);
  // Sets the balance instead of subtracting from it, so whoever builds the transaction has to
  // deduct the price first, as ConfirmCrewHire does.
  db.Get<Inventory>().currencies.SetCredits(creditsBalance, time);
}

std::vector<const GameDBType*> AssignCrewMemberTransaction::NeededPartitions(
    const ITransactionContext&) const {
  return PartitionTypes<Towers>();
}

void AssignCrewMemberTransaction::Apply(const ITransactionContext&, IGameDB& db) const {
  const std::string& tower = required(*this, towerId, "towerId");
  const std::string& id = required(*this, crewMemberId, "crewMemberId");
  // The id is not looked up in the crew here; the perk sums skip ids that the crew does not know.
  db.Get<Towers>().GetTower(tower).GetFloor(floorId).AssignCrewMember(shipId, slot, id);
}

std::vector<const GameDBType*> ResignCrewMemberTransaction::NeededPartitions(
    const ITransactionContext&) const {
  return PartitionTypes<Towers>();
}

void ResignCrewMemberTransaction::Apply(const ITransactionContext&, IGameDB& db) const {
  const std::string& tower = required(*this, towerId, "towerId");
  auto& towers = db.Get<Towers>();
  // Resigning from a tower or floor that is not stored has nothing to empty, and creates neither.
  const auto stored = towers.TowerLookup().find(tower);
  // The end() test has to come first, since `stored` may be dereferenced only when the tower was
  // found.
  if (stored == towers.TowerLookup().end() || !stored->second.FloorLookup().contains(floorId))
    return;
  towers.GetTower(tower).GetFloor(floorId).ResignCrewMember(shipId, slot);
}

// A new crew transaction class has to be added here as well to be handed out with the others.
std::vector<const GameDBType*> CrewTransactionTypes() {
  return {&GameDBType::Of<AddCrewMemberTransaction>(),
          &GameDBType::Of<AssignCrewMemberTransaction>(),
          &GameDBType::Of<ResignCrewMemberTransaction>()};
}

}  // namespace Tamsel::SaveGame::Transactions
