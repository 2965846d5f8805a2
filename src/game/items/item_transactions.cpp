/*
 * Writes item purchases, credit purchases and item uses into the inventory. Apply compares no
 * balances or item counts itself; BuyItem, BuyInstantCredits and UseInstantCreditsItem do that
 * before they apply a transaction. Credits are written as a finished balance, while the other
 * currencies and the items change by an amount.
 */
#include "game/items/item_transactions.h"

#include "savegame/inventory.h"

namespace Tamsel::SaveGame::Transactions {

using DB::Inventory;
using varnok::balancing::CurrencyTypes;
using varnok::gamedb::PartitionTypes;

std::vector<const GameDBType*> PurchaseItemTransaction::NeededPartitions(const ITransactionContext&) const {
  return PartitionTypes<Inventory>();
}

void PurchaseItemTransaction::Apply(const ITransactionContext&, IGameDB& db) const {
  auto& inventory = db.Get<Inventory>();
  if (currencyType == CurrencyTypes::Microchips) {
    inventory.currencies.UseMicroChips(cost);
  } else if (currencyType == CurrencyTypes::ZuvizUvov) {
    inventory.currencies.UseZuvizUvov(cost);
  }
  inventory.items.AddItem(itemType, itemAmount);
}

std::vector<const GameDBType*> PurchaseInstantCreditsTransaction::NeededPartitions(
    const ITransactionContext&) const {
  return PartitionTypes<Inventory>();
}

void PurchaseInstantCreditsTransaction::Apply(const ITransactionContext&, IGameDB& db) const {
  auto& currencies = db.Get<Inventory>().currencies;
  // Replaces the stored credits rather than adding to them: creditsBalance already includes
  // credits, so with 500 held and 200 bought it is 700.
  currencies.SetCredits(creditsBalance, time);
  currencies.UseZuvizUvov(cost);
}

std::vector<const GameDBType*> UseInstantCreditsTransaction::NeededPartitions(const ITransactionContext&) const {
  return PartitionTypes<Inventory>();
}

void UseInstantCreditsTransaction::Apply(const ITransactionContext&, IGameDB& db) const {
  auto& inventory = db.Get<Inventory>();
  inventory.currencies.SetCredits(creditsBalance, time);
  // The count is fixed at one because creditsBalance includes the payout of a single item.
  inventory.items.UseItem(item, 1);
}

std::vector<const GameDBType*> ItemTransactionTypes() {
  return {&GameDBType::Of<PurchaseItemTransaction>(), &GameDBType::Of<PurchaseInstantCreditsTransaction>(),
          &GameDBType::Of<UseInstantCreditsTransaction>()};
}

}  // namespace Tamsel::SaveGame::Transactions
