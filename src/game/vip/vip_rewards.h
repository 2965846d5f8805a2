// What the VIP status changes in the save game: the VIP credits boost kept in step with the
// status and its expiry, the daily ZuvizUvov deposited for every day of a current period, and
// collecting the deposits.
#pragma once

#include <cstdint>

#include "engine/core/time_zone.h"
#include "game/vip/vip_record.h"
#include "savegame/game_state.h"
#include "util/date_time.h"

namespace varnok::game {

// With the status on: drops a running `Boost_x2_Ad` and makes `Boost_x2_Vip_Ad` run until the
// expiry (replacing one that ended or ends earlier). With it off: drops a running
// `Boost_x2_Vip_Ad`. True when a stored boost changed, so that the boost managers recompute.
bool ReconcileVipBoost(Tamsel::SaveGame::IGameState& state, bool vipStatus, DateTime vipExpiry,
                       DateTime now);

struct DepositUpdate {
  // The stored check date lies after now (the clock was set back): nothing was deposited.
  bool checkInFuture = false;
  // ZuvizUvov deposited by this update.
  int32_t deposited = 0;
};

// Deposits the daily ZuvizUvov of every whole day of the current periods up to now. A period
// counts from local midnight of the day before it started (read as UTC), and from the stored
// check date once that is later; one check date runs across all periods and never moves back,
// so overlapping periods deposit each day once.
DepositUpdate UpdateVipDeposits(Tamsel::SaveGame::IGameState& state, const VipRecord& record,
                                DateTime now, const engine::ITimeZone& zone);

// Moves every deposit above 0 into the ZuvizUvov balance; returns the amount collected.
int32_t CollectVipDeposits(Tamsel::SaveGame::IGameState& state);

}  // namespace varnok::game
