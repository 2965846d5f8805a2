// Using an item from the inventory: a boost item starts its global boost or lengthens the running
// one; an instant-credits item pays its stretch of the income of all towers at once.
#pragma once

#include "game/boosts/global_boost_manager.h"
#include "game/currency/currency_manager.h"
#include "savegame/game_state.h"
#include "savegame/item_types.h"
#include "util/date_time.h"

namespace varnok::items {

using balancing::ItemTypes;

// What an instant-credits item pays: the income per second of all towers times the item's
// duration in seconds; 0 for any other item.
double InstantCreditsAmount(ItemTypes item, double globalIncomePerSecond);

struct ItemUse {
  Tamsel::SaveGame::IGameState& state;
  game::CurrencyManager& currency;
  boosts::GlobalBoostManager& boosts;
  DateTime now;
};

// Each uses one item of `item` and answers whether it did: nothing happens while none is held or
// the item is of the other class.
bool UseBoostItem(const ItemUse& use, ItemTypes item);
// The item and the credits snapshot with the new balance are booked first; the in-memory credits
// follow only once the booking went through.
bool UseInstantCreditsItem(const ItemUse& use, ItemTypes item, double amount);

}  // namespace varnok::items
