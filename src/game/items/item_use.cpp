/*
 * Uses held items: boosts are handed to the boost manager, while instant credits are booked in the
 * save game before the in-memory balance changes.
 */
#include "game/items/item_use.h"

#include <memory>

#include "game/items/item_transactions.h"
#include "game/items/item_types_extension.h"
#include "savegame/inventory.h"

namespace varnok::items {
namespace {

using Tamsel::SaveGame::DB::Inventory;

bool held(const ItemUse& use, ItemTypes item) {
  return use.state.Get<Inventory>().items.GetItemCount(item) > 0;
}

}  // namespace

double InstantCreditsAmount(ItemTypes item, double globalIncomePerSecond) {
  // Boost items have a duration too; without this check Boost_x2_1h would pay an hour of income.
  if (!ItemTypesExtension::IsInstantCredits(item)) return 0;
  // At an income of 10 per second, Honey_3h pays 10 * 10800 = 108000.
  return globalIncomePerSecond * ItemTypesExtension::Duration(item).TotalSeconds();
}

bool UseBoostItem(const ItemUse& use, ItemTypes item) {
  if (!ItemTypesExtension::IsBoost(item) || !held(use, item)) return false;
  use.boosts.ActivateBoostItem(item, use.now);
  return true;
}

bool UseInstantCreditsItem(const ItemUse& use, ItemTypes item, double amount) {
  if (!ItemTypesExtension::IsInstantCredits(item) || !held(use, item)) return false;
  // Credits() must be read before AddCredits, or amount would be in the snapshot twice.
  use.state.ApplyTransaction(std::make_shared<Tamsel::SaveGame::Transactions::UseInstantCreditsTransaction>(
      amount, use.currency.Credits() + amount, item, use.now));
  use.currency.AddCredits(amount);
  return true;
}

}  // namespace varnok::items
