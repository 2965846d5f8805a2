// The figures of the tower view's two boost displays: the boost tile (item or ad boosts, with
// its remaining time) and the premium factor texts.
#pragma once

#include <string>

#include "game/boosts/global_boost_effect_manager.h"
#include "game/boosts/global_boost_types.h"
#include "util/date_time.h"

namespace varnok::boosts {

struct BoostTileFigures {
  bool active = false;
  // The item tile's remaining time; zero for an ad tile.
  TimeSpan remaining;
  // The ad tile's label: "VIP" while VIP is on, otherwise "No-Ads"; empty for an item tile.
  std::string label;
};

// An item tile shows the credits manager's item boosts, an ad tile its ad boosts.
BoostTileFigures GetBoostTileFigures(GlobalBoostEffectManager& credits, bool itemBoosts,
                                     DateTime now, bool vipActive);

// The value a premium display shows for its type and amount: the income types combine the amount
// with the credits factor (the factor alone for amount 0, their product when the factor is above
// 1, else the amount); the ship speed adds the global speed factor when that is below 0.
float GetPremiumDisplayValue(PremiumBoostTypes type, float amount, float creditsFactor,
                             float shipSpeedFactor);
// "x" and the value rounded half to even to one decimal ("x1" at or below 0, "x2" for 2.0) for
// the income types; the value in percent rounded half to even and "%" for the ship speed.
std::string FormatPremiumDisplayValue(PremiumBoostTypes type, float value);

}  // namespace varnok::boosts
