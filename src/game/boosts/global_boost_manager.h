// The global boosts of the running game: the three effect managers (credits, ship speed, the VIP
// ship), using boost items, tidying expired boosts on tower entry, and the boost factors over time
// that the offline simulation multiplies its phases by.
#pragma once

#include <functional>

#include "engine/core/signal.h"
#include "game/boosts/global_boost_effect_manager.h"
#include "game/boosts/premium_boost_manager.h"
#include "savegame/game_state.h"
#include "savegame/item_types.h"
#include "util/date_time.h"
#include "util/time_list.h"

namespace varnok::boosts {

// The factors over time, as offsets from `reference`, of the stored boosts of one effect
// (permanent premium boosts are not included). Each entry counts only from the reference moment
// on, so an entry that ended before it adds nothing; overlapping boosts add their factors, and
// uncovered stretches inside the list stay at 0.
TimeList GetBoostTables(const Tamsel::SaveGame::DB::TowersBoosts& stored, GlobalBoostEffect effect,
                        DateTime reference);

class GlobalBoostManager {
 public:
  // `utcNow` is the game clock; the managers read it when they recompute.
  GlobalBoostManager(Tamsel::SaveGame::IGameState& state, const PremiumBoostManager& premium,
                     std::function<DateTime()> utcNow);
  GlobalBoostManager(const GlobalBoostManager&) = delete;
  GlobalBoostManager& operator=(const GlobalBoostManager&) = delete;

  GlobalBoostEffectManager CreditsBoost{GlobalBoostEffect::Credits, sources};
  GlobalBoostEffectManager ShipSpeedBoost{GlobalBoostEffect::ShipSpeed, sources};
  GlobalBoostEffectManager VipShipBoost{GlobalBoostEffect::VipShip, sources};

  // Uses one boost item: starts its boost, lengthens the running one by the item's full duration,
  // or replaces an expired one with a new one from `now`. An item that is no boost does nothing.
  void ActivateBoostItem(balancing::ItemTypes item, DateTime now);
  // On tower entry: removes the entries that ended before `now` and moves the start of the
  // running ones to `now`.
  void CleanupBoosts(DateTime now);

  TimeList GetCreditsBoostTables(DateTime reference);
  TimeList GetVipBoostTables(DateTime reference);

  // Whether the credits or the ship-speed manager reports such a boost.
  bool IsBonusBoostActive(DateTime now) const;
  bool IsItemBoostActive(DateTime now) const;
  // The smaller positive BoostDuration of the credits and ship-speed managers; zero if neither
  // has one.
  TimeSpan BoostDuration();
  // Marks all three managers dirty; the game does it every frame.
  void SetDirty();

  // Raised whenever one of the three managers raises its own.
  engine::Signal<> BoostsUpdated;
  // A boost item was used (for the currency-spend telemetry, context "Inventory").
  engine::Signal<balancing::ItemTypes> BoostItemUsed;

 private:
  Tamsel::SaveGame::IGameState& state;
  BoostSources sources;
};

}  // namespace varnok::boosts
