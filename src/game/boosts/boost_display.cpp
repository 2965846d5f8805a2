/*
 * Works out what a boost tile shows and turns a premium boost's value into text. Ship speed is
 * handled as a signed fraction printed in percent, the other types as a factor printed after an x.
 */
#include "game/boosts/boost_display.h"

#include <cmath>
#include <sstream>

namespace varnok::boosts {

BoostTileFigures GetBoostTileFigures(GlobalBoostEffectManager& credits, bool itemBoosts,
                                     DateTime now, bool vipActive) {
  if (itemBoosts) {
    const bool active = credits.IsItemBoostActive(now);
    return {active, active ? credits.ItemBoostDuration() : TimeSpan{}, ""};
  }
  const bool active = credits.IsAdBoostActive(now);
  return {active, TimeSpan{}, active ? (vipActive ? "VIP" : "No-Ads") : ""};
}

float GetPremiumDisplayValue(PremiumBoostTypes type, float amount, float creditsFactor,
                             float shipSpeedFactor) {
  if (type == PremiumBoostTypes::ShipSpeed) {
    if (amount == 0) return shipSpeedFactor;
    // Negative speed factors add up: -0.2 and -0.1 give -0.3, printed as -30%.
    return shipSpeedFactor < 0 ? amount + shipSpeedFactor : amount;
  }
  if (amount == 0) return creditsFactor;
  // Factors multiply instead: 2 with a credits factor of 1.5 gives 3, printed as x3.
  return creditsFactor > 1 ? amount * creditsFactor : amount;
}

std::string FormatPremiumDisplayValue(PremiumBoostTypes type, float value) {
  std::ostringstream text;
  // nearbyint rounds half to even in the default rounding mode.
  if (type == PremiumBoostTypes::ShipSpeed) {
    text << static_cast<long long>(std::nearbyint(value * 100.0F)) << '%';
    return text.str();
  }
  if (value <= 0) return "x1";
  // 1.25 becomes 12.5 tenths, rounds to 12 and prints x1.2; 2 becomes 20 tenths and prints x2
  // without a decimal.
  const float tenths = std::nearbyint(value * 10.0F);
  text << 'x' << static_cast<long long>(tenths) / 10;
  if (static_cast<long long>(tenths) % 10 != 0) text << '.' << static_cast<long long>(tenths) % 10;
  return text.str();
}

}  // namespace varnok::boosts
