/*
 * Turns the VIP status and the record's periods into changes of the save game. Current values are
 * read from the partitions, while changes go through ApplyTransaction. The functions keep nothing
 * in memory between calls; the save links them. UpdateVipDeposits reads the last check date stored
 * under the record's id and moves it forward with each deposit, and CollectVipDeposits later finds
 * the amounts by their ids, without the record.
 */
#include "game/vip/vip_rewards.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/boosts/boost_transactions.h"
#include "game/vip/vip_transactions.h"
#include "savegame/inventory.h"
#include "savegame/statistics.h"
#include "savegame/towers.h"

namespace varnok::game {
namespace {

using boosts::GlobalBoostTypes;
using Tamsel::SaveGame::DB::Inventory;
using Tamsel::SaveGame::DB::Statistics;
using Tamsel::SaveGame::DB::Towers;
using Tamsel::SaveGame::DB::TowersBoostsEntry;
namespace tx = Tamsel::SaveGame::Transactions;

constexpr TimeSpan oneDay{TicksPerDay};

const TowersBoostsEntry* stored(Tamsel::SaveGame::IGameState& state, GlobalBoostTypes type) {
  return state.Get<Towers>().GlobalBoosts().GetBoost(type);
}

void remove(Tamsel::SaveGame::IGameState& state, GlobalBoostTypes type) {
  state.ApplyTransaction(std::make_shared<tx::RemoveGlobalBoostTransaction>(type));
}

// Local midnight of the day before `start`, with the local ticks read as UTC.
DateTime depositOrigin(DateTime start, const engine::ITimeZone& zone) {
  const int64_t local = zone.ToLocalTicks(start.ticks);
  // With a zone two hours ahead, a start at 22:30 UTC on 10 March is 00:30 local on 11 March;
  // midnight is then 11 March 00:00 and the result 10 March 00:00.
  const int64_t midnight = local - local % TicksPerDay;
  return DateTime{std::max<int64_t>(midnight - TicksPerDay, 0)};
}

}  // namespace

bool ReconcileVipBoost(Tamsel::SaveGame::IGameState& state, bool vipStatus, DateTime vipExpiry,
                       DateTime now) {
  if (!vipStatus) {
    const TowersBoostsEntry* vip = stored(state, GlobalBoostTypes::Boost_x2_Vip_Ad);
    // A boost that has already ended stays stored and counts as no change.
    if (vip == nullptr || !vip->IsActive(now)) return false;
    remove(state, GlobalBoostTypes::Boost_x2_Vip_Ad);
    return true;
  }
  bool changed = false;
  const TowersBoostsEntry* ad = stored(state, GlobalBoostTypes::Boost_x2_Ad);
  if (ad != nullptr && ad->IsActive(now)) {
    remove(state, GlobalBoostTypes::Boost_x2_Ad);
    changed = true;
  }
  if (const TowersBoostsEntry* vip = stored(state, GlobalBoostTypes::Boost_x2_Vip_Ad)) {
    // An end equal to or later than the expiry is kept. A boost ending 10 May with an expiry of 12
    // May is replaced by one running from now to 12 May.
    if (vip->IsActive(now) && !(vip->EndTime() < vipExpiry)) return changed;
    remove(state, GlobalBoostTypes::Boost_x2_Vip_Ad);
    changed = true;
  }
  // Keeps the duration above zero; with an expiry already reached, an outdated boost is removed
  // without a successor.
  if (vipExpiry > now) {
    state.ApplyTransaction(std::make_shared<tx::AddGlobalBoostTransaction>(
        GlobalBoostTypes::Boost_x2_Vip_Ad, now, vipExpiry - now));
    changed = true;
  }
  return changed;
}

DepositUpdate UpdateVipDeposits(Tamsel::SaveGame::IGameState& state, const VipRecord& record,
                                DateTime now, const engine::ITimeZone& zone) {
  DateTime checked = state.Get<Statistics>().vip.GetLastDailyRewardCheck(record.id);
  if (checked > now) return DepositUpdate{.checkInFuture = true};
  DepositUpdate update;
  for (const VipPeriod& period : record.CurrentPeriods(now)) {
    const DateTime from = std::max(depositOrigin(period.start, zone), checked);
    const DateTime to = std::min(period.end, now);
    if (to <= from) continue;
    const int64_t days = (to - from).ticks / TicksPerDay;
    if (days <= 0) continue;
    // Moves on by whole days only: Monday 00:00 to Wednesday 18:00 gives 2 days and a check date
    // of Wednesday 00:00, so the 18 hours still count at the next update. The next period in the
    // loop starts from this date too.
    checked = from + TimeSpan{days * oneDay.ticks};
    const auto amount = static_cast<int32_t>(days * record.dailyZuvizUvov);
    state.ApplyTransaction(
        std::make_shared<tx::DepositDailyVipRewardTransaction>(checked, amount, record.id));
    update.deposited += amount;
  }
  return update;
}

int32_t CollectVipDeposits(Tamsel::SaveGame::IGameState& state) {
  // Copied first, because each withdrawal changes the lookup that would otherwise be walked.
  std::vector<std::pair<std::string, int32_t>> deposits;
  for (const auto& [id, amount] : state.Get<Inventory>().currencies.ZuvizUvovDepositLookup()) {
    if (amount > 0) deposits.emplace_back(id, amount);
  }
  int32_t total = 0;
  for (const auto& [id, amount] : deposits) {
    state.ApplyTransaction(std::make_shared<tx::WithdrawDailyVipRewardTransaction>(amount, id));
    total += amount;
  }
  return total;
}

}  // namespace varnok::game
