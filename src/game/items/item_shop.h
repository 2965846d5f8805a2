// Buying in the shop: items for ZuvizUvov or microchips, and instant credits for ZuvizUvov. Each
// purchase checks the balance itself, so nothing is bought on a balance that does not reach the
// price (a second tap on a confirmation included).
#pragma once

#include <cstdint>

#include "game/currency/currency_manager.h"
#include "savegame/game_state.h"
#include "savegame/item_types.h"
#include "util/date_time.h"

namespace varnok::items {

using balancing::CurrencyTypes;
using balancing::ItemTypes;

// How much of `cost` the balance lacks; 0 when it reaches the cost.
int32_t MissingAmount(int32_t balance, int32_t cost);
// The stored balance of ZuvizUvov or microchips; 0 for another currency.
int32_t StoredBalance(Tamsel::SaveGame::IGameState& state, CurrencyTypes currency);

// Each answers whether it bought: false, with nothing booked, while the balance lacks the cost.
// `currency` is ZuvizUvov or microchips.
bool BuyItem(Tamsel::SaveGame::IGameState& state, ItemTypes item, int32_t amount, CurrencyTypes currency,
             int32_t cost);
// The credits snapshot with the bought credits is booked first; the in-memory credits follow.
bool BuyInstantCredits(Tamsel::SaveGame::IGameState& state, game::CurrencyManager& currency, double credits,
                       int32_t cost, DateTime now);

}  // namespace varnok::items
