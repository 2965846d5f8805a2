/*
 * Turns boost use and cleanup into transactions on the game state, and combines the answers of the
 * three effect managers. After a change the managers are marked dirty, so the next read recomputes
 * from the new state. The factor tables skip the managers and are built straight from the stored
 * entries. The combined queries ask the credits and ship-speed managers and leave the VIP ship
 * out.
 */
#include "game/boosts/global_boost_manager.h"

#include <algorithm>
#include <memory>

#include "game/boosts/boost_transactions.h"

namespace varnok::boosts {
namespace {

using Tamsel::SaveGame::DB::Towers;
using Tamsel::SaveGame::DB::TowersBoosts;
using Tamsel::SaveGame::DB::TowersBoostsEntry;
namespace tx = Tamsel::SaveGame::Transactions;

}  // namespace

TimeList GetBoostTables(const TowersBoosts& stored, GlobalBoostEffect effect, DateTime reference) {
  TimeList table;
  for (const GlobalBoostTypes type : KnownGlobalBoostTypes) {
    if (GlobalBoostTypesExtension::GetBoostEffect(type) != effect) continue;
    const TowersBoostsEntry* entry = stored.GetBoost(type);
    if (entry == nullptr) continue;
    // Clipped to the time after the reference moment; an expired entry leaves nothing.
    const TimeSpan from = std::max(entry->StartTime() - reference, TimeSpan{});
    const TimeSpan till = entry->EndTime() - reference;
    if (till <= from) continue;
    // With a reference of 12:00, an x2 entry from 11:00 to 13:00 goes in as 0 h to 1 h, and an x5
    // entry from 12:30 to 14:00 as 0.5 h to 2 h. The half hour they share then has the factor 7.
    table.Add(from, till, GlobalBoostTypesExtension::GetBoostFactor(type));
  }
  return table;
}

// The effect managers are declared before `sources` and so are built first. They may keep a
// reference to it but must not read it in their constructors. The lambda asks the state for the
// partition at each call, because a transaction may replace it.
GlobalBoostManager::GlobalBoostManager(Tamsel::SaveGame::IGameState& state,
                                       const PremiumBoostManager& premium,
                                       std::function<DateTime()> utcNow)
    : state(state),
      sources{[&state]() -> const TowersBoosts& { return state.Get<Towers>().GlobalBoosts(); },
              premium, std::move(utcNow)} {
  // The handlers capture `this`, so the object must stay where it is; the deleted copy operations
  // see to that.
  for (GlobalBoostEffectManager* manager : {&CreditsBoost, &ShipSpeedBoost, &VipShipBoost})
    manager->BoostsUpdated.Connect([this] { BoostsUpdated.Emit(); });
}

void GlobalBoostManager::ActivateBoostItem(balancing::ItemTypes item, DateTime now) {
  const BoostItem boost = BoostItemHelper::GetBoost(item);
  // Tested before any transaction, so an item that is no boost is neither used up nor announced.
  if (boost.type == GlobalBoostTypes::Unknown || boost.duration <= TimeSpan{}) return;
  const TowersBoostsEntry* entry = state.Get<Towers>().GlobalBoosts().GetBoost(boost.type);
  if (entry == nullptr) {
    state.ApplyTransaction(
        std::make_shared<tx::AddGlobalBoostTransaction>(boost.type, now, boost.duration, item, 1));
  } else if (entry->IsActive(now)) {
    // The full duration is added to what is left: a `Boost_x2_1h` used with 20 minutes remaining
    // leaves 80 minutes.
    state.ApplyTransaction(
        std::make_shared<tx::ExtendGlobalBoostTransaction>(boost.type, boost.duration, item, 1));
  } else {
    // AddBoost would keep the stale entry, so it has to go first. The removal costs nothing; the
    // item is paid for in the add that follows.
    state.ApplyTransaction(std::make_shared<tx::RemoveGlobalBoostTransaction>(boost.type));
    state.ApplyTransaction(
        std::make_shared<tx::AddGlobalBoostTransaction>(boost.type, now, boost.duration, item, 1));
  }
  // Marked dirty before the signal, so that its listeners read factors that include the new boost.
  SetDirty();
  BoostItemUsed.Emit(item);
}

void GlobalBoostManager::CleanupBoosts(DateTime now) {
  for (const GlobalBoostTypes type : KnownGlobalBoostTypes) {
    // Fetched again for each type: every transaction may replace the partition.
    const TowersBoostsEntry* entry = state.Get<Towers>().GlobalBoosts().GetBoost(type);
    if (entry == nullptr) continue;
    if (entry->EndTime() < now) {
      state.ApplyTransaction(std::make_shared<tx::RemoveGlobalBoostTransaction>(type));
    } else if (entry->IsActive(now) && now - entry->StartTime() > TimeSpan{}) {
      // Moves the start to `now` and keeps the end: 10:00 to 14:00 cleaned up at 11:00 becomes
      // 11:00 to 14:00. The condition skips an entry that starts exactly at `now`, which would
      // need a transaction of zero length.
      state.ApplyTransaction(
          std::make_shared<tx::ReduceGlobalBoostTransaction>(type, now - entry->StartTime()));
    }
  }
  SetDirty();
}

TimeList GlobalBoostManager::GetCreditsBoostTables(DateTime reference) {
  return GetBoostTables(state.Get<Towers>().GlobalBoosts(), GlobalBoostEffect::Credits, reference);
}

TimeList GlobalBoostManager::GetVipBoostTables(DateTime reference) {
  return GetBoostTables(state.Get<Towers>().GlobalBoosts(), GlobalBoostEffect::VipShip, reference);
}

bool GlobalBoostManager::IsBonusBoostActive(DateTime now) const {
  return CreditsBoost.IsBonusBoostActive(now) || ShipSpeedBoost.IsBonusBoostActive(now);
}

bool GlobalBoostManager::IsItemBoostActive(DateTime now) const {
  // Each item boost in the type table has the credits effect, so the ship-speed half matters only
  // once a speed item is added there.
  return CreditsBoost.IsItemBoostActive(now) || ShipSpeedBoost.IsItemBoostActive(now);
}

TimeSpan GlobalBoostManager::BoostDuration() {
  const TimeSpan credits = CreditsBoost.BoostDuration();
  const TimeSpan speed = ShipSpeedBoost.BoostDuration();
  // A plain minimum would return 0 when just one manager has time left. With credits at 0 and
  // speed at 30 minutes the result is 30 minutes.
  if (credits > TimeSpan{} && speed > TimeSpan{}) return std::min(credits, speed);
  return credits > TimeSpan{} ? credits : speed;
}

void GlobalBoostManager::SetDirty() {
  CreditsBoost.SetDirty();
  ShipSpeedBoost.SetDirty();
  VipShipBoost.SetDirty();
}

}  // namespace varnok::boosts
