// The fixed table of global boost kinds (each type's factor, effect and class, and the premium
// boost that makes it permanent), the premium boost kinds, and the boost items with the boost
// each one starts.
#pragma once

#include <array>
#include <cstdint>

#include "savegame/item_types.h"
#include "savegame/towers.h"
#include "util/date_time.h"

namespace varnok::boosts {

enum class GlobalBoostEffect : int32_t { Unknown = 0, Credits = 1, ShipSpeed = 2, VipShip = 3 };

// The permanent boosts; the numbers are what the configuration holds.
enum class PremiumBoostTypes : int32_t {
  None = 0,
  OfflineIncome = 1,
  OnlineIncome = 2,
  ShipSpeed = 3,
  NoAds = 4,
};

// Every known boost type in ascending order, `Unknown` left out.
inline constexpr std::array<GlobalBoostTypes, 10> KnownGlobalBoostTypes{
    GlobalBoostTypes::Boost_x2_Ad,           GlobalBoostTypes::Boost_x2_Item,
    GlobalBoostTypes::Boost_x5_Item,         GlobalBoostTypes::Boost_x10_Item,
    GlobalBoostTypes::Boost_x100_Item,       GlobalBoostTypes::Boost_x2_Vip_Ad,
    GlobalBoostTypes::Boost_x2_No_Ads,       GlobalBoostTypes::Boost_20_Speed_BonusAd,
    GlobalBoostTypes::Boost_x5_Credits_BonusAd, GlobalBoostTypes::Boost_VipShip_BonusAd,
};

struct GlobalBoostTypesExtension {
  // `Boost_VipShip_BonusAd` belongs to both the ad and the bonus class.
  static bool IsAdBoost(GlobalBoostTypes type);
  static bool IsBonusBoost(GlobalBoostTypes type);
  // A known type in neither of the other two classes.
  static bool IsItemBoost(GlobalBoostTypes type);
  // 0 and `Unknown` for a type without a factor.
  static float GetBoostFactor(GlobalBoostTypes type);
  static GlobalBoostEffect GetBoostEffect(GlobalBoostTypes type);
  // Every known type has a factor.
  static bool IsPremiumBoost(GlobalBoostTypes type);
  // `NoAds` makes `Boost_x2_No_Ads` permanent; every other type maps to `None`.
  static PremiumBoostTypes GetMatchingPremiumBoostType(GlobalBoostTypes type);
};

// The boost an item starts and for how long; `Unknown` and zero for an item that is no boost.
struct BoostItem {
  GlobalBoostTypes type = GlobalBoostTypes::Unknown;
  TimeSpan duration;

  bool operator==(const BoostItem&) const = default;
};

struct BoostItemHelper {
  static BoostItem GetBoost(balancing::ItemTypes item);
};

}  // namespace varnok::boosts
