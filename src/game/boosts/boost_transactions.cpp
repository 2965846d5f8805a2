/*
 * Applies the boost changes to the save data. Each transaction first names the partitions it works
 * on, then Apply edits the boost maps inside Towers; adding or extending a global boost also takes
 * items from Inventory. The global transactions share one boost map, while the per-tower ones
 * first resolve their tower id and then pick that tower's own map. An entry that is not there to
 * be shortened or extended is skipped quietly, but a missing tower id throws.
 */
#include "game/boosts/boost_transactions.h"

#include "gamedb/game_db_exception.h"
#include "savegame/inventory.h"

namespace Tamsel::SaveGame::Transactions {
namespace {

using DB::Inventory;
using DB::Towers;
using DB::TowersBoosts;
using varnok::gamedb::PartitionTypes;

// The tower that held the old double-income boost.
constexpr std::string_view migratedTowerId = "Tower_01";

TowersBoosts& globalBoosts(IGameDB& db) { return db.Get<Towers>().GlobalBoosts(); }

// A count of 0 or less leaves the inventory alone, so a boost that costs no item can use the same
// transaction with the default itemCount.
void useItems(IGameDB& db, varnok::balancing::ItemTypes item, int32_t count) {
  if (count >= 1) db.Get<Inventory>().items.UseItem(item, count);
}

// The returned reference points into the caller's own optional, so it is valid no longer than the
// transaction that holds it.
const std::string& towerIdOf(const GameDBTransaction& transaction,
                             const std::optional<std::string>& towerId) {
  if (!towerId) {
    throw varnok::gamedb::InvalidStateException(
        std::string(transaction.GetRecordType().FullName()) + " has no towerId.");
  }
  return *towerId;
}

// The tower's boosts, or null when no such tower is stored: removing or shortening a boost of a
// tower that does not exist has nothing to change, and must not create the tower.
TowersBoosts* storedTowerBoosts(IGameDB& db, const std::string& towerId) {
  auto& towers = db.Get<Towers>();
  if (!towers.TowerLookup().contains(towerId)) return nullptr;
  return &towers.GetTower(towerId).Boosts();
}

}  // namespace

std::vector<const GameDBType*> AddGlobalBoostTransaction::NeededPartitions(
    const ITransactionContext&) const {
  // Inventory is listed even when itemCount is 0, because the list does not depend on the
  // transaction's fields.
  return PartitionTypes<Inventory, Towers>();
}

void AddGlobalBoostTransaction::Apply(const ITransactionContext&, IGameDB& db) const {
  // AddBoost keeps an entry that is already stored, yet the items below are used either way. A
  // caller that wants a fresh period must therefore remove the old entry first, as
  // ActivateBoostItem does.
  globalBoosts(db).AddBoost(type, startTime, duration);
  useItems(db, itemType, itemCount);
}

std::vector<const GameDBType*> ExtendGlobalBoostTransaction::NeededPartitions(
    const ITransactionContext&) const {
  return PartitionTypes<Towers, Inventory>();
}

void ExtendGlobalBoostTransaction::Apply(const ITransactionContext&, IGameDB& db) const {
  // Without a stored entry nothing is extended, but the items are still used. ActivateBoostItem
  // sends this transaction only after finding an active entry.
  if (auto* entry = globalBoosts(db).GetBoost(type)) entry->Extend(duration);
  useItems(db, itemType, itemCount);
}

std::vector<const GameDBType*> ReduceGlobalBoostTransaction::NeededPartitions(
    const ITransactionContext&) const {
  return PartitionTypes<Towers>();
}

void ReduceGlobalBoostTransaction::Apply(const ITransactionContext&, IGameDB& db) const {
  // Shortening works from the front and leaves the end alone: an entry from 10:00 to 14:00 reduced
  // by one hour becomes 11:00 to 14:00.
  if (auto* entry = globalBoosts(db).GetBoost(type)) entry->Reduce(duration);
}

std::vector<const GameDBType*> RemoveGlobalBoostTransaction::NeededPartitions(
    const ITransactionContext&) const {
  return PartitionTypes<Towers>();
}

void RemoveGlobalBoostTransaction::Apply(const ITransactionContext&, IGameDB& db) const {
  globalBoosts(db).RemoveBoost(type);
}

std::vector<const GameDBType*> AddTowerBoostTransaction::NeededPartitions(
    const ITransactionContext&) const {
  return PartitionTypes<Towers>();
}

void AddTowerBoostTransaction::Apply(const ITransactionContext&, IGameDB& db) const {
  // GetTower is called without the lookup that storedTowerBoosts makes, because adding a boost may
  // bring the tower's record into being.
  db.Get<Towers>().GetTower(towerIdOf(*this, towerId)).Boosts().AddBoost(type, startTime, duration);
}

std::vector<const GameDBType*> ReduceTowerBoostTransaction::NeededPartitions(
    const ITransactionContext&) const {
  return PartitionTypes<Towers>();
}

void ReduceTowerBoostTransaction::Apply(const ITransactionContext&, IGameDB& db) const {
  // The id is checked before the lookup, so a missing id throws while an id of a tower that is not
  // stored ends in a quiet return.
  TowersBoosts* boosts = storedTowerBoosts(db, towerIdOf(*this, towerId));
  if (boosts == nullptr) return;
  if (auto* entry = boosts->GetBoost(type)) entry->Reduce(duration);
}

std::vector<const GameDBType*> RemoveTowerBoostTransaction::NeededPartitions(
    const ITransactionContext&) const {
  return PartitionTypes<Towers>();
}

void RemoveTowerBoostTransaction::Apply(const ITransactionContext&, IGameDB& db) const {
  if (TowersBoosts* boosts = storedTowerBoosts(db, towerIdOf(*this, towerId)))
    boosts->RemoveBoost(type);
}

std::vector<const GameDBType*> MigrateTowerBoostTransaction::NeededPartitions(
    const ITransactionContext&) const {
  return PartitionTypes<Towers>();
}

void MigrateTowerBoostTransaction::Apply(const ITransactionContext&, IGameDB& db) const {
  // The old entry's times are not read. The new global entry is built from the transaction's own
  // time and duration, and it is added even when the tower or its boost is not stored.
  if (TowersBoosts* boosts = storedTowerBoosts(db, std::string(migratedTowerId)))
    boosts->RemoveBoost(GlobalBoostTypes::Boost_x2_Ad);
  globalBoosts(db).AddBoost(GlobalBoostTypes::Boost_x2_Ad, time, duration);
}

// A new boost transaction class must be added here too, since this list is what the registry is
// given.
std::vector<const GameDBType*> BoostTransactionTypes() {
  return {&GameDBType::Of<AddGlobalBoostTransaction>(),
          &GameDBType::Of<ExtendGlobalBoostTransaction>(),
          &GameDBType::Of<ReduceGlobalBoostTransaction>(),
          &GameDBType::Of<RemoveGlobalBoostTransaction>(),
          &GameDBType::Of<AddTowerBoostTransaction>(),
          &GameDBType::Of<ReduceTowerBoostTransaction>(),
          &GameDBType::Of<RemoveTowerBoostTransaction>(),
          &GameDBType::Of<MigrateTowerBoostTransaction>()};
}

}  // namespace Tamsel::SaveGame::Transactions
