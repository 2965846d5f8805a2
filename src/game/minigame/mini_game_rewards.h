// The arithmetic around a round: its microchips, the extra microchips a video offers, and the
// transactions that pay for a round and buy energy, stamped so that they always take effect.
#pragma once

#include <cstdint>
#include <string>

#include "game/balancing/mini_game_balancing.h"
#include "game/minigame/mini_game_transactions.h"
#include "savegame/inventory.h"
#include "util/date_time.h"

namespace varnok::minigame {

// ceil((score + bonus) / scoreForMicrochip) in single precision; 0 for anything that is not a
// positive finite count (a zero or negative divisor, a negative score).
int32_t MicrochipReward(int32_t score, int32_t bonus,
                        const balancing::GlobalMiniGameBalancing& balancing);
// ceil(factor x total) in single precision, never below 0.
int32_t VideoExtraReward(int32_t totalMicrochipReward,
                         const balancing::GlobalMiniGameBalancing& balancing);

// The moment an energy change is stored at: now, or just after the stored energy time when that
// is not before now (the device clock behind a server time stamp, or set back), so that the
// change is not ignored as older.
DateTime EnergyChangeTime(const Tamsel::SaveGame::DB::InventoryCurrencies& currencies, DateTime now);

// A round's payment, not applied yet: one energy less, and its microchips once it finishes.
Tamsel::SaveGame::Transactions::PlayMiniGameTransaction PayForRound(
    const Tamsel::SaveGame::DB::InventoryCurrencies& currencies, DateTime now);

Tamsel::SaveGame::Transactions::PurchaseEnergyTransaction BuyEnergy(
    const Tamsel::SaveGame::DB::InventoryCurrencies& currencies, const balancing::EnergyShopEntry& entry,
    DateTime now);

}  // namespace varnok::minigame
