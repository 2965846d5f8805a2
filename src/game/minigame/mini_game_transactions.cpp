/*
 * Applies mini-game results to the inventory's currencies. Energy arrives as a finished value,
 * worked out for its timestamp by PayForRound or BuyEnergy, whereas microchips and ZuvizUvov
 * change by an amount. No balance is compared here, so a price has to be checked before
 * PurchaseEnergyTransaction is applied.
 */
#include "game/minigame/mini_game_transactions.h"

#include "savegame/inventory.h"

namespace Tamsel::SaveGame::Transactions {

using DB::Inventory;
using varnok::gamedb::PartitionTypes;

std::vector<const GameDBType*> PlayMiniGameTransaction::NeededPartitions(
    const ITransactionContext&) const {
  return PartitionTypes<Inventory>();
}

void PlayMiniGameTransaction::Apply(const ITransactionContext&, IGameDB& db) const {
  auto& currencies = db.Get<Inventory>().currencies;
  // The timestamp decides whether this energy value replaces the stored one; the microchips are
  // added either way.
  currencies.SetEnergy(energyValue, timestamp);
  currencies.AddMicroChips(microChips);
}

std::vector<const GameDBType*> WatchVideoMiniGameTransaction::NeededPartitions(
    const ITransactionContext&) const {
  return PartitionTypes<Inventory>();
}

void WatchVideoMiniGameTransaction::Apply(const ITransactionContext&, IGameDB& db) const {
  db.Get<Inventory>().currencies.AddMicroChips(microChips);
}

std::vector<const GameDBType*> PurchaseEnergyTransaction::NeededPartitions(
    const ITransactionContext&) const {
  return PartitionTypes<Inventory>();
}

void PurchaseEnergyTransaction::Apply(const ITransactionContext&, IGameDB& db) const {
  auto& currencies = db.Get<Inventory>().currencies;
  // The bought energy is already part of energyBalance, so adding it here would count it twice.
  currencies.SetEnergy(energyBalance, timestamp);
  currencies.UseZuvizUvov(cost);
}

std::vector<const GameDBType*> MiniGameTransactionTypes() {
  return {&GameDBType::Of<PlayMiniGameTransaction>(), &GameDBType::Of<WatchVideoMiniGameTransaction>(),
          &GameDBType::Of<PurchaseEnergyTransaction>()};
}

}  // namespace Tamsel::SaveGame::Transactions
