/*
 * Sells items and instant credits: each purchase compares the price with the stored balance, then
 * applies one transaction holding both payment and goods.
 */
#include "game/items/item_shop.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "game/items/item_transactions.h"
#include "savegame/inventory.h"

namespace varnok::items {
namespace {

namespace tx = Tamsel::SaveGame::Transactions;
using Tamsel::SaveGame::DB::Inventory;

}  // namespace

int32_t MissingAmount(int32_t balance, int32_t cost) {
  // Subtracts in 64 bits because a negative balance could push the difference past int32. Balance
  // 30 and cost 100 give 70; balance 100 and cost 30 give -70, clamped to 0.
  const int64_t missing = std::clamp<int64_t>(int64_t{cost} - balance, 0, std::numeric_limits<int32_t>::max());
  return static_cast<int32_t>(missing);
}

int32_t StoredBalance(Tamsel::SaveGame::IGameState& state, CurrencyTypes currency) {
  const auto& currencies = state.Get<Inventory>().currencies;
  if (currency == CurrencyTypes::ZuvizUvov) return currencies.ZuvizUvov();
  if (currency == CurrencyTypes::Microchips) return currencies.MicroChips();
  return 0;
}

bool BuyItem(Tamsel::SaveGame::IGameState& state, ItemTypes item, int32_t amount, CurrencyTypes currency,
             int32_t cost) {
  // StoredBalance answers 0 for other currencies, which would let an item with cost 0 through.
  if (currency != CurrencyTypes::ZuvizUvov && currency != CurrencyTypes::Microchips) return false;
  if (MissingAmount(StoredBalance(state, currency), cost) > 0) return false;
  state.ApplyTransaction(std::make_shared<tx::PurchaseItemTransaction>(item, amount, currency, cost));
  return true;
}

bool BuyInstantCredits(Tamsel::SaveGame::IGameState& state, game::CurrencyManager& currency, double credits,
                       int32_t cost, DateTime now) {
  if (MissingAmount(StoredBalance(state, CurrencyTypes::ZuvizUvov), cost) > 0) return false;
  // The sum must be taken before AddCredits, or the snapshot would count the bought credits twice.
  state.ApplyTransaction(
      std::make_shared<tx::PurchaseInstantCreditsTransaction>(credits, currency.Credits() + credits, cost, now));
  currency.AddCredits(credits);
  return true;
}

}  // namespace varnok::items
