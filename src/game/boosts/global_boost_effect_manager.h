// The current factor and remaining times of the global boosts of one effect. The values are
// cached: marking the manager dirty (every frame) makes the next read recompute them once, from
// the stored boosts and the permanent premium boosts at that moment.
#pragma once

#include <functional>

#include "engine/core/signal.h"
#include "game/boosts/global_boost_types.h"
#include "game/boosts/premium_boost_manager.h"
#include "savegame/towers.h"
#include "util/date_time.h"

namespace varnok::boosts {

// Where the effect managers read from.
struct BoostSources {
  // The stored boosts of all towers as they stand now.
  std::function<const Tamsel::SaveGame::DB::TowersBoosts&()> storedBoosts;
  const PremiumBoostManager& premium;
  std::function<DateTime()> utcNow;
};

class GlobalBoostEffectManager {
 public:
  // A factor change larger than this raises BoostsUpdated.
  static constexpr float UpdateThreshold = 0.01F;

  GlobalBoostEffectManager(GlobalBoostEffect effect, const BoostSources& sources)
      : effect(effect), sources(sources) {}

  GlobalBoostEffect Effect() const { return effect; }

  // The sum of the factors of the active boosts of this effect, and of its item boosts.
  float BoostFactor();
  float ItemBoostFactor();
  // The smallest remaining time among the active boosts of each class; zero without one.
  TimeSpan ItemBoostDuration();
  TimeSpan AdBoostDuration();
  TimeSpan BonusDuration();
  // The smallest positive class duration; zero when none is positive.
  TimeSpan BoostDuration();
  // No item boost time left and some ad boost time left.
  bool OnlyAdBoostActive();

  // Whether a boost of this effect and class is permanent or has a stored entry active at `t`.
  bool IsAdBoostActive(DateTime t) const;
  bool IsItemBoostActive(DateTime t) const;
  bool IsBonusBoostActive(DateTime t) const;

  void SetDirty() { dirty = true; }

  engine::Signal<> BoostsUpdated;

 private:
  void ensureCache();
  bool isPermanent(GlobalBoostTypes type) const;
  bool isClassActive(bool (*inClass)(GlobalBoostTypes), DateTime t) const;

  GlobalBoostEffect effect;
  const BoostSources& sources;
  bool dirty = true;
  float cachedFactor = 0;
  float cachedItemFactor = 0;
  TimeSpan cachedItemBoostDuration;
  TimeSpan cachedAdBoostDuration;
  TimeSpan cachedBonusBoostDuration;
};

}  // namespace varnok::boosts
