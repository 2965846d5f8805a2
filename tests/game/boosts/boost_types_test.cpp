// The fixed boost type table and the boost items.
#include <gtest/gtest.h>

#include "game/boosts/global_boost_types.h"

namespace varnok::boosts {
namespace {

using balancing::ItemTypes;
using T = GlobalBoostTypes;
using E = GlobalBoostEffect;
using P = PremiumBoostTypes;

// The flags are separate columns because they do not follow from each other: the VipShip boost is
// both ad and bonus, while the speed boost is bonus but not ad. Unknown and the undeclared value
// 42 must both give factor 0 and no flags rather than fail.
TEST(GlobalBoostTypes, TheTypeTable) {
  struct Row {
    T type;
    // A factor can be negative: -0.2 lowers its effect.
    float factor;
    E effect;
    bool ad, item, bonus;
    P premium;
  };
  const Row rows[] = {
      {T::Unknown, 0, E::Unknown, false, false, false, P::None},
      {T::Boost_x2_Ad, 2, E::Credits, true, false, false, P::None},
      {T::Boost_x2_Item, 2, E::Credits, false, true, false, P::None},
      {T::Boost_x5_Item, 5, E::Credits, false, true, false, P::None},
      {T::Boost_x10_Item, 10, E::Credits, false, true, false, P::None},
      {T::Boost_x100_Item, 100, E::Credits, false, true, false, P::None},
      {T::Boost_x2_Vip_Ad, 2, E::Credits, true, false, false, P::None},
      {T::Boost_x2_No_Ads, 2, E::Credits, true, false, false, P::NoAds},
      {T::Boost_20_Speed_BonusAd, -0.2F, E::ShipSpeed, false, false, true, P::None},
      {T::Boost_x5_Credits_BonusAd, 5, E::Credits, false, false, true, P::None},
      {T::Boost_VipShip_BonusAd, 2, E::VipShip, true, false, true, P::None},
      {static_cast<T>(42), 0, E::Unknown, false, false, false, P::None},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.type));
    EXPECT_EQ(GlobalBoostTypesExtension::GetBoostFactor(row.type), row.factor);
    EXPECT_EQ(GlobalBoostTypesExtension::GetBoostEffect(row.type), row.effect);
    EXPECT_EQ(GlobalBoostTypesExtension::IsAdBoost(row.type), row.ad);
    EXPECT_EQ(GlobalBoostTypesExtension::IsItemBoost(row.type), row.item);
    EXPECT_EQ(GlobalBoostTypesExtension::IsBonusBoost(row.type), row.bonus);
    // Has no column of its own: it holds for each type with a known effect, not just for the one
    // whose premium type is NoAds.
    EXPECT_EQ(GlobalBoostTypesExtension::IsPremiumBoost(row.type), row.effect != E::Unknown);
    EXPECT_EQ(GlobalBoostTypesExtension::GetMatchingPremiumBoostType(row.type), row.premium);
  }
}

// Several items may share a boost type and differ in length alone, as the 1 h and 12 h items of
// Boost_x2_Item do. Items that are no boost must give a default-constructed BoostItem, so callers
// can recognise them by that value.
TEST(GlobalBoostTypes, BoostItems) {
  const auto hours = [](double h) { return TimeSpan::FromSeconds(h * 3600); };
  const std::pair<ItemTypes, BoostItem> rows[] = {
      {ItemTypes::Boost_x2_1h, {T::Boost_x2_Item, hours(1)}},
      {ItemTypes::Boost_x2_12h, {T::Boost_x2_Item, hours(12)}},
      {ItemTypes::Boost_x5_7d, {T::Boost_x5_Item, hours(7 * 24)}},
      {ItemTypes::Boost_x10_2h, {T::Boost_x10_Item, hours(2)}},
      {ItemTypes::Boost_x10_12h, {T::Boost_x10_Item, hours(12)}},
      {ItemTypes::Boost_x100_30m, {T::Boost_x100_Item, hours(0.5)}},
      {ItemTypes::Honey_1h, {}},
      {ItemTypes::Unknown, {}},
  };
  for (const auto& [item, boost] : rows) {
    // The item's number is printed on failure to tell which row broke.
    EXPECT_EQ(BoostItemHelper::GetBoost(item), boost) << static_cast<int>(item);
  }
}

}  // namespace
}  // namespace varnok::boosts
